// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/discovery/GameBrowser.h"

#include <string>
#include <vector>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/strlst.h>

#include <QTimer>

#include "transport/discovery/AvahiQtPoll.h"
#include "transport/discovery/GameTxt.h"

namespace {

// Builds every Unavailable text for the browser: the reasons passed in end with a period, so the
// result reads as one sentence, e.g. "Games on this network cannot be listed: the Avahi daemon is
// not running."
QString CannotList(const char* Why)
{
    return QStringLiteral("Games on this network cannot be listed: %1").arg(QString::fromUtf8(Why));
}

// One advertisement: the same service name on another interface or protocol is another one.
std::string KeyOf(const char* Name, int Interface, int Protocol)
{
    // Example: name "Room", interface 2, IPv6 gives "Room|2|ipv6". Any protocol other than
    // AVAHI_PROTO_INET6 is written "ipv4", and a null name becomes the empty name. This key is
    // also the text GameLost carries.
    return std::string(Name ? Name : "") + "|" + std::to_string(Interface) + "|" +
           (Protocol == AVAHI_PROTO_INET6 ? "ipv6" : "ipv4");
}

bool SameGame(const TFoundGame& A, const TFoundGame& B)
{
    // Compares every field but Key. OnResolved uses it so that a kept resolver repeating an
    // unchanged record emits no GameChanged.
    return A.RoomName == B.RoomName && A.HostPlayer == B.HostPlayer && A.Protocol == B.Protocol &&
           A.Seated == B.Seated && A.Watching == B.Watching && A.InProgress == B.InProgress &&
           A.Address == B.Address && A.Port == B.Port;
}

} // namespace

// Static functions with Avahi's C callback signatures. The user-data pointer is always the
// TGameBrowser that registered them, and each one forwards to that browser's private handler.
struct TBrowserCallbacks {
    static void Client(AvahiClient* Client, AvahiClientState State, void* Self)
    {
        static_cast<TGameBrowser*>(Self)->OnClientState(Client, State);
    }
    static void Browse(AvahiServiceBrowser*, AvahiIfIndex Interface, AvahiProtocol Protocol,
                       AvahiBrowserEvent Event, const char* Name, const char* Type,
                       const char* Domain, AvahiLookupResultFlags, void* Self)
    {
        static_cast<TGameBrowser*>(Self)->OnBrowse(Interface, Protocol, Event, Name, Type, Domain);
    }
    static void Resolve(AvahiServiceResolver* Resolver, AvahiIfIndex Interface,
                        AvahiProtocol Protocol, AvahiResolverEvent Event, const char* Name,
                        const char*, const char*, const char*, const AvahiAddress* Address,
                        uint16_t Port, AvahiStringList* Txt, AvahiLookupResultFlags, void* Self)
    {
        static_cast<TGameBrowser*>(Self)->OnResolved(Resolver, Interface, Protocol, Event, Name,
                                                     Address, Port, Txt);
    }
};

// The poll is made first and outlives the client, because the destructor body frees the client
// before the members are destroyed, as TAvahiQtPoll requires.
TGameBrowser::TGameBrowser(QObject* Parent)
    : QObject(Parent), poll_(std::make_unique<TAvahiQtPoll>())
{
}

TGameBrowser::~TGameBrowser()
{
    // Frees resolvers, browser and client while poll_ still exists. No GameLost is emitted here.
    Disconnect();
}

void TGameBrowser::Start()
{
    // A second Start begins from nothing: the old client is gone and its games are forgotten
    // without signals.
    Stop();
    started_ = true;
    Connect();
}

void TGameBrowser::Stop()
{
    started_ = false;
    Disconnect();
    games_.clear();
    available_ = false;
    // Reset so the next Start reports an outage again, even if this one was already reported.
    reported_ = false;
}

void TGameBrowser::Connect()
{
    const char* problem = "";
    AvahiClient* client = poll_->NewClient(TBrowserCallbacks::Client, this, problem);
    if (!client) {
        Report(CannotList(problem));
        return;
    }
    client_ = client;
}

void TGameBrowser::Disconnect()
{
    // The browser is freed after the resolvers and the client last, so nothing that belongs to a
    // client outlives it. overflowed_ is cleared because a new browser lists every service anew.
    overflowed_ = false;
    for (auto& [key, followed] : resolvers_)
        if (followed.Resolver)
            avahi_service_resolver_free(followed.Resolver);
    resolvers_.clear();
    if (browser_) {
        avahi_service_browser_free(browser_);
        browser_ = nullptr;
    }
    if (client_) {
        avahi_client_free(client_);
        client_ = nullptr;
    }
}

