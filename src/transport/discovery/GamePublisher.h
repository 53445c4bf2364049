// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGamePublisher: advertises one hosted game on the local network as a `_scrivel._tcp`
// DNS-SD service through the Avahi daemon, with the TXT record of GameTxt.h.
//
// Never blocks and never stops hosting: when no daemon answers (no system bus, daemon not
// running) it reports it once through Unavailable and does nothing else. While the system bus
// is there it follows the daemon: a daemon started or restarted later gets the advertisement
// again. A service name already taken on the network is replaced by Avahi's alternative
// ("Room #2"). Threads: the creator's thread; needs a running Qt event loop.
#include <cstdint>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "transport/discovery/FoundGame.h"

class TAvahiQtPoll;
struct AvahiClient;
struct AvahiEntryGroup;

class TGamePublisher : public QObject {
    Q_OBJECT
public:
    explicit TGamePublisher(QObject* Parent = nullptr);
    ~TGamePublisher() override; // withdraws the advertisement

    // Starts advertising Game (RoomName, HostPlayer, Protocol, Seated, Watching, InProgress;
    // Key and Address are not used) on Port. Returns at once; a second call replaces the first.
    void Start(const TFoundGame& Game, std::uint16_t Port);
    // Republishes the TXT record when one of these differs from what is advertised.
    void Update(int Seated, int Watching, bool InProgress);
    // Withdraws the advertisement and lets go of the daemon.
    void Stop();

    // The service name in use (UTF-8; after a collision, the alternative); "" before any.
    const std::string& ServiceName() const { return name_; }
    bool IsPublished() const { return published_; }

signals:
    // The daemon has confirmed the advertisement under Name.
    void Published(const QString& Name);
    // No daemon answers, or it has gone: one line a user can read. Once per outage.
    void Unavailable(const QString& Why);

private:
    friend struct TPublisherCallbacks; // Avahi's C callbacks (GamePublisher.cpp)
    void OnClientState(AvahiClient* Client, int State);
    void OnGroupState(AvahiEntryGroup* Group, int State);
    void Connect();
    void Disconnect();
    void AddService();
    void PublishTxt(); // replaces the advertised TXT record with game_'s
    void TakeAlternativeName();
    void Report(const QString& Why);

    std::unique_ptr<TAvahiQtPoll> poll_;
    AvahiClient* client_ = nullptr;
    AvahiEntryGroup* group_ = nullptr;
    TFoundGame game_;
    std::uint16_t port_ = 0;
    std::string name_;
    bool started_ = false;
    bool published_ = false;
    bool txtPending_ = false; // game_ changed while the service was being registered
    bool reported_ = false;   // the current outage has been reported
};
