// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/LetterBoard.h"

#include <QKeyEvent>
#include <QPixmap>

#include "game/ScrivClient.h"
#include "ui/UiText.h"
#include "ui/board/BoardImage.h"
#include "ui/board/LetterButton.h"
#include "ui/board/LetterDrag.h"
#include "ui/board/LetterPainting.h"
#include "ui/board/PromptPanel.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/ScreenScale.h"
#include "ui/skin/ScrivSkin.h"

namespace {

// The prompts that take a letter on the grid.
bool IsPlacingState(TClientDisplayState State)
{
    // These three are the only states in which the grid takes a letter.
    return State == stChooseLetter || State == stPlaceLetter || State == stPlaceFreeLetter;
}

// Design lefts of the three button rows (A-H, I-R, S-Z) and their tops and heights.
constexpr int OuterRowLefts[] = {59, 108, 158, 207, 256, 305, 354, 404, 453};
// The arrays hold left edges, and each button's width is the gap to the next left edge. So 9 lefts
// make 8 buttons and 11 make 10.
constexpr int MiddleRowLefts[] = {10, 59, 108, 158, 207, 256, 305, 354, 404, 453, 502};

// Indexes 0-7 make the top row at y 300, 8-17 the middle row at y 350, and 18-25 the bottom row at
// y 399, which reuses OuterRowLefts. Example: 'J' is index 9, so i = 1, giving QRect(59, 350, 49,
// 49).
QRect LetterButtonBounds(int Index) // 0 = A
{
    if (Index < 8)
        return QRect(OuterRowLefts[Index], 300, OuterRowLefts[Index + 1] - OuterRowLefts[Index],
                     50);
    if (Index < 18) {
        const int i = Index - 8;
        return QRect(MiddleRowLefts[i], 350, MiddleRowLefts[i + 1] - MiddleRowLefts[i], 49);
    }
    const int i = Index - 18;
    return QRect(OuterRowLefts[i], 399, OuterRowLefts[i + 1] - OuterRowLefts[i], 49);
}

QRect DesignRect(const QRect& R)
{
    // Each component is scaled on its own, the size included.
    return QRect(DesignToScreen(R.x()), DesignToScreen(R.y()), DesignToScreen(R.width()),
                 DesignToScreen(R.height()));
}

} // namespace

TLetterBoard::TLetterBoard(const TScrivSkin& Skin, const IWordCheck& Words, QWidget* Parent)
    : QWidget(Parent), skin_(Skin), words_(Words)
{
    // The board takes the keyboard so that letter, arrow, Space, Enter and Escape keys reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Letter board"));
    prompt_ = new TPromptPanel(this);
    for (int i = 0; i < 26; ++i) {
        auto* button = new TLetterButton(static_cast<char>('A' + i), this);
        button->OnStartDrag = [this](TLetterButton* b) { StartDrag(b->Letter()); };
        connect(button, &QAbstractButton::clicked, this,
                [this, b = button] { LetterClicked(b->Letter()); });
        // All 26 buttons start disabled; EnableLetterButtons or EnableOnlyLetter opens them as the
        // game flow asks.
        button->setEnabled(false);
        letters_[static_cast<size_t>(i)] = button;
    }
    circle_ = new TBoardImage(this);
    circle_->setToolTip(QStringLiteral("Forbidden Letter"));
    circle_->setAccessibleName(QStringLiteral("Forbidden Letter"));
    circle_->CanDrop = [this](char letter, QPoint) { return CanDropOnCircle(letter); };
    circle_->Dropped = [this](char letter, QPoint) { DropOnCircle(letter); };
    circle_->Pressed = [this](QPoint) { CirclePressed(); };

    grid_ = new TBoardImage(this);
    grid_->setToolTip(QStringLiteral("5x5 Letter Grid"));
    grid_->setAccessibleName(QStringLiteral("5x5 Letter Grid"));
    grid_->CanDrop = [this](char letter, QPoint p) { return CanDropOnGrid(letter, p); };
    grid_->Dropped = [this](char letter, QPoint p) { DropOnGrid(letter, p); };
    grid_->Pressed = [this](QPoint p) { GridPressed(p); };

    place_ = new TBoardImage(this);
    place_->setAccessibleName(QStringLiteral("Letter to place"));
    place_->Pressed = [this](QPoint) { PlaceTilePressed(); };
    // Only the place tile starts drags this way, and only while placing the given letter before
    // the choice is sent.
    place_->DragStarted = [this] {
        if (client_ && State() == stPlaceLetter && !client_->ChoiceSent())
            StartDrag(client_->TentativeLetter);
    };
    place_->hide();

    done_ = new TImageButton(this);
    done_->setText(QStringLiteral("Done"));
    done_->setAccessibleName(QStringLiteral("Done"));
    connect(done_, &QAbstractButton::clicked, this, &TLetterBoard::PressDone);
    done_->hide();
    // The 25 cell names exist from the start, so the grid's parts can be named before the first
    // draw.
    UpdateCellNames(TLetterGrid{});
}

