// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A word check over a fixed word list, for tests; remembers every text it was asked about.
#include "game/WordCheck.h"

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

class TFakeWordCheck : public IWordCheck {
public:
    TFakeWordCheck(std::initializer_list<const char*> words) : words_(words.begin(), words.end()) {}

    bool IsValidWord(std::string_view word) const override
    {
        Asked.emplace_back(word);
        return words_.contains(std::string(word));
    }

    mutable std::vector<std::string> Asked;

private:
    std::set<std::string> words_;
};
