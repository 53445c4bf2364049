// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// THalvo7ServerObject: the room server with seat limits, the version check at login and the
// handling of players who drop out of a running game. The word game's server object derives
// from it. Main thread only.
#include <cstdint>
#include <string>

#include "room/Halvo7BaseServer.h"

class THalvo7ServerObject : public THalvo7BaseServerObject {
public:
    THalvo7ServerObject(std::string Name, int32_t ID, int32_t RequiredVersion, int32_t PlayerLimit,
                        int32_t PlayersNeeded);

    std::string GameName;   // named in the version refusal
    int32_t ServerID = 0;   // the login server's ID while this object is attached
    int32_t Version = 0;    // every client must announce this version
    int32_t MaxPlayers = 0; // playing seats; further players watch
    int32_t MinPlayers = 0; // a running game is aborted when fewer remain playing

    void VerifyLogin(TWyreServerConnection* Connection, bool& Refuse, std::string& Msg) override;
    void RemovePlayer(TWyreServerConnection* Connection) override;
    void PlayerFlagsChanged(TWyreServerConnection* Connection) override;
    bool IsFull() override;

    // Virtual operations added here, in slot order.
    virtual void DropFromGame(THalvo7ServerPlayer* Player);
    virtual void CheckAfterDrop(THalvo7ServerPlayer* Player);
    // Called by the server host after every processing cycle (time-outs of the game). Nothing
    // here.
    virtual void ProcessCycle();
    // Seats of a running game kept for players who are not on the roster now (they count as
    // playing when too few players are left). None here.
    virtual int KeptSeatCount() const;

protected:
    // While a game runs and fewer than MinPlayers play (not counting Player): logs
    // "Game Aborted: Insufficient players." and ends the game.
    void AbortIfTooFewPlayers(THalvo7ServerPlayer* Player);
};
