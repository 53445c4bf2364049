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

void WriteAnnounce(TWyrePacketFactory& Factory, uint32_t ServerId, int32_t ClientVersion);
void WritePing(TWyrePacketFactory& Factory, bool IsReply, int32_t TimeStamp);
void WriteServerMessage(TWyrePacketFactory& Factory, std::string_view Text);
void WriteLoginPrompt(TWyrePacketFactory& Factory);
void WriteNewAccount(TWyrePacketFactory& Factory, std::string_view Handle,
                     std::string_view Password);
void WriteLogin(TWyrePacketFactory& Factory, std::string_view Handle, std::string_view Password);
void WriteLoginComplete(TWyrePacketFactory& Factory);
