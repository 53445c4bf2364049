// SPDX-License-Identifier: GPL-3.0-or-later
// Room command writers and readers against a real factory pair, and the client's roster
// mirror fed with the server's commands (no sockets), and the cleaning of a host's text.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "room/ConnectionEnd.h"
#include "room/Halvo7ServerCommands.h"
#include "room/Halvo7Util.h"
#include "room/RoomTestSupport.h"
#include "transport/WyreServerCommands.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values)
{
    // Taking ints lets a case mix character literals and byte values such as 0xFF in one list.
    std::vector<uint8_t> bytes;
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

struct LayoutCase {
    const char* name;
    std::function<void(TWyrePacketFactory&)> write;
    // The bytes expected to remain in the transferred packet, the command byte included.
    std::vector<uint8_t> body;
};

} // namespace

TEST(RoomCommands, writersProduceTheWireLayouts)
{
    // Numbers are written big-endian: 0x80000008 becomes 80 00 00 08, and -1 becomes FF FF FF FF.
    // Strings end in a zero byte. A player record is its name, then flags and status as four bytes
    // each, so 258 becomes 0 0 1 2. Counts and the running flag are single bytes. Force watch and
    // force leave start with 3 and then their own byte.
    const std::vector<LayoutCase> cases = {
        {"chat request", [](auto& f) { WriteChat(f, "Hi", 0x000000FF, 0x80000008); },
         Bytes({0x40, 'H', 'i', 0, 0, 0, 0, 0xFF, 0x80, 0, 0, 0x08})},
        {"chat relay", [](auto& f) { WriteChatRelay(f, "Al", "", 1, 2); },
         Bytes({0x40, 'A', 'l', 0, 0, 0, 0, 0, 1, 0, 0, 0, 2})},
        {"player list",
         [](auto& f) {
             WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"A", 1, -1}});
         },
         Bytes({0x41, 1, 'A', 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF})},
        {"player update",
         [](auto& f) {
             // The byte after 0x42 is the update kind, so puChanged goes on the wire as 2.
             WritePlayerUpdate(f, puChanged, THalvo7PlayerRecord{"B", 0, 258});
         },
         Bytes({0x42, 2, 'B', 0, 0, 0, 0, 0, 0, 0, 1, 2})},
        {"player flags", [](auto& f) { WritePlayerFlags(f, 1, 0x10000001); },
         Bytes({0x43, 0, 0, 0, 1, 0x10, 0, 0, 1})},
        {"game data", [](auto& f) { WriteGameData(f, "Q\x01X"); }, Bytes({0x44, 'Q', 1, 'X', 0})},
        {"leave", [](auto& f) { WriteLeave(f); }, Bytes({0x45})},
        {"game running",
         [](auto& f) {
             WriteGameRunning(f, true);
             WriteGameRunning(f, false);
         },
         Bytes({0x50, 1, 0x50, 0})},
        {"game over",
         [](auto& f) {
             WriteGameOver(f, {"X", "Y"});
         },
         Bytes({0x51, 2, 'X', 0, 'Y', 0})},
        {"player status", [](auto& f) { WritePlayerStatus(f, -1, 5); },
         Bytes({0x52, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 5})},
        {"force watch", [](auto& f) { WriteForceWatch(f, "Bo"); }, Bytes({3, 0x10, 'B', 'o', 0})},
        {"force leave", [](auto& f) { WriteForceLeave(f, "Bo"); }, Bytes({3, 0x11, 'B', 'o', 0})},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWyrePacketFactory factory;
        c.write(factory);
        // Transfer hands over what the factory wrote as a readable packet; the assertion stops the
        // case if there is none.
        auto packet = Transfer(factory);
        ASSERT_TRUE(packet);
        EXPECT_EQ(RemainingBytes(*packet), c.body);
    }
}

