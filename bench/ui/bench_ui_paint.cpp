// SPDX-License-Identifier: GPL-3.0-or-later
// Painting the letter board from the shipped skin: the player's full grid with words circled
// and a tentative letter (target below 0.5 ms), and one Score-page small grid.
#include "game/WordCheck.h"
#include "support/BoardFixture.h"
#include "ui/board/LetterPainting.h"
#include "ui/skin/ScrivSkin.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench_support::FullGrid;
using bench_support::TWordSet;

const TScrivSkin& Skin(qreal ratio)
{
    static TScrivSkin* single = new TScrivSkin; // kept to the end, like the program's skin
    static TScrivSkin* twice = new TScrivSkin;
    TScrivSkin& skin = ratio > 1 ? *twice : *single;
    if (!skin.HasPicture(TSkinPicture::Letters))
        skin.LoadSkin(std::string(SCRIVEL_APP_DIR), ratio);
    return skin;
}

void BM_DrawLetterGrid(benchmark::State& state)
{
    const TScrivSkin& skin = Skin(qreal(state.range(0)));
    TLetterGrid grid = FullGrid();
    grid.SetCell(5, 5, 0);
    const TWordSet words;
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawLetterGrid(skin, grid, 'S', 5, 5, words));
}
BENCHMARK(BM_DrawLetterGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_DrawSmallGrid(benchmark::State& state)
{
    const TScrivSkin& skin = Skin(qreal(state.range(0)));
    const TLetterGrid grid = FullGrid();
    const TWordSet words;
    for (auto _ : state)
        benchmark::DoNotOptimize(DrawSmallGrid(skin, grid, words));
}
BENCHMARK(BM_DrawSmallGrid)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace
