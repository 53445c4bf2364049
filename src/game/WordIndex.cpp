// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/WordIndex.h"
#include "game/LetterGrid.h"

#include <bit>
#include <cstring>

#include "game/WordLists.h"

namespace {

// The table is a power-of-two array of 64-bit entries (8 bytes each), so a 20-bit hash indexes it
// directly. CacheLimit keeps it at most three quarters full, so linear probing always reaches an
// empty slot.
constexpr size_t CacheSlots = size_t{1} << 20; // 8 MB
constexpr size_t CacheLimit = CacheSlots / 4 * 3;
constexpr uint32_t EmptyKey = 0xFFFFFFFFu; // length code 3 never occurs

int LetterIndex(char C)
{
    return IsLetter(C) ? C - 'A' : -1;
}

} // namespace

// Each accepted word gets an index i within its length. Bit i of At[p][l] is set when letter l is
// at position p, and bit i of Without[l] is set when the word lacks l. A pattern query is then an
// AND of such bitsets. Letter counts include each distinct word once, because a duplicate fails
// the set_ insert first.
TWordIndex::TWordIndex(const std::vector<const std::vector<std::string>*>& Lists)
{
    std::array<double, 26> counts{};
    for (const std::vector<std::string>* list : Lists) {
        if (!list)
            continue;
        for (const std::string& w : *list) {
            if (w.size() < MinLength || w.size() > MaxLength)
                continue;
            bool ok = true;
            for (char c : w)
                ok = ok && IsLetter(c);
            if (!ok || !set_.insert(w).second)
                continue;
            std::array<uint8_t, MaxLength> letters{};
            for (size_t i = 0; i < w.size(); ++i) {
                letters[i] = static_cast<uint8_t>(w[i] - 'A');
                counts[letters[i]] += 1;
            }
            lengths_[w.size() - MinLength].Words.push_back(letters);
        }
    }
    for (int n = MinLength; n <= MaxLength; ++n) {
        TLengthIndex& index = lengths_[n - MinLength];
        // With 100 words of one length, (100 + 63) / 64 = 2 blocks, and bits 36..63 of the second
        // block stay zero.
        const size_t blocks = (index.Words.size() + 63) / 64;
        for (auto& position : index.At)
            for (TBits& bits : position)
                bits.assign(blocks, 0);
        for (TBits& bits : index.Without)
            bits.assign(blocks, 0);
        for (size_t i = 0; i < index.Words.size(); ++i) {
            const uint64_t bit = uint64_t{1} << (i % 64);
            uint32_t present = 0;
            for (int p = 0; p < n; ++p) {
                index.At[p][index.Words[i][p]][i / 64] |= bit;
                present |= 1u << index.Words[i][p];
            }
            for (int l = 0; l < 26; ++l)
                if (!(present & (1u << l)))
                    index.Without[l][i / 64] |= bit;
        }
    }
    double total = 0;
    for (double c : counts)
        total += c;
    // Row 0 has no forbidden letter. Row l + 1 forbids letter l: it gets weight 0, and the others
    // are divided by the count of all letters except l, so each row sums to 1. Example: A counted
    // 3 times and B once gives 0.75 and 0.25 in row 0, and B gets 1 in the row forbidding A. With
    // no words, every weight is 0.
    for (int f = 0; f <= 26; ++f) {
        const double sum = total - (f > 0 ? counts[f - 1] : 0.0);
        for (int l = 0; l < 26; ++l)
            weights_[f][l] = (f == l + 1 || sum <= 0) ? 0.0f : static_cast<float>(counts[l] / sum);
    }
    // Every slot starts empty, with EmptyKey in the high half and zero value bits.
    cache_.assign(CacheSlots, uint64_t{EmptyKey} << 32);
}

const TWordIndex& TWordIndex::Shared()
{
    // The lists must be filled before the static is built. Otherwise the index would be built from
    // the empty lists and stay empty for the rest of the process.
    LoadWordLists();
    static const TWordIndex index({&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()});
    return index;
}

size_t TWordIndex::WordCount(int Length) const
{
    if (Length < MinLength || Length > MaxLength)
        return 0;
    return lengths_[Length - MinLength].Words.size();
}

bool TWordIndex::IsWord(std::string_view Text) const
{
    return set_.count(std::string(Text)) > 0;
}

float TWordIndex::LetterWeight(char Letter, char Forbidden) const
{
    const int l = LetterIndex(Letter);
    // Forbidden 0, or any byte LetterIndex rejects, gives -1 + 1 = row 0.
    return l < 0 ? 0.0f : weights_[LetterIndex(Forbidden) + 1][l];
}

