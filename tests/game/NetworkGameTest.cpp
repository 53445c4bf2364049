// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games over loopback TCP: a host session with bots, and a test player driven through the
// same operations the window uses. Fast server cycles and fixed seeds.
#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/GameTokens.h"
#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7GameServerPlayer.h"
#include "room/Halvo7Global.h"
#include "support/TestWait.h"
#include "transport/WyrePacket.h"
#include "util/Random.h"

namespace {

constexpr int GameTimeoutMs = 60000;

class TTestView : public IScrivView {
public:
    TTestView() : words(SCRIVEL_RESOURCE_DIR) {}
    IWordCheck* WordCheck() override { return &words; }
    void AddHostLogLine(const std::string& t) override { hostLog.push_back(t); }
    bool HasServerObject() const override { return true; }
    void ShowMessage(const std::string& t) override { messages.push_back(t); }
    void RecordGameResult(bool won, int32_t, int32_t score) override
    {
        results.push_back({won, score});
    }
    // Plays the test player like a person at the window: after each prompt, a move a moment
    // later.
    // Like the window, which hides Done once a move is sent, it answers each prompt once.
    void UpdateGameView() override
    {
        if (!client || client->ClientDisplayState == lastState)
            return;
        lastState = client->ClientDisplayState;
        const int prompt = ++prompts;
        QTimer::singleShot(0, [this, prompt] {
            if (prompt == prompts) // only the newest prompt is answered
                Play();
        });
    }
    void Play()
    {
        TScrivClientObject& c = *client;
        auto freeCell = [&](int& x, int& y) {
            for (int r = 1; r <= 5; ++r)
                for (int col = 1; col <= 5; ++col)
                    if (c.Grid.Cell(col, r) == 0) {
                        x = (col - 1) * GridCellPixels + 1;
                        y = (r - 1) * GridCellPixels + 1;
                        return;
                    }
        };
        int x = 0, y = 0;
        switch (c.ClientDisplayState) {
        case stChooseForbidden:
            c.SetForbiddenChoice('J');
            break;
        case stChooseLetter:
        case stPlaceFreeLetter:
            freeCell(x, y);
            c.SetTentativeLetter(c.ForbiddenLetter == 'S' ? 'T' : 'S', x, y);
            break;
        case stPlaceLetter:
            freeCell(x, y);
            c.SetTentativeLetter(c.TentativeLetter, x, y);
            break;
        default:
            return;
        }
        if (c.SubmitChoice())
            ++moves;
    }

    TDictionaryWordCheck words;
    TScrivClientObject* client = nullptr;
    std::vector<std::string> hostLog;
    std::vector<std::string> messages;
    std::vector<std::pair<bool, int32_t>> results;
    int moves = 0;
    TClientDisplayState lastState = stNone;
    int prompts = 0;
};

class NetworkGameTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        session.Close();
        ReleaseBotPool();
        ReleaseRoomHosts();
    }

    // Checks one finished game against the engine's seats: full grids, scores recomputed from
    // the words, winners at the top score, no Forbidden Letter given or placed.
    void CheckFinishedGame(TScrivServerObject& e)
    {
        ASSERT_EQ(e.GameState, TGameState::gsOver);
        int32_t best = 0;
        for (const TScrivSeat& s : e.Seats)
            if (s.Player)
                best = std::max(best, s.Result.Score);
        for (int n = 1; n <= 6; ++n) {
            const TScrivSeat& s = e.Seat(n);
            if (!s.Player)
                continue;
            SCOPED_TRACE(s.Player->Name());
            EXPECT_TRUE(s.Grid.IsFull());
            for (int r = 1; r <= 5; ++r)
                for (int c = 1; c <= 5; ++c)
                    EXPECT_NE(s.Grid.Cell(c, r), e.ForbiddenLetter);
            int32_t expected = 0;
            for (const std::string& w : s.Result.Words) {
                expected += WordPoints(w.size());
                bool elsewhere = false;
                for (const TScrivSeat& o : e.Seats)
                    if (o.Player && &o != &s && o.Result.Words.Contains(w))
                        elsewhere = true;
                if (elsewhere)
                    expected -= 3;
            }
            EXPECT_EQ(s.Result.Score, expected);
            const bool winner = e.Winners.IndexOfPointer(s.Player) >= 0;
            EXPECT_EQ(winner, s.Result.Score == best);
        }
        EXPECT_NE(e.ForbiddenLetter, 0);
    }

    // The "gives the letter" lines since Start, and the Forbidden Letter line.
    void CheckLog(size_t from, char forbidden)
    {
        int gives = 0;
        bool over = false;
        for (size_t i = from; i < view.hostLog.size(); ++i) {
            const std::string& l = view.hostLog[i];
            const auto at = l.find(" gives the letter: ");
            if (at != std::string::npos) {
                ++gives;
                EXPECT_NE(l.back(), forbidden) << l;
            }
            over = over || l == "Game Over: <TIME/>";
        }
        EXPECT_EQ(gives, 24);
        EXPECT_TRUE(over);
    }

    // A host on a free port of this machine, with bots only unless the options say otherwise.
    static TScrivHostOptions HostOptions(uint32_t CycleMs)
    {
        TScrivHostOptions options;
        options.Port = 0;
        options.CycleMs = CycleMs;
        options.Address = "127.0.0.1";
        options.LocalPlayer = false;
        return options;
    }

    TTestView view;
    TScrivHostSession session{&view};
};

