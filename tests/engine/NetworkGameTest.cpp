// Whole games over loopback TCP: a host session with bots, and a test player driven through the
// same operations the window uses. Fast server cycles and fixed seeds.
#include <gtest/gtest.h>

#include <QElapsedTimer>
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

    bool WaitFor(const std::function<bool()>& done, int ms = 15000)
    {
        return ProcessEventsUntil(done, ms);
    }

    // Checks one finished game against the engine's seats: full grids, scores recomputed from
    // the words, winners at the top score, no Forbidden Letter given or placed.
    void CheckFinishedGame(TScrivServerObject& e)
    {
        ASSERT_EQ(e.GameState, gsOver);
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

    TTestView view;
    TScrivHostSession session{&view};
};

TEST_F(NetworkGameTest, fiveBotsPlayWholeGames)
{
    SeedRandom(11);
    TScrivHostOptions options;
    options.Port = 0;
    options.CycleMs = 2;
    options.Address = "127.0.0.1";
    options.LocalPlayer = false;
    ASSERT_TRUE(session.Start(options));
    TScrivServerObject& e = *session.Server();
    EXPECT_TRUE(e.HostName.empty());

    EXPECT_EQ(GameAddBotPlayer(nullptr), "Only the Host Player can add Bot Players.");
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(session.AddBotPlayer(), "");
    EXPECT_EQ(session.AddBotPlayer(), "Cannot add any more Bot Players.");
    EXPECT_EQ(view.messages.back(), "Cannot add any more Bot Players.");
    ASSERT_TRUE(WaitFor([&] { return e.PlayingCount() == 5; }));

    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game);
        const size_t logFrom = view.hostLog.size();
        session.StartNewGame(false);
        ASSERT_EQ(e.GameState, gsPlaying);
        EXPECT_EQ(session.AddBotPlayer(), "Bot Player cannot be added while a game is running.");
        ASSERT_TRUE(WaitFor([&] { return e.GameState != gsPlaying; }, GameTimeoutMs));
        CheckFinishedGame(e);
        CheckLog(logFrom, e.ForbiddenLetter);
    }

    // A bot whose connection closed leaves its pool entry for the next bot.
    TClientForm* entry = BotHosts()[2].get();
    entry->GameConnection->Close();
    ASSERT_TRUE(WaitFor([&] { return e.PlayingCount() == 4 && ActiveBotCount() == 4; }));
    ASSERT_EQ(session.AddBotPlayer(), "");
    EXPECT_EQ(BotHosts().size(), 5u);
    EXPECT_TRUE(entry->GameConnection->Active());
    ASSERT_TRUE(WaitFor([&] { return e.PlayingCount() == 5; }));
}

TEST_F(NetworkGameTest, aPlayerPlaysAlongsideBots)
{
    SeedRandom(5);
    TScrivHostOptions options;
    options.Port = 0;
    options.CycleMs = 5;
    options.Address = "127.0.0.1";
    options.LocalPlayerName = "Tester";
    ASSERT_TRUE(session.Start(options));
    TScrivServerObject& e = *session.Server();
    view.client = session.Client();
    EXPECT_EQ(e.HostName, "Tester");
    ASSERT_TRUE(WaitFor([&] { return e.PlayingCount() == 1; }));

    // Starting alone with the offer of bots accepted: two bots join first.
    const size_t logFrom = view.hostLog.size();
    EXPECT_TRUE(session.StartNewGame(true));
    EXPECT_EQ(e.PlayingCount(), 3);
    ASSERT_EQ(e.GameState, gsPlaying);
    ASSERT_TRUE(WaitFor([&] { return e.GameState != gsPlaying; }, GameTimeoutMs));
    CheckFinishedGame(e);
    CheckLog(logFrom, e.ForbiddenLetter);
    EXPECT_GE(view.moves, 9); // 8 letters given and at least the Free Letter
    ASSERT_TRUE(WaitFor([&] { return session.Client()->ClientDisplayState == stGameOver; }));
    EXPECT_TRUE(session.Client()->Grid.IsFull());
    ASSERT_EQ(view.results.size(), 1u);
    const int seat = e.FindSeat(e.FindPlayerByName("Tester"));
    EXPECT_EQ(view.results[0].second, e.Seat(seat).Result.Score);

    // The host ends a running game: everybody is told, and the log says so.
    session.StartNewGame(false);
    ASSERT_TRUE(WaitFor([&] { return session.Client()->ClientDisplayState >= stChooseForbidden; }));
    session.EndGame();
    EXPECT_EQ(view.hostLog.back(), "Game Aborted: <TIME/>");
    ASSERT_TRUE(WaitFor([&] { return session.Client()->ClientDisplayState == stGameEnded; }));
}

TEST_F(NetworkGameTest, closingWhileWaitingForOfferedBotsStopsTheWait)
{
    TScrivHostOptions options;
    options.Port = 0;
    options.Address = "127.0.0.1";
    options.LocalPlayer = false;
    options.BotJoinTimeoutMs = 20000;
    ASSERT_TRUE(session.Start(options));
    // The window closes while the bots are still joining: the engine is gone, and the wait
    // must end then instead of asking the freed engine until its timeout.
    QTimer::singleShot(0, [this] { session.Close(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(session.StartNewGame(true));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(session.Server(), nullptr);
}

} // namespace
