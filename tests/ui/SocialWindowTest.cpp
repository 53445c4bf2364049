// SPDX-License-Identifier: GPL-3.0-or-later
// The social side in the real window: a hosting window and a second player joined over TCP
// (a second window shows what that player's client receives) chat in their own colours; the
// host forces the other player to watch and then to leave; the options take effect at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "UiTestSupport.h"
#include "game/ScrivBots.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivServer.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7Global.h"
#include "ui/dialogs/ScrivOptions.h"
#include "ui/logic/ScrivSettings.h"
#include "ui/logic/ScrivStatistics.h"
#include "ui/skin/DialogLook.h"
#include "ui/social/ColouredLineView.h"
#include "ui/social/PhrasePanel.h"
#include "ui/social/PlayerListBox.h"

namespace {

// Receives the addresses the window hands to the system to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each address the handler received, in the order it arrived.
    QList<QUrl> Opened;
public slots:
    // QDesktopServices finds this slot by the name "Open", so its name and signature must stay as
    // they are.
    void Open(const QUrl& Url) { Opened << Url; }
};

// The index of the chat line with Text, or -1.
int FindLine(const TColouredLineView& view, const QString& text)
{
    // The search runs from the last line back, so when several lines match, the index of the
    // newest one is returned.
    for (int i = view.LineCount() - 1; i >= 0; --i)
        if (view.LineText(i) == text)
            return i;
    return -1;
}

QAction* MenuAction(QMainWindow& window, const QString& text)
{
    // Looks one level deep only, inside each top-level menu, and compares the text with its '&'
    // mnemonic, as in "&Options...". The first match wins, and the result is nullptr when nothing
    // matches.
    for (QAction* menu : window.menuBar()->actions())
        for (QAction* action : menu->menu()->actions())
            if (action->text() == text)
                return action;
    return nullptr;
}

// Every test: a folder of its own for the settings and statistics files, boxes answered by
// script, and the process-wide hosts and bots released at the end.
class SocialWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The bot pool and the room hosts are shared by the whole process, so each test releases
        // them to leave nothing for the next one.
        ReleaseBotPool();
        ReleaseRoomHosts();
    }

    // A window named Name; with Session it hosts a game on a free port, else it starts none.
    std::unique_ptr<TScrivMainForm> Open(const char* Name, bool Session)
    {
        // A hosting window gets port 0 here. Tests that need the real port read it back from
        // Session()->Port().
        TScrivWindowOptions options = TestWindowOptions(true, 0, Name);
        options.StartSession = Session;
        // Settings and statistics files go to this test's temporary folder, which is removed along
        // with the fixture.
        options.SettingsDirectory = Files();
        auto window =
            std::make_unique<TScrivMainForm>(options, std::make_unique<TScriptedDialogs>(boxes));
        window->show();
        return window;
    }

    std::string Files() const { return files.path().toStdString(); }

    QTemporaryDir files;
    TScriptedDialogs::TLog boxes;
};

