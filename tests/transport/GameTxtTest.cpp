// SPDX-License-Identifier: GPL-3.0-or-later
// The TXT record of a game advertisement: what a host writes, and what a browser keeps of
// what anyone on the network may send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transport/discovery/GameTxt.h"

namespace {

struct TReadCase {
    const char* name;
    std::vector<std::string> entries;
    TFoundGame expected; // Key, Address and Port are not compared
};

// Builds the expected game from the six fields the tests compare; every other field keeps
// TFoundGame's defaults.
TFoundGame Game(std::string room, std::string host, std::string proto, int seated, int watching,
                bool playing)
{
    TFoundGame g;
    g.RoomName = std::move(room);
    g.HostPlayer = std::move(host);
    g.Protocol = std::move(proto);
    g.Seated = seated;
    g.Watching = watching;
    g.InProgress = playing;
    return g;
}

// What ReadGameTxt keeps when it starts from a game named after its service, "svc".
const TReadCase kReadCases[] = {
    {"allKeys",
     {"proto=3", "host=Ann", "room=Ann's game", "seated=2", "watching=1", "state=playing"},
     Game("Ann's game", "Ann", "3", 2, 1, true)},
    {"missingKeysKeepDefaults", {"seated=4"}, Game("svc", "", "", 4, 0, false)},
    {"countsAboveTheBoundAreClamped",
     {"seated=99999999999999999999", "watching=1000"},
     Game("svc", "", "", 999, 999, false)},
    {"countsThatAreNotDecimalAreIgnored",
     {"seated=-1", "watching=12a", "seated=5"},
     Game("svc", "", "", 0, 0, false)},
    {"emptyCountsAreIgnored", {"seated=", "watching"}, Game("svc", "", "", 0, 0, false)},
    {"unknownStateIsIgnored", {"state=PLAYING"}, Game("svc", "", "", 0, 0, false)},
    {"firstOfDuplicateKeysWins", {"host=Ann", "host=Bob"}, Game("svc", "Ann", "", 0, 0, false)},
    {"longTextsAreCut",
     {"host=" + std::string(40, 'h'), "room=" + std::string(80, 'r'),
      "proto=" + std::string(20, '9')},
     Game(std::string(64, 'r'), std::string(32, 'h'), std::string(16, '9'), 0, 0, false)},
    {"controlCharactersRefuseTheValue",
     {"host=A\nB", "room=x\x1b[2J", "proto=3\x7f"},
     Game("svc", "", "", 0, 0, false)},
    {"utf8BecomesLatin1",
     {"host=Zo\xc3\xab", "room=\xe2\x82\xac game"},
     Game("? game", "Zo\xeb", "", 0, 0, false)},
    {"invalidUtf8IsIgnored",
     {"host=\xff\xfe", "room=\xc3", "proto=\xc0\xaf"},
     Game("svc", "", "", 0, 0, false)},
    {"emptyRoomKeepsTheServiceName", {"room="}, Game("svc", "", "", 0, 0, false)},
    {"entriesWithoutEqualsAndOverlongEntriesAreSkipped",
     {"seated", "host=" + std::string(300, 'x'), "watching=3"},
     Game("svc", "", "", 0, 3, false)},
    {"onlyTheFirstEntriesAreRead",
     [] {
         // kMaxTxtEntries junk entries fill the read limit, so the seated=7 appended after them
         // lies beyond it and Seated must stay 0.
         std::vector<std::string> many(kMaxTxtEntries, "junk=1");
         many.push_back("seated=7");
         return many;
     }(),
     Game("svc", "", "", 0, 0, false)},
};

class GameTxtRead : public testing::TestWithParam<TReadCase> {};

// Every case starts from RoomName "svc", so a room entry that is absent, empty or refused shows up
// as that name kept. Only the six fields ReadGameTxt is expected to set are compared.
TEST_P(GameTxtRead, keepsOnlyBoundedValidValues)
{
    const TReadCase& c = GetParam();
    TFoundGame game;
    game.RoomName = "svc";
    ReadGameTxt(c.entries, game);
    EXPECT_EQ(game.RoomName, c.expected.RoomName);
    EXPECT_EQ(game.HostPlayer, c.expected.HostPlayer);
    EXPECT_EQ(game.Protocol, c.expected.Protocol);
    EXPECT_EQ(game.Seated, c.expected.Seated);
    EXPECT_EQ(game.Watching, c.expected.Watching);
    EXPECT_EQ(game.InProgress, c.expected.InProgress);
}

// The row's name becomes the test's suffix, so a failure names its case. The names must therefore
// be unique and valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, GameTxtRead, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Round trip: MakeGameTxt writes entries, each must fit in kMaxTxtEntryBytes, and reading them
// back must give the bounded form. In the second case a 70-character room reads back as 64, a
// 33-character host as 32, seated -4 as 0 and watching 5000 as 999.
TEST(GameTxt, whatAHostWritesReadsBackBounded)
{
    struct TCase {
        TFoundGame written;
        TFoundGame read;
    };
    // Here the writer is expected to drop the tab, the newline and the 0x85 byte and keep the
    // rest. On reading, a received control character makes the whole value refused instead.
    const TCase cases[] = {
        {Game("Zo\xeb's game", "Zo\xeb", "3", 2, 1, true),
         Game("Zo\xeb's game", "Zo\xeb", "3", 2, 1, true)},
        {Game(std::string(70, 'r'), std::string(33, 'h'), "3", -4, 5000, false),
         Game(std::string(64, 'r'), std::string(32, 'h'), "3", 0, 999, false)},
        {Game("A\tB\x85", "C\nD", "3", 0, 0, false), Game("AB", "CD", "3", 0, 0, false)},
    };
    for (const TCase& c : cases) {
        const std::vector<std::string> entries = MakeGameTxt(c.written);
        for (const std::string& e : entries)
            EXPECT_LE(e.size(), kMaxTxtEntryBytes) << e;
        TFoundGame read;
        ReadGameTxt(entries, read);
        EXPECT_EQ(read.RoomName, c.read.RoomName);
        EXPECT_EQ(read.HostPlayer, c.read.HostPlayer);
        EXPECT_EQ(read.Protocol, c.read.Protocol);
        EXPECT_EQ(read.Seated, c.read.Seated);
        EXPECT_EQ(read.Watching, c.read.Watching);
        EXPECT_EQ(read.InProgress, c.read.InProgress);
    }
}

TEST(GameTxt, serviceNameFitsADnsLabelWithoutSplittingACharacter)
{
    // 40 x e-umlaut is 80 bytes of UTF-8: cut to 31 characters (62 bytes), not into one.
    const std::string name = ServiceNameForRoom(std::string(40, '\xeb'));
    EXPECT_EQ(name.size(), 62u);
    std::string back;
    // The cut name must still convert from UTF-8 within 64 bytes, which fails if the cut fell
    // inside a character.
    EXPECT_TRUE(AdvertTextFromUtf8(name, 64, back));
    // A room name made only of control characters gives the fixed default name, while an ordinary
    // name passes through unchanged.
    EXPECT_EQ(ServiceNameForRoom("\x01\x02"), "Scrivel game");
    EXPECT_EQ(ServiceNameForRoom("Ann's game"), "Ann's game");
}

} // namespace
