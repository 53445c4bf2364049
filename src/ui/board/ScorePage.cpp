// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/ScorePage.h"

#include <QComboBox>
#include <QLabel>
#include <QPixmap>

#include "ui/UiText.h"
#include "ui/board/LetterPainting.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/ScreenScale.h"
#include "ui/skin/ScrivSkin.h"

namespace {

// Converts each of the four design values on its own through DesignToScreen, so the right and
// bottom edges come from the scaled width and height rather than from scaled edge positions.
QRect DesignRect(int X, int Y, int W, int H)
{
    return QRect(DesignToScreen(X), DesignToScreen(Y), DesignToScreen(W), DesignToScreen(H));
}

// Left edges and widths, in design units, of the three slot columns. Both rows use them through i
// % 3, so slot 4 sits at left 197 with width 130.
constexpr int SlotLefts[] = {25, 197, 369};
constexpr int SlotWidths[] = {130, 130, 131};

} // namespace

TScorePage::TScorePage(const TScrivSkin& Skin, const IWordCheck& Words, QWidget* Parent)
    : QWidget(Parent), skin_(Skin), words_(Words)
{
    // The labels and lists are made once here. ShowScores only refills and shows them and never
    // creates widgets.
    for (int i = 0; i < SlotCount; ++i) {
        TSlot& slot = slots_[static_cast<size_t>(i)];
        slot.Name = new QLabel(this);
        slot.Name->setTextFormat(Qt::PlainText); // names are never markup
        slot.Grid = new QLabel(this);
        slot.Grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        slot.Scores = new QComboBox(this);
        slot.Scores->setEditable(false);
        slot.Scores->setMaxVisibleItems(12);
        slot.Scores->setAccessibleName(QStringLiteral("Score of player %1").arg(i + 1));
    }
    start_ = new TImageButton(this);
    start_->setText(QStringLiteral("Start Game"));
    start_->setAccessibleName(QStringLiteral("Start Game"));
    // Every slot starts hidden, so a seat stays invisible until ShowScores gives it a record.
    HideScoreSlots();
}

void TScorePage::ApplySkin()
{
    for (int i = 0; i < SlotCount; ++i) {
        TSlot& slot = slots_[static_cast<size_t>(i)];
        // Worked case for slot 5: i % 3 is 2, giving left 369 and width 131. Because i >= 3, the
        // name sits at design y 197, the grid at 217 and the list at 350.
        const int left = SlotLefts[i % 3];
        const int width = SlotWidths[i % 3];
        const int top = i < 3 ? 10 : 197;
        slot.Name->setGeometry(DesignRect(left, top, width, 16));
        QRect grid = DesignRect(left, top + 20, width, 130);
        // The grid area only ever grows, to at least the skin's small-grid picture, so a skin with
        // a larger picture is not clipped.
        grid.setSize(grid.size().expandedTo(skin_.PictureSize(TSkinPicture::LetterGridSmall)));
        slot.Grid->setGeometry(grid);
        QRect list = DesignRect(left, i < 3 ? 162 : 350, width, 24);
        // The list keeps its design top unless the skin's picture reaches past it. In that case
        // the list moves to 2 pixels below the picture's bottom.
        list.moveTop(
            std::max(list.top(),
                     grid.top() + skin_.PictureSize(TSkinPicture::LetterGridSmall).height() + 2));
        slot.Scores->setGeometry(list);
    }
    const TButtonFaces faces = skin_.StartGameFaces();
    start_->SetFaces(faces.Normal, faces.Hover, faces.Pressed);
    QRect r = DesignRect(138, 374, 246, 74);
    // A null ScoreStartPos leaves the design position (138, 374). Otherwise the skin's coordinates
    // are scaled with ScaleToScreen rather than DesignToScreen.
    if (!skin_.ScoreStartPos().isNull())
        r.moveTopLeft(QPoint(ScaleToScreen(skin_.ScoreStartPos().x()),
                             ScaleToScreen(skin_.ScoreStartPos().y())));
    // The button is at least as large as its Normal face in device-independent pixels, so a
    // double-resolution face is not shown at double size.
    r.setSize(r.size().expandedTo(faces.Normal.deviceIndependentSize().toSize()));
    start_->setGeometry(r);
}

void TScorePage::HideScoreSlots()
{
    for (TSlot& slot : slots_) {
        slot.Name->hide();
        slot.Grid->hide();
        slot.Scores->hide();
    }
}

// Slot is not range-checked and must be 0 to SlotCount - 1. Only the name label is read because
// the three widgets of a slot are always shown and hidden together.
bool TScorePage::IsSlotShown(int Slot) const
{
    return !slots_[static_cast<size_t>(Slot)].Name->isHidden();
}

QStringList TScorePage::ScoreLines(const TResultRecord& Record)
{
    QStringList lines;
    // "%3d" pads to three characters, so 7 points gives "  7 points". This keeps the numbers in
    // line with the "%3d - " word lines and the " -3 - " duplicate lines.
    lines << QString::asprintf("%3d points", Record.Score);
    if (!Record.Words.empty()) {
        lines << QStringLiteral("-----");
        for (const auto& [word, points] : Record.Words)
            lines << QString::asprintf("%3d - ", points) + Latin1(word);
    }
    if (!Record.Duplicates.empty()) {
        lines << QStringLiteral("-----");
        for (const std::string& word : Record.Duplicates)
            lines << QStringLiteral(" -3 - ") + Latin1(word);
    }
    return lines;
}

void TScorePage::ShowScores(const std::vector<TResultRecord>& Records)
{
    // Records past the sixth are ignored. Slots beyond the record count, and slots of skipped
    // empty seats, keep whatever they showed before; only HideScoreSlots hides them.
    const size_t count = std::min(Records.size(), static_cast<size_t>(SlotCount));
    for (size_t i = 0; i < count; ++i) {
        const TResultRecord& record = Records[i];
        TSlot& slot = slots_[i];
        // A seat counts as empty either by its flag or by carrying the empty-seat name as its
        // player name.
        if (record.IsEmptySeat || record.Name == GameText::EmptySeat)
            continue;
        slot.Name->setText(Latin1(record.Name));
        QFont f = slot.Name->font();
        // Bold is set both ways, so a slot that showed a winner before does not stay bold for a
        // loser.
        f.setBold(record.Won);
        slot.Name->setFont(f);
        // Clearing first stops lines from piling up across games. Index 0 makes the closed list
        // show the points line.
        slot.Scores->clear();
        slot.Scores->addItems(ScoreLines(record));
        slot.Scores->setCurrentIndex(0);
        slot.Grid->setPixmap(QPixmap::fromImage(DrawSmallGrid(skin_, record.Grid, words_)));
        slot.Grid->setAccessibleName(Latin1(record.Name) + QStringLiteral("'s grid"));
        slot.Name->show();
        slot.Grid->show();
        slot.Scores->show();
    }
}
