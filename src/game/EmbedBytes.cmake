# SPDX-License-Identifier: GPL-3.0-or-later
# cmake -DINPUT=<file> -DOUTPUT=<source.cpp> -P EmbedBytes.cmake
# Writes a C++ source defining EmbeddedWordListBytes / EmbeddedWordListSize from INPUT.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
# 0x.., bytes, 24 to a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
"// Generated from ScrivDictionary.txt by EmbedBytes.cmake; do not edit.
#include <cstddef>
extern const unsigned char EmbeddedWordListBytes[];
extern const size_t EmbeddedWordListSize;
const unsigned char EmbeddedWordListBytes[] = {
${bytes}0x00};
const size_t EmbeddedWordListSize = ${size};
")
