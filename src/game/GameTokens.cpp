// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameTokens.h"

#include "game/Scoring.h"

#include <charconv>

using GameText::Separator;

std::string LetterToken(char letter)
{
    std::string token(1, Separator);
    if (letter != 0 && letter != Separator)
        token += letter;
    return token;
}

std::string IntegerToken(int32_t value)
{
    std::string token(1, Separator);
    token += std::to_string(value);
    return token;
}

std::string TextToken(std::string_view text)
{
    std::string token(1, Separator);
    token += text;
    return token;
}

std::string PositionTokens(int32_t column, int32_t row)
{
    return IntegerToken(column) + IntegerToken(row);
}

std::string GridTokens(const TLetterGrid& grid)
{
    std::string text;
    for (int row = 1; row <= TLetterGrid::Size; ++row)
        for (int column = 1; column <= TLetterGrid::Size; ++column)
            text += LetterToken(grid.Cell(column, row));
    return text;
}

std::string WordListTokens(const TSortedTextList& words)
{
    std::string text = IntegerToken(words.Count());
    for (size_t length : {size_t{5}, size_t{4}, size_t{3}}) {
        for (const std::string& word : words) {
            if (word.size() != length)
                continue;
            text += TextToken(word);
            text += IntegerToken(WordPoints(length));
        }
    }
    return text;
}

std::string DuplicateTokens(const TSortedTextList& duplicates)
{
    std::string text = IntegerToken(duplicates.Count());
    for (const std::string& word : duplicates)
        text += TextToken(word);
    return text;
}

std::string ResultRecordTokens(std::string_view name, const TGridResult& result, bool won,
                               const TLetterGrid& grid)
{
    std::string text = TextToken(name);
    text += IntegerToken(result.Score);
    text += IntegerToken(won ? 1 : 0);
    text += GridTokens(grid);
    text += WordListTokens(result.Words);
    text += DuplicateTokens(result.Duplicates);
    return text;
}

std::string EmptySeatTokens()
{
    return TextToken(GameText::EmptySeat);
}

std::string TTokenReader::NextToken()
{
    if (AtEnd())
        return {};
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
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

TTokenPosition TTokenReader::ReadPosition()
{
    TTokenPosition position;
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

TResultRecord ReadResultRecord(TTokenReader& reader)
{
    TResultRecord record;
    record.Name = reader.NextToken();
    if (record.Name == GameText::EmptySeat) {
        record.IsEmptySeat = true;
        return record;
    }
    record.Score = reader.ReadInteger();
    record.Won = reader.ReadInteger() != 0;
    record.Grid = reader.ReadGrid();
    const int32_t wordCount = reader.ReadInteger();
    for (int32_t i = 0; i < wordCount && !reader.AtEnd(); ++i) {
        std::string word = reader.NextToken();
        const int32_t points = reader.ReadInteger();
        record.Words.emplace_back(std::move(word), points);
    }
    const int32_t duplicateCount = reader.ReadInteger();
    for (int32_t i = 0; i < duplicateCount && !reader.AtEnd(); ++i)
        record.Duplicates.push_back(reader.NextToken());
    return record;
}

namespace {

// Runs Read on a reader over Message and leaves in Message what the reader did not consume.
template <typename TRead> auto ReadFrom(std::string& message, TRead read)
{
    TTokenReader reader(std::move(message));
    auto value = read(reader);
    message = std::string(reader.Rest());
    return value;
}

} // namespace

std::string NextToken(std::string& message)
{
    return ReadFrom(message, [](TTokenReader& r) { return r.NextToken(); });
}

char ReadLetter(std::string& message)
{
    return ReadFrom(message, [](TTokenReader& r) { return r.ReadLetter(); });
}

int32_t ReadInteger(std::string& message)
{
    return ReadFrom(message, [](TTokenReader& r) { return r.ReadInteger(); });
}

TTokenPosition ReadPosition(std::string& message)
{
    return ReadFrom(message, [](TTokenReader& r) { return r.ReadPosition(); });
}

TLetterGrid ReadGrid(std::string& message)
{
    return ReadFrom(message, [](TTokenReader& r) { return r.ReadGrid(); });
}

TResultRecord ReadResultRecord(std::string& message)
{
    return ReadFrom(message, [](TTokenReader& r) { return ReadResultRecord(r); });
}
