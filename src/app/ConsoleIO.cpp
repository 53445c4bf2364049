// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ConsoleIO.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr size_t WriteChunk = 4096; // a pipe with room for this many bytes takes them whole

// Covers C0 controls, DEL and the C1 range 0x80-0x9F, so Latin-1 letters from 0xA0 up print as
// they are. A UTF-8 byte in 0x80-0x9F is escaped as well.
bool IsControl(unsigned char Byte)
{
    return Byte < 0x20 || (Byte >= 0x7F && Byte <= 0x9F);
}

} // namespace

std::string ConsoleSafeText(std::string_view Text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string safe;
    safe.reserve(std::min(Text.size(), MaxConsoleLineLength) + 8);
    size_t characters = 0;
    for (const char ch : Text) {
        // The count is of input characters, not output bytes: an escape counts once but adds four
        // bytes. "..." is added only when input remains past the limit.
        if (characters >= MaxConsoleLineLength) {
            safe += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (IsControl(c)) {
            safe += "\\x";
            safe += hex[c >> 4];
            safe += hex[c & 0x0F];
        } else {
            safe += ch;
        }
        ++characters;
    }
    return safe;
}

TConsoleOutput::TConsoleOutput(int Fd, size_t Capacity) : fd_(Fd), capacity_(Capacity) {}

void TConsoleOutput::Queue(const std::string& Line)
{
    // A line that does not fit is dropped whole. dropped_ counts every drop, and unreported_
    // counts those not yet told in a notice.
    if (broken_ || Buffered() + Line.size() > capacity_) {
        ++dropped_;
        ++unreported_;
        return;
    }
    // Erasing the written prefix only once it is at least half the buffer keeps the copying rare,
    // while already-written bytes cannot pile up.
    if (written_ > 0 && written_ >= buffer_.size() / 2) {
        buffer_.erase(0, written_);
        written_ = 0;
    }
    buffer_ += Line;
}

void TConsoleOutput::PrintLine(std::string_view Prefix, std::string_view Text)
{
    // Flushing first frees room before the notice is weighed. unreported_ is reset before Queue,
    // so a dropped notice counts as one new drop.
    Flush();
    // Tell about dropped lines once there is room for more than the notice.
    if (unreported_ > 0 && !broken_ && Buffered() <= capacity_ / 2) {
        const std::string notice =
            "chat: " + std::to_string(unreported_) + " console lines dropped.\n";
        unreported_ = 0;
        Queue(notice);
    }
    std::string line(Prefix);
    line += ConsoleSafeText(Text);
    line += '\n';
    Queue(line);
    Flush();
}

bool TConsoleOutput::WriteSome(int TimeoutMs)
{
    if (broken_ || Buffered() == 0)
        return false;
    pollfd p{fd_, POLLOUT, 0};
    const int ready = ::poll(&p, 1, TimeoutMs);
    // Not writable within the timeout, or poll failed: the buffer is kept for a later try.
    if (ready <= 0)
        return false;
    if (p.revents & (POLLERR | POLLNVAL)) {
        broken_ = true;
        return false;
    }
    const size_t size = std::min(Buffered(), WriteChunk);
    const ssize_t n = ::write(fd_, buffer_.data() + written_, size);
    if (n < 0) {
        // Returns true so the caller's loop tries again.
        if (errno == EINTR || errno == EAGAIN)
            return true;
        broken_ = true; // e.g. a closed pipe: nobody will read what follows
        return false;
    }
    written_ += static_cast<size_t>(n);
    if (written_ == buffer_.size()) {
        buffer_.clear();
        written_ = 0;
    }
    // A write of zero bytes returns false and so ends Flush.
    return n > 0;
}

void TConsoleOutput::Flush()
{
    // With a timeout of 0 this never waits: it stops at the first moment the descriptor is not
    // writable.
    while (WriteSome(0)) {
    }
}

void TConsoleOutput::Drain(int TimeoutMs)
{
    // TimeoutMs bounds the whole drain, not each write, measured on the steady clock.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (Buffered() > 0 && !broken_) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        WriteSome(static_cast<int>(left));
    }
}

TConsoleOutput& StdoutConsole()
{
    static TConsoleOutput console(STDOUT_FILENO);
    return console;
}

// A partial line waits in pending_ for the next call. Once pending_ plus a piece would pass
// maxLength_, the whole line is thrown away up to its newline and counted once: with 4, "abc" then
// "de\n" gives nothing. A trailing '\r' counts toward the limit, and empty lines come out as empty
// strings.
std::vector<std::string> TConsoleLineReader::Feed(std::string_view Data)
{
    std::vector<std::string> lines;
    while (!Data.empty()) {
        const size_t end = Data.find('\n');
        const std::string_view piece = Data.substr(0, end);
        if (!discarding_) {
            if (pending_.size() + piece.size() > maxLength_) {
                discarding_ = true;
                ++discarded_;
                pending_.clear();
            } else {
                pending_.append(piece);
            }
        }
        if (end == std::string_view::npos)
            break;
        Data.remove_prefix(end + 1);
        if (discarding_) {
            discarding_ = false; // the over-long line ends here
            continue;
        }
        if (!pending_.empty() && pending_.back() == '\r')
            pending_.pop_back();
        lines.push_back(std::move(pending_));
        pending_.clear();
    }
    return lines;
}
