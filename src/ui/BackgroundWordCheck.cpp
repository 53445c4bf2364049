/*
 * Builds the dictionary on a std::async thread behind a shared future; each question blocks on
 * get() until that build is done, and the destructor waits for it too.
 */
#include "ui/BackgroundWordCheck.h"

TBackgroundWordCheck::TBackgroundWordCheck(const std::string& folder)
{
    loaded_ = std::async(std::launch::async, [folder] {
                  return std::shared_ptr<const TDictionaryWordCheck>(
                      std::make_shared<TDictionaryWordCheck>(folder));
              }).share();
}

TBackgroundWordCheck::~TBackgroundWordCheck()
{
    if (loaded_.valid())
        loaded_.wait();
}

bool TBackgroundWordCheck::IsValidWord(std::string_view word) const
{
    // get() blocks until the load ends and rethrows any exception the load threw.
    return loaded_.get()->IsValidWord(word);
}

bool TBackgroundWordCheck::WaitUntilLoaded() const
{
    return loaded_.get()->WordCount() > 0;
}
