// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/Random.h"

#include <random>

namespace {
std::mt19937& Generator()
{
    static std::mt19937 generator(5489u);
    return generator;
}
} // namespace

void SeedRandom(uint32_t Seed)
{
    Generator().seed(Seed);
}

int Random(int N)
{
    if (N <= 0)
        return 0;
    // Plain modulo reduction of a 32-bit draw keeps the sequence the same on every
    // standard library (std::uniform_int_distribution is implementation-defined).
    const uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % static_cast<uint64_t>(N));
    uint64_t draw;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return static_cast<int>(draw % static_cast<uint64_t>(N));
}
