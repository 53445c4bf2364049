// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game record's file form: a short text, one fact per line (LF or CR LF), written by the
// host at game over and opened by the review. Grammar (<n> decimal, <L> a letter "A".."Z",
// <c>,<r> a cell 1..5,1..5):
//
//   Scrivel game record 1
//   seats <n>                       1..6
//   seat <i> <name>                 i = 1..n in order; the name is the rest of the line,
//                                   1..32 printable bytes
//   forbidden <i> <L>               the seat that named the Forbidden Letter, and the letter
//   turn <t> <i> <L> <c>,<r> ...    t = 1..24 in order: the seat that gave <L>, then one cell
//                                   per seat in seat order
//   free <L><c>,<r> ...             each seat's Free Letter and its cell, in seat order
//   end
//
// Reading is strict and all or nothing: the file must follow the grammar exactly, no letter may
// be the Forbidden Letter, no seat may fill a cell twice, and any fault refuses the whole file
// with a message naming the line. Files above MaxRecordFileBytes are refused unread.
#include <cstddef>
#include <string>
#include <string_view>

#include "game/GameRecord.h"

inline constexpr size_t MaxRecordFileBytes = 16 * 1024;
inline constexpr size_t MaxRecordNameBytes = 32;

// The file text of Record (which must be complete: 24 turns and the Free Letters).
std::string WriteGameRecord(const TGameRecord& Record);
// Reads Text into Record; returns "" on success, otherwise a one-line message for the user and
// Record is left unchanged.
std::string ReadGameRecord(std::string_view Text, TGameRecord& Record);

// Writes the file (replacing it); returns "" or the message.
std::string SaveGameRecordFile(const std::string& Path, const TGameRecord& Record);
// Reads the file; returns "" or the message (Record unchanged on failure).
std::string LoadGameRecordFile(const std::string& Path, TGameRecord& Record);
