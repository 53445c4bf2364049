// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/WyrePacketFactory.h"

namespace {
// The counter is shared by every factory. It starts at 1 so a new factory, whose boundarySeen_ is
// 0, treats its first write as the start of a command.
uint64_t boundaryCounter = 1;
} // namespace

TWyrePacketFactory::TWyrePacketFactory() = default;
TWyrePacketFactory::~TWyrePacketFactory() = default;

void TWyrePacketFactory::MarkCommandBoundary()
{
    ++boundaryCounter;
}

void TWyrePacketFactory::AddData(const uint8_t* Buffer, int32_t Count)
{
    processor_.AddData(Buffer, Count);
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

// A new boundary restarts the command at the current body size. For example, with a command that
// began at offset 500 and has 30 bytes written, an overflowing write moves those 30 bytes into a
// fresh packet and finishes the old one at 500 bytes.
bool TWyrePacketFactory::Admit(int64_t Count)
{
    const int32_t body = packet_ ? packet_->BodySize() : 0;
    if (boundarySeen_ != boundaryCounter) {
        boundarySeen_ = boundaryCounter;
        commandStart_ = body;
        refusing_ = false;
    }
    if (refusing_)
        return false;
    if (body + Count <= MaxSentBodyBytes)
        return true;
    const int32_t command = body - commandStart_;
    // When commandStart_ is 0 the command already fills the packet alone, so moving it would gain
    // nothing.
    if (commandStart_ > 0 && command + Count <= MaxSentBodyBytes) {
        // Finish the packet before this command and carry the command over.
        auto next = std::make_unique<TWyrePacket>();
        next->WriteBytes(packet_->Body() + commandStart_, command);
        packet_->TruncateBody(commandStart_);
        packet_->Finalize(&compressor_);
        ready_.push_back(std::move(packet_));
        // A command with no bytes yet leaves packet_ null after the move into ready_, and the next
        // write creates one.
        if (command > 0)
            packet_ = std::move(next);
        commandStart_ = 0;
        return true;
    }
    // Too long for any packet: drop what was written of it and ignore the rest.
    if (commandStart_ > 0)
        packet_->TruncateBody(commandStart_);
    else
        packet_.reset();
    refusing_ = true;
    ++refusedCommands_;
    return false;
}

void TWyrePacketFactory::BeginCommand(uint8_t Command)
{
    // Setting boundarySeen_ here keeps Admit from resetting commandStart_ again for this same
    // command.
    boundarySeen_ = boundaryCounter;
    commandStart_ = packet_ ? packet_->BodySize() : 0;
    refusing_ = false;
    WriteNumber(Command, 1);
}

void TWyrePacketFactory::WriteNumber(uint32_t Value, int ByteCount)
{
    if (!Admit(ByteCount > 0 ? ByteCount : 0))
        return;
    if (!packet_)
        packet_ = std::make_unique<TWyrePacket>();
    packet_->WriteNumber(Value, ByteCount);
}

void TWyrePacketFactory::WriteString(std::string_view Text)
{
    if (!Admit(int64_t(Text.size()) + 1))
        return;
    if (!packet_)
        packet_ = std::make_unique<TWyrePacket>();
    packet_->WriteString(Text);
}

void TWyrePacketFactory::WriteScrambledString(std::string_view Text, uint8_t Key)
{
    if (!Admit(int64_t(Text.size()) + 1))
        return;
    if (!packet_)
        packet_ = std::make_unique<TWyrePacket>();
    packet_->WriteScrambledString(Text, Key);
}

std::unique_ptr<TWyrePacket> TWyrePacketFactory::TakePacket()
{
    // Whatever is written next starts a new command.
    boundarySeen_ = 0;
    if (!ready_.empty()) {
        std::unique_ptr<TWyrePacket> packet = std::move(ready_.front());
        ready_.pop_front();
        return packet;
    }
    std::unique_ptr<TWyrePacket> packet = std::move(packet_);
    if (!packet || packet->Size() <= 0)
        return nullptr;
    packet->Finalize(&compressor_);
    return packet;
}

int64_t TWyrePacketFactory::HeldBytes() const
{
    // The packet under construction counts its capacity, not its written bytes.
    int64_t bytes = packet_ ? packet_->HeldBytes() : 0;
    for (const auto& packet : ready_)
        bytes += packet->HeldBytes();
    return bytes;
}