void TLetterBoard::SetClient(TScrivClientObject* Client)
{
    client_ = Client;
}

TClientDisplayState TLetterBoard::State() const
{
    return client_ ? client_->ClientDisplayState : stNone;
}

TLetterButton* TLetterBoard::LetterButton(char Letter) const
{
    if (!IsLetter(Letter))
        return nullptr;
    return letters_[static_cast<size_t>(Letter - 'A')];
}

QPoint TLetterBoard::CellAt(QPoint Point)
{
    // Column and row are each derived from one pixel axis by the client's CellAt.
    return QPoint(TScrivClientObject::CellAt(Point.x()), TScrivClientObject::CellAt(Point.y()));
}

QPoint TLetterBoard::CellPoint(int Col, int Row)
{
    // This is the reverse of CellAt: the centre of a 1-based cell, so Space drops a letter well
    // inside it. For column 2, row 1 it gives (GridCellPixels + GridCellPixels / 2, GridCellPixels
    // / 2).
    return QPoint((Col - 1) * GridCellPixels + GridCellPixels / 2,
                  (Row - 1) * GridCellPixels + GridCellPixels / 2);
}

// --- layout and pictures ---

void TLetterBoard::Place(QRect DesignBounds, QWidget* Widget, QPoint SkinPos, QSize PictureSize)
{
    QRect r = DesignRect(DesignBounds);
    // A skin position replaces the design top-left. A position of exactly (0, 0) counts as none,
    // because isNull is true then.
    if (!SkinPos.isNull())
        r.moveTopLeft(QPoint(ScaleToScreen(SkinPos.x()), ScaleToScreen(SkinPos.y())));
    // The picture is shown whole even where the design box is a few pixels smaller.
    r.setSize(r.size().expandedTo(PictureSize));
    Widget->setGeometry(r);
}

void TLetterBoard::ApplySkin()
{
    prompt_->setGeometry(DesignRect(QRect(5, 5, 512, 31)));
    prompt_->SetColours(skin_.Colour(TSkinColour::ListChat), skin_.Colour(TSkinColour::Text));
    for (int i = 0; i < 26; ++i) {
        QRect r = DesignRect(LetterButtonBounds(i));
        // Buttons are at least one letter tile in size, so no tile face is cut off.
        r.setSize(
            r.size().expandedTo(QSize(TScrivSkin::LetterTileSize, TScrivSkin::LetterTileSize)));
        letters_[static_cast<size_t>(i)]->setGeometry(r);
    }
    Place(QRect(34, 138, 60, 59), circle_, skin_.ForbiddenLetterPos(),
          skin_.PictureSize(TSkinPicture::ForbiddenLetter));
    Place(QRect(133, 44, 253, 254), grid_, skin_.LetterGridPos(),
          skin_.PictureSize(TSkinPicture::LetterGrid));
    Place(QRect(394, 44, 52, 52), place_, skin_.PlaceLetterPos(),
          skin_.PictureSize(TSkinPicture::LetterGridSelected));
    const TButtonFaces faces = skin_.DoneFaces();
    done_->SetFaces(faces.Normal, faces.Hover, faces.Pressed);
    Place(QRect(394, 222, 123, 73), done_, skin_.DonePos(),
          faces.Normal.deviceIndependentSize().toSize());
    // Ends with fresh faces, a plain circle and an empty grid. A reskin during a game therefore
    // shows none of the game until the next draw call.
    BuildLetterButtons();
    ShowPlainCircle();
    ClearLetterGrid();
}

