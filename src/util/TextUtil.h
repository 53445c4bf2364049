// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text helpers shared by every layer. Texts are 8-bit single-byte strings (Latin-1 at the
// window's edge); nothing here assumes UTF-8.
#include <string>
#include <string_view>

// Case-insensitive, locale-aware order of names (rosters, turn order, logged-in list):
// below zero, zero or above zero. Texts equal but for letter case compare 0.
int CompareNames(std::string_view A, std::string_view B);
// True when the two texts are equal without regard to letter case (Latin-1 letters).
bool SameText(std::string_view A, std::string_view B);
// Removes leading and trailing blanks and control characters (every byte <= 0x20).
std::string TrimBlanksAndControls(std::string_view Text);
// Only the letters A-Z / a-z change.
std::string UpperCaseAscii(std::string_view Text);
std::string LowerCaseAscii(std::string_view Text);
// The value 0-15 of one hexadecimal digit (0-9, A-F, a-f), or -1 for any other byte.
int HexDigit(char C);
