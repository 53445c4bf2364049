// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/BackgroundWordCheck.h"

#include <utility>

TBackgroundWordCheck::TBackgroundWordCheck(std::string Folder) : folder_(std::move(Folder)) {}

TBackgroundWordCheck::~TBackgroundWordCheck()
{
    // Waits so the worker thread has ended before the object is destroyed.
    if (loaded_.valid())
        loaded_.wait();
}

void TBackgroundWordCheck::Start() const
{
    if (loaded_.valid())
        return;
    // The worker gets its own copy of the folder name; share() lets every later call read the same
    // result.
    loaded_ = std::async(std::launch::async, [folder = folder_] {
                  return std::shared_ptr<const TDictionaryWordCheck>(
                      std::make_shared<TDictionaryWordCheck>(folder));
              }).share();
}

const TDictionaryWordCheck& TBackgroundWordCheck::Loaded() const
{
    Start();
    // get blocks until the load has finished; after that it returns the same dictionary at once.
    return *loaded_.get();
}

bool TBackgroundWordCheck::IsValidWord(std::string_view Word) const
{
    return Loaded().IsValidWord(Word);
}

bool TBackgroundWordCheck::WaitUntilLoaded() const
{
    return Loaded().WordCount() > 0;
}