uint32_t TWordIndex::Key(int Length, const char* Pattern, char Forbidden)
{
    // Packs 2 bits of length code, then 5 bits each for the forbidden letter and the five cells
    // (letter index + 1, or 0 for an open or absent cell), 32 bits in all, so equal keys mean
    // equal queries. Example: Length 3, cells C, A, open and no forbidden letter give the fields
    // 0, 0, 3, 1, 0, 0, 0.
    uint32_t key = static_cast<uint32_t>(Length - MinLength);
    key = key << 5 | static_cast<uint32_t>(LetterIndex(Forbidden) + 1);
    for (int p = 0; p < MaxLength; ++p)
        key = key << 5 | static_cast<uint32_t>(p < Length ? LetterIndex(Pattern[p]) + 1 : 0);
    return key;
}

float TWordIndex::Openness(int Length, const char* Pattern, char Forbidden) const
{
    if (Length < MinLength || Length > MaxLength)
        return 0.0f;
    const uint32_t key = Key(Length, Pattern, Forbidden);
    // The 32-bit product wraps, and its top 20 bits pick the start slot. Probing then steps
    // forward, wrapping at the end, until it finds the key or an empty slot.
    size_t slot = (key * 0x9E3779B1u) >> 12; // 20 bits
    for (;;) {
        const uint64_t entry = cache_[slot];
        const uint32_t k = static_cast<uint32_t>(entry >> 32);
        if (k == key)
            return std::bit_cast<float>(static_cast<uint32_t>(entry));
        if (k == EmptyKey)
            break;
        slot = (slot + 1) & (CacheSlots - 1);
    }
    // On a miss, slot is the empty slot where probing stopped. At CacheLimit entries the whole
    // table is wiped instead of evicting single entries, and the key is probed again in the empty
    // table.
    const float value = Compute(Length, Pattern, Forbidden);
    if (cacheUsed_ >= CacheLimit) {
        std::fill(cache_.begin(), cache_.end(), uint64_t{EmptyKey} << 32);
        cacheUsed_ = 0;
        slot = (key * 0x9E3779B1u) >> 12;
        while (static_cast<uint32_t>(cache_[slot] >> 32) != EmptyKey)
            slot = (slot + 1) & (CacheSlots - 1);
    }
    cache_[slot] = uint64_t{key} << 32 | std::bit_cast<uint32_t>(value);
    ++cacheUsed_;
    return value;
}

float TWordIndex::Compute(int Length, const char* Pattern, char Forbidden) const
{
    // Length must already be 3..5; Openness checks it before calling.
    const TLengthIndex& index = lengths_[Length - MinLength];
    const int forbidden = LetterIndex(Forbidden);
    const std::array<float, 26>& weight = weights_[forbidden + 1];
    std::vector<const TBits*> filters;
    int open[MaxLength];
    int openCount = 0;
    for (int p = 0; p < Length; ++p) {
        const int l = LetterIndex(Pattern[p]);
        if (l >= 0)
            filters.push_back(&index.At[p][l]);
        else
            open[openCount++] = p;
    }
    // Words holding the forbidden letter drop out through the Without bitset of that letter.
    if (forbidden >= 0)
        filters.push_back(&index.Without[forbidden]);
    double sum = 0;
    const size_t blocks = (index.Words.size() + 63) / 64;
    for (size_t b = 0; b < blocks; ++b) {
        uint64_t bits = ~uint64_t{0};
        // With no filters (all cells open, no forbidden letter), nothing would clear the bits past
        // the last word. So the last block is masked to the real count; for example, 100 words
        // leave 36 bits.
        if (b == blocks - 1 && index.Words.size() % 64 != 0)
            bits = (uint64_t{1} << (index.Words.size() % 64)) - 1;
        for (const TBits* f : filters)
            bits &= (*f)[b];
        // Visits the set bits lowest first, clearing each in turn. With no open cell the product
        // is 1, so a filled pattern gives 1 for a word and 0 otherwise.
        while (bits) {
            const size_t i = b * 64 + static_cast<size_t>(std::countr_zero(bits));
            bits &= bits - 1;
            double product = 1;
            for (int o = 0; o < openCount; ++o)
                product *= weight[index.Words[i][open[o]]];
            sum += product;
        }
    }
    return static_cast<float>(sum);
}

size_t TWordIndex::MemoryBytes() const
{
    // An estimate: vector capacities plus a rough per-node cost of the hash set.
    size_t bytes = sizeof(*this) + cache_.capacity() * sizeof(uint64_t);
    for (const TLengthIndex& index : lengths_) {
        bytes += index.Words.capacity() * sizeof(index.Words[0]);
        for (const auto& position : index.At)
            for (const TBits& bits : position)
                bytes += bits.capacity() * sizeof(uint64_t);
        for (const TBits& bits : index.Without)
            bytes += bits.capacity() * sizeof(uint64_t);
    }
    // Each word of the set: the node, its string and the bucket pointer, roughly.
    bytes += set_.size() * (sizeof(std::string) + 2 * sizeof(void*) + 8) +
             set_.bucket_count() * sizeof(void*);
    return bytes;
}
