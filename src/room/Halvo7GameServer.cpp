// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7GameServer.h"

#include <utility>

#include "room/Halvo7Util.h"
#include "transport/WyreServer.h"

THalvo7ServerObject::THalvo7ServerObject(std::string Name, int32_t ID, int32_t RequiredVersion,
                                         int32_t PlayerLimit, int32_t PlayersNeeded)
    : GameName(std::move(Name)), ServerID(ID), Version(RequiredVersion), MaxPlayers(PlayerLimit),
      MinPlayers(PlayersNeeded)
{
}

void THalvo7ServerObject::VerifyLogin(TWyreServerConnection* Connection, bool& Refuse,
                                      std::string& Msg)
{
    if (Connection && Connection->ClientVersion != Version) {
        Refuse = true;
        Msg = ConnectionHandle(Connection) + " attempted to log in with a different version of " +
              GameName + ".";
    }
}

void THalvo7ServerObject::RemovePlayer(TWyreServerConnection* Connection)
{
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (player && GameState == TGameState::gsPlaying && player->IsPlaying()) {
        // Still on the roster while the game lets go of him, but never given the turn again.
        player->Leaving = true;
        DropFromGame(player);
        CheckAfterDrop(player);
    }
    THalvo7BaseServerObject::RemovePlayer(Connection);
}

void THalvo7ServerObject::PlayerFlagsChanged(TWyreServerConnection* Connection)
{
    if (GameState != TGameState::gsPlaying)
        return;
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (!player)
        return;
    // Only a player who now watches has left the running game. A request that leaves a
    // player playing (mask 0, or asking to play while playing) must neither end his turn nor
    // count him out of the game.
    if (!player->IsWatching())
        return;
    DropFromGame(player);
    CheckAfterDrop(player);
}

bool THalvo7ServerObject::IsFull()
{
    return PlayingCount() >= MaxPlayers;
}

void THalvo7ServerObject::DropFromGame(THalvo7ServerPlayer*) {}

void THalvo7ServerObject::ProcessCycle() {}

int THalvo7ServerObject::KeptSeatCount() const
{
    return 0;
}

void THalvo7ServerObject::CheckAfterDrop(THalvo7ServerPlayer* Player)
{
    if (Player == CurrentPlayer || IsTurnComplete()) {
        // When the leaving player was the last one able to take the turn, the turn cannot
        // pass on; the check below ends the game (unless the game is complete anyway).
        const bool turnCannotPass = Player && Player->Leaving && TurnTakerCount() == 0;
        if (!turnCannotPass || IsGameOver())
            EndTurn();
    }
    AbortIfTooFewPlayers(Player);
}

void THalvo7ServerObject::AbortIfTooFewPlayers(THalvo7ServerPlayer* Player)
{
    if (GameState != TGameState::gsPlaying)
        return;
    int remaining = KeptSeatCount();
    for (const THalvo7ServerPlayer* player : Players)
        if (player != Player && player->IsPlaying())
            ++remaining;
    if (remaining < MinPlayers) {
        LogToAll(std::string(InsufficientPlayersLog));
        EndGame();
    }
}
