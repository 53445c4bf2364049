// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7BaseServer.h"

#include <algorithm>
#include <chrono>

#include "room/Halvo7Util.h"
#include "transport/WyreLoginServer.h"
#include "transport/WyrePacket.h"
#include "util/Random.h"
#include "util/TextUtil.h"

namespace {

// Orders the roster and the winners by CompareNames.
int CompareByName(const THalvo7ServerPlayer* A, const THalvo7ServerPlayer* B)
{
    return CompareNames(A->Name(), B->Name());
}

} // namespace

// Clock reads a steady clock in milliseconds. It is a member and can be replaced;
// TakeChatAllowance treats an empty Clock as time zero.
THalvo7BaseServerObject::THalvo7BaseServerObject()
    : Players(CompareByName, true), Winners(CompareByName, false), Clock([] {
          return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
      })
{
}

// CurrentPlayer and Winners are emptied before Players, so nothing points at an entry while the
// roster is cleared.
THalvo7BaseServerObject::~THalvo7BaseServerObject()
{
    CurrentPlayer = nullptr;
    Winners.Clear();
    Players.Clear();
}

void THalvo7BaseServerObject::VerifyLogin(TWyreServerConnection*, bool&, std::string&) {}

// Only login connections are taken, once each. The newcomer's queue gets, in order: a server
// message when he is set to watch, the list of players already there, a puAdded for himself, then
// his own flags. Every player gets the puAdded, him included, because the loop runs after Add.
void THalvo7BaseServerObject::AddPlayer(TWyreServerConnection* Connection)
{
    TWyreLoginServerConnection* login = AsLoginConnection(Connection);
    if (!login || FindPlayer(Connection))
        return;
    auto* player = new THalvo7ServerPlayer(login);
    TWyrePacketFactory& factory = player->Factory();
    // During play a newcomer watches unless KeepsSeatFor keeps his seat; when the room is full he
    // watches in any state.
    if ((GameState == TGameState::gsPlaying && !KeepsSeatFor(*player)) || IsFull()) {
        player->Flags |= pfJustWatching;
        std::string message(SetToWatchMessage);
        message += GameState == TGameState::gsPlaying ? GameInProgressReason : GameAtMaxReason;
        WriteServerMessage(factory, message);
    }
    WritePlayerList(factory, Players);
    Players.Add(player);
    for (THalvo7ServerPlayer* other : Players)
        WritePlayerUpdate(other->Factory(), puAdded, *player);
    WritePlayerFlags(factory, pfJustWatching, player->Flags);
}

// The player is extracted first, so the puRemoved updates go only to those who stay. He is deleted
// last because each update is written from his record.
void THalvo7BaseServerObject::RemovePlayer(TWyreServerConnection* Connection)
{
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (!player)
        return;
    Players.ExtractAt(Players.IndexOfPointer(player));
    // Nothing may keep pointing at a player who is gone.
    const int winner = Winners.IndexOfPointer(player);
    if (winner >= 0)
        Winners.ExtractAt(winner);
    if (CurrentPlayer == player)
        CurrentPlayer = nullptr;
    for (THalvo7ServerPlayer* other : Players)
        WritePlayerUpdate(other->Factory(), puRemoved, *player);
    delete player;
}

void THalvo7BaseServerObject::PlayerFlagsChanged(TWyreServerConnection*) {}

// The base room never counts as full.
bool THalvo7BaseServerObject::IsFull()
{
    return false;
}

// A watcher returns only while nothing blocks it. IsFull and the state are checked inside the
// loop, so returns stop once a hook fills the room or starts a game. ForcedToWatch is cleared, so
// the player may later choose freely again.
void THalvo7BaseServerObject::ReturnWatchersToPlay()
{
    // Hooks may change the roster; walk by index and re-check the bound each time.
    for (int i = 0; i < Players.Count(); ++i) {
        THalvo7ServerPlayer* player = Players[i];
        if (!player->IsWatching() || IsFull() || GameState == TGameState::gsPlaying)
            continue;
        player->Flags &= ~pfJustWatching;
        player->ForcedToWatch = false;
        // The game hook runs before the player and the others are told.
        PlayerFlagsChanged(player->Connection);
        WritePlayerFlags(player->Factory(), pfJustWatching, player->Flags);
        BroadcastPlayerChange(player);
    }
}

void THalvo7BaseServerObject::SendToPlayer(THalvo7ServerPlayer* Player, const std::string& Text)
{
    if (Player)
        WriteGameData(Player->Factory(), Text);
}

void THalvo7BaseServerObject::SendToAll(const std::string& Text)
{
    for (THalvo7ServerPlayer* player : Players)
        WriteGameData(player->Factory(), Text);
}

