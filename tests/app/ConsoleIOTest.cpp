// SPDX-License-Identifier: GPL-3.0-or-later
// The dedicated host's console: safe text, output that never blocks, bounded input lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ConsoleIO.h"

namespace {

// Bytes below 0x20, 0x7F and 0x9B become "\x" with two upper-case hex digits, while 0xA0 passes
// through unchanged. A line of exactly MaxConsoleLineLength stays whole; a longer one is cut to
// that length followed by "...".
TEST(ConsoleText, escapesControlCharactersAndCutsLongLines)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"Bob gives the letter: E", "Bob gives the letter: E"},
        {"forged\nlog: Winner: me", "forged\\x0Alog: Winner: me"},
        {"\x1b[2J\r\t", "\\x1B[2J\\x0D\\x09"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x7f\x9b\xa0", "\\x7F\\x9B\xa0"},
        {std::string(MaxConsoleLineLength, 'x'), std::string(MaxConsoleLineLength, 'x')},
        {std::string(140000, 'x'), std::string(MaxConsoleLineLength, 'x') + "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsoleSafeText(c.in), c.out) << c.in.substr(0, 20);
}

struct TPipe {
    int fds[2] = {-1, -1};
    TPipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~TPipe()
    {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // The read end is made non-blocking so the loop stops when the pipe is empty, instead of
    // waiting for a writer.
    std::string ReadAll()
    {
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            all.append(buffer, static_cast<size_t>(n));
        return all;
    }
};

TEST(ConsoleOutput, aPipeNobodyReadsNeitherBlocksNorGrowsTheBuffer)
{
    TPipe pipe;
    const size_t capacity = 64 * 1024;
    TConsoleOutput out(pipe.fds[1], capacity);
    const std::string text(500, 'y');
    // Far more than the pipe (64 KiB) and the buffer together hold; a blocking write would
    // never return here.
    for (int i = 0; i < 2000; ++i)
        out.PrintLine("chat: ", text);
    EXPECT_LE(out.Buffered(), capacity);
    EXPECT_GT(out.DroppedLines(), 0u);

    // Once the reader catches up, the buffered lines follow and the loss is told.
    std::string got;
    // Runs at least twice and at most 100 times, draining the pipe and then flushing, until
    // nothing is left buffered.
    for (int i = 0; i < 100 && (out.Buffered() > 0 || i < 2); ++i) {
        got += pipe.ReadAll();
        out.Flush();
    }
    out.PrintLine("chat: ", "after");
    got += pipe.ReadAll();
    // The drop notice must come out before the first line printed after the backlog clears.
    EXPECT_NE(got.find("console lines dropped.\nchat: after\n"), std::string::npos);
    EXPECT_EQ(got.find(std::string(501, 'y')), std::string::npos) << "lines stay whole";
}

TEST(ConsoleInput, overLongLineIsDiscardedUpToItsNewline)
{
    // Lines longer than 16 characters are discarded.
    TConsoleLineReader reader(16);
    std::vector<std::string> lines;
    auto feed = [&](const std::string& data) {
        for (std::string& l : reader.Feed(data))
            lines.push_back(std::move(l));
    };
    // The "\r" of "\r\n" is not part of the returned "start".
    feed("start\r\nsay ");
    // "say " plus 20 x's passes 16 characters before any newline. The whole line, "quit" included,
    // is dropped up to its "\n" and counted once, and "end" after it is still read.
    feed(std::string(20, 'x'));
    feed("quit\nend\n");
    // Exactly 16 characters is kept. "bot" has no newline yet, so it is held until the "\n" fed
    // next.
    feed("say exactly16chr\nbot");
    EXPECT_EQ(lines, (std::vector<std::string>{"start", "end", "say exactly16chr"}));
    EXPECT_EQ(reader.DiscardedLines(), 1u);
    feed("\n");
    EXPECT_EQ(lines.back(), "bot");
}

} // namespace
