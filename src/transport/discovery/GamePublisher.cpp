// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/discovery/GamePublisher.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>

#include <QTimer>

#include "transport/discovery/AvahiQtPoll.h"
#include "transport/discovery/GameTxt.h"

namespace {

AvahiStringList* MakeStringList(const TFoundGame& Game)
{
    AvahiStringList* list = nullptr;
    for (const std::string& entry : MakeGameTxt(Game))
        list = avahi_string_list_add(list, entry.c_str());
    return list;
}

QString NotAdvertised(const char* Why)
{
    return QStringLiteral("This game is not advertised on the local network: %1")
        .arg(QString::fromUtf8(Why));
}

} // namespace

struct TPublisherCallbacks {
    static void Client(AvahiClient* Client, AvahiClientState State, void* Self)
    {
        static_cast<TGamePublisher*>(Self)->OnClientState(Client, State);
    }
    static void Group(AvahiEntryGroup* Group, AvahiEntryGroupState State, void* Self)
    {
        static_cast<TGamePublisher*>(Self)->OnGroupState(Group, State);
    }
};

TGamePublisher::TGamePublisher(QObject* Parent)
    : QObject(Parent), poll_(std::make_unique<TAvahiQtPoll>())
{
}

TGamePublisher::~TGamePublisher()
{
    Disconnect();
}

void TGamePublisher::Start(const TFoundGame& Game, std::uint16_t Port)
{
    Disconnect();
    game_ = Game;
    port_ = Port;
    name_ = ServiceNameForRoom(Game.RoomName);
    started_ = true;
    reported_ = false;
    Connect();
}

void TGamePublisher::Stop()
{
    started_ = false;
    Disconnect();
}

void TGamePublisher::Update(int Seated, int Watching, bool InProgress)
{
    if (game_.Seated == Seated && game_.Watching == Watching && game_.InProgress == InProgress)
        return;
    game_.Seated = Seated;
    game_.Watching = Watching;
    game_.InProgress = InProgress;
    if (!group_ || avahi_entry_group_is_empty(group_))
        return; // the record is built from game_ when the service is added
    if (!published_) {
        // Still being registered: changing it now would start the name's probing over.
        txtPending_ = true;
        return;
    }
    PublishTxt();
}

void TGamePublisher::PublishTxt()
{
    txtPending_ = false;
    AvahiStringList* txt = MakeStringList(game_);
    const int error = avahi_entry_group_update_service_txt_strlst(
        group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, static_cast<AvahiPublishFlags>(0),
        name_.c_str(), kScrivelServiceType, nullptr, txt);
    avahi_string_list_free(txt);
    if (error < 0) {
        // Withdraw and add again with the new record.
        avahi_entry_group_reset(group_);
        AddService();
    }
}

void TGamePublisher::Connect()
{
    const char* problem = "";
    // The state callback may run inside avahi_client_new; it records the client itself.
    AvahiClient* client = poll_->NewClient(TPublisherCallbacks::Client, this, problem);
    if (!client) {
        // No system bus: nothing tells this process when a daemon comes; hosting goes on.
        Report(NotAdvertised(problem));
        return;
    }
    client_ = client;
}

void TGamePublisher::Disconnect()
{
    published_ = false;
    txtPending_ = false;
    if (group_) {
        avahi_entry_group_free(group_);
        group_ = nullptr;
    }
    if (client_) {
        avahi_client_free(client_);
        client_ = nullptr;
    }
}

void TGamePublisher::OnClientState(AvahiClient* Client, int State)
{
    client_ = Client;
    switch (State) {
    case AVAHI_CLIENT_S_RUNNING:
        reported_ = false;
        AddService();
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host's own name is being (re)registered: withdraw until it runs again.
        published_ = false;
        if (group_)
            avahi_entry_group_reset(group_);
        break;
    case AVAHI_CLIENT_CONNECTING:
        published_ = false;
        Report(NotAdvertised("the Avahi daemon is not running."));
        break;
    case AVAHI_CLIENT_FAILURE:
        published_ = false;
        if (avahi_client_errno(Client) == AVAHI_ERR_DISCONNECTED) {
            // The daemon went away. Start over once out of Avahi's callback; with
            // AVAHI_CLIENT_NO_FAIL the new client waits for the daemon to come back.
            Report(NotAdvertised("the Avahi daemon has stopped."));
            QTimer::singleShot(0, this, [this] {
                Disconnect();
                if (started_)
                    Connect();
            });
        } else {
            Report(NotAdvertised(avahi_strerror(avahi_client_errno(Client))));
        }
        break;
    default:
        break;
    }
}

void TGamePublisher::OnGroupState(AvahiEntryGroup* Group, int State)
{
    group_ = Group;
    switch (State) {
    case AVAHI_ENTRY_GROUP_ESTABLISHED:
        published_ = true;
        if (txtPending_)
            PublishTxt();
        emit Published(QString::fromUtf8(name_.c_str()));
        break;
    case AVAHI_ENTRY_GROUP_COLLISION:
        // Someone else on the network advertises this name: take the next one.
        published_ = false;
        TakeAlternativeName();
        avahi_entry_group_reset(Group);
        AddService();
        break;
    case AVAHI_ENTRY_GROUP_FAILURE:
        published_ = false;
        Report(NotAdvertised(avahi_strerror(avahi_client_errno(client_))));
        break;
    default:
        break;
    }
}

void TGamePublisher::AddService()
{
    if (!client_ || !started_ || avahi_client_get_state(client_) != AVAHI_CLIENT_S_RUNNING)
        return;
    if (!group_) {
        group_ = avahi_entry_group_new(client_, TPublisherCallbacks::Group, this);
        if (!group_) {
            Report(NotAdvertised(avahi_strerror(avahi_client_errno(client_))));
            return;
        }
    }
    if (!avahi_entry_group_is_empty(group_))
        return;
    // A name taken by this daemon's own services is refused at once; a bounded number of
    // alternatives is tried before giving up.
    for (int attempt = 0; attempt < 20; ++attempt) {
        AvahiStringList* txt = MakeStringList(game_);
        int error = avahi_entry_group_add_service_strlst(
            group_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, static_cast<AvahiPublishFlags>(0),
            name_.c_str(), kScrivelServiceType, nullptr, nullptr, port_, txt);
        avahi_string_list_free(txt);
        if (error == AVAHI_ERR_COLLISION) {
            TakeAlternativeName();
            avahi_entry_group_reset(group_);
            continue;
        }
        if (error >= 0)
            error = avahi_entry_group_commit(group_);
        if (error < 0)
            Report(NotAdvertised(avahi_strerror(error)));
        return;
    }
    Report(NotAdvertised("no free service name was found."));
}

void TGamePublisher::TakeAlternativeName()
{
    char* next = avahi_alternative_service_name(name_.c_str());
    if (next) {
        name_ = next;
        avahi_free(next);
    }
}

void TGamePublisher::Report(const QString& Why)
{
    if (reported_)
        return;
    reported_ = true;
    emit Unavailable(Why);
}