TEST(RoomCommands, readersReturnWhatWritersWrote)
{
    TWyrePacketFactory factory;
    // Five commands go into one packet and are read back in order. Each reader expects the caller
    // to have consumed the command byte already, hence the ReadByte before each.
    WriteChat(factory, "hi", 0x654321, 7);
    WriteChatRelay(factory, "Ann", "hello", 0x123456, 0x80000008);
    WritePlayerList(factory, std::vector<THalvo7PlayerRecord>{{"Ann", 1, 7}, {"bob", 0, -2}});
    WriteGameOver(factory, {});
    WritePlayerStatus(factory, 3, -8);
    auto packet = Transfer(factory);
    ASSERT_TRUE(packet);

    ASSERT_EQ(packet->ReadByte(), cmdChat);
    const THalvo7ChatRequest request = ReadChat(*packet);
    EXPECT_EQ(request.Text, "hi");
    EXPECT_EQ(request.ChatColour, 0x654321u);
    EXPECT_EQ(request.ActionColour, 7u);

    ASSERT_EQ(packet->ReadByte(), cmdChat);
    const THalvo7ChatRelay chat = ReadChatRelay(*packet);
    EXPECT_EQ(chat.Sender, "Ann");
    EXPECT_EQ(chat.Text, "hello");
    EXPECT_EQ(chat.ChatColour, 0x123456u);
    // The action colour written as 0x80000008 reads back equal to clWindowText, while the
    // request's plain colours come back unchanged.
    EXPECT_EQ(chat.ActionColour, clWindowText);

    ASSERT_EQ(packet->ReadByte(), cmdPlayerList);
    // The count comes first and then one ReadPlayerRecord per entry; the caller drives the loop.
    ASSERT_EQ(ReadPlayerListCount(*packet), 2);
    const THalvo7PlayerRecord first = ReadPlayerRecord(*packet);
    const THalvo7PlayerRecord second = ReadPlayerRecord(*packet);
    EXPECT_EQ(first.Name, "Ann");
    EXPECT_EQ(first.Flags, 1);
    EXPECT_EQ(first.Status, 7);
    EXPECT_EQ(second.Name, "bob");
    EXPECT_EQ(second.Status, -2);

    ASSERT_EQ(packet->ReadByte(), cmdGameOver);
    EXPECT_TRUE(ReadGameOver(*packet).empty());

    ASSERT_EQ(packet->ReadByte(), cmdPlayerStatus);
    const THalvo7MaskedValue status = ReadPlayerStatus(*packet);
    EXPECT_EQ(status.Mask, 3);
    EXPECT_EQ(status.Value, -8);
    // No bytes are left over, so each reader consumed exactly what its writer wrote.
    EXPECT_FALSE(packet->HasData());
}

TEST(RoomCommands, logLineAndChatCut)
{
    // The literal is split because "\x01abc" would be read as one hex escape swallowing the
    // letters.
    EXPECT_EQ(SeparatorPrefix("abc"), std::string("\x01"
                                                  "abc"));
    EXPECT_EQ(LogLine("Game Over: <TIME/>"), std::string("HV7LOG\x01Game Over: <TIME/>"));
    // Chat is cut to 300 characters; 300 is kept as is.
    EXPECT_EQ(CutChatText(std::string(301, 'x')), std::string(300, 'x'));
    EXPECT_EQ(CutChatText(std::string(300, 'y')), std::string(300, 'y'));
}

