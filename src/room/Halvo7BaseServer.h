// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// THalvo7BaseServerObject: the generic room server. Keeps the roster (who plays, who is Just
// Watching), whose turn it is and whether a game is idle, running or over; relays chat,
// carries game data, sends the log, runs the generic turn cycle. The word game derives from
// THalvo7ServerObject and overrides the virtual hooks; nothing here knows the game's rules.
//
// Chat is relayed only from roster players, under their roster name, within a per-player rate
// limit. A leave order closes the player's connection right after the order has gone out; a
// player forced to watch cannot ask to play again before the next game.
//
// Sending never sends at once: every command is written into the recipients' connection
// factories in roster order and leaves with the login server's next processing cycle.
// Threads: main thread only (the server host calls it from the transport's events).
// Ownership: the roster owns its players; Winners and CurrentPlayer only point into it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "room/Halvo7GameServerPlayer.h"
#include "room/Halvo7ServerCommands.h"
#include "util/Colour.h"
#include "util/ObjectSortedList.h"

class TWyrePacket;
class TWyreServerConnection;

// Whether a game is idle, running or over. Typed, so it cannot be mixed up with a phase or a
// display state.
enum class TGameState : uint8_t { gsIdle = 0, gsPlaying = 1, gsOver = 2 };

class THalvo7BaseServerObject {
public:
    THalvo7BaseServerObject();
    virtual ~THalvo7BaseServerObject();
    THalvo7BaseServerObject(const THalvo7BaseServerObject&) = delete;
    THalvo7BaseServerObject& operator=(const THalvo7BaseServerObject&) = delete;

    bool Verbose = false;
    // The hosting player's login handle; the only handle whose admin orders are obeyed, and
    // none while empty.
    std::string HostName;
    // The roster in roster order (CompareNames on the names); owns its players.
    TObjectSortedList<THalvo7ServerPlayer> Players;
    THalvo7ServerPlayer* CurrentPlayer = nullptr;   // set only while a game runs
    TObjectSortedList<THalvo7ServerPlayer> Winners; // roster order, not owning; filled by the game
    TGameState GameState = TGameState::gsIdle;

    // Chat rate limit per player (a token bucket): a burst of ChatBurst lines, then one line
    // every ChatIntervalMs. Lines beyond it are dropped; the sender alone is told, once per run
    // of dropped lines, so one player flooding chat slows only himself.
    static constexpr int ChatBurst = 8;
    static constexpr int64_t ChatIntervalMs = 500;
    // Flags requests a player's connection may have handled per processing cycle; further
    // ones in that cycle are ignored.
    static constexpr int FlagsRequestsPerCycle = 4;
    // The clock of the rate limit, in ms; a steady clock unless a test sets another.
    std::function<int64_t()> Clock;

    // Roster players one address may hold (0 = no bound), so one address cannot fill the
    // room. The host player (HostName) and the names in CapExemptNames (the host's own bots)
    // neither count nor are refused for it; a connection without an address is not counted.
    static constexpr int32_t DefaultMaxPerAddress = 16;
    int32_t MaxPerAddress = DefaultMaxPerAddress;
    std::vector<std::string> CapExemptNames;
    // True when a login under Handle from Connection's address would pass MaxPerAddress.
    bool AddressFull(const TWyreServerConnection* Connection, const std::string& Handle) const;

    // Virtual operations, in slot order.
    virtual void VerifyLogin(TWyreServerConnection* Connection, bool& Refuse, std::string& Msg);
    virtual void AddPlayer(TWyreServerConnection* Connection);
    virtual void RemovePlayer(TWyreServerConnection* Connection);
    virtual void PlayerFlagsChanged(TWyreServerConnection* Connection);
    virtual bool IsFull();
    virtual void ReturnWatchersToPlay();
    virtual void SendToPlayer(THalvo7ServerPlayer* Player, const std::string& Text);
    virtual void SendToAll(const std::string& Text);
    virtual void SendToPlaying(const std::string& Text);
    virtual void SendToCurrent(const std::string& Text);
    virtual void SendToOthers(const std::string& Text);
    virtual void ServerStarted();
    virtual void ServerStopped();
    virtual void ShowText(const std::string& Text, TColour Colour);
    virtual void HandleGameData(THalvo7ServerPlayer* Player, const std::string& Text);
    virtual void StartGame();
    virtual void EndGame();
    virtual void GameOver();
    virtual void ChooseFirstPlayer();
    virtual void NextPlayer();
    virtual void BeginTurn();
    virtual void EndTurn();
    virtual bool IsTurnComplete();
    virtual bool IsGameOver();
    virtual void ComputeWinners();
    // True when Player, just logged in, takes back a seat the running game kept for him: he
    // joins playing instead of being set to watch. None here.
    virtual bool KeepsSeatFor(const THalvo7ServerPlayer& Player) const;

    // The roster player of that connection, or null.
    THalvo7ServerPlayer* FindPlayer(TWyreServerConnection* Connection) const;
    // The first roster player whose name equals Name without regard to case, or null.
    THalvo7ServerPlayer* FindPlayerByName(const std::string& Name) const;
    // Roster players without pfJustWatching.
    int PlayingCount() const;
    // cmdPlayerStatus with Mask and the player's whole Status, to that player.
    void SendStatus(THalvo7ServerPlayer* Player, int32_t Mask);
    // cmdPlayerUpdate puChanged with the player's record to every other roster player.
    void BroadcastPlayerChange(THalvo7ServerPlayer* Player);
    void LogToPlayer(THalvo7ServerPlayer* Player, const std::string& Text);
    void LogToAll(const std::string& Text);

    // Command handlers (the command byte already read); each reads all its fields first.
    void HandleChat(TWyreServerConnection* Connection, TWyrePacket* Packet);
    void HandleFlagsRequest(TWyreServerConnection* Connection, TWyrePacket* Packet);
    void HandleGameDataCommand(TWyreServerConnection* Connection, TWyrePacket* Packet);
    void HandleForceWatch(TWyrePacket* Packet);
    void HandleForceLeave(TWyrePacket* Packet);
    // True when Player may send one more chat line now (and counts it).
    bool TakeChatAllowance(THalvo7ServerPlayer* Player);

protected:
    // Roster players that may hold the turn (playing and not leaving).
    int TurnTakerCount() const;
    // Empties the roster, destroying its players, and forgets the game's references to them.
    void ClearRoster();
};
