// SPDX-License-Identifier: GPL-3.0-or-later
// The main window hosting real games on loopback: the local player plays through the board's
// own handlers against bots, and the host's actions answer with the right boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QTcpServer>
#include <QTimer>

#include <functional>
#include <memory>
#include <string_view>

#include "UiTestSupport.h"
#include "game/ScrivBots.h"
#include "game/ScrivServer.h"
#include "room/Halvo7Global.h"
#include "room/LobbyProgram.h"
#include "ui/board/GameSounds.h"
#include "ui/board/IntroPage.h"
#include "ui/board/ScorePage.h"
#include "ui/board/WatchingView.h"
#include "ui/social/ColouredLineView.h"
#include "util/ScrivelVersion.h"

namespace {

class MainWindowGame : public ::testing::Test {
protected:
    void TearDown() override
    {
        form.reset();
        ReleaseBotPool();
        ReleaseRoomHosts();
    }

    // A hosting window on a free port, shown and joined.
    void OpenHost(const char* name = "Tester")
    {
        // Hosts on port 0 so the system picks a free port; the dialogs write every question and
        // message into the fixture's own log, so each test reads and scripts them through boxes.
        form = std::make_unique<TScrivMainForm>(TestWindowOptions(true, 0, name),
                                                std::make_unique<TScriptedDialogs>(boxes));
        form->show();
        // Client() is set as soon as the window is shown, but Me stays null until the local
        // player's join has come back from the host, so the test waits for it before doing
        // anything.
        ASSERT_NE(form->Client(), nullptr);
        ASSERT_TRUE(WaitUntil([&] { return form->Client()->Me != nullptr; }));
    }

    // Tests set Answer (and Input/InputOk) before the call that opens a box; each box asked or
    // shown is appended to Questions or Messages in order.
    TScriptedDialogs::TLog boxes;
    std::unique_ptr<TScrivMainForm> form;
};

// The local player plays every prompt through the board's own handlers until the Score page
// appears, then the page's slots and texts are checked.
TEST_F(MainWindowGame, hostPlaysAWholeGameAgainstTwoBots)
{
    OpenHost();
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Intro"));
    EXPECT_TRUE(Find<TIntroPage>(*form, "Intro")->StartButton()->isVisibleTo(form.get()));
    EXPECT_EQ(Find<QAction>(*form, "StartAction")->text(), QStringLiteral("&Start Game"));

    // Answering Yes to the offer of bots adds two of them, so the host plus two bots gives the
    // three players checked below.
    boxes.Answer = TDialogAnswer::Yes; // yes, two bots please
    form->IntroStartButtonClick();
    ASSERT_EQ(boxes.Questions.size(), 1);
    EXPECT_TRUE(
        boxes.Questions[0].startsWith(QStringLiteral("You don't have to play Scrivel alone!")));
    EXPECT_EQ(form->Server()->PlayingCount(), 3);
    // Refreshes the menu actions before they are read, so their text and enabled state reflect the
    // game that has just started.
    form->UpdateActions();
    EXPECT_EQ(Find<QAction>(*form, "StartAction")->text(), QStringLiteral("Re&start Game"));
    EXPECT_TRUE(Find<QAction>(*form, "EndAction")->isEnabled());

    std::map<int, QString> wrongPrompts;
    PlayUntilGameOver(*form, &wrongPrompts);
    // The streamed message is only built when the expectation fails, so begin() is dereferenced
    // only when the map is not empty.
    EXPECT_TRUE(wrongPrompts.empty()) << "state " << wrongPrompts.begin()->first << ": "
                                      << wrongPrompts.begin()->second.toStdString();
    EXPECT_EQ(form->CurrentPageName(), QStringLiteral("Score"));
    EXPECT_TRUE(form->Client()->Grid.IsFull());

    TScorePage& score = *Find<TScorePage>(*form, "Score");
    // The score slots appear after a wait; with three players, slots 0 to 2 must be shown and
    // slots 3 to 5 hidden.
    ASSERT_TRUE(WaitUntil([&] { return score.IsSlotShown(0); }));
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(score.IsSlotShown(slot), slot < 3) << "slot " << slot + 1;
    bool sawTester = false;
    for (int slot = 0; slot < 3; ++slot) {
        sawTester |= score.NameLabel(slot)->text() == QStringLiteral("Tester");
        EXPECT_TRUE(score.ScoreList(slot)->currentText().endsWith(QStringLiteral(" points")));
    }
    EXPECT_TRUE(sawTester);
    EXPECT_TRUE(score.StartButton()->isVisibleTo(form.get()));
    EXPECT_TRUE(boxes.Messages.empty()) << boxes.Messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(Find<TGameSounds>(*form, "GameSounds")->LastPlayed().isEmpty())
        << "the prompts asked for their sounds";
}

// Each refusal must reach the message box with its own text, and the messages must appear in the
// order of the calls that caused them.
TEST_F(MainWindowGame, hostActionsRefuseWithTheirMessages)
{
    OpenHost();
    // A host alone who declines the bots plays alone, and his prompts do not flash.
    boxes.Answer = TDialogAnswer::No;
    form->StartNewGame();
    ASSERT_TRUE(WaitUntil([&] { return form->Client()->ClientDisplayState == stChooseForbidden; }));
    EXPECT_FALSE(Find<TLetterBoard>(*form, "Game")->Prompt()->IsFlashing());

    // Both calls come while the game from StartNewGame is still running, so both are refused.
    form->IntroStartButtonClick();
    form->AddBotPlayer();
    EXPECT_EQ(boxes.Messages,
              (QStringList{QStringLiteral("Cannot start game right now."),
                           QStringLiteral("Bot Player cannot be added while a game is running.")}));

    // Restart from the menu ends the running game first, without the refusal.
    boxes.Messages.clear();
    // From the menu a restart during a game raises no box; EndAction then ends the game and the
    // window returns to Intro.
    form->StartNewGame();
    EXPECT_TRUE(boxes.Messages.empty());
    Find<QAction>(*form, "EndAction")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentPageName() == QStringLiteral("Intro"); }));

    // The host plus five bots makes six players, the most the room allows; the bots join
    // asynchronously, so the count is awaited before the seventh is refused.
    for (int i = 0; i < 5; ++i)
        form->AddBotPlayer();
    ASSERT_TRUE(WaitUntil([&] { return form->Server()->PlayingCount() == 6; }));
    form->AddBotPlayer();
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Cannot add any more Bot Players.")});
}

