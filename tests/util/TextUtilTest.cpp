// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <string_view>

// Checks all 256 byte values. The expected digit is the byte's position in the upper- or
// lower-case digit string, else -1.
TEST(TextUtil, HexDigitReadsOnlyTheSixteenDigitsInEitherCase)
{
    constexpr std::string_view upper = "0123456789ABCDEF";
    constexpr std::string_view lower = "0123456789abcdef";
    for (int byte = 0; byte < 256; ++byte) {
        // Where char is signed, bytes 128..255 become negative chars, so this also covers negative
        // input.
        const char c = static_cast<char>(byte);
        SCOPED_TRACE(byte);
        const size_t u = upper.find(c);
        const size_t l = lower.find(c);
        const int expected = u != std::string_view::npos   ? static_cast<int>(u)
                             : l != std::string_view::npos ? static_cast<int>(l)
                                                           : -1;
        EXPECT_EQ(HexDigit(c), expected);
    }
}
