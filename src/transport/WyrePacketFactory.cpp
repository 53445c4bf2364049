#include "transport/WyrePacketFactory.h"

TWyrePacketFactory::TWyrePacketFactory() = default;
TWyrePacketFactory::~TWyrePacketFactory() = default;

void TWyrePacketFactory::AddData(const uint8_t* buffer, int32_t count)
{
    processor_.AddData(buffer, count);
}

std::unique_ptr<TWyrePacket> TWyrePacketFactory::NextPacket()
{
    return processor_.NextPacket(&compressor_);
}

bool TWyrePacketFactory::Broken() const
{
    return processor_.Broken();
}

const std::string& TWyrePacketFactory::BrokenReason() const
{
    return processor_.BrokenReason();
}

TWyrePacket& TWyrePacketFactory::CurrentPacket()
{
    if (!packet_)
        packet_ = std::make_unique<TWyrePacket>();
    return *packet_;
}

void TWyrePacketFactory::WriteNumber(uint32_t value, int byteCount)
{
    CurrentPacket().WriteNumber(value, byteCount);
}

void TWyrePacketFactory::WriteString(std::string_view text)
{
    CurrentPacket().WriteString(text);
}

void TWyrePacketFactory::WriteScrambledString(std::string_view text, uint8_t key)
{
    CurrentPacket().WriteScrambledString(text, key);
}

std::unique_ptr<TWyrePacket> TWyrePacketFactory::TakePacket()
{
    std::unique_ptr<TWyrePacket> packet = std::move(packet_);
    if (!packet || packet->Size() <= 0)
        return nullptr;
    packet->Finalize(&compressor_);
    return packet;
}
