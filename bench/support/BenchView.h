// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The view a benchmark's host or client shows nothing through: only the word check is real (the
// main dictionary of the source tree, SCRIVEL_RESOURCE_DIR).
#include "game/ScrivView.h"
#include "game/WordCheck.h"

class TBenchView : public IScrivView {
public:
    TBenchView() : words(SCRIVEL_RESOURCE_DIR) {}
    IWordCheck* WordCheck() override { return &words; }
    TDictionaryWordCheck words;
};