void THalvo7BaseServerObject::SendToPlaying(const std::string& Text)
{
    for (THalvo7ServerPlayer* player : Players)
        if (player->IsPlaying())
            WriteGameData(player->Factory(), Text);
}

void THalvo7BaseServerObject::SendToCurrent(const std::string& Text)
{
    if (CurrentPlayer)
        WriteGameData(CurrentPlayer->Factory(), Text);
}

// Sends to playing players except the current one.
void THalvo7BaseServerObject::SendToOthers(const std::string& Text)
{
    for (THalvo7ServerPlayer* player : Players)
        if (player->IsPlaying() && player != CurrentPlayer)
            WriteGameData(player->Factory(), Text);
}

void THalvo7BaseServerObject::ServerStarted()
{
    ClearRoster();
}

void THalvo7BaseServerObject::ServerStopped()
{
    ClearRoster();
}

void THalvo7BaseServerObject::ShowText(const std::string&, TColour) {}

void THalvo7BaseServerObject::HandleGameData(THalvo7ServerPlayer*, const std::string&) {}

// EndGame first resets anything left from a previous game and tells that game's players it
// stopped. The running notice reaches only playing players. When no one can take a turn the game
// ends at once, and those players are told it is not running.
void THalvo7BaseServerObject::StartGame()
{
    EndGame();
    GameState = TGameState::gsPlaying;
    for (THalvo7ServerPlayer* player : Players)
        if (player->IsPlaying())
            WriteGameRunning(player->Factory(), true);
    ChooseFirstPlayer();
    if (CurrentPlayer)
        BeginTurn();
    else
        EndGame();
}

void THalvo7BaseServerObject::EndGame()
{
    // Only a game that was playing is announced as stopped; CurrentPlayer and Winners are reset in
    // any state.
    if (GameState == TGameState::gsPlaying)
        for (THalvo7ServerPlayer* player : Players)
            if (player->IsPlaying())
                WriteGameRunning(player->Factory(), false);
    GameState = TGameState::gsIdle;
    CurrentPlayer = nullptr;
    Winners.Clear();
}

// Does nothing unless a game is playing, so a second call after gsOver sends nothing. Winner names
// follow the order of the Winners list as ComputeWinners left it.
void THalvo7BaseServerObject::GameOver()
{
    if (GameState != TGameState::gsPlaying)
        return;
    GameState = TGameState::gsOver;
    CurrentPlayer = nullptr;
    ComputeWinners();
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(Winners.Count()));
    for (const THalvo7ServerPlayer* winner : Winners)
        names.push_back(winner->Name());
    for (THalvo7ServerPlayer* player : Players)
        if (player->IsPlaying())
            WriteGameOver(player->Factory(), names);
}

// Picks the n-th player who can take a turn, counting from zero in roster order; if no player
// matches n, CurrentPlayer stays null.
void THalvo7BaseServerObject::ChooseFirstPlayer()
{
    CurrentPlayer = nullptr;
    const int n = Random(TurnTakerCount());
    int index = 0;
    for (THalvo7ServerPlayer* player : Players) {
        if (!player->CanTakeTurn())
            continue;
        if (index == n) {
            CurrentPlayer = player;
            return;
        }
        ++index;
    }
}

// Example: A, B and C can all take turns and B is current, so C is next; with C current no one
// follows and the turn wraps to A. The current player himself is never picked as next, since
// passedCurrent is set only after he is checked.
void THalvo7BaseServerObject::NextPlayer()
{
    THalvo7ServerPlayer* first = nullptr;
    THalvo7ServerPlayer* next = nullptr;
    bool passedCurrent = false;
    for (THalvo7ServerPlayer* player : Players) {
        if (player->CanTakeTurn()) {
            if (!first)
                first = player;
            if (passedCurrent && !next)
                next = player;
        }
        if (player == CurrentPlayer)
            passedCurrent = true;
    }
    // A current player who now watches hands the turn to the first playing player in roster
    // order, not to the one after him; the last one wraps to the first. A leaving player keeps
    // his place in the order but never receives the turn.
    const bool currentPlays = CurrentPlayer && CurrentPlayer->IsPlaying();
    CurrentPlayer = currentPlays && next ? next : first;
}

void THalvo7BaseServerObject::BeginTurn() {}

// A finished game goes to GameOver instead of the next turn; when no one can take the next turn,
// the game ends.
void THalvo7BaseServerObject::EndTurn()
{
    if (IsGameOver()) {
        GameOver();
        return;
    }
    NextPlayer();
    if (CurrentPlayer)
        BeginTurn();
    else
        EndGame();
}

bool THalvo7BaseServerObject::IsTurnComplete()
{
    return false;
}

