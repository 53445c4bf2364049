// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Room commands: the application commands that the room server and the room client exchange
// through the packet transport. Writers and readers of each command sit side by side.
//
// Grammar (integers big-endian; string = bytes + 0; record = string Name, int32 Flags,
// int32 Status):
//   0x40 cmdChat          C->S  string Text, int32 ChatColour, int32 ActionColour
//   0x40 cmdChat          S->C  string Sender, string Text, int32 ChatColour, int32 ActionColour
//   0x41 cmdPlayerList    S->C  byte Count, Count records (roster order)
//   0x42 cmdPlayerUpdate  S->C  byte Kind (0 removed, 1 added, 2 changed), record
//   0x43 cmdPlayerFlags   C->S  int32 Mask, int32 Value
//   0x43 cmdPlayerFlags   S->C  int32 Mask, int32 Flags
//   0x44 cmdGameData      both  string Text
//   0x45 cmdLeave         S->C
//   0x50 cmdGameRunning   S->C  byte Running (1 started, 0 ended)
//   0x51 cmdGameOver      S->C  byte Count, Count strings (winners, roster order)
//   0x52 cmdPlayerStatus  S->C  int32 Mask, int32 Status
// Admin requests (C->S) ride the transport's cmdAdmin (3) and always travel in a packet of
// their own, because the transport reads every byte after cmdAdmin as admin sub-commands:
//   3, 0x10 admForceWatch, string Name
//   3, 0x11 admForceLeave, string Name
//
// Writers append exactly one command to the factory's packet under construction; nothing is
// sent. Readers read one command's fields (the command byte already consumed) and throw the
// transport's EReadPastEndOfStream when the packet runs out; the transport's dispatch loop
// catches it. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "util/Colour.h"
#include "util/ObjectSortedList.h"

class TWyrePacket;
class TWyrePacketFactory;
class THalvo7ServerPlayer;

constexpr uint8_t cmdChat = 0x40;
constexpr uint8_t cmdPlayerList = 0x41;
constexpr uint8_t cmdPlayerUpdate = 0x42;
constexpr uint8_t cmdPlayerFlags = 0x43;
constexpr uint8_t cmdGameData = 0x44;
constexpr uint8_t cmdLeave = 0x45;
constexpr uint8_t cmdGameRunning = 0x50;
constexpr uint8_t cmdGameOver = 0x51;
constexpr uint8_t cmdPlayerStatus = 0x52;

// cmdPlayerUpdate kinds; a receiver treats every kind other than puAdded and puChanged as
// removal.
constexpr uint8_t puRemoved = 0;
constexpr uint8_t puAdded = 1;
constexpr uint8_t puChanged = 2;

// Admin sub-commands (after the transport's cmdAdmin byte).
constexpr uint8_t admForceWatch = 0x10;
constexpr uint8_t admForceLeave = 0x11;

// Bit 0 of a player's Flags: the player is Just Watching. The other bits are carried as-is.
constexpr int32_t pfJustWatching = 1;

// Longest chat text, in characters (bytes); both sides cut to it.
constexpr size_t MaxChatLength = 300;
// cmdPlayerList and cmdGameOver carry one-byte counts.
constexpr int MaxListCount = 255;

// The separator of game texts and log lines.
constexpr char GameTextSeparator = '\x01';
// First token of a log line.
inline constexpr std::string_view LogLineCommand = "HV7LOG";

// Server messages sent by the room (through the transport's cmdServerMessage).
inline constexpr std::string_view SetToWatchMessage = "You have been set to Just Watching: ";
inline constexpr std::string_view GameInProgressReason = "There is a game in progress.";
inline constexpr std::string_view GameAtMaxReason = "The game is at max players.";
inline constexpr std::string_view ForcedToWatchMessage = "You have been forced to Just Watch.";
inline constexpr std::string_view ForcedToLeaveMessage = "You have been forced to Just Leave.";
inline constexpr std::string_view ConnectedSuffix = " connected.";
// To a sender whose chat was dropped by the rate limit (once per run of dropped lines).
inline constexpr std::string_view ChatTooFastMessage =
    "Chat not sent: you are sending too fast. Wait a moment.";