TEST(RoomCommands, skippingARoutedCommandLeavesTheNextOneReadable)
{
    struct SkipCase {
        const char* name;
        bool clientBound;
        uint8_t command;
        std::function<void(TWyrePacketFactory&)> write;
    };
    // Chat uses cmdChat in both directions with different layouts: a request carries text and two
    // colours, a relay carries sender, text and two colours. So the direction is chosen by which
    // skipper is called.
    const std::vector<SkipCase> cases = {
        {"chat request", false, cmdChat, [](auto& f) { WriteChat(f, "x", 1, 2); }},
        {"flags request", false, cmdPlayerFlags, [](auto& f) { WritePlayerFlags(f, 1, 1); }},
        {"game data", false, cmdGameData, [](auto& f) { WriteGameData(f, "QCPL"); }},
        {"chat relay", true, cmdChat, [](auto& f) { WriteChatRelay(f, "a", "b", 1, 2); }},
        {"player list", true, cmdPlayerList,
         [](auto& f) {
             WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"a", 0, 0}, {"b", 1, 1}});
         }},
        {"player update", true, cmdPlayerUpdate,
         [](auto& f) {
             WritePlayerUpdate(f, puAdded, THalvo7PlayerRecord{"a", 0, 0});
         }},
        {"leave", true, cmdLeave, [](auto& f) { WriteLeave(f); }},
        {"game running", true, cmdGameRunning, [](auto& f) { WriteGameRunning(f, true); }},
        {"game over", true, cmdGameOver,
         [](auto& f) {
             WriteGameOver(f, {"a", "b"});
         }},
        {"player status", true, cmdPlayerStatus, [](auto& f) { WritePlayerStatus(f, 1, 1); }},
    };
    for (const SkipCase& c : cases) {
        SCOPED_TRACE(c.name);
        TWyrePacketFactory factory;
        c.write(factory);
        // A trailing game-data command exposes a skipper that reads too few or too many bytes: the
        // next byte would not be cmdGameData, or its text would differ.
        WriteGameData(factory, "next");
        auto packet = Transfer(factory);
        ASSERT_EQ(packet->ReadByte(), c.command);
        if (c.clientBound)
            SkipClientBoundCommand(c.command, *packet);
        else
            SkipServerBoundCommand(c.command, *packet);
        ASSERT_EQ(packet->ReadByte(), cmdGameData);
        EXPECT_EQ(ReadGameData(*packet), "next");
    }
}

TEST(RoomNames, loginHandleRule)
{
    // A player name is refused when empty or when it holds C0 controls, DEL or C1 0x85. Latin-1
    // letters such as é and ô pass.
    const struct {
        const char* handle;
        bool valid;
    } cases[] = {
        {"Ann", true},
        {"Dr. Who 2", true},
        {"J\xE9r\xF4me", true},
        {"", false},
        {"A\x01"
         "B",
         false},
        {"A\tB", false},
        {"A\x7F", false},
        {"A\x85", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        EXPECT_EQ(IsValidPlayerName(c.handle), c.valid);
    }
}

// ---- the client's roster mirror ----------------------------------------------------------

class ClientMirror : public ::testing::Test {
protected:
    // "Cat" is the client's own name, which it looks for to set Me.
    TRecordingClient client{"Cat"};

    // Writes with Write, then hands each command of the packet to its receive handler.
    void Feed(const std::function<void(TWyrePacketFactory&)>& Write)
    {
        TWyrePacketFactory factory;
        Write(factory);
        auto packet = Transfer(factory);
        ASSERT_TRUE(packet);
        // Each handler reads the rest of its command. If one left bytes unread, the next byte
        // would be taken as a command and likely hit the FAIL, which also ends Feed.
        while (packet->HasData()) {
            switch (packet->ReadByte()) {
            case cmdPlayerList:
                client.ReceivePlayerList(packet.get());
                break;
            case cmdPlayerUpdate:
                client.ReceivePlayerUpdate(packet.get());
                break;
            case cmdPlayerFlags:
                client.ReceivePlayerFlags(packet.get());
                break;
            case cmdPlayerStatus:
                client.ReceivePlayerStatus(packet.get());
                break;
            case cmdGameOver:
                client.ReceiveGameOver(packet.get());
                break;
            case cmdGameRunning:
                client.ReceiveGameRunning(packet.get());
                break;
            case cmdChat:
                client.ReceiveChat(packet.get());
                break;
            default:
                FAIL() << "unexpected command";
            }
        }
    }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        // Names come in roster order, which the equality checks depend on.
        for (const THalvo7ClientPlayer* p : client.Players)
            names.push_back(p->Name);
        return names;
    }
};

