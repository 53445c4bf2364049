// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Building and reading the TXT record of a game advertisement (see FoundGame.h for the keys).
// Plain C++: no network code, no Qt, so the unit tests and the fuzz target drive it directly.
//
// TXT entries are "key=value" byte strings. Values are UTF-8 text on the network; in
// TFoundGame they are the game's 8-bit text (Latin-1), as everywhere else in the game. What a
// browser reads comes from anyone on the network: every value is bounded, a value that is not
// valid (bad UTF-8, a control character, a count that is not a decimal number, an unknown
// state) is ignored and the field keeps its default.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "transport/discovery/FoundGame.h"

// Bounds of what is kept from a TXT record, in characters.
inline constexpr std::size_t kMaxTxtNameChars = 32;     // host
inline constexpr std::size_t kMaxTxtRoomChars = 64;     // room (and the service name)
inline constexpr std::size_t kMaxTxtProtocolChars = 16; // proto
inline constexpr int kMaxTxtCount = 999;                // seated, watching
// Entries longer than this are skipped whole (a DNS TXT string holds at most 255 bytes).
inline constexpr std::size_t kMaxTxtEntryBytes = 255;
// Entries read from one record; the rest are ignored.
inline constexpr std::size_t kMaxTxtEntries = 32;

// The entries advertising Game (its Key, Address and Port are not part of the record).
// Texts are cut to the bounds above and control characters left out.
std::vector<std::string> MakeGameTxt(const TFoundGame& Game);

// Reads the entries of a TXT record into Game's RoomName, HostPlayer, Protocol, Seated,
// Watching and InProgress; fields whose entry is missing or invalid keep their value. Later
// duplicates of a key are ignored. Never throws on any input.
void ReadGameTxt(const std::vector<std::string>& Entries, TFoundGame& Game);

// Latin-1 Text without control characters, cut to MaxChars characters (a room name given on a
// command line, a service name read from the network). Empty when nothing printable is left.
std::string CleanAdvertText(std::string_view Latin1, std::size_t MaxChars);

// UTF-8 to Latin-1: false for invalid UTF-8 or a control character; characters Latin-1 has no
// place for become '?'. Cut to MaxChars characters.
bool AdvertTextFromUtf8(std::string_view Utf8, std::size_t MaxChars, std::string& Latin1);
// Latin-1 to UTF-8.
std::string AdvertTextToUtf8(std::string_view Latin1);

// The DNS-SD service name for a room (Latin-1): UTF-8, cut at a character boundary to the 63
// bytes a DNS label holds. "Scrivel game" when Room has nothing printable.
std::string ServiceNameForRoom(std::string_view RoomLatin1);
