#pragma once
// TBackgroundWordCheck: the window's word check. The dictionaries are read on a worker thread
// that starts with the object, so the window shows at once; the first question waits for the
// load to finish (the load takes about a tenth of a second). After the load the dictionary is
// only read, so questions from the main thread need no lock.
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "game/WordCheck.h"

class TBackgroundWordCheck : public IWordCheck {
public:
    // Starts loading the dictionaries of Folder.
    explicit TBackgroundWordCheck(const std::string& folder);
    ~TBackgroundWordCheck() override; // waits for the load to end

    bool IsValidWord(std::string_view word) const override;
    // Waits for the load; true when at least one word was loaded.
    bool WaitUntilLoaded() const;

private:
    std::shared_future<std::shared_ptr<const TDictionaryWordCheck>> loaded_;
};