TEST_F(NetworkGameTest, fiveBotsPlayWholeGames)
{
    SeedRandom(11);
    TScrivHostOptions options = HostOptions(2);
    ASSERT_TRUE(session.Start(options));
    TScrivServerObject& e = *session.Server();
    EXPECT_TRUE(e.HostName.empty());

    EXPECT_EQ(GameAddBotPlayer(nullptr), "Only the Host Player can add Bot Players.");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(session.AddBotPlayer(), "");
    EXPECT_EQ(session.AddBotPlayer(), "Cannot add any more Bot Players.");
    EXPECT_EQ(view.messages.back(), "Cannot add any more Bot Players.");
    ASSERT_TRUE(WaitUntil([&] { return e.PlayingCount() == 5; }));

    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        const size_t logFrom = view.hostLog.size();
        session.StartNewGame(false);
        ASSERT_EQ(e.GameState, TGameState::gsPlaying);
        EXPECT_EQ(session.AddBotPlayer(), "Bot Player cannot be added while a game is running.");
        ASSERT_TRUE(WaitUntil([&] { return e.GameState != TGameState::gsPlaying; }, GameTimeoutMs));
        CheckFinishedGame(e);
        CheckLog(logFrom, e.ForbiddenLetter);
    }

    // A bot whose connection closed leaves its pool entry for the next bot.
    TClientForm* entry = BotHosts()[2].get();
    entry->GameConnection->Close();
    ASSERT_TRUE(WaitUntil([&] { return e.PlayingCount() == 4 && ActiveBotCount() == 4; }));
    ASSERT_EQ(session.AddBotPlayer(), "");
    EXPECT_EQ(BotHosts().size(), 5u);
    EXPECT_TRUE(entry->GameConnection->Active());
    ASSERT_TRUE(WaitUntil([&] { return e.PlayingCount() == 5; }));
}

TEST_F(NetworkGameTest, addingAndRemovingBotsKeepsTheirObjectsBounded)
{
    SeedRandom(12);
    TScrivHostOptions options = HostOptions(1);
    ASSERT_TRUE(session.Start(options));
    TScrivServerObject& e = *session.Server();
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(session.AddBotPlayer(), "");
        ASSERT_TRUE(WaitUntil([&] { return e.Players.Count() == 1; }));
        for (const auto& host : BotHosts())
            if (host->GameConnection->Active())
                host->GameConnection->Close();
        ASSERT_TRUE(WaitUntil([&] { return e.Players.Count() == 0 && ActiveBotCount() == 0; }));
        ASSERT_LE(LiveBotCount(), 2) << "a reused pool entry keeps its old bot";
    }
    EXPECT_EQ(BotHosts().size(), 1u);
}