// What a host sends is bounded as the host itself bounds it before it is stored: chat cut to
// 300 characters, names to 32 with control characters shown as '?', the roster to 255 entries.
TEST_F(ClientMirror, hostileHostTextsNamesAndRosterAreBoundedBeforeStored)
{
    const std::string longName(40, 'n');
    Feed([&](auto& f) {
        // Forty characters exceed the 32 limit; the newline in "Al\nBo" becomes '?'.
        WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"Al\nBo", 0, 0}, {longName, 0, 0}});
        WriteChatRelay(f, "Ev\x01il", std::string(200000, 'x'), 1, 2);
    });
    EXPECT_EQ(Names(), (std::vector<std::string>{"Al?Bo", std::string(32, 'n')}));
    // The recording client stores each chat as sender, '|', text.
    EXPECT_EQ(client.Chats, std::vector<std::string>{"Ev?il|" + std::string(300, 'x')});
    Feed([](auto& f) {
        // 400 additions overflow the roster cap, so only the first MaxListCount are kept.
        for (int i = 0; i < 400; ++i)
            WritePlayerUpdate(f, puAdded, THalvo7PlayerRecord{"p" + std::to_string(i), 0, 0});
    });
    EXPECT_EQ(client.Players.Count(), MaxListCount);
}

TEST_F(ClientMirror, joinSequenceSetsMeFromTheAddedRecordOnly)
{
    Feed([](auto& f) {
        WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"bob", 0, 0}, {"Al", 1, 0}});
        WritePlayerUpdate(f, puAdded, THalvo7PlayerRecord{"cat", 0, 0}); // other case: not me
        WritePlayerUpdate(f, puAdded, THalvo7PlayerRecord{"Cat", 0, 0});
        // Setting bit 0 makes Me watching. Al already had it from the list, so only bob and "cat"
        // count as playing.
        WritePlayerFlags(f, 1, 1);
    });
    EXPECT_EQ(client.Players.Count(), 4);
    ASSERT_NE(client.Me, nullptr);
    EXPECT_EQ(client.Me->Name, "Cat");
    EXPECT_TRUE(client.Me->IsWatching());
    EXPECT_EQ(client.PlayingCount(), 2); // bob and "cat"
    // Events report the list size, each added name, and Me's new flags.
    EXPECT_EQ(client.Events, (std::vector<std::string>{"PlayerList 2", "Added cat", "Added Cat",
                                                       "OwnFlagsChanged 1"}));
}

TEST_F(ClientMirror, shortPlayerListKeepsTheRecordsReadAndStillReports)
{
    Feed([](auto& f) {
        // Written by hand so the packet announces three records but ends inside the second, after
        // Dan's name.
        f.WriteNumber(cmdPlayerList, 1);
        f.WriteNumber(3, 1); // three announced, one and a half present
        f.WriteString("Cat");
        f.WriteNumber(0, 4);
        f.WriteNumber(0, 4);
        f.WriteString("Dan");
    });
    EXPECT_EQ(Names(), std::vector<std::string>{"Cat"});
    ASSERT_NE(client.Me, nullptr);
    // The event reports the one record actually read, not the three announced; Me is found in that
    // record.
    EXPECT_EQ(client.Events, std::vector<std::string>{"PlayerList 1"});
}

TEST_F(ClientMirror, updatesForUnknownNamesChangeNothing)
{
    Feed([](auto& f) { WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"Al", 0, 0}}); });
    // Cleared so only events from the updates below can show.
    client.Events.clear();
    Feed([](auto& f) {
        WritePlayerUpdate(f, puChanged, THalvo7PlayerRecord{"Zed", 1, 0});
        WritePlayerUpdate(f, puRemoved, THalvo7PlayerRecord{"Zed", 0, 0});
        WritePlayerUpdate(f, 7, THalvo7PlayerRecord{"Zed", 0, 0}); // unknown kind = removal
    });
    EXPECT_EQ(Names(), std::vector<std::string>{"Al"});
    EXPECT_TRUE(client.Events.empty());
}

TEST_F(ClientMirror, changeMatchesWithoutCaseAndRemovalForgetsMe)
{
    Feed([](auto& f) {
        WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"Al", 0, 0}, {"Cat", 0, 0}});
        // "AL" matches "Al" without regard to case and replaces it in its new spelling, with flags
        // 1 and status 9. Kind 9 removes Cat, and since Cat was Me, Me becomes null.
        WritePlayerUpdate(f, puChanged, THalvo7PlayerRecord{"AL", 1, 9});
        WritePlayerUpdate(f, 9, THalvo7PlayerRecord{"Cat", 0, 0});
    });
    EXPECT_EQ(Names(), std::vector<std::string>{"AL"});
    EXPECT_EQ(client.Players[0]->Status, 9);
    EXPECT_EQ(client.Me, nullptr);
    EXPECT_EQ(client.Events,
              (std::vector<std::string>{"PlayerList 2", "Changed AL 1", "Removed Cat"}));
}

