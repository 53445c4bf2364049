// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/GameRecordFile.h"
#include "game/LetterGrid.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr std::string_view Header = "Scrivel game record 1";

// Writes a cell as "column,row", e.g. Column 3 and Row 2 give "3,2", the form CellText reads back.
std::string Cell(const TRecordPlacement& Placement)
{
    return std::to_string(Placement.Column) + "," + std::to_string(Placement.Row);
}

// Splits a line at single blanks.
std::vector<std::string_view> Fields(std::string_view Line)
{
    // Every blank ends a field, so two blanks in a row or a trailing blank yield an empty field,
    // and an empty line yields one empty field. For example, "seats 2" gives {"seats", "2"} but
    // "seats  2" gives {"seats", "", "2"}, which the callers' field counts refuse.
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start <= Line.size()) {
        const size_t blank = Line.find(' ', start);
        const size_t end = blank == std::string_view::npos ? Line.size() : blank;
        fields.push_back(Line.substr(start, end - start));
        if (blank == std::string_view::npos)
            break;
        start = blank + 1;
    }
    return fields;
}

// A decimal number from Low to High, without sign or leading zero.
bool Number(std::string_view Text, int Low, int High, int& Value)
{
    // At most two digits and no leading zero: "07" and "123" fail here, while "0" passes this step
    // and is then judged by the range. For example, "12" with High 6 fails the range check below.
    if (Text.empty() || Text.size() > 2 || (Text.size() > 1 && Text[0] == '0'))
        return false;
    int v = 0;
    for (char c : Text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v < Low || v > High)
        return false;
    // Value is left untouched on any failure.
    Value = v;
    return true;
}

bool CellText(std::string_view Text, int& Column, int& Row)
{
    // Exactly one digit on each side of the comma: "3,2" sets Column 3 and Row 2, while "10,1"
    // fails on size.
    return Text.size() == 3 && Text[1] == ',' && Number(Text.substr(0, 1), 1, 5, Column) &&
           Number(Text.substr(2, 1), 1, 5, Row);
}

class TReader {
public:
    explicit TReader(std::string_view Text) : text_(Text) {}

    // The next line without its end; false at the end of the text.
    bool Next(std::string_view& Line)
    {
        if (pos_ >= text_.size())
            return false;
        size_t end = text_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = text_.size();
        Line = text_.substr(pos_, end - pos_);
        // Dropping one trailing CR lets CR LF files read the same as LF files.
        if (!Line.empty() && Line.back() == '\r')
            Line.remove_suffix(1);
        // After the last newline pos_ reaches text_.size(), so a final newline does not produce an
        // extra empty line.
        pos_ = end + 1;
        ++number_;
        return true;
    }
    // The count of lines returned so far, which is the 1-based number of the current line, used in
    // fault messages.
    int Number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    int number_ = 0;
};

} // namespace

std::string WriteGameRecord(const TGameRecord& Record)
{
    std::string out(Header);
    out += "\nseats " + std::to_string(Record.Players.size()) + "\n";
    for (size_t s = 0; s < Record.Players.size(); ++s)
        out += "seat " + std::to_string(s + 1) + " " + Record.Players[s] + "\n";
    out += "forbidden " + std::to_string(Record.ForbiddenChooser + 1) + " " +
           std::string(1, Record.ForbiddenLetter) + "\n";
    // Only given turns are numbered, so the Free Letters turn does not advance number.
    int number = 0;
    for (const TRecordTurn& turn : Record.Turns) {
        if (turn.Caller >= 0) {
            // The reader gives a turn's single letter to every seat, so seat 0's slot stands for
            // the whole turn. A turn without placements writes 'A'.
            const char letter = turn.Placements.empty() ? 'A' : turn.Placements[0].Letter;
            out += "turn " + std::to_string(++number) + " " + std::to_string(turn.Caller + 1) +
                   " " + std::string(1, letter);
            for (const TRecordPlacement& p : turn.Placements)
                out += " " + Cell(p);
        } else {
            out += "free";
            for (const TRecordPlacement& p : turn.Placements)
                out += " " + std::string(1, p.Letter) + Cell(p);
        }
        out += "\n";
    }
    out += "end\n";
    return out;
}

