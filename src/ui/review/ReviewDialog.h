// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TReviewDialog: the review of a finished game. A turn slider (and the Left/Right keys) steps
// from the Forbidden Letter (step 0) through every call to the Free Letters; above it the
// step's text ("Turn 3 of 24: NAME gives the letter: E"), and for every seat its name, its
// grid as it was after that step with the words scored so far circled, those words, and the
// final score. A seat the review cannot step (another player's grid on a client) shows its
// final grid, marked "(final grid)".
//
// Given the game's record (the host has it), a "Save Record..." button writes it to a file of
// the user's choice (the format scrivel --review opens).
// Not owned: the skin and the word check must outlive the dialog.
#include <QDialog>

#include <vector>

#include "game/GameRecord.h"
#include "game/GameReview.h"

class IWordCheck;
class QLabel;
class QPushButton;
class QSlider;
class TScrivSkin;

class TReviewDialog : public QDialog {
    Q_OBJECT
public:
    TReviewDialog(TGameReview Source, const TScrivSkin& Skin, const IWordCheck& Words,
                  QWidget* Parent = nullptr);

    // Offers "Save Record..." for Record.
    void SetRecord(const TGameRecord& Record);

    int CurrentStep() const;
    void SetStep(int Step);
    QSlider* Slider() const { return slider_; }
    QLabel* StepLabel() const { return stepLabel_; }
    QLabel* GridLabel(int Seat) const { return seats_.at(static_cast<size_t>(Seat)).Grid; }
    QLabel* WordsLabel(int Seat) const { return seats_.at(static_cast<size_t>(Seat)).Words; }
    const TGameReview& Review() const { return review_; }

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    struct TSeatView {
        QLabel* Name = nullptr;
        QLabel* Grid = nullptr;
        QLabel* Words = nullptr;
    };
    void ShowStep();
    void SaveRecord();

    TGameReview review_;
    const TScrivSkin& skin_;
    const IWordCheck& words_;
    QLabel* stepLabel_ = nullptr;
    QSlider* slider_ = nullptr;
    std::vector<TSeatView> seats_;
    TGameRecord record_;
    QPushButton* save_ = nullptr;
};