TEST_F(SocialWindow, playersChatInTheirColoursAndTheHostForcesWatchAndLeave)
{
    auto host = Open("Hostess", true);
    // Colours are 0x00BBGGRR values: 0x00AA00 comes out as QColor(0, 0xAA, 0).
    TScrivMainFormTestAccess::Settings(*host).Preferences.ChatColor = 0x00AA00;
    TScrivMainFormTestAccess::Settings(*host).Preferences.ActionColor = 0x0000AA;
    // The host's client is ready only once it knows its own player.
    ASSERT_TRUE(WaitUntil([&] { return host->Client() && host->Client()->Me; }));
    ASSERT_NE(host->Session(), nullptr);
    const int port = host->Session()->Port();
    ASSERT_GT(port, 0);

    // The guest: its own connection, and a window of its own as the client's view.
    TScrivWindowOptions guestOptions = TestWindowOptions(false, port, "Guest");
    guestOptions.StartSession = false;
    guestOptions.SettingsDirectory = Files();
    TScriptedDialogs::TLog guestBoxes;
    TScrivMainForm guestWindow(guestOptions, std::make_unique<TScriptedDialogs>(guestBoxes));
    guestWindow.show();
    TScrivClientObject guest("Guest", guestWindow.View());
    guest.ServerID = ScrivServerID;
    guest.ClientVersion = ScrivVersion;
    TClientForm guestConnection;
    guestConnection.Join(&guest, "127.0.0.1", port);
    // Waiting on all three conditions makes sure the join has reached both rosters before any chat
    // is sent.
    ASSERT_TRUE(WaitUntil([&] {
        return guest.Me && Find<TPlayerListBox>(*host, "PlayerListBox")->RowOf("Guest") >= 0 &&
               Find<TPlayerListBox>(guestWindow, "PlayerListBox")->RowOf("Hostess") >= 0;
    }));

    // The host types a line; both windows show it in the host's chat colour.
    Find<QLineEdit>(*host, "ChatEdit")->setText(QStringLiteral("  hello guest  "));
    QTest::keyClick(Find<QLineEdit>(*host, "ChatEdit"), Qt::Key_Return);
    EXPECT_TRUE(Find<QLineEdit>(*host, "ChatEdit")->text().isEmpty());
    const QString hostLine = QStringLiteral("Hostess: hello guest");
    ASSERT_TRUE(WaitUntil([&] {
        return FindLine(*Find<TColouredLineView>(guestWindow, "ChatScrollBox"), hostLine) >= 0;
    }));
    EXPECT_EQ(Find<TColouredLineView>(guestWindow, "ChatScrollBox")
                  ->LineColour(
                      FindLine(*Find<TColouredLineView>(guestWindow, "ChatScrollBox"), hostLine)),
              QColor(0, 0xAA, 0));

    // The guest's "/me" line arrives in the guest's action colour.
    guest.SendChat("/me waves back", 0x112233, 0x445566);
    const QString guestLine = QStringLiteral("Guest waves back");
    ASSERT_TRUE(WaitUntil([&] {
        return FindLine(*Find<TColouredLineView>(*host, "ChatScrollBox"), guestLine) >= 0;
    }));
    // The "/me" line takes the action colour, and its byte order is reversed: 0x445566 gives red
    // 0x66, green 0x55, blue 0x44.
    EXPECT_EQ(
        Find<TColouredLineView>(*host, "ChatScrollBox")
            ->LineColour(FindLine(*Find<TColouredLineView>(*host, "ChatScrollBox"), guestLine)),
        QColor(0x66, 0x55, 0x44));
    // The raw "/me" text is never shown; only the rewritten "Guest waves back" appears.
    EXPECT_EQ(FindLine(*Find<TColouredLineView>(*host, "ChatScrollBox"),
                       QStringLiteral("Guest: /me waves back")),
              -1);

    // "/CHECK" answers in the host's own window only.
    Find<QLineEdit>(*host, "ChatEdit")->setText(QStringLiteral("/check"));
    QTest::keyClick(Find<QLineEdit>(*host, "ChatEdit"), Qt::Key_Return);
    EXPECT_GE(FindLine(*Find<TColouredLineView>(*host, "ChatScrollBox"),
                       QStringLiteral("'' is not in the dictionary.")),
              0);

    // The host's own name offers no force actions; the guest's does.
    TPlayerListBox& list = *Find<TPlayerListBox>(*host, "PlayerListBox");
    list.setCurrentRow(list.RowOf("hostess"));
    // The test calls UpdateActions itself after changing the selection, before it reads whether
    // the actions are enabled.
    host->UpdateActions();
    EXPECT_FALSE(Find<QAction>(*host, "ForceWatchAction")->isEnabled());
    list.setCurrentRow(list.RowOf("Guest"));
    host->UpdateActions();
    ASSERT_TRUE(Find<QAction>(*host, "ForceWatchAction")->isEnabled());
    Find<QAction>(*host, "ForceWatchAction")->trigger();
    // The watch status has to reach both the guest's own client and the host's player list.
    ASSERT_TRUE(WaitUntil([&] { return guest.Me && guest.Me->IsWatching(); }));
    ASSERT_TRUE(WaitUntil([&] {
        const THalvo7ClientPlayer* seen = list.PlayerAt(list.RowOf("Guest"));
        return seen && seen->IsWatching();
    }));
    // The icon for the list's row and the icon for the host client's roster entry have the same
    // cache key, so both come from the same watching status.
    EXPECT_EQ(list.IconFor(list.PlayerAt(list.RowOf("Guest"))).cacheKey(),
              list.IconFor(host->Client()->FindPlayerByName("Guest")).cacheKey());

    // The actions are refreshed again because the guest's status has changed since the last
    // update.
    host->UpdateActions();
    ASSERT_TRUE(Find<QAction>(*host, "ForceLeaveAction")->isEnabled());
    Find<QAction>(*host, "ForceLeaveAction")->trigger();
    ASSERT_TRUE(WaitUntil([&] { return list.RowOf("Guest") < 0; }));
    EXPECT_TRUE(WaitUntil([&] { return !guestWindow.isVisible(); }))
        << "the guest's window closes when the host makes it leave";

    // The host is closed and destroyed here, before the guest objects on the stack are destroyed
    // at the closing brace.
    host->close();
    host.reset();
}

