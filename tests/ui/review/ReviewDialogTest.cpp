// SPDX-License-Identifier: GPL-3.0-or-later
// The review dialog steps with its slider and the Left/Right keys and repaints every grid.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <gtest/gtest.h>

#include "game/FakeWordCheck.h"
#include "game/GameRecord.h"
#include "game/GameReview.h"
#include "ui/review/ReviewDialog.h"
#include "ui/skin/ScrivSkin.h"

namespace {

// A 25-turn record for two players with Q forbidden. Turn t places its letter at column t%5+1, row
// t/5+1 and at the cell mirrored through the centre, from 24-t; for example, turn 0 puts C at
// (1,1) and at (5,5), and turn 12 places its X twice at (3,3).
TGameRecord SmallGame()
{
    TGameRecord r;
    r.Players = {"Ann", "::Cogbot:: (hard)"};
    r.ForbiddenLetter = 'Q';
    const std::string letters = "CRANEOXXXXTXXXXSXXXXXXXXY";
    for (int t = 0; t < 25; ++t) {
        TRecordTurn turn;
        // Callers alternate Ann (0) and the bot (1) for 24 turns, and the last turn has no caller,
        // which gives "of 24".
        turn.Caller = t < 24 ? t % 2 : -1;
        const char l = letters[static_cast<size_t>(t)];
        turn.Placements = {{l, t % 5 + 1, t / 5 + 1}, {l, (24 - t) % 5 + 1, (24 - t) / 5 + 1}};
        r.Turns.push_back(turn);
    }
    return r;
}

// sendEvent delivers the key at once, so the dialog's step has changed when Press returns.
void Press(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

TEST(ReviewDialog, stepsWithSliderAndKeys)
{
    TScrivSkin skin;
    skin.LoadBuiltInSkin();
    const TFakeWordCheck words{"CRANE", "COTS"};
    TReviewDialog dialog(TGameReview::FromRecord(SmallGame(), words), skin, words);
    // Step 0 is the forbidden letter and step n shows the grid after turn n-1, so 25 is the end of
    // the game.
    EXPECT_EQ(dialog.CurrentStep(), 25) << "opens on the finished game";
    EXPECT_EQ(dialog.WordsLabel(0)->text(), QStringLiteral("COTS, CRANE"));
    dialog.SetStep(5);
    // Step 5 is the fifth turn, index 4: caller 4%2 is Ann and the letter is letters[4], E.
    EXPECT_TRUE(dialog.StepLabel()->text().startsWith(
        QStringLiteral("Turn 5 of 24: Ann gives the letter: E")));
    // After turns 0 to 4, row 1 reads C R A N E, which the fake word list accepts.
    EXPECT_EQ(dialog.WordsLabel(0)->text(), QStringLiteral("CRANE"));
    const QImage atFive = dialog.GridLabel(0)->pixmap().toImage();
    Press(&dialog, Qt::Key_Left);
    EXPECT_EQ(dialog.CurrentStep(), 4);
    // At step 4 row 1 holds only C R A N, so no word is listed.
    EXPECT_EQ(dialog.WordsLabel(0)->text(), QStringLiteral("-"));
    EXPECT_NE(dialog.GridLabel(0)->pixmap().toImage(), atFive) << "the grid is repainted";
    Press(&dialog, Qt::Key_Right);
    Press(&dialog, Qt::Key_Right);
    EXPECT_EQ(dialog.CurrentStep(), 6);
    dialog.SetStep(0);
    Press(&dialog, Qt::Key_Left);
    EXPECT_EQ(dialog.CurrentStep(), 0) << "no step before the start";
    EXPECT_EQ(dialog.StepLabel()->text(), QStringLiteral("Ann forbids the letter: Q"));
    auto* save = dialog.findChild<QWidget*>(QStringLiteral("SaveRecordButton"));
    ASSERT_NE(save, nullptr);
    // The dialog built from a review alone has no record, and SetRecord is what shows the button.
    EXPECT_TRUE(save->isHidden()) << "nothing to save without a record";
    dialog.SetRecord(SmallGame());
    EXPECT_FALSE(save->isHidden());
}
