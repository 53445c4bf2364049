// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScrivChat.h"

#include <gtest/gtest.h>

#include "game/GameTokens.h"
#include "ui/SocialTestSupport.h"

namespace {

// The controller holds prefs by reference, so later changes to them apply at once. Its word check
// accepts only "apple". Its clock reads now, so each test can move time by assigning it.
class ChatController : public ::testing::Test {
protected:
    TScrivPreferences prefs;
    uint32_t now = 10000;
    std::vector<TChatLine> shown;
    TSendRecordingClient client;
    // The third argument is the millisecond clock the phrase guard compares against. Here it
    // returns the fixture's now, which tests set before each call.
    TScrivChatController chat{prefs, [](std::string_view w) { return w == "apple"; },
                              [this] { return now; }};

    void SetUp() override
    {
        chat.Client = &client;
        // Local answers such as /check results arrive through OnChatLine and are collected in
        // shown; text sent to others goes to client instead.
        chat.OnChatLine = [this](const TChatLine& line) { shown.push_back(line); };
        prefs.ChatColor = 0x112233;
        prefs.ActionColor = 0x445566;
    }
};

// The command word matches in any letter case and the argument is trimmed. A missing argument is
// checked as the empty word, so it is reported as not in the dictionary.
TEST_F(ChatController, CheckAnswersLocallyAndSendsNothing)
{
    chat.SubmitEntry("/check apple");
    chat.SubmitEntry("/CHECK   pear  ");
    chat.SubmitEntry("/Check");
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], (TChatLine{"'apple' is a valid word.", clWindowText}));
    EXPECT_EQ(shown[1].Text, "'pear' is not in the dictionary.");
    EXPECT_EQ(shown[2].Text, "'' is not in the dictionary.");
    EXPECT_TRUE(client.Chats.empty());
    EXPECT_TRUE(client.GameData.empty());
}

// /look trims the name and sends "QLPG", the separator and the name as game data, with no local
// line. Without a client, HandleChatCommand returns an empty answer.
TEST_F(ChatController, LookAsksTheHostForTheGridAndShowsNothing)
{
    chat.SubmitEntry("/Look  Alice ");
    ASSERT_EQ(client.GameData.size(), 1u);
    EXPECT_EQ(client.GameData[0], std::string("QLPG") + GameText::Separator + "Alice");
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(client.Chats.empty());

    chat.Client = nullptr;
    EXPECT_EQ(chat.HandleChatCommand("/LOOK Bob"), "");
}

TEST_F(ChatController, OtherTextIsSentWithThePlayersColours)
{
    // "/check" that is not at the start is ordinary chat and is sent as typed.
    chat.SubmitEntry("hello /check");
    prefs.ChatColor = 0x000001; // a change from the options dialog applies at once
    chat.SubmitEntry("/me waves");
    ASSERT_EQ(client.Chats.size(), 2u);
    EXPECT_EQ(client.Chats[0].Text, "hello /check");
    EXPECT_EQ(client.Chats[0].Chat, 0x112233u);
    EXPECT_EQ(client.Chats[0].Action, 0x445566u);
    EXPECT_EQ(client.Chats[1].Text, "/me waves");
    EXPECT_EQ(client.Chats[1].Chat, 0x000001u);
}

// The last two arguments are the chat and action colours. "/me" is matched as a three-letter
// prefix in any case, even without a following space, so "/mEow" becomes "Bob ow". Leading and
// trailing spaces of the action are dropped. An empty action gives no line at all.
TEST(ChatLines, PlayerChatAndMeLines)
{
    struct TCase {
        const char* Text;
        const char* Expected; // null: no line
        bool Action;
    } cases[] = {
        {"hello there", "Bob: hello there", false},
        {"/me waves at you", "Bob waves at you", true},
        {"/ME   grins  ", "Bob grins", true},
        {"/mEow", "Bob ow", true},
        {"/ME", nullptr, false},
        {"/me   ", nullptr, false},
        {"/m", "Bob: /m", false},
        {"", "Bob: ", false},
    };
    for (const TCase& c : cases) {
        const auto line = TScrivChatController::PlayerChatLine("Bob", c.Text, 1, 2);
        if (!c.Expected) {
            EXPECT_FALSE(line.has_value()) << c.Text;
            continue;
        }
        ASSERT_TRUE(line.has_value()) << c.Text;
        EXPECT_EQ(line->Text, c.Expected);
        EXPECT_EQ(line->Colour, c.Action ? 2u : 1u) << c.Text;
    }
}