void TLetterBoard::BuildLetterButtons()
{
    for (TLetterButton* button : letters_) {
        const char letter = button->Letter();
        button->SetFaces(QPixmap::fromImage(CutLetterTile(skin_, letter)),
                         QPixmap::fromImage(CutLetterTileUp(skin_, letter)),
                         QPixmap::fromImage(CutLetterTileDown(skin_, letter)));
        // The empty overlay removes any forbidden marker left from MarkForbiddenButton.
        button->SetOverlay(QPixmap());
    }
}

void TLetterBoard::EnableLetterButtons(bool Enabled)
{
    // The forbidden letter stays disabled even when the rest are enabled. A pick whose button ends
    // up disabled is dropped.
    const char forbidden = client_ ? client_->ForbiddenLetter : 0;
    for (TLetterButton* button : letters_)
        button->setEnabled(Enabled && button->Letter() != forbidden);
    if (picked_ && !LetterButton(picked_)->isEnabled())
        ClearPick();
}

void TLetterBoard::EnableOnlyLetter(char Letter)
{
    for (TLetterButton* button : letters_)
        button->setEnabled(button->Letter() == Letter);
    // A pick of any other letter is dropped, because its button is now disabled.
    if (picked_ && picked_ != Letter)
        ClearPick();
}

void TLetterBoard::MarkForbiddenButton(char Letter)
{
    TLetterButton* button = LetterButton(Letter);
    if (!button)
        return;
    button->setEnabled(false);
    // The marker alone, painted over whichever face shows.
    button->SetOverlay(QPixmap::fromImage(skin_.ShownImage(TSkinPicture::LettersMarker)));
}

void TLetterBoard::ShowForbiddenLetter()
{
    if (!client_)
        return;
    // A button is marked only after the choice is confirmed. While choosing, the circle is drawn
    // in its choosing form instead.
    if (client_->ClientDisplayState == stForbiddenChosen)
        MarkForbiddenButton(client_->ForbiddenLetter);
    circle_->SetImage(DrawForbiddenLetter(skin_, client_->ForbiddenLetter,
                                          client_->ClientDisplayState == stChooseForbidden));
}

void TLetterBoard::ShowPlainCircle()
{
    circle_->SetImage(DrawForbiddenLetter(skin_, 0, false));
}

void TLetterBoard::ShowPlaceLetter(char Letter)
{
    // 0, or any other non-letter, hides the tile.
    if (!IsLetter(Letter)) {
        place_->hide();
        return;
    }
    place_->SetImage(DrawPlaceLetter(skin_, Letter));
    place_->show();
}

void TLetterBoard::ClearLetterGrid()
{
    // The :: prefix calls the free drawing function, not this member of the same name.
    grid_->SetImage(::DrawLetterGrid(skin_, TLetterGrid{}, 0, 0, 0, words_));
    UpdateCellNames(TLetterGrid{});
}

void TLetterBoard::DrawLetterGrid()
{
    if (!client_)
        return;
    grid_->SetImage(::DrawLetterGrid(skin_, client_->Grid, client_->TentativeLetter,
                                     client_->TentativeColumn, client_->TentativeRow, words_));
    // The tentative letter goes into a copy, so the cell names include it while the client's Grid
    // is left alone.
    TLetterGrid shown = client_->Grid;
    if (IsLetter(client_->TentativeLetter) &&
        TLetterGrid::IsValidPosition(client_->TentativeColumn, client_->TentativeRow))
        shown.SetCell(client_->TentativeColumn, client_->TentativeRow, client_->TentativeLetter);
    UpdateCellNames(shown);
}

void TLetterBoard::ShowLookedAtGrid(const std::string& Name, char Forbidden,
                                    const TLetterGrid& LookedAt)
{
    prompt_->setText(QStringLiteral("Looking at: ") + Latin1(Name));
    // A forbidden value that is not a letter shows the plain circle.
    circle_->SetImage(DrawForbiddenLetter(skin_, IsLetter(Forbidden) ? Forbidden : 0, false));
    grid_->SetImage(::DrawLetterGrid(skin_, LookedAt, 0, 0, 0, words_));
    UpdateCellNames(LookedAt);
}

