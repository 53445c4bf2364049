// SPDX-License-Identifier: GPL-3.0-or-later
// The window's screenshots for the documentation (tools/screenshots.sh): skipped unless
// SCRIVEL_SCREENSHOT_DIR names the folder to write to. Renders the Intro page, a game in
// progress (circled words, a tentative letter, a flashing prompt) and the Score page.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

#include <memory>

#include "UiTestSupport.h"
#include "game/ScrivBots.h"
#include "room/Halvo7Global.h"

namespace {

void Save(QWidget& window, const QString& folder, const QString& name)
{
    QCoreApplication::processEvents();
    const QPixmap shot = window.grab();
    const QString suffix = shot.devicePixelRatio() > 1.5 ? QStringLiteral("@2x") : QString();
    ASSERT_TRUE(shot.save(folder + QLatin1Char('/') + name + suffix + QStringLiteral(".png")));
}

TEST(Screenshots, introGameAndScorePages)
{
    const QString folder = qEnvironmentVariable("SCRIVEL_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set SCRIVEL_SCREENSHOT_DIR to render the screenshots";
    QDir().mkpath(folder);
    TScriptedDialogs::TLog boxes;
    auto form = std::make_unique<TScrivMainForm>(TestWindowOptions(true, 0, "Robin"),
                                                 std::make_unique<TScriptedDialogs>(boxes));
    form->show();
    TScrivClientObject* c = form->Client();
    ASSERT_TRUE(WaitUntil([&] { return c->Me != nullptr; }));
    Save(*form, folder, QStringLiteral("intro"));

    form->StartNewGame();
    TLetterBoard& board = *form->Board();
    // Plays "CRATE" down column 1 and "CAT.." across row 1 as far as the game lets it, then
    // stops at a prompt with a tentative letter on the grid and the prompt inverted.
    const char plan[] = "CRATESLIPONEARDUSTMOVEHI";
    int placed = 0;
    for (int moves = 0; moves < 40; ++moves) {
        ASSERT_TRUE(WaitUntil([&] {
            return c->ClientDisplayState == stGameOver ||
                   (IsMoveState(c->ClientDisplayState) && !c->ChoiceSent());
        }));
        if (c->ClientDisplayState == stGameOver)
            break;
        if (c->ClientDisplayState == stChooseForbidden) {
            board.DropOnCircle('Q');
        } else {
            char letter =
                c->ClientDisplayState == stPlaceLetter ? c->TentativeLetter : plan[placed % 24];
            if (letter == c->ForbiddenLetter)
                letter = 'E';
            int col = 0, row = 0;
            for (int k = 0; k < 25 && col == 0; ++k) {
                const int cc = k % 5 + 1, rr = k / 5 + 1;
                if (c->Grid.Cell(cc, rr) == 0)
                    col = cc, row = rr;
            }
            board.DropOnGrid(letter, TLetterBoard::CellPoint(col, row));
            ++placed;
            if (placed == 12) {
                board.Prompt()->FlashTick(); // the inverted phase
                board.setFocus();
                Save(*form, folder, QStringLiteral("game"));
            }
        }
        board.PressDone();
    }
    ASSERT_TRUE(WaitUntil([&] { return form->CurrentPageName() == QStringLiteral("Score"); }));
    Save(*form, folder, QStringLiteral("score"));
    form.reset();
    ReleaseBotPool();
    ReleaseRoomHosts();
}

} // namespace
