// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7ServerCommands.h"

#include "room/Halvo7GameServerPlayer.h"
#include "transport/WyrePacket.h"
#include "transport/WyrePacketFactory.h"
#include "transport/WyreServerCommands.h"

namespace {

// A record is the name string followed by Flags and Status as four bytes each. The casts keep a
// negative value's bit pattern, so -1 goes out as four 0xFF bytes.
void WriteRecord(TWyrePacketFactory& Factory, std::string_view Name, int32_t Flags, int32_t Status)
{
    Factory.WriteString(Name);
    Factory.WriteNumber(static_cast<uint32_t>(Flags), 4);
    Factory.WriteNumber(static_cast<uint32_t>(Status), 4);
}

// An admin request is the transport's cmdAdmin byte, the sub-command byte, then the name, which is
// why it must fill a packet of its own.
void WriteForce(TWyrePacketFactory& Factory, uint8_t SubCommand, std::string_view Name)
{
    Factory.WriteNumber(cmdAdmin, 1);
    Factory.WriteNumber(SubCommand, 1);
    Factory.WriteString(Name);
}

// The part of cmdChat both directions share: the line and its two colours.
void WriteChatLine(TWyrePacketFactory& Factory, std::string_view Text, TColour ChatColour,
                   TColour ActionColour)
{
    Factory.WriteString(Text);
    Factory.WriteNumber(ChatColour, 4);
    Factory.WriteNumber(ActionColour, 4);
}

} // namespace

// The result is one byte longer than Text: "abc" becomes the separator byte followed by "abc".
std::string SeparatorPrefix(std::string_view Text)
{
    std::string result(1, GameTextSeparator);
    result.append(Text);
    return result;
}

// LogLine("x") is "HV7LOG", then the separator byte, then "x": eight bytes in all.
std::string LogLine(std::string_view LogText)
{
    std::string result(LogLineCommand);
    result += SeparatorPrefix(LogText);
    return result;
}

std::string CutChatText(std::string_view Text)
{
    // substr clamps to the text's length, so shorter text comes back whole; a 500-byte text keeps
    // its first 300 bytes.
    return std::string(Text.substr(0, MaxChatLength));
}

void WriteChatRelay(TWyrePacketFactory& Factory, std::string_view Sender, std::string_view Text,
                    TColour ChatColour, TColour ActionColour)
{
    Factory.WriteNumber(cmdChat, 1);
    // The sender's name goes before the line, which is the only difference from the client's
    // cmdChat.
    Factory.WriteString(Sender);
    WriteChatLine(Factory, Text, ChatColour, ActionColour);
}

void WritePlayerList(TWyrePacketFactory& Factory,
                     const TObjectSortedList<THalvo7ServerPlayer>& Players)
{
    Factory.WriteNumber(cmdPlayerList, 1);
    // Only the low byte of the count is written; with three players the byte is 3 and three
    // records follow in roster order.
    Factory.WriteNumber(static_cast<uint32_t>(Players.Count()) & 0xFF, 1);
    for (const THalvo7ServerPlayer* player : Players)
        WriteRecord(Factory, player->Name(), player->Flags, player->Status);
}

void WritePlayerList(TWyrePacketFactory& Factory, const std::vector<THalvo7PlayerRecord>& Players)
{
    Factory.WriteNumber(cmdPlayerList, 1);
    Factory.WriteNumber(static_cast<uint32_t>(Players.size()) & 0xFF, 1);
    for (const THalvo7PlayerRecord& player : Players)
        WriteRecord(Factory, player.Name, player.Flags, player.Status);
}

void WritePlayerUpdate(TWyrePacketFactory& Factory, uint8_t Kind, const THalvo7ServerPlayer& Player)
{
    Factory.WriteNumber(cmdPlayerUpdate, 1);
    // Kind comes before the record, matching ReadPlayerUpdateKind followed by ReadPlayerRecord.
    Factory.WriteNumber(Kind, 1);
    WriteRecord(Factory, Player.Name(), Player.Flags, Player.Status);
}

void WritePlayerUpdate(TWyrePacketFactory& Factory, uint8_t Kind, const THalvo7PlayerRecord& Player)
{
    Factory.WriteNumber(cmdPlayerUpdate, 1);
    Factory.WriteNumber(Kind, 1);
    WriteRecord(Factory, Player.Name, Player.Flags, Player.Status);
}

void WritePlayerFlags(TWyrePacketFactory& Factory, int32_t Mask, int32_t FlagsOrValue)
{
    Factory.WriteNumber(cmdPlayerFlags, 1);
    // Both words are written as raw 32-bit patterns; the server's answer puts the player's flags
    // where a request puts the value.
    Factory.WriteNumber(static_cast<uint32_t>(Mask), 4);
    Factory.WriteNumber(static_cast<uint32_t>(FlagsOrValue), 4);
}

void WriteGameData(TWyrePacketFactory& Factory, std::string_view Text)
{
    Factory.WriteNumber(cmdGameData, 1);
    Factory.WriteString(Text);
}

void WriteLeave(TWyrePacketFactory& Factory)
{
    Factory.WriteNumber(cmdLeave, 1);
}

void WriteGameRunning(TWyrePacketFactory& Factory, bool Running)
{
    Factory.WriteNumber(cmdGameRunning, 1);
    // Running is sent as 1 and not running as 0; the reader treats every non-zero byte as running.
    Factory.WriteNumber(Running ? 1 : 0, 1);
}

