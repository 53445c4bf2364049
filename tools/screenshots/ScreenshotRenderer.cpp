// SPDX-License-Identifier: GPL-3.0-or-later
// scrivel-screenshots: renders the window's screenshots for the documentation into the folder
// given as its second argument (tools/screenshots.sh runs it once per scale). It hosts a game
// against two bots on loopback on the offscreen platform, plays it through the board's own
// handlers and grabs the window: the Intro page, a game in progress (circled words, a
// tentative letter, the prompt in its inverted phase) and the Score page. Exit code 0 when all
// three pictures were written.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "lobby/FoundGamesModel.h"
#include "lobby/GameListView.h"
#include "lobby/JoinAddressBox.h"
#include "lobby/LobbyWindow.h"
#include "lobby/PlayerNameField.h"
#include "room/Halvo7Global.h"
#include "ui/ScrivMainForm.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/PromptPanel.h"
#include "ui/dialogs/WindowDialogs.h"
#include "util/DataPaths.h"

namespace {

// Says yes to the bots and keeps every other box closed.
class TYesDialogs : public TWindowDialogs {
public:
    void Message(QWidget*, const QString& text) override
    {
        std::fprintf(stderr, "message: %s\n", text.toLocal8Bit().constData());
    }
    TDialogAnswer AskYesNo(QWidget*, const QString&) override { return TDialogAnswer::Yes; }
    TDialogAnswer Confirm(QWidget*, const QString&) override { return TDialogAnswer::Yes; }
    bool InputText(QWidget*, const QString&, const QString&, QString&) override { return false; }
};

bool WaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool Save(QWidget& window, const QString& folder, const QString& name)
{
    QCoreApplication::processEvents();
    const QPixmap shot = window.grab();
    const QString suffix = shot.devicePixelRatio() > 1.5 ? QStringLiteral("@2x") : QString();
    const QString path = folder + QLatin1Char('/') + name + suffix + QStringLiteral(".png");
    if (!shot.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    std::printf("%s\n", path.toLocal8Bit().constData());
    return true;
}

bool IsMoveState(TClientDisplayState s)
{
    return s == stChooseForbidden || s == stChooseLetter || s == stPlaceLetter ||
           s == stPlaceFreeLetter;
}

QString CurrentPage(const TScrivMainForm& form)
{
    const auto* pages = form.findChild<QStackedWidget*>();
    return pages && pages->currentWidget() ? pages->currentWidget()->objectName() : QString();
}

// Plays "CRATE" down column 1 and "CAT.." across row 1 as far as the game lets it and saves
// the game page at the twelfth letter, with a tentative letter on the grid.
bool RenderGame(TScrivMainForm& form, TScrivClientObject& c, const QString& folder)
{
    TLetterBoard* board = form.findChild<TLetterBoard*>(QStringLiteral("Game"));
    if (!board)
        return false;
    const char plan[] = "CRATESLIPONEARDUSTMOVEHI";
    int placed = 0;
    bool saved = false;
    for (int moves = 0; moves < 40; ++moves) {
        if (!WaitFor([&] {
                return c.ClientDisplayState == stGameOver ||
                       (IsMoveState(c.ClientDisplayState) && !c.ChoiceSent());
            }))
            return false;
        if (c.ClientDisplayState == stGameOver)
            break;
        if (c.ClientDisplayState == stChooseForbidden) {
            board->DropOnCircle('Q');
        } else {
            char letter =
                c.ClientDisplayState == stPlaceLetter ? c.TentativeLetter : plan[placed % 24];
            if (letter == c.ForbiddenLetter)
                letter = 'E';
            int col = 0, row = 0;
            for (int k = 0; k < 25 && col == 0; ++k) {
                const int cc = k % 5 + 1, rr = k / 5 + 1;
                if (c.Grid.Cell(cc, rr) == 0)
                    col = cc, row = rr;
            }
            board->DropOnGrid(letter, TLetterBoard::CellPoint(col, row));
            ++placed;
            if (placed == 12) {
                board->Prompt()->FlashTick(); // the inverted phase
                board->setFocus();
                saved = Save(form, folder, QStringLiteral("game"));
            }
        }
        board->PressDone();
    }
    return saved;
}

// The lobby's window with three games found on the network, one of them in progress.
bool RenderLobby(const QString& folder)
{
    const QTemporaryDir settings;
    TLobbyWindowOptions options;
    options.SettingsFile = settings.filePath(QStringLiteral("lobby.ini"));
    options.Launcher.LinkPort = 0; // any free port: the picture does not depend on it
    TLobbyWindow lobby(options);
    lobby.NameField().SetName(QStringLiteral("Robin"));
    lobby.AddressBox().SetRecent(
        {QStringLiteral("kitchen-pc.local"), QStringLiteral("192.168.1.40")});
    const struct {
        const char* room;
        const char* host;
        int seated;
        int watching;
        bool playing;
        const char* address;
    } found[] = {{"Kitchen table", "Maria", 2, 0, false, "192.168.1.23"},
                 {"Friday words", "Jonas", 4, 1, true, "192.168.1.31"},
                 {"Beginners welcome", "Ada", 1, 0, false, "192.168.1.57"}};
    for (const auto& f : found) {
        TFoundGame game;
        game.Key = f.room;
        game.RoomName = f.room;
        game.HostPlayer = f.host;
        game.Seated = f.seated;
        game.Watching = f.watching;
        game.InProgress = f.playing;
        game.Address = f.address;
        game.Port = 7772;
        lobby.Games().Found(game);
    }
    lobby.show();
    lobby.GameList().setFocus();
    lobby.GameList().setCurrentIndex(lobby.Games().index(0, 0));
    return Save(lobby, folder, QStringLiteral("lobby"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr,
                     "usage: scrivel-screenshots DATA-FOLDER OUTPUT-FOLDER [SETTINGS-FOLDER]\n");
        return 2;
    }
    const std::string data = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    SetProgramDataDirectoryOverride(data);

    TScrivWindowOptions options;
    options.Hosting = true;
    options.Port = 0;
    options.CycleMs = 10;
    options.PlayerName = "Robin";
    options.Address = "127.0.0.1";
    options.DataDirectory = data;
    // The settings and statistics files: the default preferences in a fresh folder, unless
    // the caller names one (the script renders both scales with one folder, so the second
    // run opens the window where the first one left it).
    const QTemporaryDir settings;
    options.SettingsDirectory = argc == 4 ? std::string(argv[3]) : settings.path().toStdString();
    bool ok = false;
    {
        TScrivMainForm form(options, std::make_unique<TYesDialogs>());
        form.show();
        TScrivClientObject* c = form.Client();
        ok = c && WaitFor([&] { return c->Me != nullptr; }) &&
             Save(form, folder, QStringLiteral("intro"));
        if (ok) {
            form.StartNewGame();
            ok = RenderGame(form, *c, folder) &&
                 WaitFor([&] { return CurrentPage(form) == QStringLiteral("Score"); }) &&
                 Save(form, folder, QStringLiteral("score"));
        }
    }
    ok = ok && RenderLobby(folder);
    ReleaseBotPool();
    ReleaseRoomHosts();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ok ? 0 : 1;
}
