// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ColourPickerButton.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "ui/skin/ColourValues.h"

namespace {
// Swaps the red and blue bytes, so a usual 0xRRGGBB literal becomes a colour value with red in the
// lowest byte: 0xFF0000 becomes 0x0000FF.
constexpr TColour FromRgb(uint32_t Rgb)
{
    return ((Rgb >> 16) & 0xFF) | (Rgb & 0xFF00) | ((Rgb & 0xFF) << 16);
}
// One colour of the palette. It paints its colour itself over the whole button less a small
// margin, so the skin's button padding cannot shrink it to a dot.
class TColourSwatch : public QToolButton {
public:
    TColourSwatch(const QColor& Colour, QWidget* Parent) : QToolButton(Parent), colour_(Colour)
    {
        setAutoRaise(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        // The normal tool button, including its frame and hover look, is drawn first, and the
        // colour is painted over it.
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        // drawRect's outline reaches one pixel past the right and bottom of face, so the extra
        // pixel there evens out the visible margins.
        const QRect face = rect().adjusted(3, 3, -4, -4);
        painter.fillRect(face, colour_);
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(face);
    }

private:
    QColor colour_;
};

} // namespace

const std::array<TColour, 20>& TColourPickerButton::PaletteColours()
{
    // Built once on first call and shared by every button. Entry i is placed in row i / 4 and
    // column i % 4 of the drop-down.
    static const std::array<TColour, 20> colours = {
        FromRgb(0xFFFFFF), FromRgb(0xFF0000), FromRgb(0x00FF00), FromRgb(0x0000FF),
        FromRgb(0xBFD7BF), FromRgb(0x000000), FromRgb(0x7F0000), FromRgb(0x007F00),
        FromRgb(0x00007F), FromRgb(0x9FBFEF), FromRgb(0xBFBFBF), FromRgb(0xFFFF00),
        FromRgb(0x00FFFF), FromRgb(0xFF00FF), FromRgb(0xFFF7EF), FromRgb(0x7F7F7F),
        FromRgb(0x7F7F00), FromRgb(0x007F7F), FromRgb(0x7F007F), FromRgb(0x9F9F9F)};
    return colours;
}

TColourPickerButton::TColourPickerButton(QWidget* Parent) : QToolButton(Parent)
{
    setPopupMode(QToolButton::InstantPopup);
    // The custom colours belong to the colour dialog for the whole application, so each new picker
    // resets them all to white.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);

    menu_ = new QMenu(this);
    // The swatches live in one panel inside a QWidgetAction, so the menu shows a grid instead of
    // menu items.
    auto* panel = new QWidget(menu_);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    const auto& colours = PaletteColours();
    for (int i = 0; i < static_cast<int>(colours.size()); ++i) {
        const TColour colour = colours[static_cast<size_t>(i)];
        auto* swatch = new TColourSwatch(ColourValueToQColor(colour, Qt::black), panel);
        swatch->setObjectName(QStringLiteral("Swatch%1").arg(i));
        swatch->setFixedSize(20, 20);
        // Each swatch captures its colour value, so Pick receives the value directly.
        connect(swatch, &QToolButton::clicked, this, [this, colour] { Pick(colour); });
        grid->addWidget(swatch, i / 4, i % 4);
    }
    column->addLayout(grid);
    auto* other = new QPushButton(QStringLiteral("&Other"), panel);
    other->setObjectName(QStringLiteral("OtherButton"));
    connect(other, &QPushButton::clicked, this, [this] {
        // The drop-down is closed before the modal chooser opens, so it does not stay up behind
        // it.
        menu_->hide();
        ChooseOtherColour();
    });
    column->addWidget(other);
    auto* action = new QWidgetAction(menu_);
    action->setDefaultWidget(panel);
    menu_->addAction(action);
    setMenu(menu_);
}

void TColourPickerButton::SetColour(TColour NewColour)
{
    // SetColour never emits ColourChanged, so filling in a starting colour raises no signal; only
    // Pick does.
    colour_ = NewColour;
    update();
}

void TColourPickerButton::Pick(TColour Picked)
{
    menu_->hide();
    // The comparison must happen before SetColour overwrites colour_. Picking the current colour
    // again emits nothing.
    const bool changed = Picked != colour_;
    SetColour(Picked);
    if (changed)
        emit ColourChanged(Picked);
}

void TColourPickerButton::ChooseOtherColour()
{
    const QColor chosen =
        QColorDialog::getColor(ColourValueToQColor(colour_, Qt::black), this, QString());
    // An invalid result means the chooser was cancelled, and the colour stays unchanged.
    if (chosen.isValid())
        Pick(QColorToColourValue(chosen));
}

void TColourPickerButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Dropping the menu feature, text and icon makes the style draw only the bare button. The
    // swatch is then painted inside it with a 4-pixel inset.
    option.features &= ~QStyleOptionToolButton::HasMenu;
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    const QRect swatch = rect().adjusted(4, 4, -5, -5);
    painter.fillRect(swatch, ColourValueToQColor(colour_, palette().color(QPalette::WindowText)));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(swatch);
}
