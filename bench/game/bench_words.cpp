// SPDX-License-Identifier: GPL-3.0-or-later
// Word rules: loading the main dictionary, word look-ups, and scoring the six full grids of a
// game's end (grids, duplicates, winners).
#include "game/LetterGrid.h"
#include "game/Scoring.h"
#include "game/WordCheck.h"
#include "game/WordLists.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

const TDictionaryWordCheck& MainDictionary()
{
    static const TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
    return check;
}

void BM_LoadMainDictionary(benchmark::State& state)
{
    for (auto _ : state) {
        TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
        benchmark::DoNotOptimize(check.WordCount());
    }
}
BENCHMARK(BM_LoadMainDictionary)->Unit(benchmark::kMillisecond);

// Alternates words of the embedded list (accepted) with texts the dictionary rejects.
void BM_IsValidWord(benchmark::State& state)
{
    const TDictionaryWordCheck& check = MainDictionary();
    LoadWordLists();
    const std::vector<std::string>& words = EmbeddedWordList();
    const std::array<std::string, 4> misses{"QXZJK", "CRANX", "ZZT", "ABCD"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(check.IsValidWord(words[i % words.size()]));
        benchmark::DoNotOptimize(check.IsValidWord(misses[i % misses.size()]));
        ++i;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_IsValidWord);

// Six full grids whose rows are five-letter words of the embedded list (so every row scores and
// columns need up to three look-ups), scored the way the host does at game over.
void BM_ScoreSixFullGrids(benchmark::State& state)
{
    const TDictionaryWordCheck& check = MainDictionary();
    LoadWordLists();
    const std::vector<std::string>& five = FiveLetterWords();
    std::array<TLetterGrid, SeatCount> grids;
    for (size_t seat = 0; seat < SeatCount; ++seat)
        for (int row = 1; row <= 5; ++row) {
            const std::string& word =
                five[(seat * 5 + static_cast<size_t>(row)) * 97 % five.size()];
            for (int column = 1; column <= 5; ++column)
                grids[seat].SetCell(column, row, word[static_cast<size_t>(column - 1)]);
        }
    for (auto _ : state) {
        std::array<TGridResult, SeatCount> results;
        TSeatResults seats{};
        for (size_t seat = 0; seat < SeatCount; ++seat) {
            ScoreGrid(grids[seat], results[seat], check);
            seats[seat] = &results[seat];
        }
        ScoreDuplicates(seats);
        benchmark::DoNotOptimize(FindWinners(seats));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ScoreSixFullGrids);

} // namespace