bool THalvo7BaseServerObject::IsGameOver()
{
    return false;
}

void THalvo7BaseServerObject::ComputeWinners()
{
    Winners.Clear();
}

// With this answer, every newcomer who joins during play watches.
bool THalvo7BaseServerObject::KeepsSeatFor(const THalvo7ServerPlayer&) const
{
    return false;
}

// Null matches nobody.
THalvo7ServerPlayer* THalvo7BaseServerObject::FindPlayer(TWyreServerConnection* Connection) const
{
    if (!Connection)
        return nullptr;
    for (THalvo7ServerPlayer* player : Players)
        if (player->Connection == Connection)
            return player;
    return nullptr;
}

THalvo7ServerPlayer* THalvo7BaseServerObject::FindPlayerByName(const std::string& Name) const
{
    for (THalvo7ServerPlayer* player : Players)
        if (SameText(player->Name(), Name))
            return player;
    return nullptr;
}

// Counts IsPlaying players; TurnTakerCount below uses CanTakeTurn instead.
int THalvo7BaseServerObject::PlayingCount() const
{
    int count = 0;
    for (const THalvo7ServerPlayer* player : Players)
        if (player->IsPlaying())
            ++count;
    return count;
}

int THalvo7BaseServerObject::TurnTakerCount() const
{
    int count = 0;
    for (const THalvo7ServerPlayer* player : Players)
        if (player->CanTakeTurn())
            ++count;
    return count;
}

// The whole Status is sent with Mask; the client applies only the bits in Mask.
void THalvo7BaseServerObject::SendStatus(THalvo7ServerPlayer* Player, int32_t Mask)
{
    if (Player)
        WritePlayerStatus(Player->Factory(), Mask, Player->Status);
}

// The changed player is left out.
void THalvo7BaseServerObject::BroadcastPlayerChange(THalvo7ServerPlayer* Player)
{
    if (!Player)
        return;
    for (THalvo7ServerPlayer* other : Players)
        if (other != Player)
            WritePlayerUpdate(other->Factory(), puChanged, *Player);
}

void THalvo7BaseServerObject::LogToPlayer(THalvo7ServerPlayer* Player, const std::string& Text)
{
    SendToPlayer(Player, LogLine(Text));
}

void THalvo7BaseServerObject::LogToAll(const std::string& Text)
{
    SendToAll(LogLine(Text));
}

// No cap applies when the cap is zero or less, the connection has no known address, or the handle
// is exempt. Exempt names (the host's and CapExemptNames) do not count toward the cap. Example:
// with MaxPerAddress 2 and two other non-exempt players on the same address, the answer is true.
bool THalvo7BaseServerObject::AddressFull(const TWyreServerConnection* Connection,
                                          const std::string& Handle) const
{
    const auto exempt = [this](const std::string& name) {
        if (!HostName.empty() && name == HostName)
            return true;
        return std::find(CapExemptNames.begin(), CapExemptNames.end(), name) !=
               CapExemptNames.end();
    };
    if (MaxPerAddress <= 0 || !Connection || Connection->RemoteAddress.empty() || exempt(Handle))
        return false;
    int held = 0;
    for (const THalvo7ServerPlayer* player : Players)
        if (player->Connection && player->Connection->RemoteAddress == Connection->RemoteAddress &&
            !exempt(player->Name()))
            ++held;
    return held >= MaxPerAddress;
}

// ChatAllowanceAt is the time from which the player's next message would be free, and each message
// moves it one interval on. Say ChatIntervalMs were 1000 and ChatBurst 3, for an idle player at
// now 0. Three messages move it to 1000, 2000 and 3000. A fourth finds it 3000 ahead, more than
// 2000, and is refused. That gives a burst of ChatBurst, then one message per interval.
bool THalvo7BaseServerObject::TakeChatAllowance(THalvo7ServerPlayer* Player)
{
    const int64_t now = Clock ? Clock() : 0;
    const int64_t start = std::max(Player->ChatAllowanceAt, now);
    if (start - now > (ChatBurst - 1) * ChatIntervalMs)
        return false;
    Player->ChatAllowanceAt = start + ChatIntervalMs;
    return true;
}

