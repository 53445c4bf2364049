// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ScrivHostSession.h"

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>

#include "game/ScrivBots.h"
#include "game/ScrivClient.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "game/WordLists.h"
#include "room/Halvo7Global.h"
#include "transport/discovery/GamePublisher.h"
#include "util/StartupValues.h"

// Done is checked before every pass, so a condition that is already true returns at once without
// processing any events. A TimeoutMs of 0 or less makes exactly one check. On timeout, Done is
// asked once more, so a condition met during the last pass still counts as success.
bool ProcessEventsUntil(const std::function<bool()>& Done, int TimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // A steady tick so the wait wakes up even when nothing else happens.
    QTimer tick;
    tick.start(2);
    while (!Done()) {
        if (clock.elapsed() >= TimeoutMs)
            return Done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

TScrivHostSession::TScrivHostSession(IScrivView* View) : view_(View) {}

TScrivHostSession::~TScrivHostSession()
{
    Close();
}

int32_t TScrivHostSession::Port() const
{
    if (!IsServerRunning())
        return 0;
    return ServerForm()->GameServer->ListeningPort();
}

bool TScrivHostSession::Start(const TScrivHostOptions& Options)
{
    // Closing first means a second Start replaces the earlier engine, client and advertisement
    // instead of leaving them attached to the process-wide hosts.
    Close();
    options_ = Options;
    if (ProductName.empty())
        ProductName = "Scrivel";
    LoadWordLists();
    server_ = std::make_unique<TScrivServerObject>(view_);
    server_->MaxPerAddress = Options.MaxPerAddress;
    // The bots' names are exempt from MaxPerAddress, so bots that connect from the host's own
    // address do not use up the per-address cap.
    server_->CapExemptNames.assign(std::begin(BotNames), std::end(BotNames));
    auto& transport = *ServerForm()->GameServer;
    transport.SetServerUpdateInterval(Options.CycleMs);
    // The deadlines to announce and to log in are counted in cycles; with fast cycles they
    // would be shorter than a client's 50-ms send flush. Keep them at least 5 s and 10 s.
    const int32_t cycleMs = static_cast<int32_t>(std::max<uint32_t>(Options.CycleMs, 1));
    transport.SetConnectionAnnounceDeadline(std::max(50, (5000 + cycleMs - 1) / cycleMs));
    transport.SetConnectionLoginDeadline(std::max(100, (10000 + cycleMs - 1) / cycleMs));
    StartServer(server_.get(), Options.Port);
    // On failure server_ still holds the engine; the next Start or the destructor frees it through
    // Close.
    if (!IsServerRunning())
        return false;
    const std::string address = Options.Address.empty() ? HostAddress : Options.Address;
    SetBotTarget(address, Port());
    // A seat given up during a game goes to a pool bot when the host's rules say so.
    server_->StartSeatBot = &StartSeatBot;
    server_->BotAddress = address;
    // HostName is set only when there is a local player. The engine's Announce shows its lines in
    // the host's own view only while HostName is empty.
    if (Options.LocalPlayer) {
        const std::string name =
            Options.LocalPlayerName.empty() ? LocalPlayerName : Options.LocalPlayerName;
        client_ = std::make_unique<TScrivClientObject>(name, view_);
        JoinGame(client_.get(), address, Port());
        server_->HostName = name;
    }
    if (Options.Publish)
        StartPublishing();
    return true;
}

void TScrivHostSession::StartPublishing()
{
    // The advertisement is a snapshot taken now. With no AdvertisedHost and a local player named
    // Ann, the room is called "Ann's game". Watching is every roster player who is not seated.
    TFoundGame game;
    game.Protocol = std::to_string(server_->Version);
    game.HostPlayer = options_.AdvertisedHost;
    if (game.HostPlayer.empty())
        game.HostPlayer = options_.LocalPlayer
                              ? server_->HostName
                              : QSysInfo::machineHostName().toLatin1().toStdString();
    game.RoomName = options_.RoomName.empty() ? game.HostPlayer + "'s game" : options_.RoomName;
    game.Seated = server_->PlayingCount();
    game.Watching = server_->Players.Count() - game.Seated;
    game.InProgress = server_->GameState == TGameState::gsPlaying;
    publisher_ = std::make_unique<TGamePublisher>();
    IScrivView* view = view_;
    // The publisher itself is the context object, so this connection ends when Close resets
    // publisher_. The lambda holds only the view pointer.
    QObject::connect(publisher_.get(), &TGamePublisher::Unavailable, publisher_.get(),
                     [view](const QString& Why) {
                         if (view)
                             view->AddChatLine(Why.toLatin1().toStdString(), TColour{0x808080});
                     });
    // This runs only after Start has seen the server listening, so Port() here is the real port
    // and not the stopped-server 0.
    publisher_->Start(game, static_cast<std::uint16_t>(Port()));
    publishCheck_ = std::make_unique<QTimer>();
    // Close resets this timer before it frees anything else, so UpdatePublished never runs against
    // a freed server or publisher.
    QObject::connect(publishCheck_.get(), &QTimer::timeout, publishCheck_.get(),
                     [this] { UpdatePublished(); });
    publishCheck_->start(250);
}

void TScrivHostSession::UpdatePublished()
{
    if (!publisher_ || !server_)
        return;
    const int seated = server_->PlayingCount();
    publisher_->Update(seated, server_->Players.Count() - seated,
                       server_->GameState == TGameState::gsPlaying);
}

void TScrivHostSession::Close()
{
    publishCheck_.reset();
    publisher_.reset(); // the advertisement goes first: nobody is sent to a closing host
    if (IsJoined())
        LeaveGame(); // bots first, then the own connection
    else
        CloseBotHostConnections();
    StopServer();
    // The server host is closed, and the main client host's pointer cleared, only while they still
    // refer to this session's objects. This leaves another owner's objects alone. The client is
    // freed before the engine.
    if (server_ && ServerForm()->ServerObject == server_.get())
        ServerForm()->Close();
    if (client_ && MainClientForm()->ClientObject == client_.get())
        MainClientForm()->ClientObject = nullptr;
    client_.reset();
    server_.reset();
}

std::string TScrivHostSession::AddBotPlayer(TBotLevel Level)
{
    const std::string refusal = GameAddBotPlayer(server_.get(), Level);
    if (!refusal.empty() && view_)
        view_->ShowMessage(refusal);
    return refusal;
}

// Ending a running game first lets StartGame begin from a fresh state.
bool TScrivHostSession::StartNewGame(bool AddTwoBots)
{
    if (!server_)
        return false;
    if (server_->GameState == TGameState::gsPlaying)
        server_->EndGame();
    bool joined = true;
    if (AddTwoBots) {
        // The wait target counts only the bots that were accepted. With 1 player seated and both
        // bots accepted, it waits for 3. If one bot is refused, it waits for 2 and joined is
        // already false.
        const int before = server_->PlayingCount();
        int added = 0;
        for (int i = 0; i < 2; ++i)
            if (AddBotPlayer().empty())
                ++added;
        joined = added == 2;
        // Close() may run inside the wait and free the engine: look it up afresh each time.
        if (!ProcessEventsUntil(
                [&] { return !server_ || server_->PlayingCount() >= before + added; },
                options_.BotJoinTimeoutMs))
            joined = false;
        if (!server_)
            return false; // closed while waiting
    }
    // The game starts even when the bots missed the deadline.
    server_->StartGame();
    return joined;
}

void TScrivHostSession::EndGame()
{
    if (server_ && server_->GameState == TGameState::gsPlaying)
        server_->EndGame();
}
