// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TConnectionEnd: why a client's connection to the host ended, as the client host
// (TClientForm) learnt it, so that a window can say so in words of its own instead of
// vanishing. The host's own text (a refusal) is carried cleaned and bounded: it came over
// the wire and may hold anything.
//
// How each end is told apart:
//   Refused   — the connection closed before the login completed, after the login server
//               sent a message (the first one after the handle was sent is the reason).
//   Removed   — the host ordered this player to leave (the room's leave command).
//   HostEnded — the host said goodbye (HostGoodbyeMessage) before the connection closed.
//   Lost      — the connection closed or failed with none of the above.
//   None      — this side closed it, or nothing has ended.
// Threads: none of its own; a value type.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TConnectionEndKind : uint8_t { None, Refused, Removed, HostEnded, Lost };

struct TConnectionEnd {
    TConnectionEndKind Kind = TConnectionEndKind::None;
    // Refused: the host's reason, already passed through CleanHostText; else empty.
    std::string HostText;
};

// What a host's server sends every connection when it stops (the transport's goodbye).
inline constexpr std::string_view HostGoodbyeMessage = "Server is shutting down.";

// The longest host text kept, in bytes.
inline constexpr size_t MaxHostTextLength = 200;

// Text from a host made fit to show on one line: every control byte (C0, DEL, C1) becomes a
// space, runs of spaces shrink to one, the ends are trimmed and the rest is cut to
// MaxHostTextLength bytes ("..." marks a cut).
std::string CleanHostText(std::string_view Text);
