// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/WordCheck.h"

#include "util/TextUtil.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

char LowerAscii(char C)
{
    return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C;
}

// Splits Text into LF-terminated lines (a CR before the LF is dropped) and hands each line to
// Add. Bytes after the last LF form the final line. Lines longer than MaxLength are reported
// as skipped (Add is not called for them). Keeps its state across calls so a file can be fed
// chunk by chunk without holding an over-long line in memory.
class TLineSplitter {
public:
    explicit TLineSplitter(size_t MaxLength) : maxLength_(MaxLength) {}

    template <typename TAdd> void Feed(std::string_view Text, TAdd&& Add)
    {
        while (!Text.empty()) {
            const size_t end = Text.find('\n');
            const std::string_view piece = Text.substr(0, end);
            if (!overlong_) {
                // One byte of slack for the CR of a CR LF ending.
                if (line_.size() + piece.size() > maxLength_ + 1) {
                    overlong_ = true;
                    line_.clear();
                } else {
                    line_ += piece;
                }
            }
            if (end == std::string_view::npos)
                return;
            Finish(Add);
            Text.remove_prefix(end + 1);
        }
    }

    template <typename TAdd> void Finish(TAdd&& Add)
    {
        if (!overlong_) {
            std::string_view line(line_);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.size() <= maxLength_)
                Add(line);
        }
        line_.clear();
        overlong_ = false;
    }

private:
    size_t maxLength_;
    std::string line_;
    bool overlong_ = false;
};

} // namespace

void TDictionaryWordCheck::LoadFolder(const std::string& Folder)
{
    Clear();
    std::string prefix = Folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    LoadFile(prefix + std::string(MainDictionaryFileName));
    LoadFile(prefix + std::string(CustomDictionaryFileName));
}

bool TDictionaryWordCheck::LoadFile(const std::string& Path)
{
    std::ifstream file(Path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    // About one word per ten bytes in an English word list; saves rehashing while loading.
    const auto size = static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0));
    words_.reserve(words_.size() + std::min(size, MaxFileBytes) / 10);
    file.seekg(0);
    TLineSplitter splitter(MaxWordLength);
    auto add = [this](std::string_view line) { AddLine(line); };
    std::vector<char> buffer(64 * 1024);
    size_t total = 0;
    while (total < MaxFileBytes && file) {
        const size_t want = std::min(buffer.size(), MaxFileBytes - total);
        file.read(buffer.data(), static_cast<std::streamsize>(want));
        const auto got = static_cast<size_t>(file.gcount());
        if (got == 0)
            break;
        total += got;
        splitter.Feed(std::string_view(buffer.data(), got), add);
    }
    splitter.Finish(add);
    return true;
}

void TDictionaryWordCheck::LoadText(std::string_view Text)
{
    TLineSplitter splitter(MaxWordLength);
    auto add = [this](std::string_view line) { AddLine(line); };
    splitter.Feed(Text.substr(0, MaxFileBytes), add);
    splitter.Finish(add);
}

void TDictionaryWordCheck::AddLine(std::string_view Line)
{
    if (Line.empty())
        return;
    std::string word(Line);
    for (char& c : word)
        c = LowerAscii(c);
    words_.insert(std::move(word));
}

bool TDictionaryWordCheck::IsValidWord(std::string_view Word) const
{
    if (Word.empty() || words_.empty())
        return false;
    std::string lower(Word);
    for (char& c : lower)
        c = LowerAscii(c);
    return words_.contains(lower);
}

std::string CheckWordResultText(std::string_view Word, bool Valid)
{
    std::string text = "'";
    text += Word;
    text += "'";
    text += Valid ? " is a valid word." : " is not in the dictionary.";
    return text;
}

bool ParseCheckCommand(std::string_view ChatText, std::string* Word)
{
    static constexpr std::string_view command = "/CHECK";
    if (ChatText.size() < command.size())
        return false;
    if (UpperCaseAscii(ChatText.substr(0, command.size())) != command)
        return false;
    if (Word)
        *Word = TrimBlanksAndControls(ChatText.substr(command.size()));
    return true;
}
