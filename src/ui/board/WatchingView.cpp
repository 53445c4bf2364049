// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/WatchingView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/board/LetterPainting.h"
#include "ui/skin/ScrivSkin.h"

namespace {

// The three phase values PromptLine turns into a sentence. Every other phase gives an empty line.
constexpr int PhaseForbidden = 3;
constexpr int PhaseGiveLetter = 6;
constexpr int PhaseFreeLetter = 10;

// Each byte of the name becomes one character, so any byte string converts without failure.
QString Latin1(const std::string& Text)
{
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

} // namespace

TWatchingView::TWatchingView(const TScrivSkin& Skin, const IWordCheck& Words, QWidget* Parent)
    : QWidget(Parent), skin_(Skin), words_(Words)
{
    // A top row holds the prompt, which takes the spare width through stretch 1, and the Forbidden
    // Letter picture. Below it the page stack takes the remaining height.
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    prompt_ = new QLabel(this);
    prompt_->setTextFormat(Qt::PlainText); // names are never markup
    prompt_->setAccessibleName(QStringLiteral("Turn"));
    forbidden_ = new QLabel(this);
    forbidden_->setAccessibleName(QStringLiteral("Forbidden Letter"));
    top->addWidget(prompt_, 1);
    top->addWidget(forbidden_);
    column->addLayout(top);

    // Page 0 holds the six small grids, two rows of three; page 1 holds the single large grid. The
    // setCurrentIndex calls with 0 and 1 depend on this order of addWidget.
    pages_ = new QStackedWidget(this);
    auto* all = new QWidget(pages_);
    auto* grid = new QGridLayout(all);
    for (int i = 0; i < SlotCount; ++i) {
        auto* slot = new QToolButton(all);
        slot->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        slot->setAutoRaise(true);
        slot->setFocusPolicy(Qt::TabFocus);
        grid->addWidget(slot, i / 3, i % 3);
        // The lambda captures the slot index, not a name, so a click looks up whoever sits in that
        // seat now. A click on an index past the seats does nothing.
        connect(slot, &QToolButton::clicked, this, [this, i] {
            const size_t n = static_cast<size_t>(i);
            if (n < game_.Seats.size())
                SelectPlayer(Latin1(game_.Seats[n].Name));
        });
        slots_[static_cast<size_t>(i)] = slot;
    }
    pages_->addWidget(all);

    auto* one = new QWidget(pages_);
    auto* oneColumn = new QVBoxLayout(one);
    largeName_ = new QLabel(one);
    largeName_->setTextFormat(Qt::PlainText);
    largeGrid_ = new QLabel(one);
    largeGrid_->setAccessibleName(QStringLiteral("Grid"));
    back_ = new QPushButton(QStringLiteral("All players"), one);
    connect(back_, &QPushButton::clicked, this, &TWatchingView::ShowAllGrids);
    oneColumn->addWidget(largeName_);
    oneColumn->addWidget(largeGrid_, 1, Qt::AlignLeft | Qt::AlignTop);
    oneColumn->addWidget(back_, 0, Qt::AlignLeft);
    pages_->addWidget(one);
    column->addWidget(pages_, 1);
    Redraw();
}

QString TWatchingView::PromptLine(const TWatchedGame& Game)
{
    const QString name = Latin1(Game.TurnName);
    // Worked case: phase 6 with TurnName "Hana" gives "Hana is choosing a letter". The Free Letter
    // line does not use the name.
    switch (Game.Phase) {
    case PhaseForbidden:
        return QStringLiteral("%1 is choosing the Forbidden Letter").arg(name);
    case PhaseGiveLetter:
        return QStringLiteral("%1 is choosing a letter").arg(name);
    case PhaseFreeLetter:
        return QStringLiteral("Everybody places the Free Letter");
    default:
        return {};
    }
}

void TWatchingView::ShowWatched(const TWatchedGame& Game)
{
    game_ = Game;
    // Seats past six are dropped, so seat index i always matches slot i in Redraw and in the click
    // handler.
    if (game_.Seats.size() > SlotCount)
        game_.Seats.resize(SlotCount);
    // Selecting the stored name again repaints the large grid from the new data. If that player
    // has no seat any more, SelectPlayer returns false and the view falls back to all grids.
    if (!large_.isEmpty() && !SelectPlayer(large_))
        ShowAllGrids();
    Redraw();
}

bool TWatchingView::SelectPlayer(const QString& Name)
{
    for (const TWatchedSeat& seat : game_.Seats) {
        // Names match case-insensitively and the first matching seat wins. large_ keeps the seat's
        // own spelling, not the caller's.
        if (Latin1(seat.Name).compare(Name, Qt::CaseInsensitive) != 0)
            continue;
        large_ = Latin1(seat.Name);
        largeName_->setText(large_);
        largeGrid_->setPixmap(
            QPixmap::fromImage(DrawLetterGrid(skin_, seat.Grid, 0, 0, 0, words_)));
        // The page switches only after the large grid is painted. A failed search leaves the page,
        // large_ and the picture as they were.
        pages_->setCurrentIndex(1);
        return true;
    }
    return false;
}

void TWatchingView::ShowAllGrids()
{
    // Clearing large_ is what stops ShowWatched from re-selecting a player.
    large_.clear();
    largeGrid_->clear();
    pages_->setCurrentIndex(0);
}

bool TWatchingView::IsSlotShown(int I) const
{
    return !Slot(I)->isHidden();
}

void TWatchingView::Redraw()
{
    prompt_->setText(PromptLine(game_));
    // A ForbiddenLetter of 0 is treated as none chosen, so the picture is cleared.
    if (game_.ForbiddenLetter != 0)
        forbidden_->setPixmap(
            QPixmap::fromImage(DrawForbiddenLetter(skin_, game_.ForbiddenLetter, false)));
    else
        forbidden_->clear();
    // Slots fill in seat order. With four seats, slots 0 to 3 are drawn and slots 4 and 5 are
    // hidden.
    for (size_t i = 0; i < slots_.size(); ++i) {
        QToolButton* slot = slots_[i];
        if (i >= game_.Seats.size()) {
            slot->hide();
            continue;
        }
        const TWatchedSeat& seat = game_.Seats[i];
        const QPixmap picture = QPixmap::fromImage(DrawSmallGrid(skin_, seat.Grid, words_));
        slot->setIcon(QIcon(picture));
        // Taking the device-independent size shows a double-resolution picture at its logical size
        // rather than twice as large.
        slot->setIconSize(picture.deviceIndependentSize().toSize());
        slot->setText(Latin1(seat.Name));
        slot->setAccessibleName(QStringLiteral("Grid of %1").arg(Latin1(seat.Name)));
        // show() is needed because a slot hidden by an earlier, smaller game would otherwise stay
        // hidden.
        slot->show();
    }
}
