// SPDX-License-Identifier: GPL-3.0-or-later
// The letter board and the Score page without a network: a client object fed by hand, the
// board's drop handlers, clicks and keys, and the score lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

#include "game/FakeWordCheck.h"
#include "game/GameTokens.h"
#include "support/RecordingClient.h"
#include "ui/UiTestSupport.h"
#include "ui/board/BoardImage.h"
#include "ui/board/ScorePage.h"
#include "ui/skin/ScrivSkin.h"

namespace {

// Separates the fields of a game-data message, as in the token followed by Sep and the letter.
const std::string Sep(1, '\x01');

// The board as the window uses it: the client's view calls reach the board.
class TBoardView : public IScrivView {
public:
    // Must be set before the client makes any view call; the fixture constructor sets it first.
    TLetterBoard* board = nullptr;
    void SetDoneVisible(bool v) override { board->SetDoneVisible(v); }
    void DrawLetterGrid() override { board->DrawLetterGrid(); }
    void ShowForbiddenLetter() override { board->ShowForbiddenLetter(); }
};

class LetterBoardTest : public ::testing::Test {
protected:
    // Members are built in declaration order (words, view, board, client), so the board gets a
    // word list that already exists and the client gets the view's address. The board is wired to
    // the client before the game starts.
    LetterBoardTest() : words{"cat", "cats"}, board(Skin(), words), client("Ann", &view)
    {
        view.board = &board;
        board.SetClient(&client);
        board.ApplySkin();
        client.GameStarted();
    }
    static TScrivSkin& Skin()
    {
        // Built-in skin 1 is loaded into the shared instance each time, so every test starts from
        // the same skin.
        TScrivSkin::Instance().LoadBuiltInSkin(1);
        return TScrivSkin::Instance();
    }
    void Prompt(const std::string& text)
    {
        // The message goes in first and the letter buttons are enabled afterwards, as the window
        // does when a prompt arrives.
        client.GameDataReceived(text);
        board.EnableLetterButtons(true);
    }
    void Key(int key, const QString& text = {})
    {
        // Only a key press is sent, straight to the board, with no release.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&board, &press);
    }

