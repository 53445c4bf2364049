#include "transport/WyreServerCommands.h"

#include "transport/WyrePacketFactory.h"

void WriteAnnounce(TWyrePacketFactory& factory, uint32_t serverID, int32_t clientVersion)
{
    factory.WriteNumber(cmdAnnounce, 1);
    factory.WriteNumber(serverID, 4);
    factory.WriteNumber(static_cast<uint32_t>(clientVersion), 4);
}

void WritePing(TWyrePacketFactory& factory, bool isReply, int32_t timeStamp)
{
    factory.WriteNumber(cmdPing, 1);
    factory.WriteNumber(isReply ? 1 : 0, 1);
    factory.WriteNumber(static_cast<uint32_t>(timeStamp), 4);
}

void WriteServerMessage(TWyrePacketFactory& factory, std::string_view text)
{
    factory.WriteNumber(cmdServerMessage, 1);
    factory.WriteString(text);
}

void WriteLoginPrompt(TWyrePacketFactory& factory)
{
    factory.WriteNumber(cmdLoginPrompt, 1);
}

void WriteNewAccount(TWyrePacketFactory& factory, std::string_view handle,
                     std::string_view password)
{
    factory.WriteNumber(cmdNewAccount, 1);
    factory.WriteScrambledString(handle, NewAccountKey);
    factory.WriteScrambledString(password, NewAccountKey);
}

void WriteLogin(TWyrePacketFactory& factory, std::string_view handle, std::string_view password)
{
    factory.WriteNumber(cmdLogin, 1);
    factory.WriteScrambledString(handle, LoginKey);
    factory.WriteScrambledString(password, LoginKey);
}

void WriteLoginComplete(TWyrePacketFactory& factory)
{
    factory.WriteNumber(cmdLoginComplete, 1);
}