void THalvo7BaseServerObject::HandleChat(TWyreServerConnection* Connection, TWyrePacket* Packet)
{
    const THalvo7ChatRequest chat = ReadChat(*Packet);
    // Only roster players speak, under the name the others know: a connection that has not
    // logged in carries a name nobody has checked.
    THalvo7ServerPlayer* sender = FindPlayer(Connection);
    if (!sender || sender->OrderedToLeave)
        return;
    // The warning is sent once per run of refused messages; the next accepted message ends the
    // run.
    if (!TakeChatAllowance(sender)) {
        if (!sender->ChatThrottled)
            WriteServerMessage(sender->Factory(), ChatTooFastMessage);
        sender->ChatThrottled = true;
        return;
    }
    sender->ChatThrottled = false;
    // Cut to the chat limit once, then relayed to every roster player, the sender included.
    const std::string text = CutChatText(chat.Text);
    const std::string name = sender->Name();
    // Chat waits behind game traffic in each recipient's queue.
    for (THalvo7ServerPlayer* player : Players)
        WriteChatRelay(*player->Connection->ChatFactory, name, text, chat.ChatColour,
                       chat.ActionColour);
}

void THalvo7BaseServerObject::HandleFlagsRequest(TWyreServerConnection* Connection,
                                                 TWyrePacket* Packet)
{
    const THalvo7MaskedValue request = ReadPlayerFlags(*Packet);
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (!player || player->OrderedToLeave)
        return;
    // Requests are counted per transport cycle, and a new cycle starts the count again. Requests
    // past FlagsRequestsPerCycle in one cycle are dropped unanswered.
    const uint32_t cycle = Connection->CycleCount;
    if (player->FlagsRequestCycle != cycle) {
        player->FlagsRequestCycle = cycle;
        player->FlagsRequestsInCycle = 0;
    }
    if (++player->FlagsRequestsInCycle > FlagsRequestsPerCycle)
        return;
    const int32_t before = player->Flags;
    // Within the budget, a request to watch is granted. A request to play is granted only while
    // the room is not full, no game is playing and the host has not forced this player to watch.
    if (request.Mask & pfJustWatching) {
        if (request.Value & pfJustWatching)
            player->Flags |= pfJustWatching;
        else if (!IsFull() && GameState != TGameState::gsPlaying && !player->ForcedToWatch)
            player->Flags &= ~pfJustWatching;
    }
    if (player->Flags == before) {
        // Nothing changed: nobody else hears of it and the game is not asked; only the
        // requester is answered (once within the budget), so his own view stays right.
        if (request.Mask & pfJustWatching)
            WritePlayerFlags(player->Factory(), request.Mask, player->Flags);
        return;
    }
    PlayerFlagsChanged(Connection);
    // The hooks above may have removed the player; look again before answering.
    player = FindPlayer(Connection);
    if (!player)
        return;
    WritePlayerFlags(player->Factory(), request.Mask, player->Flags);
    BroadcastPlayerChange(player);
}

// A connection not in the roster still reaches HandleGameData, with a null player; only a player
// ordered to leave is cut off here.
void THalvo7BaseServerObject::HandleGameDataCommand(TWyreServerConnection* Connection,
                                                    TWyrePacket* Packet)
{
    const std::string text = ReadGameData(*Packet);
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (player && player->OrderedToLeave)
        return;
    HandleGameData(player, text);
}

// ForcedToWatch keeps HandleFlagsRequest from letting the player back into play until
// ReturnWatchersToPlay clears it. After the hook the player is looked up again by connection,
// since the hook may remove him.
void THalvo7BaseServerObject::HandleForceWatch(TWyrePacket* Packet)
{
    const std::string name = ReadForceName(*Packet);
    THalvo7ServerPlayer* player = FindPlayerByName(name);
    if (!player)
        return;
    TWyreServerConnection* connection = player->Connection;
    player->Flags |= pfJustWatching;
    player->ForcedToWatch = true;
    PlayerFlagsChanged(connection);
    player = FindPlayer(connection);
    if (!player)
        return;
    WriteServerMessage(player->Factory(), ForcedToWatchMessage);
    WritePlayerFlags(player->Factory(), pfJustWatching, player->Flags);
    BroadcastPlayerChange(player);
}

void THalvo7BaseServerObject::HandleForceLeave(TWyrePacket* Packet)
{
    const std::string name = ReadForceName(*Packet);
    THalvo7ServerPlayer* player = FindPlayerByName(name);
    if (!player)
        return;
    WriteServerMessage(player->Factory(), ForcedToLeaveMessage);
    WriteLeave(player->Factory());
    // The order does not depend on the client obeying: the next cycle sends what is queued for
    // him (the order last) and closes the connection; the player leaves the roster when the
    // transport reports the close. Until then nothing he sends counts.
    player->OrderedToLeave = true;
    // A connection that is already dropping is left in that state.
    if (player->Connection->State != scDropping)
        player->Connection->State = scClosing;
}

// Same order as the destructor, so no pointer outlives the entries it points at.
void THalvo7BaseServerObject::ClearRoster()
{
    CurrentPlayer = nullptr;
    Winners.Clear();
    Players.Clear();
}