    TFakeWordCheck words;
    TBoardView view;
    TLetterBoard board;
    TRecordingClient client;
};

TEST_F(LetterBoardTest, hitTestTakesPixelZeroAsTheFirstCellAndRefusesTheSixth)
{
    Prompt("QCPL");
    struct TCase {
        QPoint point;
        bool allowed;
        QPoint cell;
    };
    // Boundaries: pixel 41 is still in cell 1, pixel 42 starts cell 2, and 205 is the last pixel
    // accepted. 206 in either coordinate is outside the grid.
    const TCase cases[] = {
        {{0, 0}, true, {1, 1}},     {{41, 41}, true, {1, 1}}, {{42, 1}, true, {2, 1}},
        {{205, 205}, true, {5, 5}}, {{206, 100}, false, {}},  {{100, 206}, false, {}},
        {{300, 300}, false, {}},
    };
    for (const TCase& k : cases) {
        EXPECT_EQ(board.CanDropOnGrid('E', k.point), k.allowed)
            << k.point.x() << "," << k.point.y();
        // Refused points are dropped too. Only the allowed ones are checked against the tentative
        // cell.
        board.DropOnGrid('E', k.point);
        if (k.allowed) {
            EXPECT_EQ(QPoint(client.TentativeColumn, client.TentativeRow), k.cell);
        }
    }
    // An occupied cell and a state without placing refuse the drop.
    client.Grid.SetCell(3, 3, 'X');
    EXPECT_FALSE(board.CanDropOnGrid('E', TLetterBoard::CellPoint(3, 3)));
    // After this message, with another player named in it, the local player has nothing to place,
    // so both the grid and the circle refuse drops.
    client.GameDataReceived("QWPL" + Sep + "Bob");
    EXPECT_FALSE(board.CanDropOnGrid('E', TLetterBoard::CellPoint(1, 1)));
    EXPECT_FALSE(board.CanDropOnCircle('E'));
}

TEST_F(LetterBoardTest, dropsAreTentativeUntilDoneAndMoveAgain)
{
    Prompt("QCXL");
    EXPECT_FALSE(board.CanDropOnGrid('E', {1, 1})) << "the Forbidden Letter goes in the circle";
    board.DropOnCircle('Q');
    EXPECT_TRUE(board.IsDoneVisible());
    board.PressDone();
    // The sent message is the prompt token, Sep, and then the chosen letter.
    EXPECT_EQ(client.sent.back(), "QCXL" + Sep + "Q");
    EXPECT_FALSE(board.IsDoneVisible());

    client.GameDataReceived("QSXL" + Sep + "Q");
    board.ShowForbiddenLetter();
    Prompt("QCPL");
    EXPECT_FALSE(board.LetterButton('Q')->isEnabled()) << "the Forbidden Letter stays disabled";
    board.DropOnGrid('C', TLetterBoard::CellPoint(1, 1));
    // A second drop moves the tentative letter; it does not add another one.
    board.DropOnGrid('C', TLetterBoard::CellPoint(2, 4)); // moved to another empty cell
    EXPECT_TRUE(board.IsDoneVisible());
    // Part index = (row - 1) * 5 + (column - 1), so row 4, column 2 is 15 + 1 = 16, and index 0 is
    // row 1, column 1.
    EXPECT_EQ(board.Grid()->PartName(15 + 1), QStringLiteral("Row 4, column 2, letter C"));
    EXPECT_EQ(board.Grid()->PartName(0), QStringLiteral("Row 1, column 1, empty"));
    board.PressDone();
    // The column comes before the row: column 2, then row 4.
    EXPECT_EQ(client.sent.back(), "QCPL" + Sep + "C" + Sep + "2" + Sep + "4");
    // After Done the sent choice stays put until the host answers: no drop, no take-back.
    EXPECT_FALSE(board.CanDropOnGrid('C', TLetterBoard::CellPoint(5, 5)));
    board.DropOnGrid('C', TLetterBoard::CellPoint(5, 5));
    Key(Qt::Key_Escape);
    EXPECT_EQ(QPoint(client.TentativeColumn, client.TentativeRow), QPoint(2, 4));
    EXPECT_EQ(client.TentativeLetter, 'C');
    EXPECT_FALSE(board.IsDoneVisible());
    board.PressDone();
    // Still only two messages have been sent: the second Done sent nothing.
    EXPECT_EQ(client.sent.size(), 2u);
}

TEST_F(LetterBoardTest, clickAndKeyboardPlayMakeTheSameDrops)
{
    Prompt("QCPL");
    // Click play: a letter, then a cell.
    board.PickLetter('T');
    EXPECT_TRUE(board.LetterButton('T')->IsHighlighted());
    // The click places the picked letter and clears the pick.
    board.Grid()->Pressed(TLetterBoard::CellPoint(2, 2));
    EXPECT_EQ(client.TentativeLetter, 'T');
    EXPECT_EQ(QPoint(client.TentativeColumn, client.TentativeRow), QPoint(2, 2));
    EXPECT_EQ(board.PickedLetter(), 0);

    // Escape takes it back; keys place it again at the cursor.
    Key(Qt::Key_Escape);
    EXPECT_EQ(client.TentativeLetter, 0);
    EXPECT_FALSE(board.IsDoneVisible());
    struct TStep {
        int key;
        QString text;
        int col, row; // the cursor after the key
    };
    // Typing "s" picks S without moving the cursor, which is left at the clicked cell (2,2). At
    // column 1, Left stays put; the cursor does not wrap.
    const TStep steps[] = {
        {Qt::Key_S, QStringLiteral("s"), 2, 2},
        {Qt::Key_Left, {}, 1, 2},
        {Qt::Key_Left, {}, 1, 2},
        {Qt::Key_Down, {}, 1, 3},
        {Qt::Key_Up, {}, 1, 2},
        {Qt::Key_Right, {}, 2, 2},
        {Qt::Key_Down, {}, 2, 3},
    };
    for (const TStep& s : steps) {
        Key(s.key, s.text);
        EXPECT_EQ(QPoint(board.CursorColumn(), board.CursorRow()), QPoint(s.col, s.row));
    }
    EXPECT_EQ(board.PickedLetter(), 'S');
    // Space places the picked letter at the cursor, and Return sends it just as Done does.
    Key(Qt::Key_Space);
    EXPECT_EQ(client.TentativeLetter, 'S');
    EXPECT_EQ(QPoint(client.TentativeColumn, client.TentativeRow), QPoint(2, 3));
    Key(Qt::Key_Return);
    EXPECT_EQ(client.sent.back(), "QCPL" + Sep + "S" + Sep + "2" + Sep + "3");

    // Placing a given letter: only that letter can be picked; Space needs no pick.
    client.GameDataReceived("QAPL" + Sep + "S" + Sep + "2" + Sep + "3");
    client.GameDataReceived("QPPL" + Sep + "R");
    // From here on only R is enabled.
    board.EnableOnlyLetter('R');
    Key(Qt::Key_E, QStringLiteral("e"));
    EXPECT_EQ(board.PickedLetter(), 0) << "a disabled letter cannot be picked";
    Key(Qt::Key_Space);
    // Space with nothing picked uses the given letter, but the cursor cell already holds a letter.
    EXPECT_FALSE(board.IsDoneVisible()) << "the cursor cell (2,3) is taken; nothing placed";
    Key(Qt::Key_Right);
    Key(Qt::Key_Space);
    EXPECT_TRUE(board.IsDoneVisible());
    EXPECT_EQ(QPoint(client.TentativeColumn, client.TentativeRow), QPoint(3, 3));
    Key(Qt::Key_Enter);
    // For a given letter the message holds only the column and the row.
    EXPECT_EQ(client.sent.back(), "QPPL" + Sep + "3" + Sep + "3");

    // The place-letter tile clicked, then a cell: the given letter goes there.
    client.GameDataReceived("QAPL" + Sep + "R" + Sep + "3" + Sep + "3");
    client.GameDataReceived("QPPL" + Sep + "A");
    board.EnableOnlyLetter('A');
    // Pressing the place tile picks the given letter A.
    board.PlaceTile()->Pressed(QPoint(5, 5));
    EXPECT_EQ(board.PickedLetter(), 'A');
    board.Grid()->Pressed(TLetterBoard::CellPoint(4, 1));
    EXPECT_EQ(QPoint(client.TentativeColumn, client.TentativeRow), QPoint(4, 1));
    EXPECT_EQ(board.PickedLetter(), 0);
    EXPECT_TRUE(board.IsDoneVisible());
}

TEST(PromptPanel, flashInvertsThreeTimesAndRestoresAfterSixTicks)
{
    TPromptPanel prompt;
    prompt.SetColours(Qt::white, Qt::black);
    prompt.StartFlash();
    std::vector<bool> inverted;
    for (int tick = 0; tick < 7; ++tick) {
        prompt.FlashTick();
        inverted.push_back(prompt.IsInverted());
    }
    // Six ticks flip the panel three times and leave it restored. The seventh tick changes
    // nothing, and the flash has ended.
    EXPECT_EQ(inverted, (std::vector<bool>{true, false, true, false, true, false, false}));
    EXPECT_FALSE(prompt.IsFlashing());
    EXPECT_EQ(prompt.palette().color(QPalette::Window), QColor(Qt::white));
    prompt.StartFlash();
    prompt.FlashTick();
    // One tick into the flash, the colours are swapped.
    EXPECT_EQ(prompt.palette().color(QPalette::Window), QColor(Qt::black));
    prompt.StopFlash();
    // Stopping in the middle of a flash restores the original text colour.
    EXPECT_EQ(prompt.palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(PromptPanel, longPromptShrinksToFitAndShortOneKeepsItsSize)
{
    TPromptPanel prompt;
    prompt.resize(512, 31);
    prompt.setText(QStringLiteral("Waiting..."));
    // A short prompt keeps the full 20-pixel size.
    EXPECT_EQ(prompt.FittedFont().pixelSize(), 20);
    // The longest name the room allows, in the longest prompt.
    prompt.setText(QString(32, QLatin1Char('W')) +
                   QStringLiteral(" is choosing the Forbidden Letter..."));
    const QFont fitted = prompt.FittedFont();
    EXPECT_LT(fitted.pixelSize(), 20);
    EXPECT_TRUE(fitted.bold());
    // The fitted font either fits the width or has reached the 10-pixel floor.
    EXPECT_TRUE(fitted.pixelSize() == 10 ||
                QFontMetrics(fitted).horizontalAdvance(prompt.text()) <= prompt.width());
}

TEST(ScoreLines, formatsPointsWordsAndDuplicates)
{
    TResultRecord r;
    r.Score = 7;
    // The score is right-aligned to three characters: "  7", " -3", "114".
    EXPECT_EQ(TScorePage::ScoreLines(r), QStringList{QStringLiteral("  7 points")});
    r.Score = -3;
    r.Duplicates = {"CAT"};
    // Duplicates follow a "-----" separator, and each one is shown as -3.
    EXPECT_EQ(TScorePage::ScoreLines(r),
              (QStringList{QStringLiteral(" -3 points"), QStringLiteral("-----"),
                           QStringLiteral(" -3 - CAT")}));
    r.Score = 114;
    r.Words = {{"CATS", 4}, {"DOG", 3}};
    // Words with their points come first, after their own separator and ahead of the duplicates.
    EXPECT_EQ(TScorePage::ScoreLines(r),
              (QStringList{QStringLiteral("114 points"), QStringLiteral("-----"),
                           QStringLiteral("  4 - CATS"), QStringLiteral("  3 - DOG"),
                           QStringLiteral("-----"), QStringLiteral(" -3 - CAT")}));
}

TEST(ScorePage, showsSeatedPlayersOnlyWithWinnersInBold)
{
    TScrivSkin::Instance().LoadBuiltInSkin(1);
    TFakeWordCheck words{"cat"};
    TScorePage page(TScrivSkin::Instance(), words);
    page.ApplySkin();
    std::vector<TResultRecord> six(6);
    for (int i = 0; i < 6; ++i) {
        six[static_cast<size_t>(i)].Name = "P" + std::to_string(i);
    }
    page.ShowScores(six);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(page.IsSlotShown(i));

    // The next game: two players, an empty seat first in the list (never shown).
    std::vector<TResultRecord> next(6);
    next[0].Name = "<none>";
    next[0].IsEmptySeat = true;
    next[1].Name = "Ann";
    next[1].Won = true;
    next[1].Grid.SetCell(1, 1, 'C');
    next[2].Name = "<b>Bob</b>"; // a name is shown as typed, never as markup
    for (size_t i = 3; i < 6; ++i)
        next[i].IsEmptySeat = true;
    // The slots are hidden before the next scores are shown, so nothing is left over from the
    // six-player game.
    page.HideScoreSlots();
    page.ShowScores(next);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(page.IsSlotShown(i), i == 1 || i == 2) << "slot " << i + 1;
    EXPECT_TRUE(page.NameLabel(1)->font().bold());
    EXPECT_FALSE(page.NameLabel(2)->font().bold());
    // Bob has no words and no duplicates, so only the points line is listed.
    EXPECT_EQ(page.ScoreList(2)->count(), 1);
    EXPECT_EQ(page.NameLabel(2)->textFormat(), Qt::PlainText);
}

} // namespace