void TGameBrowser::LoseAll()
{
    // The keys are collected and games_ is emptied before any signal. A slot that reads Games()
    // then already sees no games, and cannot disturb the loop.
    std::vector<std::string> keys;
    for (const auto& [key, game] : games_)
        keys.push_back(key);
    games_.clear();
    for (const std::string& key : keys)
        emit GameLost(QString::fromUtf8(key.c_str()));
}

void TGameBrowser::Report(const QString& Why)
{
    // The browser always becomes unavailable, but the signal goes out once per outage. Example:
    // CONNECTING and then FAILURE give one Unavailable until Available or Stop clears reported_.
    available_ = false;
    if (reported_)
        return;
    reported_ = true;
    emit Unavailable(Why);
}

void TGameBrowser::OnClientState(AvahiClient* Client, int State)
{
    client_ = Client;
    switch (State) {
    case AVAHI_CLIENT_S_RUNNING:
        // One browser per client; a later RUNNING keeps the existing one.
        if (!browser_) {
            browser_ = avahi_service_browser_new(
                Client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, kScrivelServiceType, nullptr,
                static_cast<AvahiLookupFlags>(0), TBrowserCallbacks::Browse, this);
            if (!browser_) {
                // Without a browser nothing can be listed, so Available is not emitted.
                Report(CannotList(avahi_strerror(avahi_client_errno(Client))));
                return;
            }
        }
        // Available is emitted only on the change from unavailable. Clearing reported_ lets the
        // next outage be reported.
        if (!available_) {
            available_ = true;
            reported_ = false;
            emit Available();
        }
        break;
    case AVAHI_CLIENT_CONNECTING:
        // The NO_FAIL client keeps waiting, so this only tells the user.
        Report(CannotList("the Avahi daemon is not running."));
        break;
    case AVAHI_CLIENT_FAILURE:
        if (avahi_client_errno(Client) == AVAHI_ERR_DISCONNECTED) {
            // The daemon went away: its games with it. Start over once out of Avahi's
            // callback; with AVAHI_CLIENT_NO_FAIL the new client waits for the daemon.
            Report(CannotList("the Avahi daemon has stopped."));
            // Deferred because the client must not be freed inside its own callback. LoseAll then
            // emits GameLost for every known game. A Stop in between leaves started_ false, so no
            // new client is made.
            QTimer::singleShot(0, this, [this] {
                Disconnect();
                LoseAll();
                if (started_)
                    Connect();
            });
        } else {
            Report(CannotList(avahi_strerror(avahi_client_errno(Client))));
        }
        break;
    // Other states leave the browser running.
    default:
        break;
    }
}

void TGameBrowser::OnBrowse(int Interface, int Protocol, int Event, const char* Name,
                            const char* Type, const char* Domain)
{
    switch (Event) {
    case AVAHI_BROWSER_NEW: {
        const std::string key = KeyOf(Name, Interface, Protocol);
        // A repeated NEW, for instance after Rebrowse names the followed services again, starts no
        // second resolver.
        if (resolvers_.count(key))
            return; // followed already
        // The limit counts every entry: resolving, resolved, and waiting to retry. With maxGames_
        // 1000 and 1000 followed, the 1001st is ignored and marked.
        if (resolvers_.size() >= maxGames_) {
            overflowed_ = true; // too many to follow: seen again once there is room
            return;
        }
        // The names are copied because a retry a second later resolves again from them.
        TFollowed& followed = resolvers_[key];
        followed.Interface = Interface;
        followed.Protocol = Protocol;
        followed.Name = Name ? Name : "";
        followed.Type = Type ? Type : "";
        followed.Domain = Domain ? Domain : "";
        Resolve(followed);
        break;
    }
    case AVAHI_BROWSER_REMOVE: {
        // Freeing the resolver and erasing the entry frees a slot. GameLost is emitted only if the
        // advertisement had been resolved.
        const std::string key = KeyOf(Name, Interface, Protocol);
        const auto at = resolvers_.find(key);
        if (at != resolvers_.end()) {
            if (at->second.Resolver)
                avahi_service_resolver_free(at->second.Resolver);
            resolvers_.erase(at);
        }
        if (games_.erase(key))
            emit GameLost(QString::fromUtf8(key.c_str()));
        // Deferred because Rebrowse frees the browser whose callback is running now.
        if (overflowed_ && resolvers_.size() < maxGames_) {
            overflowed_ = false;
            QTimer::singleShot(0, this, [this] { Rebrowse(); });
        }
        break;
    }
    case AVAHI_BROWSER_FAILURE:
        // The browser is kept and not recreated here; only the user is told.
        Report(CannotList(avahi_strerror(avahi_client_errno(client_))));
        break;
    default:
        break;
    }
}

