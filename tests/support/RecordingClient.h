// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game client object that records the game texts it would send instead of sending them, for
// tests that drive the client (and the board above it) without a connection.
#include <string>
#include <vector>

#include "game/ScrivClient.h"

class TRecordingClient : public TScrivClientObject {
public:
    using TScrivClientObject::TScrivClientObject;
    std::vector<std::string> sent;
    void SendGameData(const std::string& Text) override { sent.push_back(Text); }
};
