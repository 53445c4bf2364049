// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/WordCheck.h"

#include "util/TextUtil.h"

#include <algorithm>
#include <fstream>
#include <vector>

namespace {

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Splits Text into LF-terminated lines (a CR before the LF is dropped) and hands each line to
// Add. Bytes after the last LF form the final line. Lines longer than MaxLength are reported
// as skipped (Add is not called for them). Keeps its state across calls so a file can be fed
// chunk by chunk without holding an over-long line in memory.
class TLineSplitter {
public:
    explicit TLineSplitter(size_t maxLength) : maxLength_(maxLength) {}

    template <typename TAdd> void Feed(std::string_view text, TAdd&& add)
    {
        while (!text.empty()) {
            const size_t end = text.find('\n');
            const std::string_view piece = text.substr(0, end);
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
            Finish(add);
            text.remove_prefix(end + 1);
        }
    }

    template <typename TAdd> void Finish(TAdd&& add)
    {
        if (!overlong_) {
            std::string_view line(line_);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.size() <= maxLength_)
                add(line);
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

void TDictionaryWordCheck::LoadFolder(const std::string& folder)
{
    Clear();
    std::string prefix = folder;
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    LoadFile(prefix + std::string(MainDictionaryFileName));
    LoadFile(prefix + std::string(CustomDictionaryFileName));
}

bool TDictionaryWordCheck::LoadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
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

void TDictionaryWordCheck::LoadText(std::string_view text)
{
    TLineSplitter splitter(MaxWordLength);
    auto add = [this](std::string_view line) { AddLine(line); };
    splitter.Feed(text.substr(0, MaxFileBytes), add);
    splitter.Finish(add);
}

void TDictionaryWordCheck::AddLine(std::string_view line)
{
    if (line.empty())
        return;
    std::string word(line);
    for (char& c : word)
        c = LowerAscii(c);
    words_.insert(std::move(word));
}

bool TDictionaryWordCheck::IsValidWord(std::string_view word) const
{
    if (word.empty() || words_.empty())
        return false;
    std::string lower(word);
    for (char& c : lower)
        c = LowerAscii(c);
    return words_.contains(lower);
}

std::string CheckWordResultText(std::string_view word, bool valid)
{
    std::string text = "'";
    text += word;
    text += "'";
    text += valid ? " is a valid word." : " is not in the dictionary.";
    return text;
}

bool ParseCheckCommand(std::string_view chatText, std::string* word)
{
    static constexpr std::string_view command = "/CHECK";
    if (chatText.size() < command.size())
        return false;
    if (UpperCaseAscii(chatText.substr(0, command.size())) != command)
        return false;
    if (word)
        *word = TrimBlanksAndControls(chatText.substr(command.size()));
    return true;
}
