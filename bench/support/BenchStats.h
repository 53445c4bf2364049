// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small figures the benchmarks print: a percentile of measured values and this process's
// memory as the kernel reports it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// The value below which Fraction (0 to 1) of Values lie; 0 for no values.
inline double Percentile(std::vector<double> Values, double Fraction)
{
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const size_t index = std::min(
        Values.size() - 1, static_cast<size_t>(Fraction * static_cast<double>(Values.size())));
    return Values[index];
}

// kB of a /proc/self/status line ("VmRSS" now, "VmHWM" the peak); 0 where there is none.
inline double StatusKiB(const char* Key)
{
    FILE* file = std::fopen("/proc/self/status", "r");
    if (!file)
        return 0;
    char line[256];
    double value = 0;
    const size_t keyLength = std::strlen(Key);
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, Key, keyLength) == 0 && line[keyLength] == ':')
            value = std::atof(line + keyLength + 1);
    std::fclose(file);
    return value;
}
