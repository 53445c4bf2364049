// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLetterBoard: the Game page — the prompt, the 26 letter buttons, the Forbidden Letter
// circle, the player's grid, the place-letter tile and Done. It shows what the client object
// holds and turns the player's drops, clicks and keys into the client's operations.
//
// Play: drag a letter (from its button, the place-letter tile or the tentative letter on the
// grid) to the circle or an empty cell; or click a letter and then the circle or a cell; or,
// with the board focused, type a letter, move the cell cursor with the arrow keys, place with
// Space, send with Enter and take the letter back with Escape. A drop is tentative until Done.
//
// Focus: the board takes keys only while it has the keyboard focus; a click anywhere on the
// board gives it the focus, and the window's F6 switches between the board and the chat
// entry, so typing in the chat is never taken for play.
#include <QWidget>

#include <array>
#include <cstdint>

#include "game/LetterGrid.h"
#include "game/ScrivView.h"

class IWordCheck;
class TBoardImage;
class TImageButton;
class TLetterButton;
class TPromptPanel;
class TScrivClientObject;
class TScrivSkin;
enum class TClientDisplayState : uint8_t; // game/ScrivClient.h

class TLetterBoard : public QWidget, public IScrivBoardView {
    Q_OBJECT
public:
    TLetterBoard(const TScrivSkin& Skin, const IWordCheck& Words, QWidget* Parent = nullptr);

    // The client whose game the board shows and plays; null while there is none.
    void SetClient(TScrivClientObject* Client);

    // Positions and pictures from the skin; rebuilds the letter faces and clears the grid.
    void ApplySkin();

    TPromptPanel* Prompt() const { return prompt_; }
    TLetterButton* LetterButton(char Letter) const;
    TImageButton* DoneButton() const { return done_; }
    TBoardImage* Circle() const { return circle_; }
    TBoardImage* Grid() const { return grid_; }
    TBoardImage* PlaceTile() const { return place_; }

    // --- shown as the game moves on (the board's part of the game's view, and the game
    // flow's calls) ---
    void BuildLetterButtons();
    void EnableLetterButtons(bool Enabled); // the Forbidden Letter's button stays disabled
    void EnableOnlyLetter(char Letter);     // all others disabled
    void MarkForbiddenButton(char Letter);  // disabled, marker over its face
    void ShowForbiddenLetter() override;
    void ShowPlainCircle();
    void ShowPlaceLetter(char Letter); // 0 hides the tile
    void ClearLetterGrid() override;
    void DrawLetterGrid() override;
    void ShowLookedAtGrid(const std::string& Name, char Forbidden,
                          const TLetterGrid& LookedAt) override;
    void SetDoneVisible(bool Visible) override;
    bool IsDoneVisible() const;
    // Forgets a letter picked by click or key (a new prompt).
    void ClearPick();

    // --- the player's moves (the drag-and-drop handlers; also called by clicks and keys) ---
    bool CanDropOnCircle(char Letter) const;
    void DropOnCircle(char Letter);
    // Point in the grid picture's pixels.
    bool CanDropOnGrid(char Letter, QPoint Point) const;
    void DropOnGrid(char Letter, QPoint Point);
    void PressDone();
    // Click play: pick a letter (its button must be enabled); 0 when none is picked.
    void PickLetter(char Letter);
    char PickedLetter() const { return picked_; }
    // The keyboard's cell cursor (1..5 each).
    int CursorColumn() const { return cursorCol_; }
    int CursorRow() const { return cursorRow_; }

    // The grid cell under a grid-picture point, 1-based, possibly outside 1..5.
    static QPoint CellAt(QPoint Point);
    // A point inside cell (col, row) of the grid picture.
    static QPoint CellPoint(int Col, int Row);

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    void GridPressed(QPoint Point);
    void CirclePressed();
    void PlaceTilePressed();
    void LetterClicked(char Letter);
    void StartDrag(char Letter);
    void UpdateCursor();
    void UpdateCellNames(const TLetterGrid& Shown);
    void Place(QRect DesignBounds, QWidget* Widget, QPoint SkinPos, QSize PictureSize);
    TClientDisplayState State() const;

    const TScrivSkin& skin_;
    const IWordCheck& words_;
    TScrivClientObject* client_ = nullptr;
    TPromptPanel* prompt_;
    std::array<TLetterButton*, 26> letters_{};
    TBoardImage* circle_;
    TBoardImage* grid_;
    TBoardImage* place_;
    TImageButton* done_;
    char picked_ = 0;
    int cursorCol_ = 3;
    int cursorRow_ = 3;
};