TEST_F(NetworkGameTest, everyGameReachesGameOverWhenAPlayerLeavesInAnyPhase)
{
    SeedRandom(13);
    TScrivHostOptions options = HostOptions(1);
    ASSERT_TRUE(session.Start(options));
    TScrivServerObject& e = *session.Server();
    const TPhase phases[] = {TPhase::phForbidden, TPhase::phGiveLetter, TPhase::phPlaceLetter,
                             TPhase::phFreeLetter};
    for (const TPhase phase : phases) {
        SCOPED_TRACE(static_cast<int>(phase));
        while (ActiveBotCount() < 4)
            ASSERT_EQ(session.AddBotPlayer(), "");
        ASSERT_TRUE(WaitUntil([&] { return e.PlayingCount() == 4; }));
        const size_t logFrom = view.hostLog.size();
        session.StartNewGame(false);
        // In the Free Letter turn, wait until somebody has placed: the others must not be
        // asked again when the player holding the turn leaves.
        auto reached = [&] {
            if (e.GameState != TGameState::gsPlaying)
                return true;
            if (e.Phase != phase)
                return false;
            if (phase != TPhase::phFreeLetter)
                return true;
            for (const TScrivSeat& s : e.Seats)
                if (s.Player && s.HasPlaced)
                    return true;
            return false;
        };
        ASSERT_TRUE(WaitUntil(reached, GameTimeoutMs));
        // The player holding the turn leaves (in the Free Letter turn, the one the room last
        // gave it to): the host's own order, so the leave happens whatever the bot does.
        if (e.GameState == TGameState::gsPlaying && e.CurrentPlayer) {
            std::string name = e.CurrentPlayer->Name();
            name.push_back('\0');
            TWyrePacket order(reinterpret_cast<const uint8_t*>(name.data()),
                              static_cast<int32_t>(name.size()));
            e.HandleForceLeave(&order);
        }
        ASSERT_TRUE(WaitUntil([&] { return e.GameState != TGameState::gsPlaying; }, GameTimeoutMs));
        EXPECT_EQ(e.GameState, TGameState::gsOver);
        EXPECT_EQ(view.hostLog.back(), "Game Over: <TIME/>");
        for (size_t i = logFrom; i < view.hostLog.size(); ++i)
            EXPECT_EQ(view.hostLog[i].find("Game Aborted"), std::string::npos) << view.hostLog[i];
    }
}

TEST_F(NetworkGameTest, aPlayerPlaysAlongsideBots)
{
    SeedRandom(5);
    TScrivHostOptions options = HostOptions(5);
    options.LocalPlayer = true;
    options.LocalPlayerName = "Tester";
    ASSERT_TRUE(session.Start(options));
    TScrivServerObject& e = *session.Server();
    view.client = session.Client();
    EXPECT_EQ(e.HostName, "Tester");
    ASSERT_TRUE(WaitUntil([&] { return e.PlayingCount() == 1; }));

    // Starting alone with the offer of bots accepted: two bots join first.
    const size_t logFrom = view.hostLog.size();
    EXPECT_TRUE(session.StartNewGame(true));
    EXPECT_EQ(e.PlayingCount(), 3);
    ASSERT_EQ(e.GameState, TGameState::gsPlaying);
    ASSERT_TRUE(WaitUntil([&] { return e.GameState != TGameState::gsPlaying; }, GameTimeoutMs));
    CheckFinishedGame(e);
    CheckLog(logFrom, e.ForbiddenLetter);
    EXPECT_GE(view.moves, 9); // 8 letters given and at least the Free Letter
    ASSERT_TRUE(WaitUntil([&] { return session.Client()->ClientDisplayState == stGameOver; }));
    EXPECT_TRUE(session.Client()->Grid.IsFull());
    ASSERT_EQ(view.results.size(), 1u);
    const int seat = e.FindSeat(e.FindPlayerByName("Tester"));
    EXPECT_EQ(view.results[0].second, e.Seat(seat).Result.Score);

    // The host ends a running game: everybody is told, and the log says so.
    session.StartNewGame(false);
    ASSERT_TRUE(
        WaitUntil([&] { return session.Client()->ClientDisplayState >= stChooseForbidden; }));
    session.EndGame();
    EXPECT_EQ(view.hostLog.back(), "Game Aborted: <TIME/>");
    ASSERT_TRUE(WaitUntil([&] { return session.Client()->ClientDisplayState == stGameEnded; }));
}

TEST_F(NetworkGameTest, closingWhileWaitingForOfferedBotsStopsTheWait)
{
    TScrivHostOptions options = HostOptions(TScrivHostOptions{}.CycleMs);
    // A wait that did not stop would outlast the test's own time limit, so the test fails by
    // timing out instead of comparing clocks.
    options.BotJoinTimeoutMs = 24 * 60 * 60 * 1000;
    ASSERT_TRUE(session.Start(options));
    // The window closes while the bots are still joining: the engine is gone, and the wait
    // must end then instead of asking the freed engine until its timeout.
    QTimer::singleShot(0, [this] { session.Close(); });
    EXPECT_FALSE(session.StartNewGame(true));
    EXPECT_EQ(session.Server(), nullptr);
}

} // namespace
