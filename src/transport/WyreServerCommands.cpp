// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyreServerCommands.h"

#include "transport/WyrePacketFactory.h"

void WriteAnnounce(TWyrePacketFactory& factory, uint32_t serverID, int32_t clientVersion)
{
    factory.BeginCommand(cmdAnnounce);
    factory.WriteNumber(serverID, 4);
    factory.WriteNumber(static_cast<uint32_t>(clientVersion), 4);
}

void WritePing(TWyrePacketFactory& factory, bool isReply, int32_t timeStamp)
{
    factory.BeginCommand(cmdPing);
    factory.WriteNumber(isReply ? 1 : 0, 1);
    factory.WriteNumber(static_cast<uint32_t>(timeStamp), 4);
}

void WriteServerMessage(TWyrePacketFactory& factory, std::string_view text)
{
    factory.BeginCommand(cmdServerMessage);
    factory.WriteString(text);
}

void WriteLoginPrompt(TWyrePacketFactory& factory)
{
    factory.BeginCommand(cmdLoginPrompt);
}

void WriteNewAccount(TWyrePacketFactory& factory, std::string_view handle,
                     std::string_view password)
{
    factory.BeginCommand(cmdNewAccount);
    factory.WriteScrambledString(handle, NewAccountKey);
    factory.WriteScrambledString(password, NewAccountKey);
}

void WriteLogin(TWyrePacketFactory& factory, std::string_view handle, std::string_view password)
{
    factory.BeginCommand(cmdLogin);
    factory.WriteScrambledString(handle, LoginKey);
    factory.WriteScrambledString(password, LoginKey);
}

void WriteLoginComplete(TWyrePacketFactory& factory)
{
    factory.BeginCommand(cmdLoginComplete);
}
