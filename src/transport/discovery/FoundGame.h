// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A game that a host advertises on the local network by DNS-SD, as a browser sees it, and the
// names of the advertisement's parts. Plain data: no network code here.
#include <cstdint>
#include <string>

// The DNS-SD service type every hosting copy publishes on its game port.
inline constexpr const char* kScrivelServiceType = "_scrivel._tcp";

// TXT record keys. Values are short texts; counts are decimal numbers.
inline constexpr const char* kTxtProtocol = "proto"; // protocol version the host speaks
inline constexpr const char* kTxtHost = "host";      // the host's player name
inline constexpr const char* kTxtRoom = "room";      // the room name
inline constexpr const char* kTxtSeated = "seated";  // players seated
inline constexpr const char* kTxtWatching = "watching";
inline constexpr const char* kTxtState = "state"; // "waiting" or "playing"
inline constexpr const char* kTxtStateWaiting = "waiting";
inline constexpr const char* kTxtStatePlaying = "playing";

// Texts (RoomName, HostPlayer, Protocol) are the game's 8-bit text, Latin-1, as the browser
// read them from the UTF-8 record; Key and Address are plain ASCII or UTF-8, never shown as names.
struct TFoundGame {
    std::string Key;        // unique per advertisement: service name, interface and protocol
    std::string RoomName;   // TXT room, or the service name when the TXT record has none
    std::string HostPlayer; // TXT host
    std::string Protocol;   // TXT proto
    int Seated = 0;
    int Watching = 0;
    bool InProgress = false; // TXT state == playing
    std::string Address;     // resolved address, as text (IPv4 dotted or IPv6)
    std::uint16_t Port = 0;
};
