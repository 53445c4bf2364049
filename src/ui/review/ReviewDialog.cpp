// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/review/ReviewDialog.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "game/GameRecordFile.h"
#include "ui/board/LetterPainting.h"

namespace {

// Names are byte strings shown as Latin-1, so each byte becomes one character.
QString Latin1(const std::string& Text)
{
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

} // namespace

TReviewDialog::TReviewDialog(TGameReview Source, const TScrivSkin& Skin, const IWordCheck& Words,
                             QWidget* Parent)
    : QDialog(Parent), review_(std::move(Source)), skin_(Skin), words_(Words)
{
    setWindowTitle(QStringLiteral("Review"));
    setObjectName(QStringLiteral("ReviewDialog"));
    auto* column = new QVBoxLayout(this);
    stepLabel_ = new QLabel(this);
    stepLabel_->setObjectName(QStringLiteral("ReviewStep"));
    column->addWidget(stepLabel_);

    auto* grid = new QGridLayout;
    // Views are pushed in seat order, so seats_[s] is seat s of review_ for ShowStep and the label
    // accessors.
    for (int s = 0; s < review_.SeatCount(); ++s) {
        const TGameReview::TSeat& seat = review_.Seat(s);
        TSeatView view;
        QString title = Latin1(seat.Name) + QStringLiteral(" - ") +
                        QString::number(seat.FinalScore) + QStringLiteral(" points");
        if (!seat.StepByStep)
            title += QStringLiteral(" (final grid)");
        view.Name = new QLabel(title, this);
        view.Grid = new QLabel(this);
        view.Grid->setAccessibleName(QStringLiteral("Grid of ") + Latin1(seat.Name));
        view.Words = new QLabel(this);
        view.Words->setWordWrap(true);
        // Three seats go side by side, and each seat takes three grid rows: name, grid, then
        // words. Seat 4 gets row (4 / 3) * 3 = 3 and column 4 % 3 = 1, so its labels sit in rows 3
        // to 5 of column 1.
        const int row = (s / 3) * 3;
        grid->addWidget(view.Name, row, s % 3);
        grid->addWidget(view.Grid, row + 1, s % 3);
        grid->addWidget(view.Words, row + 2, s % 3);
        seats_.push_back(view);
    }
    column->addLayout(grid);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("ReviewSlider"));
    slider_->setAccessibleName(QStringLiteral("Turn"));
    // Steps run from 0 to StepCount inclusive, and the slider starts on the last one, so the
    // dialog opens on the final position.
    slider_->setRange(0, review_.StepCount());
    slider_->setPageStep(1);
    slider_->setValue(review_.StepCount());
    slider_->setTickPosition(QSlider::TicksBelow);
    column->addWidget(slider_);
    // Any change of value redraws the labels, whether it comes from dragging, the keys or SetStep.
    // Setting the value it already has emits nothing.
    connect(slider_, &QSlider::valueChanged, this, [this] { ShowStep(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    save_ = buttons->addButton(QStringLiteral("Save Record..."), QDialogButtonBox::ActionRole);
    save_->setObjectName(QStringLiteral("SaveRecordButton"));
    // The button stays hidden until SetRecord supplies a record, because record_ starts
    // default-constructed.
    save_->hide();
    connect(save_, &QPushButton::clicked, this, &TReviewDialog::SaveRecord);
    column->addWidget(buttons);
    // The connection above was made after setValue, so this call is needed to fill the labels for
    // the first step shown.
    ShowStep();
    slider_->setFocus();
}

void TReviewDialog::SetRecord(const TGameRecord& Record)
{
    record_ = Record;
    // The record is copied here, so SaveRecord writes this record even if the caller's copy
    // changes later.
    save_->show();
}

void TReviewDialog::SaveRecord()
{
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save Record"), QStringLiteral("scrivel-game.txt"),
        QStringLiteral("Game records (*.txt);;All files (*)"));
    // An empty path means the user cancelled the file dialog.
    if (path.isEmpty())
        return;
    // An empty message means the save succeeded; anything else is shown to the user as the reason
    // it failed.
    const std::string error = SaveGameRecordFile(path.toLocal8Bit().toStdString(), record_);
    if (!error.empty())
        QMessageBox::warning(this, QStringLiteral("Save Record"),
                             QString::fromLocal8Bit(error.c_str()));
}

int TReviewDialog::CurrentStep() const
{
    return slider_->value();
}

void TReviewDialog::SetStep(int Step)
{
    slider_->setValue(Step); // clamped to the range by the slider
}

void TReviewDialog::keyPressEvent(QKeyEvent* Event)
{
    // Left and Right move one step and are consumed here. At step 0 or at the last step the slider
    // clamps, so nothing changes. Other keys, such as Escape, go on to QDialog.
    if (Event->key() == Qt::Key_Left) {
        SetStep(CurrentStep() - 1);
        return;
    }
    if (Event->key() == Qt::Key_Right) {
        SetStep(CurrentStep() + 1);
        return;
    }
    QDialog::keyPressEvent(Event);
}

void TReviewDialog::ShowStep()
{
    const int step = CurrentStep();
    QString text = Latin1(review_.StepText(step));
    // Step 0 is the Forbidden Letter's own step, so the note appears only from step 1 on, and only
    // when the review holds a non-zero letter.
    if (step > 0 && review_.ForbiddenLetter() != 0)
        text += QStringLiteral("   (Forbidden Letter: ") +
                QChar::fromLatin1(review_.ForbiddenLetter()) + QLatin1Char(')');
    stepLabel_->setText(text);
    for (int s = 0; s < review_.SeatCount(); ++s) {
        const TSeatView& view = seats_[static_cast<size_t>(s)];
        // Each seat's small grid is drawn afresh from the review's grid at this step, with the
        // word check passed to the drawing.
        view.Grid->setPixmap(
            QPixmap::fromImage(DrawSmallGrid(skin_, review_.Grid(s, step), words_)));
        QStringList words;
        for (const std::string& w : review_.Words(s, step))
            words << Latin1(w);
        // A dash is shown in place of an empty word list, so the label is never blank.
        view.Words->setText(words.isEmpty() ? QStringLiteral("-")
                                            : words.join(QStringLiteral(", ")));
    }
}
