// SPDX-License-Identifier: GPL-3.0-or-later
// A game advertisement's TXT record comes from anyone on the local network: arbitrary entries
// (the input split at each zero byte) must be read without a crash into bounded values, and
// writing those values out and reading them back must give the same game.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "transport/discovery/GameTxt.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> entries(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            entries.emplace_back();
        else
            entries.back().push_back(static_cast<char>(data[i]));
    }
    TFoundGame game;
    ReadGameTxt(entries, game);
    if (game.HostPlayer.size() > kMaxTxtNameChars || game.RoomName.size() > kMaxTxtRoomChars ||
        game.Protocol.size() > kMaxTxtProtocolChars || game.Seated < 0 ||
        game.Seated > kMaxTxtCount || game.Watching < 0 || game.Watching > kMaxTxtCount)
        std::abort();
    TFoundGame again;
    ReadGameTxt(MakeGameTxt(game), again);
    if (again.HostPlayer != game.HostPlayer || again.Protocol != game.Protocol ||
        again.Seated != game.Seated || again.Watching != game.Watching ||
        again.InProgress != game.InProgress ||
        (!game.RoomName.empty() && again.RoomName != game.RoomName))
        std::abort();
    return 0;
}
