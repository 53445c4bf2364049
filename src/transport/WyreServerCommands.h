// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transport's own command bytes (0..8) and their writers. Every writer appends exactly
// one command to the factory's packet under construction.
//
//   0 cmdAnnounce      C->S  int ServerID, int ClientVersion
//   1 cmdPing          both  byte IsReply, int TimeStamp
//   2 cmdServerMessage S->C  string Text
//   3 cmdAdmin         C->S  sub-command byte + fields, to the end of the packet
//   4 cmdLoginPrompt   S->C
//   5 cmdNewAccount    C->S  scrambled Handle, scrambled Password (new-account key)
//   6 cmdLogin         C->S  scrambled Handle, scrambled Password (login key)
//   7 cmdLoginComplete S->C
//   8 cmdLogout        C->S
#include <cstdint>
#include <string_view>

class TWyrePacketFactory;

constexpr uint8_t cmdAnnounce = 0;
constexpr uint8_t cmdPing = 1;
constexpr uint8_t cmdServerMessage = 2;
constexpr uint8_t cmdAdmin = 3;
constexpr uint8_t cmdLoginPrompt = 4;
constexpr uint8_t cmdNewAccount = 5;
constexpr uint8_t cmdLogin = 6;
constexpr uint8_t cmdLoginComplete = 7;
constexpr uint8_t cmdLogout = 8;

constexpr uint8_t admShutdown = 0;
constexpr uint8_t admRestart = 1;

// Starting keys of the scrambled strings; both ends use the same pair.
constexpr uint8_t LoginKey = 0x6B;
constexpr uint8_t NewAccountKey = 0x3D;

void WriteAnnounce(TWyrePacketFactory& factory, uint32_t serverID, int32_t clientVersion);
void WritePing(TWyrePacketFactory& factory, bool isReply, int32_t timeStamp);
void WriteServerMessage(TWyrePacketFactory& factory, std::string_view text);
void WriteLoginPrompt(TWyrePacketFactory& factory);
void WriteNewAccount(TWyrePacketFactory& factory, std::string_view handle,
                     std::string_view password);
void WriteLogin(TWyrePacketFactory& factory, std::string_view handle, std::string_view password);
void WriteLoginComplete(TWyrePacketFactory& factory);
