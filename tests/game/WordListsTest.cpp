// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/WordLists.h"
#include "game/WordCheck.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Returns the bytes of the embedded word-list item, or an empty view when FindEmbeddedItem finds
// none, so a missing item fails the emptiness assertion below instead of being dereferenced.
std::string_view EmbeddedBytes()
{
    const auto item = FindEmbeddedItem(EmbeddedWordListName);
    return item ? *item : std::string_view();
}

TEST(EmbeddedWordList, ItemIsSortedUniqueUpperCaseWordsOfThreeToFiveLettersBetweenCrLf)
{
    const std::string_view bytes = EmbeddedBytes();
    ASSERT_FALSE(bytes.empty());
    // A trailing line break would make the split below end with an empty line, which then fails
    // the length check.
    EXPECT_NE(bytes.back(), '\n');
    EXPECT_NE(bytes.back(), '\r');

    std::vector<std::string_view> lines;
    // Splits only on CRLF. A lone CR or LF stays inside a line and fails the letter check. When
    // find returns npos, substr(start, npos) takes the rest of the bytes as the last line.
    for (size_t start = 0;;) {
        const size_t end = bytes.find("\r\n", start);
        lines.push_back(bytes.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 2;
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view w = lines[i];
        ASSERT_TRUE(w.size() >= 3 && w.size() <= 5) << "line " << i << ": " << w;
        ASSERT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
            << "line " << i << ": " << w;
        if (i > 0) {
            // A strict less-than between neighbours proves sorted order and no duplicates
            // together, because two equal neighbours fail it.
            ASSERT_LT(lines[i - 1], w) << "line " << i;
        }
    }
    EXPECT_EQ(lines.size(), 8292u);
    // The sizes agree with each other: 8292 lines need 8291 separators of two bytes, so 54154 -
    // 16582 = 37572 letters, which equals 658*3 + 2572*4 + 5062*5 from the next test.
    EXPECT_EQ(bytes.size(), 54154u);
}

TEST(EmbeddedWordList, LoadSplitsTheItemByLengthAndOnlyOnce)
{
    LoadWordLists();
    const std::vector<std::string>* first = &EmbeddedWordList();
    // The second call must not rebuild the lists: the address of the vector EmbeddedWordList
    // returns stays the same.
    LoadWordLists();
    EXPECT_EQ(first, &EmbeddedWordList());

    EXPECT_EQ(ThreeLetterWords().size(), 658u);
    EXPECT_EQ(FourLetterWords().size(), 2572u);
    EXPECT_EQ(FiveLetterWords().size(), 5062u);
    EXPECT_EQ(EmbeddedWordList().size(),
              ThreeLetterWords().size() + FourLetterWords().size() + FiveLetterWords().size());
    // The five-letter list is sorted because it keeps the order of the sorted item.
    EXPECT_TRUE(std::is_sorted(FiveLetterWords().begin(), FiveLetterWords().end()));
    EXPECT_EQ(FiveLetterWords().front().size(), 5u);
}

TEST(EmbeddedWordList, BuildKeepsFileOrderAndSkipsOtherLengths)
{
    // The input mixes CRLF, a bare LF and a bare CR. The six expected entries show that each kind
    // ends a line and that CRLF gives no empty entry. The full list keeps AB and TOOLONG, but the
    // length lists skip them.
    const TWordLists lists =
        BuildWordLists(std::string_view("CAT\r\nCRANE\nAB\r\nTOOLONG\rSLAB\r\nDOG"));
    EXPECT_EQ(lists.EmbeddedWordList,
              (std::vector<std::string>{"CAT", "CRANE", "AB", "TOOLONG", "SLAB", "DOG"}));
    EXPECT_EQ(lists.ThreeLetterWords, (std::vector<std::string>{"CAT", "DOG"}));
    EXPECT_EQ(lists.FourLetterWords, std::vector<std::string>{"SLAB"});
    EXPECT_EQ(lists.FiveLetterWords, std::vector<std::string>{"CRANE"});
}

TEST(EmbeddedWordList, MissingItemLeavesEveryListEmpty)
{
    EXPECT_FALSE(FindEmbeddedItem("NoSuchItem.txt"));
    const TWordLists lists = BuildWordLists(std::nullopt);
    EXPECT_TRUE(lists.EmbeddedWordList.empty());
    EXPECT_TRUE(lists.FiveLetterWords.empty());
    EXPECT_TRUE(lists.FourLetterWords.empty());
    EXPECT_TRUE(lists.ThreeLetterWords.empty());
    // An empty view gives no entries, the same as a missing item, rather than one empty word.
    EXPECT_TRUE(BuildWordLists(std::string_view()).EmbeddedWordList.empty());
}

TEST(MainDictionary, AcceptsEveryEmbeddedWord)
{
    TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
    EXPECT_EQ(check.WordCount(), 251138u);
    LoadWordLists();
    for (const std::string& word : EmbeddedWordList())
        ASSERT_TRUE(check.IsValidWord(word)) << word;
    struct {
        const char* Word;
        bool Valid;
    } cases[] = {{"crane", true}, {"Cats", true}, {"zzzzq", false}, {"iou", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(check.IsValidWord(c.Word), c.Valid) << c.Word;
}

TEST(MainDictionary, IsCopiedNextToTheExecutables)
{
    // The copy placed next to the executables must hold as many words as the resources copy.
    EXPECT_EQ(TDictionaryWordCheck(SCRIVEL_APP_DIR).WordCount(),
              TDictionaryWordCheck(SCRIVEL_RESOURCES_DIR).WordCount());
}

} // namespace