// Closing the window during the start must tear the session down, and the window must still answer
// calls afterwards.
TEST_F(MainWindowGame, closingWhileWaitingForTheBotsShutsDownCleanly)
{
    OpenHost();
    boxes.Answer = TDialogAnswer::Yes;
    // The close arrives inside the wait for the two bots (the wait runs the event loop).
    QTimer::singleShot(0, form.get(), [&] { form->close(); });
    // Returns only after the close has destroyed the server and the client, which the next two
    // checks confirm.
    form->StartNewGame();
    EXPECT_FALSE(form->HasServerObject());
    EXPECT_EQ(form->Client(), nullptr);
    form->UpdateActions(); // the window still answers after the session is gone
    EXPECT_FALSE(Find<QAction>(*form, "StartAction")->isEnabled());
}

TEST_F(MainWindowGame, startPressedWhileWaitingForTheBotsIsRefused)
{
    OpenHost();
    boxes.Answer = TDialogAnswer::Yes;
    // Pressed again inside the wait for the two bots: refused, no second pair of bots.
    QTimer::singleShot(0, form.get(), [&] {
        form->UpdateActions();
        EXPECT_FALSE(Find<QAction>(*form, "StartAction")->isEnabled());
        Find<QAction>(*form, "StartAction")->trigger();
        form->IntroStartButtonClick();
    });
    // After the wait the single start has finished with one question, three players and a running
    // game, and the start action is enabled again.
    form->StartNewGame();
    EXPECT_EQ(boxes.Questions.size(), 1);
    EXPECT_EQ(boxes.Messages, QStringList{QStringLiteral("Cannot start game right now.")});
    EXPECT_EQ(form->Server()->PlayingCount(), 3);
    EXPECT_EQ(form->Server()->GameState, TGameState::gsPlaying);
    EXPECT_TRUE(Find<QAction>(*form, "StartAction")->isEnabled());
}

TEST_F(MainWindowGame, keyboardReachesTheBoardFromTheChatWithF6OrTab)
{
    OpenHost();
    boxes.Answer = TDialogAnswer::No;
    form->StartNewGame();
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentPageName() == QStringLiteral("Game"); }));
    // Keyboard focus only moves between widgets of the active window, so the window is activated
    // and the activation awaited before the key events are sent.
    form->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == form.get(); }));
    QLineEdit* chat = Find<QLineEdit>(*form, "ChatEdit");
    TLetterBoard* board = Find<TLetterBoard>(*form, "Game");
    for (int key : {int(Qt::Key_F6), int(Qt::Key_Tab)}) {
        chat->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return chat->hasFocus(); }));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        // sendEvent delivers the press and the release synchronously to the chat line, as a real
        // key press would.
        QApplication::sendEvent(chat, &press);
        QApplication::sendEvent(chat, &release);
        EXPECT_TRUE(WaitUntil([&] { return board->hasFocus(); })) << key;
    }
}

