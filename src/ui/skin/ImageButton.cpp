// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ImageButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TImageButton::TImageButton(QWidget* Parent) : QAbstractButton(Parent)
{
    // The button takes no keyboard focus; the picked letter or cell is shown with SetHighlighted
    // instead.
    setFocusPolicy(Qt::NoFocus);
    // Hover events and mouse tracking let hovered_ follow the pointer.
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void TImageButton::SetFaces(const QPixmap& Normal, const QPixmap& Hover, const QPixmap& Pressed)
{
    normal_ = Normal;
    // A missing hover face falls back to the normal face, and a missing pressed face falls back to
    // the hover face, so all three are always set.
    hover_ = Hover.isNull() ? Normal : Hover;
    pressed_ = Pressed.isNull() ? hover_ : Pressed;
    update();
}

void TImageButton::SetOverlay(const QPixmap& Overlay)
{
    overlay_ = Overlay;
    update();
}

void TImageButton::SetHighlighted(bool Highlighted)
{
    // A repaint is skipped when the state does not change.
    if (highlighted_ == Highlighted)
        return;
    highlighted_ = Highlighted;
    update();
}

QSize TImageButton::sizeHint() const
{
    // The device-independent size is used, so a 160x60 picture at ratio 2 asks for 80x30, the same
    // as its 1x picture.
    if (!normal_.isNull())
        return normal_.deviceIndependentSize().toSize();
    return QSize(80, 30);
}

const QPixmap& TImageButton::CurrentFace() const
{
    // held_ is tracked in event() even while the button is disabled; isDown() covers the presses
    // QAbstractButton itself records.
    if (held_ || isDown())
        return pressed_;
    if (hovered_)
        return hover_;
    return normal_;
}

bool TImageButton::event(QEvent* Event)
{
    // Disabled buttons get no mouse events, but their faces still follow the pointer.
    switch (Event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        hovered_ = true;
        update();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        hovered_ = false;
        // Leaving clears held_, so the pressed face does not stick when the button is released
        // outside.
        held_ = false;
        update();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(Event)->button() == Qt::LeftButton) {
            held_ = true;
            update();
        }
        break;
    case QEvent::MouseButtonRelease:
        held_ = false;
        update();
        break;
    default:
        break;
    }
    // Every event is passed on, so the base class still sends clicks and other signals.
    return QAbstractButton::event(Event);
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& face = CurrentFace();
    if (!face.isNull()) {
        const QSize size = face.deviceIndependentSize().toSize();
        // The face is centred in the widget; a face larger than the widget gets negative offsets
        // and is cropped evenly on both sides.
        const QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
        // Disabled letters are drawn faint, so the enabled ones stand out; a marked button
        // keeps its face at full strength under the marker.
        if (!isEnabled() && overlay_.isNull())
            painter.setOpacity(0.3);
        painter.drawPixmap(origin, face);
        // Full opacity is restored, so the overlay and the highlight frame are never faded.
        painter.setOpacity(1);
        if (!overlay_.isNull())
            painter.drawPixmap(origin, overlay_);
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
        // The plain panel turns to the Mid colour while the button is down.
        painter.fillRect(rect(), palette().color(isDown() ? QPalette::Mid : QPalette::Button));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    if (highlighted_) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The frame is inset by one pixel, so the 2-pixel pen stays inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}
