// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// THalvo7ClientObject: the room client with its connection identity (server ID and client
// version, given to the transport connection before it connects). The word game's client
// object derives from it. Main thread only.
#include <cstdint>
#include <string>
#include <utility>

#include "room/Halvo7BaseClient.h"

class THalvo7ClientObject : public THalvo7BaseClientObject {
public:
    THalvo7ClientObject(std::string Handle, int32_t TargetServerID, int32_t Version)
        : THalvo7BaseClientObject(std::move(Handle)), ServerID(TargetServerID),
          ClientVersion(Version)
    {
    }

    int32_t ServerID = 0;
    int32_t ClientVersion = 0;
};