TEST_F(MainWindowGame, portInUseIsReportedAndNothingIsHosted)
{
    // Binds a free port first so that the window's attempt to host on that same port fails.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    form = std::make_unique<TScrivMainForm>(TestWindowOptions(true, holder.serverPort(), "Tester"),
                                            std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Messages.empty(); }));
    EXPECT_TRUE(boxes.Messages[0].contains(QString::number(holder.serverPort())));
    EXPECT_TRUE(boxes.Messages[0].contains(QStringLiteral("already in use")));
    // With hosting refused the window joins nothing: there is no client, no server and no start
    // button, and adding a bot is refused as if the local player were not the host.
    EXPECT_EQ(form->Client(), nullptr) << "the local player must not join whatever holds the port";
    EXPECT_FALSE(form->HasServerObject());
    EXPECT_FALSE(Find<TIntroPage>(*form, "Intro")->StartButton()->isVisibleTo(form.get()));
    form->AddBotPlayer();
    EXPECT_EQ(boxes.Messages.last(), QStringLiteral("Only the Host Player can add Bot Players."));
}

TEST_F(MainWindowGame, watchBoxAsksDuringAGameAndTheMenuDoesNot)
{
    OpenHost();
    // A one-player game keeps running until it is played, so the watch switches below happen
    // mid-game.
    boxes.Answer = TDialogAnswer::No; // no bots: a one-player game
    form->StartNewGame();
    TScrivClientObject* c = form->Client();
    ASSERT_TRUE(WaitUntil([&] { return c->ClientDisplayState == stChooseForbidden; }));
    boxes.Questions.clear();

    // The checkbox asks first during a game, and the scripted No leaves it unchecked, with the
    // player still playing.
    Find<QCheckBox>(*form, "WatchBox")
        ->click(); // declined: the box is unchecked again, nothing sent
    ASSERT_EQ(boxes.Questions.size(), 1);
    // The question breaks its two sentences with a carriage return.
    EXPECT_EQ(boxes.Questions[0],
              QStringLiteral("A game is in progress.\rChange to Just Watching anyway?"));
    EXPECT_FALSE(Find<QCheckBox>(*form, "WatchBox")->isChecked());
    EXPECT_FALSE(c->Me->IsWatching());

    // The menu action switches to watching without asking; a watcher of a one-player game is sent
    // back to the Intro page.
    Find<QAction>(*form, "WatchAction")->trigger(); // the menu switches without asking
    EXPECT_EQ(boxes.Questions.size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return c->Me->IsWatching(); }));
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentPageName() == QStringLiteral("Intro"); }))
        << form->CurrentPageName().toStdString() << " watches " << c->WatchesGame() << " state "
        << int(c->ClientDisplayState) << " server " << int(form->Server()->GameState);
    EXPECT_TRUE(Find<QCheckBox>(*form, "WatchBox")->isChecked());
    form->UpdateActions();
    EXPECT_TRUE(Find<QAction>(*form, "WatchAction")->isChecked());

    // Going from watching back to playing asks nothing and takes effect at once.
    Find<QCheckBox>(*form, "WatchBox")->click(); // watching: back to playing at once
    EXPECT_EQ(boxes.Questions.size(), 1);
    ASSERT_TRUE(WaitUntil([&] { return !c->Me->IsWatching(); }));
}

