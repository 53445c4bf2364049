// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The dedicated host's console: output that never blocks the event loop, input read line by
// line with a bound, and text made safe to print.
//
// Output goes through a bounded buffer. Each line is written at once as far as the descriptor
// takes it without blocking (a pipe that nobody reads, a terminal on hold); the rest waits in
// the buffer and Flush, called from a timer, writes more. A line that does not fit into the
// buffer is dropped and counted; once the buffer has room again a line tells how many were
// dropped. Every line is passed through ConsoleSafeText first, so text from the network can
// neither end a line, nor move the cursor, nor send terminal escape codes.
//
// Threads: main thread only. No Qt.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The longest console line, in characters, before its prefix; longer text is cut.
constexpr size_t MaxConsoleLineLength = 1000;

// Text with every control character (bytes 0x00-0x1F and 0x7F-0x9F) written as "\xNN" and cut
// to MaxConsoleLineLength characters, ending in "..." when it was cut.
std::string ConsoleSafeText(std::string_view Text);

class TConsoleOutput {
public:
    static constexpr size_t DefaultCapacity = 1024 * 1024;

    // Fd is not owned; it stays in blocking mode (writes are only made when poll says the
    // descriptor takes them, at most 4096 bytes at a time).
    explicit TConsoleOutput(int Fd, size_t Capacity = DefaultCapacity);

    // Queues Prefix + ConsoleSafeText(Text) + "\n" and writes what can be written now.
    void PrintLine(std::string_view Prefix, std::string_view Text);
    // Writes as much of the buffer as the descriptor takes without blocking.
    void Flush();
    // Waits up to TimeoutMs for the descriptor to take the rest (at exit).
    void Drain(int TimeoutMs);

    size_t Buffered() const { return buffer_.size() - written_; }
    uint64_t DroppedLines() const { return dropped_; }

private:
    bool WriteSome(int TimeoutMs);
    void Queue(const std::string& Line);

    int fd_;
    size_t capacity_;
    std::string buffer_;
    size_t written_ = 0;      // bytes at the front of buffer_ already written
    uint64_t dropped_ = 0;    // lines dropped in all
    uint64_t unreported_ = 0; // dropped lines not yet told
    bool broken_ = false;     // the descriptor failed (closed pipe): everything is dropped
};

// The process's standard output as a console.
TConsoleOutput& StdoutConsole();

// Splits console input into lines. A line longer than MaxLength is discarded up to and
// including its newline, so the rest of it is never read as a command.
class TConsoleLineReader {
public:
    static constexpr size_t DefaultMaxLength = 64 * 1024;
    explicit TConsoleLineReader(size_t MaxLength = DefaultMaxLength) : maxLength_(MaxLength) {}

    // The lines completed by Data, without "\n" and without a "\r" before it.
    std::vector<std::string> Feed(std::string_view Data);
    uint64_t DiscardedLines() const { return discarded_; }

private:
    size_t maxLength_;
    std::string pending_;
    bool discarding_ = false;
    uint64_t discarded_ = 0;
};