TEST_F(SocialWindow, optionsTakeEffectAtOnceAndSettingsAreSavedOnClose)
{
    auto window = Open("Solo", false);
    // Without the large-font option the window font is 8 points; with it, 10 points.
    EXPECT_EQ(window->font().pointSize(), 8);

    QAction* optionsAction = MenuAction(*window, QStringLiteral("&Options..."));
    ASSERT_NE(optionsAction, nullptr);
    // trigger() blocks while the options dialog runs. A zero-delay timer therefore fills in the
    // form from inside the dialog's loop: it ticks the large font, sets phrase edit 1, and clicks
    // OK or Cancel.
    auto answer = [&window](bool ok) {
        QTimer::singleShot(0, window.get(), [&window, ok] {
            auto* form = window->findChild<TScrivOptionsForm*>();
            ASSERT_NE(form, nullptr);
            form->LargeFontCheckBox->setChecked(true);
            form->PhraseEdits[1]->setText(QStringLiteral("Well played"));
            form->findChild<QPushButton*>(ok ? QStringLiteral("OKButton")
                                             : QStringLiteral("CancelButton"))
                ->click();
        });
    };
    // After Cancel, neither the font nor the phrases change.
    answer(false);
    optionsAction->trigger();
    EXPECT_EQ(window->font().pointSize(), 8);
    // No settings file yet: the buttons show the default phrases.
    EXPECT_EQ(Find<TPhrasePanel>(*window, "PhrasePanel")->Button(2)->toolTip(),
              QStringLiteral("Good One!"));

    answer(true);
    optionsAction->trigger();
    EXPECT_EQ(window->font().pointSize(), 10);
    EXPECT_EQ(Find<TPhrasePanel>(*window, "PhrasePanel")->Button(2)->toolTip(),
              QStringLiteral("Well played"));

    // The settings are written when the window closes. Both Scrivel.INI and a file named after the
    // player, Solo.INI, appear in the test folder.
    window->close();
    window.reset();
    TScrivSettings saved;
    ASSERT_TRUE(LoadSettings(Files() + "/Scrivel.INI", saved));
    EXPECT_TRUE(saved.Preferences.LargeFont);
    EXPECT_EQ(saved.Preferences.Phrases[1], "Well played");
    EXPECT_TRUE(QFileInfo::exists(files.path() + QStringLiteral("/Solo.INI")));
}

