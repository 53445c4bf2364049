// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreServerCommands.h"

#include "transport/WyrePacketFactory.h"

void WriteAnnounce(TWyrePacketFactory& Factory, uint32_t ServerId, int32_t ClientVersion)
{
    Factory.BeginCommand(cmdAnnounce);
    // Each field is written with an explicit byte width; ClientVersion is cast to unsigned, so a
    // negative version travels as its 32-bit two's-complement pattern.
    Factory.WriteNumber(ServerId, 4);
    Factory.WriteNumber(static_cast<uint32_t>(ClientVersion), 4);
}

void WritePing(TWyrePacketFactory& Factory, bool IsReply, int32_t TimeStamp)
{
    Factory.BeginCommand(cmdPing);
    // The flag takes a single byte: 1 for a reply, 0 for a request.
    Factory.WriteNumber(IsReply ? 1 : 0, 1);
    Factory.WriteNumber(static_cast<uint32_t>(TimeStamp), 4);
}

void WriteServerMessage(TWyrePacketFactory& Factory, std::string_view Text)
{
    Factory.BeginCommand(cmdServerMessage);
    Factory.WriteString(Text);
}

void WriteLoginPrompt(TWyrePacketFactory& Factory)
{
    // A command with no fields: beginning it is all that is written.
    Factory.BeginCommand(cmdLoginPrompt);
}

void WriteNewAccount(TWyrePacketFactory& Factory, std::string_view Handle,
                     std::string_view Password)
{
    Factory.BeginCommand(cmdNewAccount);
    // Both strings are scrambled from the same starting key. The login writer passes LoginKey
    // instead, so a reader must use the key that matches the command byte.
    Factory.WriteScrambledString(Handle, NewAccountKey);
    Factory.WriteScrambledString(Password, NewAccountKey);
}

void WriteLogin(TWyrePacketFactory& Factory, std::string_view Handle, std::string_view Password)
{
    Factory.BeginCommand(cmdLogin);
    Factory.WriteScrambledString(Handle, LoginKey);
    Factory.WriteScrambledString(Password, LoginKey);
}

void WriteLoginComplete(TWyrePacketFactory& Factory)
{
    Factory.BeginCommand(cmdLoginComplete);
}
