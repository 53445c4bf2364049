// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers of the room layer. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

class TWyreServerConnection;
class TWyreLoginServerConnection;

// The TCP port of the game.
constexpr int32_t GamePort = 7772;

// The connection as a login-server connection (every connection of the room's server is
// one); null for null or for any other kind.
TWyreLoginServerConnection* AsLoginConnection(TWyreServerConnection* Connection);
// The connection's login handle; empty for null or for a connection that never sent one.
const std::string& ConnectionHandle(TWyreServerConnection* Connection);

// The longest player name, in characters (bytes).
constexpr size_t MaxNameLength = 32;

// Why a login handle cannot be used as a player name, or empty when it can. A name must not
// be empty, must hold no control character (bytes below 0x20 and 0x7F to 0x9F), because the game
// carries names inside texts whose tokens are separated by the byte 0x01, and must not be longer
// than MaxNameLength, because every roster record, chat line and result record carries it.
std::string InvalidNameReason(std::string_view Handle);
// A name received from a host, as the window may store and draw it: cut to MaxNameLength, each
// control character (as above) shown as '?'. A valid name comes back unchanged.
std::string ShownName(std::string_view Name);
inline bool IsValidPlayerName(std::string_view Handle)
{
    return InvalidNameReason(Handle).empty();
}
