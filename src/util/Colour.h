// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A 32-bit colour: red in the lowest byte, green in the second, blue in the third
// (255 is red, 16711680 is blue). A top byte of 0x80 names a system colour by the index in
// the low byte.
#include <cstdint>

using TColour = uint32_t;

constexpr TColour clSystemColourFlag = 0x80000000u;
constexpr TColour clWindowText = 0x80000008u; // the system's window-text colour