TEST_F(MainWindowGame, aWatcherSeesEveryGridStaysWatchingAndClosingAsksFirst)
{
    // A slow host cycle keeps the two bots' game running while the window is looked at.
    form = std::make_unique<TScrivMainForm>(
        [] {
            TScrivWindowOptions options = TestWindowOptions(true, 0, "Tester");
            // At 400 ms per host cycle the bots play slowly enough that the game is still running
            // through all the cases below.
            options.CycleMs = 400;
            return options;
        }(),
        std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    TScrivClientObject* c = form->Client();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return c->Me != nullptr; }));
    boxes.Answer = TDialogAnswer::Yes; // two bots
    form->StartNewGame();
    ASSERT_TRUE(WaitUntil([&] { return c->ClientDisplayState >= stGameStarted; }));

    Find<QAction>(*form, "WatchAction")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentPageName() == QStringLiteral("Watching"); }))
        << form->CurrentPageName().toStdString() << " state " << int(c->ClientDisplayState)
        << " watching " << c->Me->IsWatching() << " seats " << c->Watched.Seats.size();
    auto* watching = Find<TWatchingView>(*form, "Watching");
    // Only the two bots' boards are shown while watching, so slot 3 stays hidden.
    EXPECT_TRUE(watching->IsSlotShown(0));
    EXPECT_TRUE(watching->IsSlotShown(1));
    EXPECT_FALSE(watching->IsSlotShown(3));

    // Boxes and refusals while the game runs.
    auto lastChatLine = [&] {
        auto* chat = Find<TColouredLineView>(*form, "ChatScrollBox");
        return chat->LineText(chat->LineCount() - 1);
    };
    struct TCase {
        const char* What;
        std::function<void()> Act;
        TDialogAnswer Answer;
        const char* Question; // "" = none asked
        bool StillOpen;
    };
    // Closing with Yes removes the window, so that case must come last.
    const TCase cases[] = {
        {"untick the watch box", [&] { Find<QCheckBox>(*form, "WatchBox")->click(); },
         TDialogAnswer::Yes, "", true},
        {"the watch menu", [&] { Find<QAction>(*form, "WatchAction")->trigger(); },
         TDialogAnswer::Yes, "", true},
        {"close, declined", [&] { form->close(); }, TDialogAnswer::No,
         "End the game for 2 other players?", true},
        {"Exit (Ctrl+X), declined", [&] { Find<QAction>(*form, "ExitAction")->trigger(); },
         TDialogAnswer::No, "End the game for 2 other players?", true},
        {"close, agreed", [&] { form->close(); }, TDialogAnswer::Yes,
         "End the game for 2 other players?", false},
    };
    for (const TCase& k : cases) {
        // Each case expects the game to be still running; if it has already ended, the checks
        // after it would test something else.
        ASSERT_LT(c->ClientDisplayState, stGameOver) << "the game ended too early: " << k.What;
        boxes.Questions.clear();
        boxes.Answer = k.Answer;
        k.Act();
        // Joining the logged questions gives an empty string when none was asked, which matches an
        // empty Question.
        EXPECT_EQ(boxes.Questions.join(QString()), QString::fromLatin1(k.Question)) << k.What;
        EXPECT_EQ(form->isVisible(), k.StillOpen) << k.What;
        if (k.StillOpen) {
            EXPECT_TRUE(c->Me->IsWatching()) << k.What;
            EXPECT_TRUE(Find<QCheckBox>(*form, "WatchBox")->isChecked()) << k.What;
        }
        // Unticking the box or using the menu during a game does not switch the player back to
        // playing; it leaves this line in the chat instead.
        if (std::string_view(k.What).starts_with("untick") ||
            std::string_view(k.What).starts_with("the watch"))
            EXPECT_EQ(lastChatLine(),
                      QStringLiteral("You can play again when the next game starts."))
                << k.What;
    }
}

TEST_F(MainWindowGame, greetsAndChecksWords)
{
    OpenHost();
    QStringList shown;
    for (int i = 0; i < Find<TColouredLineView>(*form, "ChatScrollBox")->LineCount(); ++i)
        shown << Find<TColouredLineView>(*form, "ChatScrollBox")->LineText(i);
    // The window's chat must hold every line of the greeting computed from the application's
    // folder and PATH.
    const std::vector<std::string> greeting = LobbyGreeting(
        IsLobbyInstalled(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                         qgetenv("PATH").toStdString()),
        kScrivelWebsite);
    for (const std::string& line : greeting)
        EXPECT_TRUE(shown.contains(QString::fromLatin1(line))) << "no lobby link: " << line;

    // Where the lobby is found decides the third line; the page is a real one.
    struct TGreetingCase {
        bool Installed;
        const char* Website;
        const char* Third; // "" = no third line
    } greetings[] = {
        {true, "https://scrivel.org", "Start the Halvo7 Lobby from your applications menu."},
        {false, "https://scrivel.org",
         "You can download the Halvo7 Lobby from here: https://scrivel.org"},
        {false, "", ""},
    };
    // Installed gives the applications-menu line, not installed with a website gives the download
    // line, and no website gives only the two common lines.
    for (const TGreetingCase& g : greetings) {
        const std::vector<std::string> lines = LobbyGreeting(g.Installed, g.Website);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Thank you for playing Scrivel!");
        EXPECT_EQ(lines.size() > 2 ? lines[2] : std::string(), g.Third);
    }
    // The built-in website must not be a placeholder domain.
    EXPECT_EQ(std::string(kScrivelWebsite).find(".example"), std::string::npos);

    struct TCase {
        const char* typed;
        bool ok;
        const char* shown; // "" = no message
    };
    // The check keeps the case as typed and does not trim spaces, so the leading space makes a
    // word the dictionary lacks; InputOk false means the box was cancelled, so no message is
    // shown.
    const TCase cases[] = {
        {"crane", true, "'crane' is a valid word."},
        {"CRANE", true, "'CRANE' is a valid word."},
        {"xqzv", true, "'xqzv' is not in the dictionary."},
        {" crane", true, "' crane' is not in the dictionary."},
        {"crane", false, ""},
    };
    for (const TCase& k : cases) {
        boxes.Messages.clear();
        boxes.Input = QString::fromLatin1(k.typed);
        boxes.InputOk = k.ok;
        form->CheckWord();
        EXPECT_EQ(boxes.Messages.join(QString()), QString::fromLatin1(k.shown)) << k.typed;
    }
}

} // namespace
