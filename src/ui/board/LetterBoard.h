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
    TLetterBoard(const TScrivSkin& skin, const IWordCheck& words, QWidget* parent = nullptr);

    // The client whose game the board shows and plays; null while there is none.
    void SetClient(TScrivClientObject* client);

    // Positions and pictures from the skin; rebuilds the letter faces and clears the grid.
    void ApplySkin();

    TPromptPanel* Prompt() const { return prompt_; }
    TLetterButton* LetterButton(char letter) const;
    TImageButton* DoneButton() const { return done_; }
    TBoardImage* Circle() const { return circle_; }
    TBoardImage* Grid() const { return grid_; }
    TBoardImage* PlaceTile() const { return place_; }

    // --- shown as the game moves on (the board's part of the game's view, and the game
    // flow's calls) ---
    void BuildLetterButtons();
    void EnableLetterButtons(bool on);     // the Forbidden Letter's button stays disabled
    void EnableOnlyLetter(char letter);    // all others disabled
    void MarkForbiddenButton(char letter); // disabled, marker over its face
    void ShowForbiddenLetter() override;
    void ShowPlainCircle();
    void ShowPlaceLetter(char letter); // 0 hides the tile
    void ClearLetterGrid() override;
    void DrawLetterGrid() override;
    void ShowLookedAtGrid(const std::string& name, char forbidden,
                          const TLetterGrid& grid) override;
    void SetDoneVisible(bool visible) override;
    bool IsDoneVisible() const;
    // Forgets a letter picked by click or key (a new prompt).
    void ClearPick();

    // --- the player's moves (the drag-and-drop handlers; also called by clicks and keys) ---
    bool CanDropOnCircle(char letter) const;
    void DropOnCircle(char letter);
    // Point in the grid picture's pixels.
    bool CanDropOnGrid(char letter, QPoint point) const;
    void DropOnGrid(char letter, QPoint point);
    void PressDone();
    // Click play: pick a letter (its button must be enabled); 0 when none is picked.
    void PickLetter(char letter);
    char PickedLetter() const { return picked_; }
    // The keyboard's cell cursor (1..5 each).
    int CursorColumn() const { return cursorCol_; }
    int CursorRow() const { return cursorRow_; }

    // The grid cell under a grid-picture point, 1-based, possibly outside 1..5.
    static QPoint CellAt(QPoint point);
    // A point inside cell (col, row) of the grid picture.
    static QPoint CellPoint(int col, int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void GridPressed(QPoint point);
    void CirclePressed();
    void PlaceTilePressed();
    void LetterClicked(char letter);
    void StartDrag(char letter);
    void UpdateCursor();
    void UpdateCellNames(const TLetterGrid& shown);
    void Place(QRect designBounds, QWidget* widget, QPoint skinPos, QSize pictureSize);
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