void TLetterBoard::UpdateCellNames(const TLetterGrid& Shown)
{
    std::vector<std::pair<QRect, QString>> parts;
    // Parts are stored row by row, so PartName(7) is row 2, column 3. Each rectangle is one pixel
    // larger than a cell so it covers the border line that neighbouring cells share.
    for (int row = 1; row <= 5; ++row)
        for (int col = 1; col <= 5; ++col) {
            const char letter = Shown.Cell(col, row);
            QString name = QStringLiteral("Row %1, column %2, ").arg(row).arg(col);
            name += IsLetter(letter) ? QStringLiteral("letter ") + QLatin1Char(letter)
                                     : QStringLiteral("empty");
            parts.emplace_back(QRect((col - 1) * GridCellPixels, (row - 1) * GridCellPixels,
                                     GridCellPixels + 1, GridCellPixels + 1),
                               name);
        }
    grid_->SetPartNames(parts);
}

void TLetterBoard::SetDoneVisible(bool Visible)
{
    done_->setVisible(Visible);
}

bool TLetterBoard::IsDoneVisible() const
{
    // isHidden is used, not isVisible, so the answer holds even while the board itself is not
    // shown.
    return !done_->isHidden();
}

// --- moves ---

bool TLetterBoard::CanDropOnCircle(char Letter) const
{
    // Once Done sent the choice, the board shows what was sent until the host answers.
    return IsLetter(Letter) && State() == stChooseForbidden && !client_->ChoiceSent();
}

void TLetterBoard::DropOnCircle(char Letter)
{
    // Checked again because drops also come from clicks and from Space, not only from drags that
    // asked CanDrop.
    if (!CanDropOnCircle(Letter))
        return;
    ClearPick();
    client_->SetForbiddenChoice(Letter);
}

bool TLetterBoard::CanDropOnGrid(char Letter, QPoint Point) const
{
    const bool placing = IsPlacingState(State());
    // client_ is dereferenced only after placing is true, and that needs a client, since State()
    // is stNone without one. Point is in grid pixels.
    return IsLetter(Letter) && placing && !client_->ChoiceSent() &&
           client_->IsCellFree(Point.x(), Point.y());
}

void TLetterBoard::DropOnGrid(char Letter, QPoint Point)
{
    if (!CanDropOnGrid(Letter, Point))
        return;
    ClearPick();
    const QPoint cell = CellAt(Point);
    // The keyboard cursor follows the drop to its cell; the client gets the pixel point.
    cursorCol_ = cell.x();
    cursorRow_ = cell.y();
    client_->SetTentativeLetter(Letter, Point.x(), Point.y());
    UpdateCursor();
}

void TLetterBoard::PressDone()
{
    // Done hides only when SubmitChoice reports that the choice went out.
    if (client_ && client_->SubmitChoice())
        SetDoneVisible(false);
}

void TLetterBoard::PickLetter(char Letter)
{
    TLetterButton* button = LetterButton(Letter);
    // The old highlight is always cleared. A disabled or non-letter button gives no pick, so
    // passing 0 just unpicks.
    if (picked_ && LetterButton(picked_))
        LetterButton(picked_)->SetHighlighted(false);
    picked_ = (button && button->isEnabled()) ? Letter : 0;
    if (picked_)
        button->SetHighlighted(true);
}

void TLetterBoard::ClearPick()
{
    if (picked_ && LetterButton(picked_))
        LetterButton(picked_)->SetHighlighted(false);
    picked_ = 0;
}

void TLetterBoard::LetterClicked(char Letter)
{
    setFocus(Qt::MouseFocusReason);
    // Clicking the letter that is already picked unpicks it.
    PickLetter(picked_ == Letter ? 0 : Letter);
}

void TLetterBoard::CirclePressed()
{
    setFocus(Qt::MouseFocusReason);
    // A press on the circle with a pick drops it; DropOnCircle rejects it outside
    // stChooseForbidden.
    if (picked_)
        DropOnCircle(picked_);
}

