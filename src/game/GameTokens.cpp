// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameTokens.h"

#include "game/Scoring.h"

#include <charconv>

using GameText::Separator;

std::string LetterToken(char Letter)
{
    // Each token starts with the separator, so concatenated tokens form one message that
    // TTokenReader splits at separators.
    std::string token(1, Separator);
    // A zero letter, or the separator itself, is sent as an empty token, which ReadLetter turns
    // back into 0.
    if (Letter != 0 && Letter != Separator)
        token += Letter;
    return token;
}

std::string IntegerToken(int32_t Value)
{
    std::string token(1, Separator);
    token += std::to_string(Value);
    return token;
}

std::string TextToken(std::string_view Text)
{
    std::string token(1, Separator);
    token += Text;
    return token;
}

std::string PositionTokens(int32_t Column, int32_t Row)
{
    return IntegerToken(Column) + IntegerToken(Row);
}

std::string GridTokens(const TLetterGrid& Grid)
{
    std::string text;
    // Row by row, left to right, the same order ReadGrid uses: Size * Size tokens.
    for (int row = 1; row <= TLetterGrid::Size; ++row)
        for (int column = 1; column <= TLetterGrid::Size; ++column)
            text += LetterToken(Grid.Cell(column, row));
    return text;
}

std::string WordListTokens(const TSortedTextList& Words)
{
    // The count comes first. The words follow grouped by length, 5 then 4 then 3, each followed by
    // its WordPoints value.
    std::string text = IntegerToken(Words.Count());
    for (size_t length : {size_t{5}, size_t{4}, size_t{3}}) {
        for (const std::string& word : Words) {
            if (word.size() != length)
                continue;
            text += TextToken(word);
            text += IntegerToken(WordPoints(length));
        }
    }
    return text;
}

std::string DuplicateTokens(const TSortedTextList& Duplicates)
{
    // The count comes first, then one token per duplicate word. ReadResultRecord reads them back
    // in the same order.
    std::string text = IntegerToken(Duplicates.Count());
    for (const std::string& word : Duplicates)
        text += TextToken(word);
    return text;
}

std::string ResultRecordTokens(std::string_view Name, const TGridResult& Result, bool Won,
                               const TLetterGrid& Grid)
{
    // This field order must match ReadResultRecord: name, score, won flag, grid, words with
    // points, then duplicates.
    std::string text = TextToken(Name);
    text += IntegerToken(Result.Score);
    text += IntegerToken(Won ? 1 : 0);
    text += GridTokens(Grid);
    text += WordListTokens(Result.Words);
    text += DuplicateTokens(Result.Duplicates);
    return text;
}

std::string EmptySeatTokens()
{
    // The marker name alone stands for an empty seat. ReadResultRecord stops right after reading
    // it.
    return TextToken(GameText::EmptySeat);
}

std::string TTokenReader::NextToken()
{
    // At the end an empty token is returned, which ReadLetter maps to 0 and ReadInteger also maps
    // to 0.
    if (AtEnd())
        return {};
    // A token runs up to the next separator. The last token has none and takes the rest of the
    // text.
    const size_t end = text_.find(Separator, pos_);
    std::string token;
    if (end == std::string::npos) {
        token = text_.substr(pos_);
        pos_ = text_.size();
    } else {
        token = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
    }
    return token;
}

char TTokenReader::ReadLetter()
{
    const std::string token = NextToken();
    return token.empty() ? 0 : token[0];
}

int32_t TTokenReader::ReadInteger()
{
    const std::string token = NextToken();
    int32_t value = 0;
    const char* first = token.data();
    const char* last = first + token.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole token must parse: "12x", an empty token, or a value outside int32_t all give 0.
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

TTokenPosition TTokenReader::ReadPosition()
{
    TTokenPosition position;
    // Column is read before row, matching PositionTokens.
    position.Column = ReadInteger();
    position.Row = ReadInteger();
    return position;
}

TLetterGrid TTokenReader::ReadGrid()
{
    TLetterGrid grid;
    for (int row = 1; row <= TLetterGrid::Size; ++row)
        for (int column = 1; column <= TLetterGrid::Size; ++column)
            grid.SetCell(column, row, ReadLetter());
    return grid;
}

TResultRecord ReadResultRecord(TTokenReader& Reader)
{
    TResultRecord record;
    record.Name = Reader.NextToken();
    if (record.Name == GameText::EmptySeat) {
        record.IsEmptySeat = true;
        return record;
    }
    record.Score = Reader.ReadInteger();
    record.Won = Reader.ReadInteger() != 0;
    record.Grid = Reader.ReadGrid();
    const int32_t wordCount = Reader.ReadInteger();
    // Stopping at the end of the text keeps a short message from yielding more entries than it
    // holds. A zero or negative count reads no words.
    for (int32_t i = 0; i < wordCount && !Reader.AtEnd(); ++i) {
        std::string word = Reader.NextToken();
        const int32_t points = Reader.ReadInteger();
        record.Words.emplace_back(std::move(word), points);
    }
    const int32_t duplicateCount = Reader.ReadInteger();
    for (int32_t i = 0; i < duplicateCount && !Reader.AtEnd(); ++i)
        record.Duplicates.push_back(Reader.NextToken());
    return record;
}

namespace {

// Runs Read on a reader over Message and leaves in Message what the reader did not consume.
template <typename TRead> auto ReadFrom(std::string& Message, TRead Read)
{
    // The message is moved into the reader. What remains is copied into a new string before
    // Message is replaced, so each call strips the tokens it consumed from Message.
    TTokenReader reader(std::move(Message));
    auto value = Read(reader);
    Message = std::string(reader.Rest());
    return value;
}

} // namespace

std::string NextToken(std::string& Message)
{
    // Each of these wrappers consumes from Message, so successive calls on one message read
    // consecutive fields.
    return ReadFrom(Message, [](TTokenReader& r) { return r.NextToken(); });
}

char ReadLetter(std::string& Message)
{
    return ReadFrom(Message, [](TTokenReader& r) { return r.ReadLetter(); });
}

int32_t ReadInteger(std::string& Message)
{
    return ReadFrom(Message, [](TTokenReader& r) { return r.ReadInteger(); });
}

TTokenPosition ReadPosition(std::string& Message)
{
    return ReadFrom(Message, [](TTokenReader& r) { return r.ReadPosition(); });
}

TLetterGrid ReadGrid(std::string& Message)
{
    return ReadFrom(Message, [](TTokenReader& r) { return r.ReadGrid(); });
}

TResultRecord ReadResultRecord(std::string& Message)
{
    return ReadFrom(Message, [](TTokenReader& r) { return ReadResultRecord(r); });
}
