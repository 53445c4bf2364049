// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TWatchingView: the Game page of a watcher. Shows what the host last told watchers about the
// running game (the client's Watched view): a line with the turn ("Hana is choosing a
// letter"), the Forbidden Letter, and the small grid of every seated player with its words
// circled (the Score page's painting). Nothing can be dragged. Choosing a player (clicking his
// grid, or SelectPlayer from the player list) shows his grid large; "All players" goes back.
// The grids are those of the last closed turn: the host never sends an open turn's letter.
#include <QString>
#include <QWidget>

#include <array>

#include "game/ScrivClient.h"

class IWordCheck;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TScrivSkin;

class TWatchingView : public QWidget {
    Q_OBJECT
public:
    static constexpr int SlotCount = 6;

    TWatchingView(const TScrivSkin& Skin, const IWordCheck& Words, QWidget* Parent = nullptr);

    // Shows Game; a player shown large stays so while he is seated, else the view goes back
    // to all grids.
    void ShowWatched(const TWatchedGame& Game);
    // Shows Name's grid large; false (and nothing changes) when he has no seat.
    bool SelectPlayer(const QString& Name);
    // Back to all grids.
    void ShowAllGrids();

    // The turn line for Game: "NAME is choosing the Forbidden Letter", "NAME is choosing a
    // letter", "Everybody places the Free Letter"; empty before the host said anything (and
    // while the host hides the grids until the game ends).
    static QString PromptLine(const TWatchedGame& Game);

    QLabel* PromptLabel() const { return prompt_; }
    QLabel* ForbiddenImage() const { return forbidden_; }
    QToolButton* Slot(int I) const { return slots_[static_cast<size_t>(I)]; }
    bool IsSlotShown(int I) const;
    // The player shown large; empty while all grids are shown.
    QString LargePlayer() const { return large_; }
    QLabel* LargeGrid() const { return largeGrid_; }

private:
    void Redraw();

    const TScrivSkin& skin_;
    const IWordCheck& words_;
    TWatchedGame game_;
    QString large_;
    QLabel* prompt_;
    QLabel* forbidden_;
    QStackedWidget* pages_;
    std::array<QToolButton*, SlotCount> slots_{};
    QLabel* largeName_;
    QLabel* largeGrid_;
    QPushButton* back_;
};