TEST_F(SocialWindow, statisticsAndAboutOpenFromTheMenus)
{
    auto owner = Open("Viewer", false);
    TScrivMainForm& window = *owner;
    // The 4 given here is the games-played count that the Statistics dialog shows.
    TScrivMainFormTestAccess::Statistics(window).Own = TScrivPlayerScore{"Viewer", 4, 2, 0, 40, 15};

    QString seen;
    // The same zero-delay trick as in the options test: inside the modal dialog it records the
    // title, runs check on the dialog, and clicks the button with the given object name.
    auto closeWith = [&](const char* button, auto check) {
        QTimer::singleShot(0, &window, [&, button, check] {
            QDialog* dialog = window.findChild<QDialog*>();
            ASSERT_NE(dialog, nullptr);
            seen = dialog->windowTitle();
            check(dialog);
            dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        });
    };
    closeWith("DoneButton", [](QDialog* dialog) {
        auto* played = dialog->findChild<QLabel*>(QStringLiteral("GamesPlayedLabel"));
        ASSERT_NE(played, nullptr);
        EXPECT_EQ(played->text(), QStringLiteral("4"));
    });
    // trigger() returns only after the dialog has closed, so seen already holds its title.
    MenuAction(window, QStringLiteral("S&tatistics..."))->trigger();
    EXPECT_EQ(seen, QStringLiteral("Game Statistics"));

    closeWith("OKButton", [](QDialog* dialog) {
        auto* version = dialog->findChild<QLabel*>(QStringLiteral("ScrivVersionLabel"));
        ASSERT_NE(version, nullptr);
        EXPECT_FALSE(version->text().isEmpty());
    });
    MenuAction(window, QStringLiteral("&About Scrivel..."))->trigger();
    EXPECT_EQ(seen, QStringLiteral("About Scrivel"));
    // Both dialogs are gone once closed, so the window has no QDialog child left.
    EXPECT_EQ(window.findChild<QDialog*>(), nullptr) << "each dialog is gone once closed";
}

TEST_F(SocialWindow, aLeftPressOnAChatLineWithALinkOpensIt)
{
    auto owner = Open("Clicker", false);
    TScrivMainForm& window = *owner;
    TUrlCatcher catcher;
    // While this handler is set, http addresses go to the catcher instead of the system. It is
    // removed again right after the click.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");

    window.AddChatLine("Rules at www.example.org/rules(new) and more", TColour{0});
    TColouredLineView& chat = *Find<TColouredLineView>(window, "ChatScrollBox");
    chat.ScrollToBottom();
    const int last = chat.LineCount() - 1;
    int y = 0;
    // Scans down from the top of the viewport at x = 4 for the first pixel row that belongs to the
    // last line.
    while (y < chat.viewport()->height() && chat.LineAt(QPoint(4, y)) != last)
        ++y;
    // If the scan ran off the viewport, the line was never found and the click would miss it.
    ASSERT_EQ(chat.LineAt(QPoint(4, y)), last);
    QTest::mouseClick(chat.viewport(), Qt::LeftButton, {}, QPoint(4, y));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    EXPECT_EQ(catcher.Opened, QList<QUrl>{QUrl(QStringLiteral("http://www.example.org/rules"))});
}

TEST_F(SocialWindow, aFinishedGameIsRecordedAndSavedAtOnce)
{
    auto form = Open("Recorder", true);
    ASSERT_TRUE(WaitUntil([&] { return form->Client() && form->Client()->Me; }));
    // Yes answers the start question, which gives the two-bot game that is expected below.
    boxes.Answer = TDialogAnswer::Yes; // two bots
    form->IntroStartButtonClick();
    std::map<int, QString> wrongPrompts;
    // Prompts that differ from the expected ones are collected in wrongPrompts, but this test does
    // not check them.
    PlayUntilGameOver(*form, &wrongPrompts);
    ASSERT_TRUE(WaitUntil(
        [&] { return TScrivMainFormTestAccess::Statistics(*form).Own.GamesPlayed == 1; }));

    // On disk before the window closes, with both bots as opponents.
    TScrivStatistics onDisk;
    // The window is still open here, so a match proves the statistics were saved as soon as the
    // game ended.
    onDisk.Load(StatisticsFileName(Files(), "Recorder"), "Recorder");
    EXPECT_EQ(onDisk.Own, TScrivMainFormTestAccess::Statistics(*form).Own);
    // There is one Versus entry per bot, and each shows one game played.
    ASSERT_EQ(onDisk.Versus.size(), 2u);
    for (const TScrivPlayerScore& bot : onDisk.Versus)
        EXPECT_EQ(bot.GamesPlayed, 1) << bot.Name;

    form.reset();
}

} // namespace

#include "SocialWindowTest.moc"
