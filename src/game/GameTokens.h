// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Game texts: the word game's messages between the host's engine and the clients, and the
// room framework's log line, carried in the room's game-data command.
//
// Grammar (bytes; SEP is 0x01):
//   message  = command { command }        every message the program sends holds one command
//   command  = word { SEP argument }      nothing follows the last argument
//   letter   = one byte "A".."Z", or nothing for "no letter"
//   integer  = ["-"] digits               reads as 0 unless a valid 32-bit decimal integer
//   position = integer(column) SEP integer(row)
//   grid     = 25 letters, row 1 columns 1-5, then row 2, ... row 5
//   wordlist = integer(count) { SEP word SEP integer(points) }   5-, then 4-, then 3-letter
//   dups     = integer(count) { SEP word }
//   record   = name SEP integer(score) SEP integer(won 1/0) SEP grid SEP wordlist SEP dups
//            | "<none>"                   an empty seat; no further tokens
//
// Every writer returns the text to append to a command: SEP followed by its token(s).
//
// Reading a message: take command words with NextToken until one is empty (an empty word, or
// the end of the message, stops the loop and ignores the rest); a known word reads its own
// arguments, an unknown word is skipped without reading anything further:
//
//   TTokenReader reader(text);
//   for (std::string word = reader.NextToken(); !word.empty(); word = reader.NextToken())
//       if (word == GameText::QCPL) { char letter = reader.ReadLetter(); ... }
//
// Readers never fail: a missing token reads empty, a malformed integer 0, and list counts
// never read past the end of the message, so bytes from a peer cost time and memory bounded
// by the message's length.
#include "game/LetterGrid.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TSortedTextList;
struct TGridResult;

namespace GameText {

inline constexpr char Separator = '\x01';

// Command words (compared exactly, with case).
inline constexpr std::string_view QCXL = "QCXL";     // choose the Forbidden Letter
inline constexpr std::string_view QWXL = "QWXL";     // another player chooses it
inline constexpr std::string_view QSXL = "QSXL";     // the Forbidden Letter is set
inline constexpr std::string_view QCPL = "QCPL";     // choose (give) a letter
inline constexpr std::string_view QWPL = "QWPL";     // another player gives a letter
inline constexpr std::string_view QPPL = "QPPL";     // place the given letter
inline constexpr std::string_view QAPL = "QAPL";     // a placement is accepted
inline constexpr std::string_view QCFL = "QCFL";     // place the Free Letter
inline constexpr std::string_view QUPSC = "QUPSC";   // this player's result, for statistics
inline constexpr std::string_view QGOSG = "QGOSG";   // game over: six result records
inline constexpr std::string_view QLPG = "QLPG";     // look at a player's grid
inline constexpr std::string_view QWGS = "QWGS";     // watchers: the grids of an opened turn
inline constexpr std::string_view HV7LOG = "HV7LOG"; // one log line

// The record of an empty seat in QGOSG.
inline constexpr std::string_view EmptySeat = "<none>";

} // namespace GameText

// 0x01 + the letter; 0 (no letter) gives the separator alone. The separator byte itself
// cannot be a letter and is written as no letter.
std::string LetterToken(char Letter);
// 0x01 + the decimal value.
std::string IntegerToken(int32_t Value);
// 0x01 + the text as it is (a name, a word, a log line).
std::string TextToken(std::string_view Text);
// The column's then the row's integer token.
std::string PositionTokens(int32_t Column, int32_t Row);
// The 25 cells' letter tokens, row by row.
std::string GridTokens(const TLetterGrid& Grid);
// The count of all entries, then the 5-letter entries each followed by 10, the 4-letter by 4
// and the 3-letter by 3, each length in list order; repeats are written as often as held.
std::string WordListTokens(const TSortedTextList& Words);
// The count, then each word in list order.
std::string DuplicateTokens(const TSortedTextList& Duplicates);
// A seated player's result record: name, score, won flag, grid, word list, duplicate list.
std::string ResultRecordTokens(std::string_view Name, const TGridResult& Result, bool Won,
                               const TLetterGrid& Grid);
// The record of an empty seat: 0x01 + "<none>".
std::string EmptySeatTokens();

struct TTokenPosition {
    int32_t Column = 0;
    int32_t Row = 0;
    bool operator==(const TTokenPosition&) const = default;
};

// Reads tokens off the front of a message it holds a copy of. A value type; reading never
// fails (see the grammar above).
class TTokenReader {
public:
    TTokenReader() = default;
    explicit TTokenReader(std::string Message) : text_(std::move(Message)) {}

    // True when nothing is left to read.
    bool AtEnd() const { return pos_ >= text_.size(); }
    // What is left of the message.
    std::string_view Rest() const { return std::string_view(text_).substr(pos_); }

    // The text before the next separator, which is consumed too; without a separator the
    // whole rest, leaving the reader at its end. "" at the end.
    std::string NextToken();
    // The first byte of the next token; 0 for an empty token.
    char ReadLetter();
    // The next token as a decimal integer: optional "-", digits (leading zeros allowed), within
    // 32 bits; anything else, the empty token included, reads 0.
    int32_t ReadInteger();
    TTokenPosition ReadPosition();
    TLetterGrid ReadGrid();

private:
    std::string text_;
    size_t pos_ = 0;
};

// A result record as read back (score page).
struct TResultRecord {
    std::string Name;
    bool IsEmptySeat = false; // the name token was "<none>"; the other fields stay empty
    int32_t Score = 0;
    bool Won = false; // the won flag was not 0
    TLetterGrid Grid;
    std::vector<std::pair<std::string, int32_t>> Words; // (word, points) in message order
    std::vector<std::string> Duplicates;
};

// Reads one result record. A list count below 0 reads no entries; a count larger than what
// the message still holds stops at the end of the message.
TResultRecord ReadResultRecord(TTokenReader& Reader);

// The same readers on a message kept in a std::string: each removes what it reads from the
// front of Message.
std::string NextToken(std::string& Message);
char ReadLetter(std::string& Message);
int32_t ReadInteger(std::string& Message);
TTokenPosition ReadPosition(std::string& Message);
TLetterGrid ReadGrid(std::string& Message);
TResultRecord ReadResultRecord(std::string& Message);
