// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBackgroundWordCheck: the window's word check. The dictionaries (about 251,000 words) are
// read on a worker thread, so the window shows at once: Start begins the load (the window
// calls it just after its first frame), and the first question waits for the load to finish,
// starting it first if nobody did. After the load the dictionary is only read, so questions
// from the main thread need no lock.
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "game/WordCheck.h"

class TBackgroundWordCheck : public IWordCheck {
public:
    explicit TBackgroundWordCheck(std::string Folder);
    ~TBackgroundWordCheck() override; // waits for a running load to end

    // Starts loading the dictionaries of the folder; later calls do nothing.
    void Start() const;
    bool IsValidWord(std::string_view Word) const override;
    // Waits for the load; true when at least one word was loaded.
    bool WaitUntilLoaded() const;

private:
    const TDictionaryWordCheck& Loaded() const;

    std::string folder_;
    mutable std::shared_future<std::shared_ptr<const TDictionaryWordCheck>> loaded_;
};
