// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/skin/ImageButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TImageButton::TImageButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
}

void TImageButton::SetFaces(const QPixmap& normal, const QPixmap& hover, const QPixmap& pressed)
{
    normal_ = normal;
    hover_ = hover.isNull() ? normal : hover;
    pressed_ = pressed.isNull() ? hover_ : pressed;
    update();
}

void TImageButton::SetOverlay(const QPixmap& overlay)
{
    overlay_ = overlay;
    update();
}

void TImageButton::SetHighlighted(bool on)
{
    if (highlighted_ == on)
        return;
    highlighted_ = on;
    update();
}

QSize TImageButton::sizeHint() const
{
    if (!normal_.isNull())
        return normal_.deviceIndependentSize().toSize();
    return QSize(80, 30);
}

const QPixmap& TImageButton::CurrentFace() const
{
    if (held_ || isDown())
        return pressed_;
    if (hovered_)
        return hover_;
    return normal_;
}

bool TImageButton::event(QEvent* event)
{
    // Disabled buttons get no mouse events, but their faces still follow the pointer.
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::HoverEnter:
        hovered_ = true;
        update();
        break;
    case QEvent::Leave:
    case QEvent::HoverLeave:
        hovered_ = false;
        held_ = false;
        update();
        break;
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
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
    return QAbstractButton::event(event);
}

void TImageButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& face = CurrentFace();
    if (!face.isNull()) {
        const QSize size = face.deviceIndependentSize().toSize();
        const QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
        // Disabled letters are drawn faint, so the enabled ones stand out; a marked button
        // keeps its face at full strength under the marker.
        if (!isEnabled() && overlay_.isNull())
            painter.setOpacity(0.3);
        painter.drawPixmap(origin, face);
        painter.setOpacity(1);
        if (!overlay_.isNull())
            painter.drawPixmap(origin, overlay_);
    } else {
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.fillRect(rect(), palette().color(isDown() ? QPalette::Mid : QPalette::Button));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
    if (highlighted_) {
        QPen pen(palette().color(QPalette::Highlight), 2);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    }
}