inline constexpr std::string_view DisconnectedSuffix = " disconnected.";
inline constexpr std::string_view InsufficientPlayersLog = "Game Aborted: Insufficient players.";

// The byte 0x01 followed by Text.
std::string SeparatorPrefix(std::string_view Text);
// "HV7LOG" + SeparatorPrefix(LogText): the game-data text of one log line.
std::string LogLine(std::string_view LogText);
// Text cut to its first MaxChatLength characters.
std::string CutChatText(std::string_view Text);

// One roster entry as the server describes it.
struct THalvo7PlayerRecord {
    std::string Name;
    int32_t Flags = 0;
    int32_t Status = 0;
};

struct THalvo7ChatRequest {
    std::string Text;
    TColour ChatColour = 0;
    TColour ActionColour = 0;
};

// The relayed line is the request's line behind the sender's roster name.
struct THalvo7ChatRelay : THalvo7ChatRequest {
    std::string Sender;
};

// Mask with Value (request) or Flags/Status (answers).
struct THalvo7MaskedValue {
    int32_t Mask = 0;
    int32_t Value = 0;
};

// ---- server side writers ----------------------------------------------------------------
void WriteChatRelay(TWyrePacketFactory& Factory, std::string_view Sender, std::string_view Text,
                    TColour ChatColour, TColour ActionColour);
// Count is written as its low byte; the server keeps its roster at MaxListCount or fewer.
void WritePlayerList(TWyrePacketFactory& Factory,
                     const TObjectSortedList<THalvo7ServerPlayer>& Players);
void WritePlayerList(TWyrePacketFactory& Factory, const std::vector<THalvo7PlayerRecord>& Players);
void WritePlayerUpdate(TWyrePacketFactory& Factory, uint8_t Kind,
                       const THalvo7ServerPlayer& Player);
void WritePlayerUpdate(TWyrePacketFactory& Factory, uint8_t Kind,
                       const THalvo7PlayerRecord& Player);
void WritePlayerFlags(TWyrePacketFactory& Factory, int32_t Mask, int32_t FlagsOrValue);
void WriteGameData(TWyrePacketFactory& Factory, std::string_view Text);
void WriteLeave(TWyrePacketFactory& Factory);
void WriteGameRunning(TWyrePacketFactory& Factory, bool Running);
void WriteGameOver(TWyrePacketFactory& Factory, const std::vector<std::string>& Winners);
void WritePlayerStatus(TWyrePacketFactory& Factory, int32_t Mask, int32_t Status);

// ---- client side writers ----------------------------------------------------------------
void WriteChat(TWyrePacketFactory& Factory, std::string_view Text, TColour ChatColour,
               TColour ActionColour);
// cmdAdmin + sub-command + Name: send the packet right after, with nothing else in it.
void WriteForceWatch(TWyrePacketFactory& Factory, std::string_view Name);
void WriteForceLeave(TWyrePacketFactory& Factory, std::string_view Name);

// ---- readers (command byte already read) ------------------------------------------------
THalvo7ChatRequest ReadChat(TWyrePacket& Packet);
THalvo7ChatRelay ReadChatRelay(TWyrePacket& Packet);
THalvo7PlayerRecord ReadPlayerRecord(TWyrePacket& Packet);
// cmdPlayerList's count; the records follow (read them with ReadPlayerRecord).
int ReadPlayerListCount(TWyrePacket& Packet);
// Kind, then the record.
uint8_t ReadPlayerUpdateKind(TWyrePacket& Packet);
THalvo7MaskedValue ReadPlayerFlags(TWyrePacket& Packet);
std::string ReadGameData(TWyrePacket& Packet);
bool ReadGameRunning(TWyrePacket& Packet);
std::vector<std::string> ReadGameOver(TWyrePacket& Packet);
THalvo7MaskedValue ReadPlayerStatus(TWyrePacket& Packet);
// The Name of admForceWatch / admForceLeave (sub-command byte already read).
std::string ReadForceName(TWyrePacket& Packet);

// Consume one routed command's fields without acting (a host with no room object attached),
// so the next command in the packet stays readable. Command is one of the room bytes.
void SkipServerBoundCommand(uint8_t Command, TWyrePacket& Packet);
void SkipClientBoundCommand(uint8_t Command, TWyrePacket& Packet);
