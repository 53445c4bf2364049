// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The word check: the one test whether a text is a word (scoring, word marks on grids, the
// check-word feature), and the check-word feature's two pure helpers.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

// Seam through which scoring and the user interface ask whether a text is a word. Callers hold
// it by reference; implementations must not change state in IsValidWord.
class IWordCheck {
public:
    virtual ~IWordCheck() = default;
    virtual bool IsValidWord(std::string_view Word) const = 0;
};

// Word check backed by two plain-text dictionaries in one folder: the main dictionary
// "scrivdictionary.adm" and the user's custom dictionary "Scrivel.adu". Each holds one
// lower-case word per line, lines ending in LF or CR LF.
//
// Loading never fails: a missing or unreadable file simply adds no words. Letters A-Z in a
// file are lower-cased on load. Lines longer than MaxWordLength bytes are skipped and reading
// a file stops after MaxFileBytes, so a corrupt file costs bounded time and memory.
// Lookup lower-cases A-Z only and passes every other byte unchanged; the text may be any
// length. Main thread only.
class TDictionaryWordCheck : public IWordCheck {
public:
    static constexpr std::string_view MainDictionaryFileName = "scrivdictionary.adm";
    static constexpr std::string_view CustomDictionaryFileName = "Scrivel.adu";
    static constexpr size_t MaxWordLength = 64;
    static constexpr size_t MaxFileBytes = size_t{64} * 1024 * 1024;

    // An empty check: accepts nothing until a folder is loaded.
    TDictionaryWordCheck() = default;
    // Loads the two dictionaries from Folder (no trailing separator needed).
    explicit TDictionaryWordCheck(const std::string& Folder) { LoadFolder(Folder); }

    // Forgets every word, then loads the main and the custom dictionary from Folder.
    void LoadFolder(const std::string& Folder);
    // Adds the words of one dictionary file; returns false (adding nothing) when the file
    // cannot be opened.
    bool LoadFile(const std::string& Path);
    // Adds the words of dictionary text already in memory (same line rules as a file).
    void LoadText(std::string_view Text);
    void Clear() { words_.clear(); }

    size_t WordCount() const { return words_.size(); }
    bool IsValidWord(std::string_view Word) const override;

private:
    void AddLine(std::string_view Line);

    std::unordered_set<std::string> words_;
};

// The reply of the check-word feature: "'" + Word + "'" then " is a valid word." or
// " is not in the dictionary.". The word is quoted exactly as given.
std::string CheckWordResultText(std::string_view Word, bool Valid);

// True when ChatText is the chat command "/CHECK" (its first six characters, any letter case);
// Word then receives the text from the seventh character on, without leading and trailing
// blanks. Word is left untouched when the result is false.
bool ParseCheckCommand(std::string_view ChatText, std::string* Word);
