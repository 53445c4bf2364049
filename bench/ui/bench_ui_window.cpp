// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: created and its first frame painted (target below 150 ms from the start of
// the process; the dictionary loads in the background and is not waited for), one frame of a
// drag over the board (target below 4 ms), and the Score page filled for six players.
#include <QApplication>
#include <QDragMoveEvent>
#include <QFile>
#include <QMimeData>
#include <QPixmap>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/ScrivClient.h"
#include "game/WordCheck.h"
#include "support/BoardFixture.h"
#include "ui/ScrivMainForm.h"
#include "ui/board/BoardImage.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/LetterDrag.h"
#include "ui/board/ScorePage.h"
#include "ui/skin/ScrivSkin.h"
#include "util/DataPaths.h"

namespace {

using bench_support::FullGrid;
using bench_support::TWordSet;

TScrivWindowOptions WindowOptions()
{
    SetProgramDataDirectoryOverride(SCRIVEL_APP_DIR);
    TScrivWindowOptions options;
    options.StartSession = false; // the window alone: no server, no connection
    options.DataDirectory = SCRIVEL_APP_DIR;
    return options;
}

// Milliseconds since this process started (Linux: /proc), or -1.
double ProcessAgeMs()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields[19].toDouble(); // field 22 of the whole line
    const double upSeconds = uptime.readAll().split(' ').value(0).toDouble();
    return (upSeconds - startTicks / 100.0) * 1000.0;
}

void BM_WindowCreatedAndFirstFramePainted(benchmark::State& state)
{
    static const double firstFrameAge = [] {
        auto form = std::make_unique<TScrivMainForm>(WindowOptions());
        form->show();
        form->grab();
        return ProcessAgeMs();
    }();
    for (auto _ : state) {
        auto form = std::make_unique<TScrivMainForm>(WindowOptions());
        form->show();
        const QPixmap frame = form->grab(); // paints the whole window once
        benchmark::DoNotOptimize(frame.cacheKey());
        state.PauseTiming(); // closing waits for the background dictionary load
        form.reset();
        state.ResumeTiming();
    }
    state.counters["process_start_to_first_frame_ms"] = firstFrameAge;
}
BENCHMARK(BM_WindowCreatedAndFirstFramePainted)->Unit(benchmark::kMillisecond);

void BM_DragFrameOverBoard(benchmark::State& state)
{
    TWordSet words;
    TScrivSkin& skin = TScrivSkin::Instance();
    skin.LoadSkin(SCRIVEL_APP_DIR);
    TLetterBoard board(skin, words);
    TScrivClientObject client("Bench");
    client.Grid = FullGrid();
    for (int col = 1; col <= 5; ++col)
        client.Grid.SetCell(col, 5, 0);
    client.ClientDisplayState = stChooseLetter;
    client.TentativeLetter = 'S';
    client.TentativeColumn = 1;
    client.TentativeRow = 5;
    board.SetClient(&client);
    board.ApplySkin();
    board.resize(600, 600);
    board.show();
    board.DrawLetterGrid();
    QMimeData* data = LetterMimeData('S');
    int x = 0;
    for (auto _ : state) {
        // The pointer moves over the grid: the target decides, and the grid is painted
        // once (more than a drag frame needs: the grid itself does not change).
        x = (x + 7) % 206;
        QDragMoveEvent move(QPoint(x, 190), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(board.Grid(), &move);
        const QPixmap frame = board.Grid()->grab();
        benchmark::DoNotOptimize(frame.cacheKey());
        benchmark::DoNotOptimize(move.isAccepted());
    }
    delete data;
    board.SetClient(nullptr);
}
BENCHMARK(BM_DragFrameOverBoard)->Unit(benchmark::kMicrosecond);

void BM_ShowScoresSixSlots(benchmark::State& state)
{
    TWordSet words;
    TScrivSkin& skin = TScrivSkin::Instance();
    skin.LoadSkin(SCRIVEL_APP_DIR);
    TScorePage page(skin, words);
    page.ApplySkin();
    std::vector<TResultRecord> records(6);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i].Name = "Player " + std::to_string(i + 1);
        records[i].Score = static_cast<int32_t>(20 - i);
        records[i].Won = i == 0;
        records[i].Grid = FullGrid();
        records[i].Words = {{"CRANE", 10}, {"RATES", 10}, {"CARE", 4}, {"ALE", 3}};
        records[i].Duplicates = {"ALE"};
    }
    for (auto _ : state) {
        page.HideScoreSlots();
        page.ShowScores(records);
        benchmark::DoNotOptimize(page.IsSlotShown(5));
    }
}
BENCHMARK(BM_ShowScoresSixSlots)->Unit(benchmark::kMicrosecond);

} // namespace
