// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ScrivBots.h"

#include <algorithm>

#include "game/ScrivClient.h"
#include "game/ScrivServer.h"
#include "game/WordLists.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7Global.h"
#include "util/Random.h"
#include "util/StartupValues.h"

const char* const BotNames[5] = {
    "::Cogbot::", "::Sprocket Bot::", "::Botanica::", "::Rivet Bot::", "::Tiny Bot::"};

namespace {

struct TRetiredBot {
    std::unique_ptr<TScrivClientObject> Bot;
    TClientForm* Host = nullptr; // the entry it was joined through
};

struct TBotPool {
    std::vector<std::unique_ptr<TClientForm>> Hosts;
    // Bots[i] is the bot joined through Hosts[i] (null when the pool does not own it).
    std::vector<std::unique_ptr<TScrivClientObject>> Bots;
    // Replaced bots whose host was handling a command when they were replaced: one of them may
    // still be inside its move (a bot lets pending events run there), so it is freed later.
    std::vector<TRetiredBot> Retired;
    std::string Address;
    int32_t Port = GamePort;
    int NextName = 0; // 1..5; 0 before the first draw
};

TBotPool& Pool()
{
    static TBotPool pool;
    return pool;
}

bool HostActive(const TClientForm& Host)
{
    return Host.GameConnection && Host.GameConnection->Active();
}

} // namespace

const std::vector<std::unique_ptr<TClientForm>>& BotHosts()
{
    return Pool().Hosts;
}

void SetBotTarget(const std::string& Address, int32_t Port)
{
    Pool().Address = Address;
    Pool().Port = Port;
}

std::string NextBotName()
{
    TBotPool& pool = Pool();
    if (pool.NextName == 0)
        pool.NextName = Random(5) + 1;
    const std::string name = BotNames[pool.NextName - 1];
    pool.NextName = pool.NextName == 5 ? 1 : pool.NextName + 1;
    return name;
}

int ActiveBotCount()
{
    int count = 0;
    for (const auto& host : Pool().Hosts)
        if (HostActive(*host))
            ++count;
    return count;
}

namespace {

// Frees the retired bots whose host handles no command now.
void FreeRetiredBots()
{
    std::vector<TRetiredBot>& retired = Pool().Retired;
    retired.erase(std::remove_if(retired.begin(), retired.end(),
                                 [](const TRetiredBot& r) { return r.Host->HandlingDepth == 0; }),
                  retired.end());
}

// Joins Bot through a reusable entry (the last inactive one, or a new one) and returns its
// index. The entry's earlier bot is freed: at once, or once its host handles no command.
size_t JoinThroughEntry(int32_t ServerID, int32_t ClientVersion, TScrivClientObject* Bot)
{
    TBotPool& pool = Pool();
    CloseBotConnections = &CloseBotHostConnections;
    FreeRetiredBots();
    size_t index = pool.Hosts.size();
    for (size_t i = pool.Hosts.size(); i-- > 0 && index == pool.Hosts.size();)
        if (!HostActive(*pool.Hosts[i]))
            index = i;
    if (index == pool.Hosts.size()) {
        pool.Hosts.push_back(std::make_unique<TClientForm>());
        pool.Bots.emplace_back();
    }
    TClientForm* host = pool.Hosts[index].get();
    // The entry's earlier bot must no longer reach the entry's connection.
    if (host->ClientObject && host->ClientObject != Bot) {
        host->ClientObject->Form = nullptr;
        host->ClientObject = nullptr; // nor may the entry reach the bot that is freed below
    }
    if (pool.Bots[index] && pool.Bots[index].get() != Bot) {
        std::unique_ptr<TScrivClientObject> old = std::move(pool.Bots[index]);
        old->Form = nullptr;
        if (host->HandlingDepth > 0)
            pool.Retired.push_back(TRetiredBot{std::move(old), host});
    }
    Bot->ServerID = ServerID;
    Bot->ClientVersion = ClientVersion;
    host->Join(Bot, pool.Address.empty() ? HostAddress : pool.Address, pool.Port);
    return index;
}

} // namespace

int LiveBotCount()
{
    const TBotPool& pool = Pool();
    int count = static_cast<int>(pool.Retired.size());
    for (const auto& bot : pool.Bots)
        count += bot ? 1 : 0;
    return count;
}

void JoinBot(int32_t ServerID, int32_t ClientVersion, TScrivClientObject* Bot)
{
    JoinThroughEntry(ServerID, ClientVersion, Bot);
}

void CloseBotHostConnections()
{
    for (const auto& host : Pool().Hosts)
        if (host->GameConnection && host->GameConnection->Active()) {
            host->GameConnection->Close();
            host->GameConnection->WaitForClose(1000);
        }
}

namespace {

std::string AddBotNamed(std::string Name, TBotLevel Level)
{
    if (ActiveBotCount() >= 5)
        return "Cannot add any more Bot Players.";
    LoadWordLists();
    TBotPool& pool = Pool();
    auto bot = std::make_unique<TScrivClientObject>(std::move(Name));
    bot->IsBot = true;
    bot->BotLevel = Level;
    const size_t index = JoinThroughEntry(ScrivServerID, ScrivVersion, bot.get());
    pool.Bots[index] = std::move(bot);
    return {};
}

} // namespace

bool StartSeatBot(const std::string& Name)
{
    return AddBotNamed(Name, TBotLevel::Easy).empty();
}

std::string AddBotPlayer(TBotLevel Level)
{
    if (ActiveBotCount() >= 5)
        return "Cannot add any more Bot Players.";
    TBotPool& pool = Pool();
    // Names cycle through five; with a bot of the drawn name still connected the server
    // would refuse the login as a duplicate, so the next free name is taken instead.
    auto inUse = [&pool](const std::string& name) {
        for (const auto& host : pool.Hosts)
            if (HostActive(*host) && host->ClientObject && host->ClientObject->PlayerName == name)
                return true;
        return false;
    };
    std::string name = BotNameWithLevel(NextBotName(), Level);
    for (int i = 0; i < 4 && inUse(name); ++i)
        name = BotNameWithLevel(NextBotName(), Level);
    return AddBotNamed(name, Level);
}

std::string GameAddBotPlayer(const TScrivServerObject* Server, TBotLevel Level)
{
    if (!Server)
        return "Only the Host Player can add Bot Players.";
    if (Server->GameState == TGameState::gsPlaying)
        return "Bot Player cannot be added while a game is running.";
    return AddBotPlayer(Level);
}

void ReleaseBotPool()
{
    TBotPool& pool = Pool();
    CloseBotHostConnections();
    // The bots first: each one detaches itself from its host as it goes, so no host is left
    // pointing at a destroyed bot and no bot at a destroyed host.
    pool.Retired.clear();
    pool.Bots.clear();
    pool.Hosts.clear();
    if (CloseBotConnections && CloseBotConnections.target<void (*)()>() &&
        *CloseBotConnections.target<void (*)()>() == &CloseBotHostConnections)
        CloseBotConnections = nullptr;
}
