// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScorePage: the Score page — six slots, one per seat, each with the player's name (bold for
// a winner), a small picture of his final grid with its words circled by this client's own
// word check, and a drop-down list headed by the points line with the scored words and the
// duplicates. Empty seats are never shown. The host also sees a start button here.
#include <QStringList>
#include <QWidget>

#include <array>
#include <vector>

#include "game/GameTokens.h"
#include "game/ScrivView.h"

class IWordCheck;
class QComboBox;
class QLabel;
class TImageButton;
class TScrivSkin;

class TScorePage : public QWidget, public IScrivScoreView {
    Q_OBJECT
public:
    static constexpr int SlotCount = 6;

    TScorePage(const TScrivSkin& Skin, const IWordCheck& Words, QWidget* Parent = nullptr);

    void ApplySkin();
    void HideScoreSlots() override;
    // Fills slots 1..6 in record order; "<none>" records leave their slot hidden.
    void ShowScores(const std::vector<TResultRecord>& Records) override;

    TImageButton* StartButton() const { return start_; }
    QLabel* NameLabel(int Slot) const { return slots_[static_cast<size_t>(Slot)].Name; }
    QLabel* GridImage(int Slot) const { return slots_[static_cast<size_t>(Slot)].Grid; }
    QComboBox* ScoreList(int Slot) const { return slots_[static_cast<size_t>(Slot)].Scores; }
    bool IsSlotShown(int Slot) const;

    // The lines of a record's score list: "%3d points", then "-----" and "%3d - %s" per word,
    // then "-----" and " -3 - %s" per duplicate.
    static QStringList ScoreLines(const TResultRecord& Record);

private:
    struct TSlot {
        QLabel* Name = nullptr;
        QLabel* Grid = nullptr;
        QComboBox* Scores = nullptr;
    };

    const TScrivSkin& skin_;
    const IWordCheck& words_;
    std::array<TSlot, SlotCount> slots_{};
    TImageButton* start_;
};
