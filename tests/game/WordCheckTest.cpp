// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/WordCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the fixture.
class DictionaryFolder : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep parallel runs and separate tests out of each other's
        // folders.
        Folder = fs::temp_directory_path() /
                 ("scrivel-words-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(Folder);
    }
    void TearDown() override { fs::remove_all(Folder); }

    void Write(const std::string& name, const std::string& bytes)
    {
        // Binary mode writes "\r\n" exactly as given.
        std::ofstream(Folder / name, std::ios::binary) << bytes;
    }

    fs::path Folder;
};

TEST_F(DictionaryFolder, MissingFilesAcceptNothing)
{
    TDictionaryWordCheck check(Folder.string());
    EXPECT_EQ(check.WordCount(), 0u);
    for (const char* word : {"crane", "CRANE", "", "a"})
        EXPECT_FALSE(check.IsValidWord(word)) << word;
    // A checker built with no folder also accepts nothing.
    EXPECT_FALSE(TDictionaryWordCheck().IsValidWord("crane"));
}

TEST_F(DictionaryFolder, AcceptsWordsOfBothFilesInAnyLetterCase)
{
    Write("scrivdictionary.adm", "cat\r\ncrane\nstale\r\n\r\n");
    Write("Scrivel.adu", "Zyx\nqat"); // no break after the last word
    // Both files are read. A "\r" before the line break is dropped, blank lines are skipped, and a
    // last word with no break still counts: 3 + 2 = 5.
    TDictionaryWordCheck check(Folder.string());
    EXPECT_EQ(check.WordCount(), 5u);
    struct {
        const char* Word;
        bool Valid;
    } cases[] = {
        {"cat", true},   {"CAT", true}, {"CrAnE", true},   {"stale", true},
        {"zyx", true},   {"QAT", true}, {"cats", false},   {"cat\r", false},
        {" cat", false}, {"", false},   {"c\xc1t", false}, {"\xe0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check.IsValidWord(c.Word), c.Valid) << c.Word;
}

TEST_F(DictionaryFolder, CorruptFileCostsBoundedMemoryAndKeepsGoodLines)
{
    std::string bytes = "ant\n";
    bytes += std::string(1'000'000, 'x'); // a "line" far longer than any word
    bytes += "\nbee\n";
    bytes += std::string(TDictionaryWordCheck::MaxWordLength, 'y') + "\r\n";
    bytes += std::string(TDictionaryWordCheck::MaxWordLength + 1, 'z') + "\n";
    bytes += std::string("c\0w\n", 4);
    Write("scrivdictionary.adm", bytes);
    // Lines longer than MaxWordLength are dropped, the million-byte one included. A line of
    // exactly that length is kept, and so is a NUL byte inside a word. That leaves ant, bee, the y
    // line and "c\0w": 4.
    TDictionaryWordCheck check(Folder.string());
    EXPECT_TRUE(check.IsValidWord("ant"));
    EXPECT_TRUE(check.IsValidWord("bee"));
    EXPECT_TRUE(check.IsValidWord(std::string(TDictionaryWordCheck::MaxWordLength, 'y')));
    EXPECT_FALSE(check.IsValidWord(std::string(TDictionaryWordCheck::MaxWordLength + 1, 'z')));
    EXPECT_TRUE(check.IsValidWord(std::string("c\0w", 3)));
    EXPECT_EQ(check.WordCount(), 4u);
}

TEST(CheckWord, ResultTextQuotesTheWordAsGiven)
{
    EXPECT_EQ(CheckWordResultText("Crane", true), "'Crane' is a valid word.");
    // The word is quoted exactly as given, leading space included.
    EXPECT_EQ(CheckWordResultText(" xq", false), "' xq' is not in the dictionary.");
}

TEST(CheckWord, ParsesTheChatCommand)
{
    struct {
        const char* Text;
        bool IsCommand;
        const char* Word;
    } cases[] = {
        {"/CHECK crane", true, "crane"},
        {"/check crane", true, "crane"},
        {"/ChEcK    crane   ", true, "crane"},
        {"/CHECKcrane", true, "crane"},
        {"/CHECK", true, ""},
        {"/CHECK two words ", true, "two words"},
        {"/CHEC", false, ""},
        {" /CHECK crane", false, ""},
        {"/LOOK Bob", false, ""},
        {"", false, ""},
    };
    // The command name ignores case and needs no space after it. Spaces around the word are
    // trimmed, inner ones kept. For anything that is not the command, the word is left as it was.
    for (const auto& c : cases) {
        std::string word = "unchanged";
        EXPECT_EQ(ParseCheckCommand(c.Text, &word), c.IsCommand) << c.Text;
        EXPECT_EQ(word, c.IsCommand ? std::string(c.Word) : "unchanged") << c.Text;
    }
}

} // namespace
