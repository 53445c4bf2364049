// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGameBrowser: lists the `_scrivel._tcp` games advertised on the local network through the
// Avahi daemon: browses for them, resolves each (address, port, TXT record) and keeps the
// resolver so later TXT changes arrive as GameChanged.
//
// Advertisements are outside input: every TXT value is bounded and checked (GameTxt.h), and
// at most MaxGames advertisements are followed at once; further ones wait until some are
// lost (browsing then starts over, so they are seen again). Without a daemon it emits Unavailable
// once and waits: when the daemon starts (or comes back after a restart) it emits Available and
// browses again. Every game known when the daemon goes is reported lost. Threads: the creator's
// thread; needs a running event loop.
#include <cstddef>
#include <map>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "transport/discovery/FoundGame.h"

class TAvahiQtPoll;
struct AvahiClient;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

class TGameBrowser : public QObject {
    Q_OBJECT
public:
    static constexpr std::size_t DefaultMaxGames = 1000;

    explicit TGameBrowser(QObject* Parent = nullptr);
    ~TGameBrowser() override;

    // Starts browsing. Returns at once; the results come as signals.
    void Start();
    // Stops browsing and forgets every game (no GameLost signals).
    void Stop();

    // The games resolved so far, by Key.
    const std::map<std::string, TFoundGame>& Games() const { return games_; }
    // Advertisements followed at once (resolving or resolved); at least 1.
    void SetMaxGames(std::size_t Max) { maxGames_ = Max ? Max : 1; }

signals:
    void GameFound(const TFoundGame& Game);
    void GameChanged(const TFoundGame& Game);
    void GameLost(const QString& Key);
    // Games cannot be listed (no daemon, daemon gone, bus unreachable): one line for the user.
    void Unavailable(const QString& Why);
    // The daemon answers (again): browsing has started.
    void Available();

private:
    friend struct TBrowserCallbacks; // Avahi's C callbacks (GameBrowser.cpp)
    void OnClientState(AvahiClient* Client, int State);
    void OnBrowse(int Interface, int Protocol, int Event, const char* Name, const char* Type,
                  const char* Domain);
    void OnResolved(AvahiServiceResolver* Resolver, int Interface, int Protocol, int Event,
                    const char* Name, const void* Address, std::uint16_t Port, const void* Txt);
    void Connect();
    void Disconnect();
    void LoseAll();
    void Report(const QString& Why);

    std::unique_ptr<TAvahiQtPoll> poll_;
    AvahiClient* client_ = nullptr;
    AvahiServiceBrowser* browser_ = nullptr;
    // One followed advertisement: what it takes to resolve it (again).
    struct TFollowed {
        AvahiServiceResolver* Resolver = nullptr; // null while waiting to try again
        int Interface = 0;
        int Protocol = 0;
        std::string Name, Type, Domain;
        int Failures = 0;
    };
    void Resolve(TFollowed& Followed); // starts resolving unless it already is
    std::map<std::string, TFollowed> resolvers_;
    std::map<std::string, TFoundGame> games_;
    std::size_t maxGames_ = DefaultMaxGames;
    bool started_ = false;
    bool available_ = false;
    bool reported_ = false;
    // An advertisement was ignored for want of room: once a slot is free, browsing starts
    // over so the daemon names every service again (the followed ones are skipped).
    bool overflowed_ = false;
    void Rebrowse();
};
