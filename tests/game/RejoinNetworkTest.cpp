// SPDX-License-Identifier: GPL-3.0-or-later
// A player whose connection drops mid-game, over loopback TCP: he logs in again and finishes
// with his grid, or his seat goes to a bot or is given up; every game reaches Game Over.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>

#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7GameServerPlayer.h"
#include "room/Halvo7Global.h"
#include "support/TestWait.h"
#include "util/Random.h"

namespace {

constexpr int GameTimeoutMs = 60000;

// A player at a window who makes the bots' moves for himself once Playing is set.
class TAutoView : public IScrivView {
public:
    bool HasServerObject() const override { return true; }
    void AddChatLine(const std::string& t, TColour) override { chat.push_back(t); }
    void AddHostLogLine(const std::string& t) override { log.push_back(t); }
    void UpdateGameView() override
    {
        if (Playing)
            QTimer::singleShot(0, [this] { Play(); });
    }
    void Play()
    {
        if (!Client || Client->ChoiceSent())
            return;
        switch (Client->ClientDisplayState) {
        case stChooseForbidden:
            Client->BotChooseForbidden();
            break;
        case stChooseLetter:
            Client->BotChooseLetter();
            break;
        case stPlaceLetter:
            Client->BotPlaceLetter();
            break;
        case stPlaceFreeLetter:
            Client->BotFreeLetter();
            break;
        default:
            break;
        }
    }
    TScrivClientObject* Client = nullptr;
    bool Playing = false;
    std::vector<std::string> chat;
    std::vector<std::string> log;
};

// One player's copy of the program: a client host, a client object, a view.
struct TPlayerCopy {
    explicit TPlayerCopy(const std::string& name) : client(name, &view) { view.Client = &client; }
    ~TPlayerCopy()
    {
        form.Leave(1000);
        form.ClientObject = nullptr;
        client.Form = nullptr;
    }
    TAutoView view;
    TScrivClientObject client;
    TClientForm form;
};

class RejoinNetworkTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        players.clear();
        session.Close();
        ReleaseBotPool();
        ReleaseRoomHosts();
    }

    // A host with two bots and Hana, who plays; the game is started and runs until Hana has
    // placed a few letters.
    TScrivServerObject& StartWithHana(const TSeatRules& rules)
    {
        SeedRandom(21);
        TScrivHostOptions options;
        options.Port = 0;
        options.CycleMs = 2;
        options.Address = "127.0.0.1";
        options.LocalPlayer = false;
        EXPECT_TRUE(session.Start(options));
        TScrivServerObject& e = *session.Server();
        e.Rules = rules;
        EXPECT_EQ(session.AddBotPlayer(), "");
        EXPECT_EQ(session.AddBotPlayer(), "");
        TPlayerCopy& hana = Copy("Hana");
        hana.view.Playing = true;
        EXPECT_TRUE(WaitUntil([&] { return e.PlayingCount() == 3; }));
        session.StartNewGame(false);
        EXPECT_EQ(e.GameState, TGameState::gsPlaying);
        EXPECT_TRUE(WaitUntil([&] { return HanaLetters(e) >= 5; }, GameTimeoutMs));
        return e;
    }
    TPlayerCopy& Copy(const std::string& name)
    {
        players.push_back(std::make_unique<TPlayerCopy>(name));
        TPlayerCopy& p = *players.back();
        p.form.Join(&p.client, "127.0.0.1", session.Port());
        return p;
    }
    int HanaSeat(TScrivServerObject& e)
    {
        for (int n = 1; n <= 6; ++n)
            if (e.Seat(n).Player ? e.Seat(n).Player->Name() == "Hana"
                                 : e.Seat(n).KeptName == "Hana")
                return n;
        return 0;
    }
    int HanaLetters(TScrivServerObject& e)
    {
        const int n = HanaSeat(e);
        int count = 0;
        for (int r = 1; r <= 5 && n; ++r)
            for (int c = 1; c <= 5; ++c)
                count += e.Seat(n).Grid.Cell(c, r) != 0;
        return count;
    }
    // The connection drops the way a killed program's does: no goodbye.
    void Kill(TPlayerCopy& p)
    {
        p.view.Playing = false;
        p.form.GameConnection->Close();
    }

    TAutoView hostView;
    TScrivHostSession session{&hostView};
    std::vector<std::unique_ptr<TPlayerCopy>> players;
};

