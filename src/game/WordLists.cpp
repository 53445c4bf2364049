// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/WordLists.h"

#include <cstddef>
#include <memory>

// Defined in the source CMake generates from resources/ScrivDictionary.txt.
extern const unsigned char EmbeddedWordListBytes[];
extern const size_t EmbeddedWordListSize;

// Only the word list is embedded; any other name gives nullopt.
std::optional<std::string_view> FindEmbeddedItem(std::string_view Name)
{
    if (Name == EmbeddedWordListName)
        return std::string_view(reinterpret_cast<const char*>(EmbeddedWordListBytes),
                                EmbeddedWordListSize);
    return std::nullopt;
}

TWordLists BuildWordLists(std::optional<std::string_view> Item)
{
    TWordLists lists;
    if (!Item)
        return lists;
    const std::string_view text = *Item;
    size_t start = 0;
    while (start < text.size()) {
        // A line ends at the first CR or LF. Then one CR and one LF are skipped, so CR LF counts
        // as one break and a blank line stays as an empty entry: "AB\r\n\r\nCD" gives "AB", "",
        // "CD".
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        lists.EmbeddedWordList.emplace_back(text.substr(start, end - start));
        start = end;
        if (start < text.size() && text[start] == '\r')
            ++start;
        if (start < text.size() && text[start] == '\n')
            ++start;
    }
    for (const std::string& line : lists.EmbeddedWordList) {
        // Only the length is tested here, not the letters; TWordIndex drops entries that are not
        // letters.
        switch (line.size()) {
        case 5:
            lists.FiveLetterWords.push_back(line);
            break;
        case 4:
            lists.FourLetterWords.push_back(line);
            break;
        case 3:
            lists.ThreeLetterWords.push_back(line);
            break;
        default:
            break;
        }
    }
    return lists;
}

namespace {

const TWordLists& ProcessWordLists(bool Load)
{
    // Until a call with Load true, every accessor gets the static empty lists. The built lists
    // live on the heap behind a pointer that is never reset, so references already handed out stay
    // valid.
    static const TWordLists empty;
    static std::unique_ptr<const TWordLists> loaded;
    if (Load && !loaded)
        loaded = std::make_unique<const TWordLists>(
            BuildWordLists(FindEmbeddedItem(EmbeddedWordListName)));
    return loaded ? *loaded : empty;
}

} // namespace

void LoadWordLists()
{
    ProcessWordLists(true);
}

const std::vector<std::string>& EmbeddedWordList()
{
    return ProcessWordLists(false).EmbeddedWordList;
}

const std::vector<std::string>& FiveLetterWords()
{
    return ProcessWordLists(false).FiveLetterWords;
}

const std::vector<std::string>& FourLetterWords()
{
    return ProcessWordLists(false).FourLetterWords;
}

const std::vector<std::string>& ThreeLetterWords()
{
    return ProcessWordLists(false).ThreeLetterWords;
}