std::string ReadGameRecord(std::string_view Text, TGameRecord& Record)
{
    // The size is checked before any parsing, so oversized text is refused unread.
    if (Text.size() > MaxRecordFileBytes)
        return "The game record is too large.";
    TReader reader(Text);
    std::string_view line;
    // The lambda reads the line counter when it is called, so each message names the line just
    // read (the last line when the text ends early).
    auto fault = [&](const std::string& what) {
        return "Damaged game record (line " + std::to_string(reader.Number()) + "): " + what + ".";
    };
    if (!reader.Next(line) || line != Header)
        return "Not a Scrivel game record.";

    // Parsing fills r. Record is assigned only after the whole text, including what follows "end",
    // has passed, so any earlier return leaves Record unchanged.
    TGameRecord r;
    int seats = 0;
    if (!reader.Next(line))
        return fault("it ends early");
    std::vector<std::string_view> f = Fields(line);
    if (f.size() != 2 || f[0] != "seats" || !Number(f[1], 1, TGameRecord::MaxSeats, seats))
        return fault("expected \"seats\" and a number from 1 to 6");
    for (int s = 1; s <= seats; ++s) {
        if (!reader.Next(line))
            return fault("it ends early");
        const std::string prefix = "seat " + std::to_string(s) + " ";
        // The prefix is built from s, so seat numbers must run 1..seats in order.
        if (line.substr(0, prefix.size()) != prefix)
            return fault("expected \"" + prefix + "\" and a name");
        // The name is the rest of the line, so it may hold blanks. Only bytes below 0x20 and 0x7F
        // are refused; bytes from 0x80 up pass.
        const std::string_view name = line.substr(prefix.size());
        if (name.empty() || name.size() > MaxRecordNameBytes)
            return fault("a name must have 1 to 32 characters");
        for (char c : name)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                return fault("a name holds a control character");
        r.Players.emplace_back(name);
    }
    if (!reader.Next(line))
        return fault("it ends early");
    f = Fields(line);
    int chooser = 0;
    // The chooser must be one of the declared seats, from 1 to seats.
    if (f.size() != 3 || f[0] != "forbidden" || !Number(f[1], 1, seats, chooser) ||
        f[2].size() != 1 || !IsLetter(f[2][0]))
        return fault("expected \"forbidden\", a seat and a letter");
    r.ForbiddenChooser = chooser - 1;
    r.ForbiddenLetter = f[2][0];

    // These per-seat grids serve only to catch a seat filling the same cell twice, across all
    // turns and the Free Letters.
    std::vector<TLetterGrid> grids(static_cast<size_t>(seats));
    auto place = [&](size_t seat, char letter, std::string_view cell,
                     TRecordPlacement& out) -> std::string {
        if (!CellText(cell, out.Column, out.Row))
            return fault("expected a cell such as 3,2");
        // A non-zero cell means this seat already placed a letter there in an earlier turn.
        if (grids[seat].Cell(out.Column, out.Row) != 0)
            return fault("a cell is filled twice");
        out.Letter = letter;
        grids[seat].SetCell(out.Column, out.Row, letter);
        return {};
    };
    for (int t = 1; t <= TGameRecord::GivenTurns; ++t) {
        if (!reader.Next(line))
            return fault("it ends early");
        f = Fields(line);
        int caller = 0;
        // A turn line has four fixed fields plus one cell per seat; with two seats that is "turn 1
        // 2 E 3,2 1,1". The turn number is compared as text, so "01" is refused.
        if (f.size() != 4 + static_cast<size_t>(seats) || f[0] != "turn" ||
            f[1] != std::to_string(t) || !Number(f[2], 1, seats, caller) || f[3].size() != 1 ||
            !IsLetter(f[3][0]))
            return fault("expected \"turn " + std::to_string(t) +
                         "\", a seat, a letter and one cell per seat");
        const char letter = f[3][0];
        if (letter == r.ForbiddenLetter)
            return fault("the Forbidden Letter is given");
        TRecordTurn turn;
        turn.Caller = caller - 1;
        turn.Placements.resize(static_cast<size_t>(seats));
        for (size_t s = 0; s < static_cast<size_t>(seats); ++s) {
            const std::string error = place(s, letter, f[4 + s], turn.Placements[s]);
            if (!error.empty())
                return error;
        }
        r.Turns.push_back(std::move(turn));
    }
    if (!reader.Next(line))
        return fault("it ends early");
    f = Fields(line);
    // The free line has one entry per seat after the keyword, so with two seats it holds three
    // fields.
    if (f.size() != 1 + static_cast<size_t>(seats) || f[0] != "free")
        return fault("expected \"free\" and one letter and cell per seat");
    TRecordTurn free;
    free.Placements.resize(static_cast<size_t>(seats));
    for (size_t s = 0; s < static_cast<size_t>(seats); ++s) {
        const std::string_view entry = f[1 + s];
        // Each entry is a letter followed by a three-byte cell, four bytes in all.
        if (entry.size() != 4 || !IsLetter(entry[0]))
            return fault("expected a Free Letter and its cell such as E3,2");
        if (entry[0] == r.ForbiddenLetter)
            return fault("the Forbidden Letter is a Free Letter");
        const std::string error = place(s, entry[0], entry.substr(1), free.Placements[s]);
        if (!error.empty())
            return error;
    }
    r.Turns.push_back(std::move(free));
    // The end line must follow the free line directly. After it only empty lines may appear, so
    // trailing blank lines are accepted.
    if (!reader.Next(line) || line != "end")
        return fault("expected \"end\"");
    while (reader.Next(line))
        if (!line.empty())
            return fault("text after \"end\"");
    Record = std::move(r);
    return {};
}

std::string SaveGameRecordFile(const std::string& Path, const TGameRecord& Record)
{
    const std::string text = WriteGameRecord(Record);
    // Mode "wb" replaces any existing file, and binary mode keeps the LF line ends exactly as
    // written.
    std::FILE* file = std::fopen(Path.c_str(), "wb");
    if (!file)
        return "Cannot write the game record " + Path + ".";
    const bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs even when fwrite fell short, so the handle is always released. Either failure
    // gives the same message.
    if (std::fclose(file) != 0 || !ok)
        return "Cannot write the game record " + Path + ".";
    return {};
}

std::string LoadGameRecordFile(const std::string& Path, TGameRecord& Record)
{
    std::FILE* file = std::fopen(Path.c_str(), "rb");
    if (!file)
        return "Cannot open the game record " + Path + ".";
    // Reading one byte beyond the limit makes an oversized file come back longer than
    // MaxRecordFileBytes, so ReadGameRecord refuses it without the rest of the file being read.
    std::string text(MaxRecordFileBytes + 1, '\0');
    const size_t n = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    // Trimming to the bytes actually read drops the unused zero padding.
    text.resize(n);
    return ReadGameRecord(text, Record);
}
