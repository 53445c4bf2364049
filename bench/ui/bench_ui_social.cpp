// SPDX-License-Identifier: GPL-3.0-or-later
// The social side's hot paths on the offscreen platform:
// - appending one chat line to a shown view that already holds 10,000 lines, including the
//   repaint the append causes (target: under 1 ms per line);
// - repainting the player list with 255 players, each line looking its roster entry up
//   through the client (target: under 5 ms).
#include <string>

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include "room/Halvo7BaseClient.h"
#include "ui/social/ColouredLineView.h"
#include "ui/social/PlayerListBox.h"

namespace {

void BM_ChatAppendTo10000Lines(benchmark::State& State)
{
    TColouredLineView view(true);
    view.resize(400, 600);
    view.show();
    const QString line =
        QStringLiteral("Somebody: a chat line of ordinary length with a link www.example.org");
    for (int i = 0; i < 10000; ++i)
        view.AddLine(line, QColor(Qt::blue));
    QCoreApplication::processEvents();
    int added = 0;
    for (auto _ : State) {
        view.AddLine(line, QColor(Qt::red));
        QCoreApplication::processEvents(); // paint what the append asked for
        ++added;
        if (view.LineCount() >= TColouredLineView::MaxLines) {
            State.PauseTiming();
            view.Clear();
            for (int i = 0; i < 10000; ++i)
                view.AddLine(line, QColor(Qt::blue));
            State.ResumeTiming();
        }
    }
    State.counters["lines"] = view.LineCount();
    benchmark::DoNotOptimize(added);
}
BENCHMARK(BM_ChatAppendTo10000Lines)->Unit(benchmark::kMicrosecond);

void BM_PlayerListRepaint255(benchmark::State& State)
{
    THalvo7BaseClientObject client("Player000");
    for (int i = 0; i < 255; ++i) {
        auto* player = new THalvo7ClientPlayer;
        player->Name = "Player" + std::to_string(1000 + i).substr(1);
        player->Flags = i % 7 == 0 ? 1 : 0;
        player->Status = i % 3 == 0 ? 1 : 0;
        client.Players.Add(player);
    }
    TPlayerListBox list;
    QPixmap grid(16, 16);
    grid.fill(Qt::gray);
    list.SetIcons(grid, grid, grid);
    list.SetClient(&client);
    list.Rebuild();
    // The size of the list in the window: the panel's 223 design pixels minus its controls.
    list.resize(240, 200);
    list.show();
    QCoreApplication::processEvents();
    for (auto _ : State)
        list.viewport()->repaint();
    State.counters["rows"] = list.count();
}
BENCHMARK(BM_PlayerListRepaint255)->Unit(benchmark::kMillisecond);

} // namespace