void WriteGameOver(TWyrePacketFactory& Factory, const std::vector<std::string>& Winners)
{
    Factory.WriteNumber(cmdGameOver, 1);
    // The count byte is followed by the winners' names in the order of the vector.
    Factory.WriteNumber(static_cast<uint32_t>(Winners.size()) & 0xFF, 1);
    for (const std::string& name : Winners)
        Factory.WriteString(name);
}

void WritePlayerStatus(TWyrePacketFactory& Factory, int32_t Mask, int32_t Status)
{
    // The layout is the same as cmdPlayerFlags, which is why ReadPlayerStatus reuses
    // ReadPlayerFlags.
    Factory.WriteNumber(cmdPlayerStatus, 1);
    Factory.WriteNumber(static_cast<uint32_t>(Mask), 4);
    Factory.WriteNumber(static_cast<uint32_t>(Status), 4);
}

void WriteChat(TWyrePacketFactory& Factory, std::string_view Text, TColour ChatColour,
               TColour ActionColour)
{
    // The client's line carries no sender; the server relays it behind the sender's roster name.
    Factory.WriteNumber(cmdChat, 1);
    WriteChatLine(Factory, Text, ChatColour, ActionColour);
}

void WriteForceWatch(TWyrePacketFactory& Factory, std::string_view Name)
{
    WriteForce(Factory, admForceWatch, Name);
}

void WriteForceLeave(TWyrePacketFactory& Factory, std::string_view Name)
{
    WriteForce(Factory, admForceLeave, Name);
}

THalvo7ChatRequest ReadChat(TWyrePacket& Packet)
{
    THalvo7ChatRequest chat;
    // Fields are read in the order WriteChatLine writes them; the colours come in as integers and
    // are cast back to TColour.
    chat.Text = Packet.ReadString();
    chat.ChatColour = static_cast<TColour>(Packet.ReadInteger());
    chat.ActionColour = static_cast<TColour>(Packet.ReadInteger());
    return chat;
}

THalvo7ChatRelay ReadChatRelay(TWyrePacket& Packet)
{
    THalvo7ChatRelay chat;
    // Sender precedes the line on the wire, so it is read first. The rest is then filled by
    // assigning ReadChat's result to the base part.
    chat.Sender = Packet.ReadString();
    static_cast<THalvo7ChatRequest&>(chat) = ReadChat(Packet);
    return chat;
}

THalvo7PlayerRecord ReadPlayerRecord(TWyrePacket& Packet)
{
    THalvo7PlayerRecord record;
    record.Name = Packet.ReadString();
    record.Flags = Packet.ReadInteger();
    record.Status = Packet.ReadInteger();
    return record;
}

int ReadPlayerListCount(TWyrePacket& Packet)
{
    // The count is one byte, so a list never announces more than 255 records.
    return Packet.ReadByte();
}

uint8_t ReadPlayerUpdateKind(TWyrePacket& Packet)
{
    return Packet.ReadByte();
}

THalvo7MaskedValue ReadPlayerFlags(TWyrePacket& Packet)
{
    THalvo7MaskedValue result;
    result.Mask = Packet.ReadInteger();
    result.Value = Packet.ReadInteger();
    return result;
}

std::string ReadGameData(TWyrePacket& Packet)
{
    return Packet.ReadString();
}

bool ReadGameRunning(TWyrePacket& Packet)
{
    return Packet.ReadByte() != 0;
}

std::vector<std::string> ReadGameOver(TWyrePacket& Packet)
{
    const int count = Packet.ReadByte();
    std::vector<std::string> names;
    // With a one-byte count the reserve is at most 255. A packet that ends before the last name
    // throws out of the loop, and the names read so far are lost.
    names.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        names.push_back(Packet.ReadString());
    return names;
}

THalvo7MaskedValue ReadPlayerStatus(TWyrePacket& Packet)
{
    return ReadPlayerFlags(Packet);
}

std::string ReadForceName(TWyrePacket& Packet)
{
    return Packet.ReadString();
}

// Each case reads and discards the same fields the matching reader takes, so the read position
// lands on the next command's byte.
void SkipServerBoundCommand(uint8_t Command, TWyrePacket& Packet)
{
    switch (Command) {
    case cmdChat:
        ReadChat(Packet);
        break;
    case cmdPlayerFlags:
        ReadPlayerFlags(Packet);
        break;
    case cmdGameData:
        ReadGameData(Packet);
        break;
    // The admin sub-command values lie outside the room command range, so they share this switch
    // without clashing.
    case admForceWatch: // admin sub-commands: the name
    case admForceLeave:
        ReadForceName(Packet);
        break;
    // A command with no fields, or any other byte, leaves the packet where it is.
    default:
        break;
    }
}

void SkipClientBoundCommand(uint8_t Command, TWyrePacket& Packet)
{
    switch (Command) {
    case cmdChat:
        ReadChatRelay(Packet);
        break;
    case cmdPlayerList: {
        // The list is skipped by reading its count and then that many records.
        const int count = ReadPlayerListCount(Packet);
        for (int i = 0; i < count; ++i)
            ReadPlayerRecord(Packet);
        break;
    }
    case cmdPlayerUpdate:
        ReadPlayerUpdateKind(Packet);
        ReadPlayerRecord(Packet);
        break;
    case cmdPlayerFlags:
        ReadPlayerFlags(Packet);
        break;
    case cmdGameData:
        ReadGameData(Packet);
        break;
    case cmdLeave:
        break;
    case cmdGameRunning:
        ReadGameRunning(Packet);
        break;
    case cmdGameOver:
        ReadGameOver(Packet);
        break;
    case cmdPlayerStatus:
        ReadPlayerStatus(Packet);
        break;
    default:
        break;
    }
}
