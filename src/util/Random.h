// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide pseudo-random generator. The program seeds it once from the clock; tests
// and the dedicated host's --seed give a fixed seed so a bot game can be replayed exactly.
// Main thread only.
#include <cstdint>

void SeedRandom(uint32_t Seed);
// A uniformly drawn integer from 0 to n - 1; 0 when n <= 0.
int Random(int N);
