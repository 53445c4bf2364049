// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/ConnectionEnd.h"

#include <algorithm>

// Leading blanks are dropped as they come. The loop stops once one byte past the limit is kept,
// which marks a cut. The cut keeps MaxHostTextLength minus three bytes, trims trailing blanks and
// appends "...", so the result never exceeds MaxHostTextLength. For example, a control byte, a
// space, "Hi", two tabs, "there" and a space give "Hi there".
std::string CleanHostText(std::string_view Text)
{
    std::string out;
    out.reserve(std::min(Text.size(), MaxHostTextLength + 1));
    for (const char c : Text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool control = byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0);
        const char shown = control ? ' ' : c;
        if (shown == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(shown);
        if (out.size() > MaxHostTextLength)
            break;
    }
    if (out.size() > MaxHostTextLength) {
        out.resize(MaxHostTextLength - 3);
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        out += "...";
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