// A phrase is sent only if more than 750 ms have passed since the last sent one. For example,
// 10750 − 10000 = 750 is refused but 10751 is accepted, and 11502 − 10751 = 751 is accepted. The
// difference is taken in 32-bit unsigned arithmetic, so a clock that wraps past zero still
// measures 751.
TEST_F(ChatController, QuickPhrasesAreGuardedFor750Milliseconds)
{
    // Each step: the clock, the button, whether it is sent.
    struct TStep {
        uint32_t Now;
        int Button;
        bool Sent;
    } steps[] = {
        {10000, 2, true},
        {10750, 3, false},
        {10751, 3, true},
        {11000, 4, false},
        {11502, 4, true},
        // The counter wraps: 0xFFFFFF00 + 751 passes zero and still counts as later.
        {0xFFFFFF00u, 5, true},
        {0xFFFFFF00u + 500, 5, false},
        {0xFFFFFF00u + 751, 6, true},
    };
    size_t expectedSent = 0;
    for (const TStep& s : steps) {
        now = s.Now;
        EXPECT_EQ(chat.SendPhrase(s.Button), s.Sent) << "at " << s.Now;
        if (s.Sent) {
            ++expectedSent;
            ASSERT_EQ(client.Chats.size(), expectedSent);
            // Buttons count from 1, so button N sends Phrases[N − 1].
            EXPECT_EQ(client.Chats.back().Text, prefs.Phrases[static_cast<size_t>(s.Button - 1)]);
            // LastPhraseTime moves only on a send; a refused press does not restart the 750 ms
            // wait.
            EXPECT_EQ(chat.LastPhraseTime, s.Now);
        }
    }
    EXPECT_EQ(client.Chats.size(), expectedSent);
}

// Buttons outside 1 to 10, or a missing client, send nothing and leave LastPhraseTime at its
// initial 0.
TEST_F(ChatController, QuickPhraseWithoutClientOrOutOfRangeIsIgnored)
{
    EXPECT_FALSE(chat.SendPhrase(0));
    EXPECT_FALSE(chat.SendPhrase(11));
    chat.Client = nullptr;
    EXPECT_FALSE(chat.SendPhrase(1));
    EXPECT_EQ(chat.LastPhraseTime, 0u);
}

TEST(ChatLines, LogLineReplacesEveryTimeMark)
{
    EXPECT_EQ(TScrivChatController::LogLineText("<TIME/> Bob gives <TIME/>", "09:41"),
              "09:41 Bob gives 09:41");
    EXPECT_EQ(TScrivChatController::LogLineText("plain", "09:41"), "plain");
}

// The actions need a client, a hosting copy and a non-empty selection that differs from the host's
// name ignoring case. "HOST" and "host" are therefore both refused against "Host".
TEST(ForceActions, EnabledOnlyForAnotherSelectedPlayerInAHostingCopyWithAClient)
{
    struct TCase {
        bool Client;
        const char* Selected;
        bool Hosting;
        bool Enabled;
    } cases[] = {
        {true, "Bob", true, true},   {false, "Bob", true, false}, {true, "", true, false},
        {true, "Bob", false, false}, {true, "HOST", true, false}, {true, "host", true, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ForceActionsEnabled(c.Client, c.Selected, c.Hosting, "Host"), c.Enabled)
            << c.Client << " " << c.Selected << " " << c.Hosting;
}

} // namespace
