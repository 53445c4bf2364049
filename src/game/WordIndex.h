// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TWordIndex: the words of 3 to 5 letters a planning bot may form, indexed by letter and
// position, built once. Answers two questions fast:
//   - IsWord: is a complete line text one of the words;
//   - Openness: how open is a partly filled line prefix, i.e. the sum over the matching words
//     (without the Forbidden Letter) of the product of the letters' frequencies at the open
//     positions: the chance that random letters drawn for the open cells spell a word.
// Openness answers are kept in a bounded cache (fixed size, emptied when nearly full), so the
// index never grows past MemoryBytes() of its first answer.
//
// Threads: one thread at a time (the cache is changed by const calls). Entries that are not
// 3 to 5 letters "A".."Z" are ignored.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TWordIndex {
public:
    static constexpr int MinLength = 3;
    static constexpr int MaxLength = 5;

    // Builds the index from the given lists (duplicates counted once).
    explicit TWordIndex(const std::vector<const std::vector<std::string>*>& Lists);

    // The index over the embedded word lists, built on the first call (loads the lists).
    // Main thread only.
    static const TWordIndex& Shared();

    size_t WordCount() const { return set_.size(); }
    size_t WordCount(int Length) const;
    bool IsWord(std::string_view Text) const;

    // Pattern holds Length cells (3..5), each a letter or 0 for an open cell. Forbidden (0 =
    // none) excludes the words holding it and is never counted as a letter to come.
    float Openness(int Length, const char* Pattern, char Forbidden) const;
    // The frequency of Letter among the letters of the words, Forbidden left out (the
    // frequencies of the other letters sum to 1).
    float LetterWeight(char Letter, char Forbidden) const;

    // Bytes held by the index and its cache.
    size_t MemoryBytes() const;

private:
    using TBits = std::vector<uint64_t>;
    struct TLengthIndex {
        std::vector<std::array<uint8_t, MaxLength>> Words; // letters 0..25
        std::array<std::array<TBits, 26>, MaxLength> At;   // word has letter at position
        std::array<TBits, 26> Without;                     // word lacks the letter
    };

    float Compute(int Length, const char* Pattern, char Forbidden) const;
    static uint32_t Key(int Length, const char* Pattern, char Forbidden);

    std::array<TLengthIndex, MaxLength - MinLength + 1> lengths_;
    std::unordered_set<std::string> set_;
    std::array<std::array<float, 26>, 27> weights_{}; // [forbidden + 1 or 0][letter]
    mutable std::vector<uint64_t> cache_;             // key << 32 | float bits
    mutable size_t cacheUsed_ = 0;
};