TEST_F(ClientMirror, ownFlagsAndStatusFollowMaskAndNeedMe)
{
    // Without an own entry nothing changes and no hook runs.
    Feed([](auto& f) {
        WritePlayerFlags(f, 1, 1);
        WritePlayerStatus(f, -1, 5);
    });
    // No list was fed, so Me is null and both commands are dropped.
    EXPECT_TRUE(client.Events.empty());

    Feed([](auto& f) {
        WritePlayerList(f, std::vector<THalvo7PlayerRecord>{{"Cat", 0, 0x0F}});
        WritePlayerFlags(f, 0, 1);          // mask 0: ignored
        WritePlayerFlags(f, 1, 0x7FFFFFFF); // only bit 0 is taken
        // Masked bits of the value replace those of the old status: (0x0F & ~0x80000003) |
        // (0x80000001 & 0x80000003) = 0x0C | 0x80000001 = 0x8000000D. No event follows a status
        // change.
        WritePlayerStatus(f, 0x80000003, static_cast<int32_t>(0x80000001));
    });
    ASSERT_NE(client.Me, nullptr);
    EXPECT_EQ(client.Me->Flags, 1);
    EXPECT_EQ(client.Me->Status, static_cast<int32_t>(0x8000000D));
    // The mask-0 flags command raised no event; only the one that set bit 0 did.
    EXPECT_EQ(client.Events, (std::vector<std::string>{"PlayerList 1", "OwnFlagsChanged 1"}));
}

TEST_F(ClientMirror, gameOverWithNoNamesEmptiesTheListAndStillReports)
{
    // Preset so the test shows an empty game-over list replaces the old names rather than leaving
    // them.
    client.GameOverNames = {"old"};
    Feed([](auto& f) {
        WriteGameRunning(f, true);
        WriteGameOver(f, {});
        WriteGameRunning(f, false);
    });
    EXPECT_TRUE(client.GameOverNames.empty());
    EXPECT_EQ(client.Events, (std::vector<std::string>{"GameStarted", "GameOver 0", "GameEnded"}));
}

TEST(ClientSending, nothingIsWrittenWhileNotJoined)
{
    TRecordingClient client("Cat");
    // With no player list fed, Me is null; each send call is expected to write nothing and raise
    // no event.
    client.SendChat("hello", 1, 2);
    client.SetJustWatching(true);
    client.SendGameData("x");
    THalvo7ClientPlayer other(THalvo7PlayerRecord{"Al", 0, 0});
    client.ForceWatch(&other);
    client.ForceLeave(&other);
    EXPECT_TRUE(client.Events.empty()); // and no crash without a host
}

// A host's text shown to the player (a refusal's reason) keeps to one bounded line whatever
// the host sent.
TEST(HostText, isCleanedToOneBoundedLine)
{
    const std::string longText(500, 'x');
    struct TCase {
        std::string In;
        std::string Out;
    } cases[] = {
        {"Login refused: the game is full.", "Login refused: the game is full."},
        {"two\r\nlines\tand\x1b[31m colour", "two lines and [31m colour"},
        {std::string("nul\0byte\x7f\x85", 11), "nul byte"},
        {"  \x01 padded \x02  ", "padded"},
        {"caf\xe9", "caf\xe9"}, // Latin-1 letters stay
        {longText, std::string(MaxHostTextLength - 3, 'x') + "..."},
        {"", ""},
    };
    for (const TCase& c : cases) {
        const std::string out = CleanHostText(c.In);
        // Runs of control characters collapse to one space ("\r\n" gives one), and leading and
        // trailing blanks and controls are trimmed.
        EXPECT_EQ(out, c.Out) << c.In;
        EXPECT_LE(out.size(), MaxHostTextLength);
    }
}
