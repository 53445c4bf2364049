// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/LobbyLauncher.h"

#include "lobby/GameProcess.h"
#include "lobby/LobbyLinkServer.h"
#include "room/LobbyLink.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
// OnLinkClosed compares status_ with this exact text, so every place that sets Playing must use
// this constant.
const QString kPlaying = QStringLiteral("Playing\u2026");
// At most this many finished copies are remembered; older ones are let go.
constexpr size_t kKeptGames = 32;
} // namespace

QString FindGameProgram()
{
    // A game program next to the lobby's executable wins over one on the PATH. The bare name is
    // left for the system to resolve at start, which reports FailedToStart if it is not found.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/scrivel");
    const QFileInfo info(beside);
    if (info.isFile() && info.isExecutable())
        return beside;
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("scrivel"));
    return onPath.isEmpty() ? QStringLiteral("scrivel") : onPath;
}

QStringList GameArguments(const QString& Name, const QString& Address, bool Hosting)
{
    QStringList arguments;
    // For example, the name "-x" gives the arguments "--", "-x", ADDRESS, and TRUE or FALSE.
    if (Name.startsWith(QLatin1Char('-')))
        arguments << QStringLiteral("--");
    arguments << Name << Address << (Hosting ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
    return arguments;
}

TLobbyLauncher::TLobbyLauncher(TLobbyLauncherOptions Options, QObject* Parent)
    : QObject(Parent), options_(std::move(Options)), links_(new TLobbyLinkServer(this))
{
    // An empty option is filled in here, once, so every copy uses the same program.
    if (options_.GameProgram.isEmpty())
        options_.GameProgram = FindGameProgram();
    // While the server listens, the status turns to Playing only when a copy's link opens.
    connect(links_, &TLobbyLinkServer::LinkOpened, this, [this] { SetStatus(kPlaying); });
    connect(links_, &TLobbyLinkServer::LinkClosed, this, &TLobbyLauncher::OnLinkClosed);
}

TLobbyLauncher::~TLobbyLauncher() = default;

bool TLobbyLauncher::StartLinkServer()
{
    if (links_->Listen(options_.LinkPort))
        return true;
    SetStatus(QStringLiteral("Port %1 is in use: games started here run without a lobby link.")
                  .arg(options_.LinkPort));
    return false;
}

void TLobbyLauncher::HostGame(const QString& Name)
{
    Launch(GameArguments(Name, QStringLiteral("127.0.0.1"), true));
}

void TLobbyLauncher::JoinGame(const QString& Name, const QString& Address)
{
    Launch(GameArguments(Name, Address, false));
}

void TLobbyLauncher::Launch(const QStringList& Arguments)
{
    // ChildEnvironment is called again for each copy, so each copy can get its own values.
    QProcessEnvironment environment = options_.ChildEnvironment
                                          ? options_.ChildEnvironment()
                                          : QProcessEnvironment::systemEnvironment();
    // The variable is set only when the port differs from LobbyLinkPort, so copies on the usual
    // port use their built-in default.
    if (links_->IsListening() && links_->Port() != LobbyLinkPort)
        environment.insert(QStringLiteral("SCRIVEL_LOBBY_PORT"), QString::number(links_->Port()));
    auto* game = new TGameProcess(options_.GameProgram, Arguments, environment, this);
    connect(game, &TGameProcess::Started, this, [this] {
        // running_ counts only copies that really started; Ended lowers it again, because a copy
        // ends only after it has started.
        ++running_;
        // With a link server, Playing waits for the copy's link; without one, a started copy is
        // all the lobby can see.
        SetStatus(links_->IsListening() ? QStringLiteral("Starting the game\u2026") : kPlaying);
    });
    connect(game, &TGameProcess::FailedToStart, this, &TLobbyLauncher::SetStatus);
    connect(game, &TGameProcess::Ended, this, [this](const QString& Reason) {
        --running_;
        SetStatus(Reason.isEmpty() ? QStringLiteral("Ended.") : QStringLiteral("Ended: ") + Reason);
    });
    // Finished copies that are no longer needed for anything are let go.
    while (games_.size() >= kKeptGames) {
        // When 32 copies are held, finished ones are deleted, oldest first, until there is room.
        // If all 32 still run, the list grows past the cap. For example, if 32 are held and the
        // fifth has ended, it goes, and the new copy makes 32 again.
        const auto done = std::find_if(games_.begin(), games_.end(),
                                       [](TGameProcess* g) { return !g->IsRunning(); });
        if (done == games_.end())
            break;
        (*done)->deleteLater();
        // The entry is erased now, even though deletion waits, so games_ never lists a copy that
        // is about to be destroyed.
        games_.erase(done);
    }
    games_.push_back(game);
    // Start comes last so that Started or FailedToStart reach the connections made above.
    game->Start();
}

void TLobbyLauncher::OnLinkClosed()
{
    // A copy's end is reported by the copy itself, with its reason; a link that closes with
    // no started copy left running (a copy started elsewhere) ends the game here.
    if (links_->OpenLinks() == 0 && running_ == 0 && status_ == kPlaying)
        SetStatus(QStringLiteral("Ended."));
}

void TLobbyLauncher::SetStatus(const QString& Text)
{
    // Repeated text is dropped, so StatusChanged fires only when the status line really changes.
    if (Text == status_)
        return;
    status_ = Text;
    emit StatusChanged(status_);
}
