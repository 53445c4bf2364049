// SPDX-License-Identifier: GPL-3.0-or-later
// Resizing a shown chat view full of long lines, on the offscreen platform: each iteration
// changes the width (so every line would wrap differently) and paints. The cost must not grow
// with the lines held: the same with 100 and with 100,000 lines (target: under 16 ms).
#include <QApplication>
#include <QString>
#include <benchmark/benchmark.h>

#include "ui/social/ColouredLineView.h"

namespace {

void BM_ChatResize(benchmark::State& State)
{
    TColouredLineView view(true);
    view.resize(400, 600);
    view.show();
    // 300 characters (the room's chat bound) of words: each wraps over several rows.
    QString line = QStringLiteral("Somebody: ");
    while (line.size() < 300)
        line += QStringLiteral("word%1 ").arg(line.size());
    line.truncate(300);
    const int lines = static_cast<int>(State.range(0));
    for (int i = 0; i < lines; ++i)
        view.AddLine(line, QColor(Qt::blue));
    QCoreApplication::processEvents();
    int step = 0;
    for (auto _ : State) {
        view.resize(300 + (step++ % 2) * 150, 600);
        QCoreApplication::processEvents(); // paint at the new width
    }
    State.counters["lines"] = view.LineCount();
}
BENCHMARK(BM_ChatResize)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