void TLetterBoard::GridPressed(QPoint Point)
{
    setFocus(Qt::MouseFocusReason);
    // A picked letter that may go here is placed. Otherwise, pressing the cell that holds the
    // tentative letter lifts it back into a drag.
    if (picked_ && CanDropOnGrid(picked_, Point)) {
        DropOnGrid(picked_, Point);
        return;
    }
    const bool placing = IsPlacingState(State());
    if (placing && !client_->ChoiceSent() && client_->IsTentativeCell(Point.x(), Point.y()))
        StartDrag(client_->TentativeLetter); // picked up again at once, no threshold
}

void TLetterBoard::PlaceTilePressed()
{
    // A click picks the given letter up (a cell clicked next places it); moving the mouse
    // away with the button held drags it instead.
    setFocus(Qt::MouseFocusReason);
    if (client_ && State() == stPlaceLetter && !client_->ChoiceSent())
        picked_ = client_->TentativeLetter;
}

void TLetterBoard::StartDrag(char Letter)
{
    if (!IsLetter(Letter))
        return;
    // The pick is cleared so the dragged letter is not also placed by the next click.
    ClearPick();
    // The dragged image is the letter's plain tile face.
    StartLetterDrag(this, Letter, CutLetterTile(skin_, Letter));
}

void TLetterBoard::mousePressEvent(QMouseEvent* Event)
{
    // A click on empty board space still gives the board the keyboard, and so shows the cursor
    // frame.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(Event);
}

void TLetterBoard::focusInEvent(QFocusEvent* Event)
{
    // The cursor frame shows only while the board has focus.
    UpdateCursor();
    QWidget::focusInEvent(Event);
}

void TLetterBoard::focusOutEvent(QFocusEvent* Event)
{
    UpdateCursor();
    QWidget::focusOutEvent(Event);
}

void TLetterBoard::UpdateCursor()
{
    if (!hasFocus()) {
        grid_->SetCursorRect(QRect());
        return;
    }
    // The frame is one pixel larger than the cell so it covers the shared border line, as the cell
    // names do.
    grid_->SetCursorRect(QRect((cursorCol_ - 1) * GridCellPixels, (cursorRow_ - 1) * GridCellPixels,
                               GridCellPixels + 1, GridCellPixels + 1));
}

void TLetterBoard::keyPressEvent(QKeyEvent* Event)
{
    const int key = Event->key();
    // Only Shift or keypad may be held. Other combinations fall through to the switch's default,
    // which passes them on.
    if (key >= Qt::Key_A && key <= Qt::Key_Z &&
        (Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0) {
        PickLetter(static_cast<char>('A' + (key - Qt::Key_A)));
        return;
    }
    switch (key) {
    case Qt::Key_Left:
        // The arrow keys keep the cursor within columns and rows 1 to 5.
        cursorCol_ = cursorCol_ > 1 ? cursorCol_ - 1 : 1;
        break;
    case Qt::Key_Right:
        cursorCol_ = cursorCol_ < 5 ? cursorCol_ + 1 : 5;
        break;
    case Qt::Key_Up:
        cursorRow_ = cursorRow_ > 1 ? cursorRow_ - 1 : 1;
        break;
    case Qt::Key_Down:
        cursorRow_ = cursorRow_ < 5 ? cursorRow_ + 1 : 5;
        break;
    case Qt::Key_Space: {
        char letter = picked_;
        // Placing the given letter needs no pick: it is the only one allowed.
        if (!letter && client_ && State() == stPlaceLetter)
            letter = client_->TentativeLetter;
        // While the Forbidden Letter is chosen, Space drops on the circle; otherwise it drops at
        // the centre of the cursor cell. Both drops reject letter 0 and wrong states.
        if (State() == stChooseForbidden)
            DropOnCircle(letter);
        else
            DropOnGrid(letter, CellPoint(cursorCol_, cursorRow_));
        break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (IsDoneVisible())
            PressDone();
        break;
    case Qt::Key_Escape:
        ClearPick();
        // Besides the pick, Escape asks the client to take back the choice.
        if (client_)
            client_->TakeBackChoice();
        break;
    default:
        // Unhandled keys go to the base class and skip the cursor update.
        QWidget::keyPressEvent(Event);
        return;
    }
    // Runs after every handled key, so the frame follows arrow moves and drops.
    UpdateCursor();
}