TEST_F(RejoinNetworkTest, aKilledPlayerLogsInAgainAndFinishesWithHisGrid)
{
    TScrivServerObject& e = StartWithHana(TSeatRules{});
    Kill(*players[0]);
    ASSERT_TRUE(WaitUntil([&] { return HanaSeat(e) && e.Seat(HanaSeat(e)).Kept; }));
    const int seat = HanaSeat(e);
    const TLetterGrid before = e.Seat(seat).Grid;
    const char forbidden = e.ForbiddenLetter;

    // The program is started again: a new client that knows nothing of the game.
    TPlayerCopy& again = Copy("Hana");
    ASSERT_TRUE(WaitUntil([&] {
        return again.client.Grid == before && again.client.ForbiddenLetter == forbidden &&
               again.client.ClientDisplayState != stGameStarted;
    })) << "the board was not restored";
    EXPECT_EQ(e.Seat(seat).Player, e.FindPlayerByName("Hana"));
    ASSERT_TRUE(WaitUntil(
        [&] { return !hostView.chat.empty() && hostView.chat.back() == "Hana is back."; }));

    again.view.Playing = true;
    again.view.Play(); // the prompt that came with the board
    ASSERT_TRUE(WaitUntil([&] { return e.GameState != TGameState::gsPlaying; }, GameTimeoutMs));
    ASSERT_EQ(e.GameState, TGameState::gsOver);
    ASSERT_EQ(e.Seat(seat).Player, e.FindPlayerByName("Hana"));
    EXPECT_TRUE(e.Seat(seat).Grid.IsFull());
    for (int r = 1; r <= 5; ++r)
        for (int c = 1; c <= 5; ++c)
            if (before.Cell(c, r))
                EXPECT_EQ(e.Seat(seat).Grid.Cell(c, r), before.Cell(c, r));
    ASSERT_TRUE(WaitUntil([&] { return again.client.ClientDisplayState == stGameOver; }));
    EXPECT_EQ(again.client.Grid, e.Seat(seat).Grid);
}

TEST_F(RejoinNetworkTest, aPlayerWhoDoesNotComeBackIsGivenUpOrPlayedByABot)
{
    for (const bool bot : {false, true}) {
        SCOPED_TRACE(bot);
        TSeatRules rules;
        rules.RejoinSeconds = 1;
        rules.BotTakesSeat = bot;
        TScrivServerObject& e = StartWithHana(rules);
        Kill(*players[0]);
        ASSERT_TRUE(WaitUntil([&] { return e.GameState != TGameState::gsPlaying; }, GameTimeoutMs));
        EXPECT_EQ(e.GameState, TGameState::gsOver);
        // The score lines name the seat's last player.
        const auto scored = [&](const std::string& name) {
            return std::find(hostView.log.begin(), hostView.log.end(), name) != hostView.log.end();
        };
        bool botScored = false;
        for (const std::string& l : hostView.log)
            botScored = botScored || l.rfind("Hana (bot) SCORE: ", 0) == 0;
        EXPECT_EQ(botScored, bot);
        EXPECT_TRUE(scored("Game Over: <TIME/>"));
        const std::string said = bot ? "Hana (bot) plays Hana's seat." : "Hana's seat is given up.";
        EXPECT_NE(std::find(hostView.chat.begin(), hostView.chat.end(), said), hostView.chat.end());
        TearDown();
        hostView.chat.clear();
        hostView.log.clear();
    }
}

} // namespace
