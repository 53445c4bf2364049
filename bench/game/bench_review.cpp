// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the review of a 6-seat game: reading the record file's text and building every
// seat's grid and words after every turn with the main dictionary.
#include <benchmark/benchmark.h>

#include "game/BotMatch.h"
#include "game/GameRecordFile.h"
#include "game/GameReview.h"
#include "game/WordCheck.h"
#include "game/WordIndex.h"
#include "game/WordLists.h"
#include "util/Random.h"

namespace {

void BM_OpenReviewSixSeats(benchmark::State& state)
{
    LoadWordLists();
    const TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
    SeedRandom(6);
    using L = TBotLevel;
    const TGameRecord game =
        PlayBotMatch({L::Easy, L::Medium, L::Easy, L::Medium, L::Easy, L::Medium},
                     {&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()},
                     TWordIndex::Shared(), check)
            .Record;
    const std::string text = WriteGameRecord(game);
    for (auto _ : state) {
        TGameRecord record;
        if (!ReadGameRecord(text, record).empty())
            state.SkipWithError("record refused");
        const TGameReview review = TGameReview::FromRecord(record, check);
        benchmark::DoNotOptimize(review.Words(5, 25).size());
    }
}
BENCHMARK(BM_OpenReviewSixSeats)->Unit(benchmark::kMillisecond);

} // namespace
