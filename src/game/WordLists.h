// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The word list compiled into the program ("ScrivDictionary.txt": upper-case words of 3 to 5
// letters, one per line, CR LF between lines) and the process-wide lists the bot players
// plan with. The word check never uses these lists.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view EmbeddedWordListName = "ScrivDictionary.txt";

// The bytes of the named item compiled into the program, or nullopt when there is no such
// item. The bytes live as long as the process.
std::optional<std::string_view> FindEmbeddedItem(std::string_view Name);

// The four lists built from one word-list item.
struct TWordLists {
    std::vector<std::string> EmbeddedWordList; // every line, in item order
    std::vector<std::string> FiveLetterWords;  // the lines of each length, in item order
    std::vector<std::string> FourLetterWords;
    std::vector<std::string> ThreeLetterWords;
};

// Splits Item into lines (CR LF, LF or CR end a line; no empty line after a final break) and
// sorts them by length; lines of other lengths stay only in EmbeddedWordList. A missing item
// (nullopt) gives four empty lists.
TWordLists BuildWordLists(std::optional<std::string_view> Item);

// Builds the process-wide lists from the embedded item the first time it is called; later
// calls do nothing. Main thread only.
void LoadWordLists();

// The process-wide lists; empty before LoadWordLists and when the item is missing. The
// references stay valid until the process ends.
const std::vector<std::string>& EmbeddedWordList();
const std::vector<std::string>& FiveLetterWords();
const std::vector<std::string>& FourLetterWords();
const std::vector<std::string>& ThreeLetterWords();