void TGameBrowser::Rebrowse()
{
    // Nothing to redo after a Disconnect that happened before this deferred call ran.
    if (!client_ || !browser_)
        return;
    // The new browser first, so no removal falls into a gap between the two.
    AvahiServiceBrowser* fresh = avahi_service_browser_new(
        client_, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, kScrivelServiceType, nullptr,
        static_cast<AvahiLookupFlags>(0), TBrowserCallbacks::Browse, this);
    // If the new browser cannot be made, the old one goes on browsing.
    if (!fresh)
        return;
    avahi_service_browser_free(browser_);
    browser_ = fresh;
}

void TGameBrowser::Resolve(TFollowed& Followed)
{
    // Guards against two resolvers for one advertisement, which could come from a retry timer and
    // a new NEW.
    if (Followed.Resolver)
        return;
    // Kept open: the daemon reports later changes of the record through it.
    Followed.Resolver = avahi_service_resolver_new(
        client_, Followed.Interface, Followed.Protocol, Followed.Name.c_str(),
        Followed.Type.c_str(), Followed.Domain.c_str(), Followed.Protocol,
        static_cast<AvahiLookupFlags>(0), TBrowserCallbacks::Resolve, this);
}

void TGameBrowser::OnResolved(AvahiServiceResolver* Resolver, int Interface, int Protocol,
                              int Event, const char* Name, const void* Address, std::uint16_t Port,
                              const void* Txt)
{
    // The same key as OnBrowse builds, so a result finds its entry.
    const std::string key = KeyOf(Name, Interface, Protocol);
    if (Event != AVAHI_RESOLVER_FOUND) {
        // Not resolved in time (a busy or lossy network): tried again a few times, a second
        // apart; after that forgotten until the advertisement is lost and seen again.
        const auto at = resolvers_.find(key);
        // Ignores a result from a resolver that is no longer the entry's, or whose entry was
        // removed.
        if (at == resolvers_.end() || at->second.Resolver != Resolver)
            return;
        avahi_service_resolver_free(Resolver);
        at->second.Resolver = nullptr;
        // Failures is never reset. Failures 1 to 3 each schedule a retry, and the 4th does not.
        // The entry stays in resolvers_ and takes a slot until the advertisement is removed.
        if (++at->second.Failures <= 3)
            QTimer::singleShot(1000, this, [this, key] {
                const auto again = resolvers_.find(key);
                // Checked again because during that second the entry may have gone, or Disconnect
                // may have dropped the client.
                if (client_ && again != resolvers_.end() && !again->second.Resolver)
                    Resolve(again->second);
            });
        return;
    }
    TFoundGame game;
    game.Key = key;
    std::string room;
    // The service name is kept as the room only if it is valid UTF-8 without control characters. A
    // non-empty TXT room then overrides it in ReadGameTxt.
    if (Name && AdvertTextFromUtf8(Name, kMaxTxtRoomChars, room))
        game.RoomName = room;
    std::vector<std::string> entries;
    // At most kMaxTxtEntries entries are copied. Each is taken with its stored size, so no
    // terminating zero is needed.
    for (const AvahiStringList* entry = static_cast<const AvahiStringList*>(Txt);
         entry && entries.size() < kMaxTxtEntries; entry = entry->next)
        entries.emplace_back(reinterpret_cast<const char*>(entry->text), entry->size);
    ReadGameTxt(entries, game);
    // Zero-filled so that a null address leaves Address empty.
    char address[AVAHI_ADDRESS_STR_MAX] = {};
    if (Address)
        avahi_address_snprint(address, sizeof address, static_cast<const AvahiAddress*>(Address));
    game.Address = address;
    game.Port = Port;
    const auto known = games_.find(key);
    // The first FOUND emits GameFound. Later FOUNDs from the kept resolver emit GameChanged only
    // when something differs.
    if (known == games_.end()) {
        games_[key] = game;
        emit GameFound(game);
    } else if (!SameGame(known->second, game)) {
        known->second = game;
        emit GameChanged(game);
    }
}
