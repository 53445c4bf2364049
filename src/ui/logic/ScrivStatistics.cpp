// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScrivStatistics.h"

#include <algorithm>
#include <limits>

#include "util/IniFile.h"
#include "util/TextUtil.h"

namespace {

// Totals stop at the limits of their type: a file or a host may hand over any 32-bit value.
int32_t SaturatedSum(int32_t A, int32_t B)
{
    // The sum is made in 64 bits so it cannot overflow before the clamp: INT32_MAX + 1 =
    // 2147483648 is returned as INT32_MAX.
    const int64_t sum = static_cast<int64_t>(A) + B;
    if (sum > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// Only a space and a tab count as blanks for edge escaping.
bool IsBlank(char C)
{
    return C == ' ' || C == '\t';
}

// Missing keys read as 0. Score.Name is left untouched.
void ReadTotals(const TIniFile& Ini, const std::string& PlainSection,
                const std::string& EscapedSection, TScrivPlayerScore& Score)
{
    // The escaped section wins when it exists. For names that need no escaping, both candidates
    // are the same section.
    const std::string& section = Ini.SectionExists(EscapedSection) ? EscapedSection : PlainSection;
    Score.GamesPlayed = Ini.ReadInteger(section, "GamesPlayed", 0);
    Score.GamesWon = Ini.ReadInteger(section, "GamesWon", 0);
    Score.FiveLetterWords = Ini.ReadInteger(section, "FiveLetterWords", 0);
    Score.TotalScore = Ini.ReadInteger(section, "TotalScore", 0);
    Score.HighestScore = Ini.ReadInteger(section, "HighestScore", 0);
}

void WriteTotals(TIniFile& Ini, const std::string& Section, const TScrivPlayerScore& Score)
{
    Ini.WriteInteger(Section, "GamesPlayed", Score.GamesPlayed);
    Ini.WriteInteger(Section, "GamesWon", Score.GamesWon);
    Ini.WriteInteger(Section, "FiveLetterWords", Score.FiveLetterWords);
    Ini.WriteInteger(Section, "TotalScore", Score.TotalScore);
    Ini.WriteInteger(Section, "HighestScore", Score.HighestScore);
}

} // namespace

// '%' and ']' are escaped anywhere, but blanks only in the first or last position. For example, "
// Bo]" becomes "%20Bo%5D" and "a b" stays unchanged.
std::string EscapeStatisticsName(const std::string& Name)
{
    std::string out;
    out.reserve(Name.size());
    for (size_t i = 0; i < Name.size(); ++i) {
        const char c = Name[i];
        const bool edge = i == 0 || i + 1 == Name.size();
        if (c == '%' || c == ']' || (edge && IsBlank(c))) {
            // Digits are upper-case hexadecimal, so '%' is written as "%25".
            static constexpr char kHex[] = "0123456789ABCDEF";
            const auto u = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeStatisticsName(const std::string& Text)
{
    std::string out;
    out.reserve(Text.size());
    for (size_t i = 0; i < Text.size(); ++i) {
        // Only '%' followed by two hex digits is decoded. Anything else, such as "%G1" or a
        // trailing "%4", is copied as it stands.
        if (Text[i] == '%' && i + 2 < Text.size() && HexDigit(Text[i + 1]) >= 0 &&
            HexDigit(Text[i + 2]) >= 0) {
            // Example: "%5D" gives 5*16 + 13 = 93, which is ']'.
            out += static_cast<char>(HexDigit(Text[i + 1]) * 16 + HexDigit(Text[i + 2]));
            i += 2;
        } else {
            out += Text[i];
        }
    }
    return out;
}

// The counts and the score add with saturation. HighestScore starts at 0 and is compared with the
// raw Score, so negative scores never raise it.
void TScrivPlayerScore::AddResult(bool Won, int32_t FiveLetterCount, int32_t Score)
{
    GamesPlayed = SaturatedSum(GamesPlayed, 1);
    if (Won)
        GamesWon = SaturatedSum(GamesWon, 1);
    FiveLetterWords = SaturatedSum(FiveLetterWords, FiveLetterCount);
    TotalScore = SaturatedSum(TotalScore, Score);
    if (Score > HighestScore)
        HighestScore = Score;
}

void TScrivStatistics::Load(const std::string& FilePath, const std::string& PlayerName)
{
    // FileName is set even when the file is missing; a later Save then creates the file.
    FileName = FilePath;
    const TIniFile ini(FilePath);
    const std::string own = EscapeStatisticsName(PlayerName);
    // Earlier figures are discarded, so Load can be called again for another player.
    Own = TScrivPlayerScore{};
    Own.Name = PlayerName;
    ReadTotals(ini, PlayerName + "_Score", own + "_Score", Own);
    Versus.clear();
    // Like the score sections, the list section is looked up by its escaped name first, then by
    // the plain one.
    const std::string list =
        ini.SectionExists(own + "_List") ? own + "_List" : PlayerName + "_List";
    // Only the entries present are read, in index order below Count: a huge Count costs
    // nothing.
    const int32_t count = ini.ReadInteger(list, "Count", 0);
    std::vector<int32_t> indices;
    // The indices are gathered from the keys actually present rather than by walking 0..Count-1.
    // Key prefixes match in any letter case.
    for (const std::string& key : ini.ReadSection(list)) {
        const std::string lower = LowerCaseAscii(key);
        const std::string digits = lower.starts_with("escapedname") ? lower.substr(11)
                                   : lower.starts_with("name")      ? lower.substr(4)
                                                                    : std::string();
        // Index strings must be 1 to 10 decimal digits without a leading zero. "Name01" is
        // therefore skipped, and each index has only one spelling, which fits in long long.
        if (digits.empty() || digits.size() > 10 ||
            digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() > 1 && digits[0] == '0'))
            continue;
        const long long i = std::stoll(digits);
        // Indices at or beyond Count are ignored, so a zero or negative Count lists no one.
        if (i < count)
            indices.push_back(static_cast<int32_t>(i));
    }
    std::sort(indices.begin(), indices.end());
    // "Name3" and "EscapedName3" both give index 3; unique keeps one copy.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (const int32_t i : indices) {
        const std::string index = std::to_string(i);
        // A plain Name entry wins over an EscapedName entry with the same index.
        std::string name = ini.ReadString(list, "Name" + index, "");
        if (name.empty())
            name = UnescapeStatisticsName(ini.ReadString(list, "EscapedName" + index, ""));
        if (name.empty())
            continue;
        TScrivPlayerScore score;
        score.Name = name;
        // The escaped section name, escaped own name plus escaped opponent, is tried first, then
        // the plain one.
        ReadTotals(ini, PlayerName + "_VS_" + name, own + "_VS_" + EscapeStatisticsName(name),
                   score);
        Versus.push_back(std::move(score));
    }
}

bool TScrivStatistics::Save(const std::string& FilePath) const
{
    TIniFile ini(FilePath);
    // Every section is erased, so the file ends up holding only this player's current figures.
    for (const std::string& section : ini.ReadSections())
        ini.EraseSection(section);
    const std::string own = EscapeStatisticsName(Own.Name);
    WriteTotals(ini, own + "_Score", Own);
    const std::string list = own + "_List";
    ini.WriteInteger(list, "Count", static_cast<int32_t>(Versus.size()));
    for (size_t i = 0; i < Versus.size(); ++i) {
        const std::string escaped = EscapeStatisticsName(Versus[i].Name);
        // A name that escaping leaves unchanged goes under Name<i>: "Bo" gives Name0=Bo, while
        // "Bo%" gives EscapedName0=Bo%25.
        if (escaped == Versus[i].Name)
            ini.WriteString(list, "Name" + std::to_string(i), Versus[i].Name);
        else
            ini.WriteString(list, "EscapedName" + std::to_string(i), escaped);
    }
    for (const TScrivPlayerScore& score : Versus)
        WriteTotals(ini, own + "_VS_" + EscapeStatisticsName(score.Name), score);
    // The result is stored in a mutable field, because Save is const and RecordGameResult does not
    // pass the result on.
    LastSaveFailed = !ini.Flush();
    return !LastSaveFailed;
}

TScrivPlayerScore* TScrivStatistics::FindOpponent(const std::string& Name)
{
    for (TScrivPlayerScore& score : Versus)
        if (SameText(score.Name, Name))
            return &score;
    return nullptr;
}

bool TScrivStatistics::RecordGameResult(const std::vector<std::string>& Opponents, bool Won,
                                        int32_t FiveLetterCount, int32_t Score)
{
    std::vector<std::string> names;
    // Empty names and the player's own name, in any letter case, are dropped before anything is
    // counted.
    for (const std::string& name : Opponents)
        if (!name.empty() && !SameText(name, Own.Name))
            names.push_back(name);
    // With no real opponent, nothing is counted and nothing is saved.
    if (names.empty())
        return false;
    Own.AddResult(Won, FiveLetterCount, Score);
    for (const std::string& name : names) {
        TScrivPlayerScore* opponent = FindOpponent(name);
        if (!opponent) {
            // A push_back may move the records. Each pointer is used before the next push_back, so
            // it stays valid while in use.
            Versus.push_back(TScrivPlayerScore{});
            Versus.back().Name = name;
            opponent = &Versus.back();
        }
        opponent->AddResult(Won, FiveLetterCount, Score);
    }
    // With an empty FileName nothing is written and LastSaveFailed keeps its old value. Otherwise
    // it tells whether this save worked.
    Save();
    return true;
}
