// SPDX-License-Identifier: GPL-3.0-or-later
// TScrivSkin::ApplySkinColors: the Control colours mapped onto Qt palettes, with a small style
// sheet for push and tool buttons and line edits, whose border, focus and pressed colours a
// palette cannot set in every style.
//
// A widget whose dynamic property "skinNoColors" is true is left alone, children included
// (image buttons and other controls that paint themselves from pictures).
#include "ui/skin/ScrivSkin.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

namespace {

// Name of the dynamic property that SetSheet puts on every widget it styles. A later call may then
// replace its own sheet, while a sheet set anywhere else has no marker and is kept.
const char* const SheetMarker = "skinStyleSheet";

// Gives the "#rrggbb" form that style sheets accept; any alpha in the colour is dropped.
QString Css(const QColor& C)
{
    return C.name(QColor::HexRgb);
}

// Works on a copy of the widget's palette and sets it back whole. Each role is set for the Active
// and Inactive groups. The Disabled group is also set, except for the three text roles, so
// disabled text keeps the style's greyed colour.
void SetColours(QWidget* W, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> Roles)
{
    QPalette palette = W->palette();
    for (const auto& [role, colour] : Roles) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        if (role != QPalette::Text && role != QPalette::WindowText && role != QPalette::ButtonText)
            palette.setColor(QPalette::Disabled, role, colour);
    }
    W->setPalette(palette);
}

// Sets Sheet unless the widget carries a style sheet of its own making.
void SetSheet(QWidget* W, const QString& Sheet)
{
    // A non-empty sheet without the marker belongs to someone else, so it is left untouched.
    if (!W->styleSheet().isEmpty() && !W->property(SheetMarker).toBool())
        return;
    // The marker is set before the sheet so that a repeated call, such as after loading another
    // skin, overwrites this widget's sheet instead of skipping it.
    W->setProperty(SheetMarker, true);
    W->setStyleSheet(Sheet);
}

} // namespace

void TScrivSkin::ApplySkinColors(QWidget* Control) const
{
    // Returning here also skips every child, because only the recursion at the end reaches them.
    if (Control == nullptr || Control->property("skinNoColors").toBool())
        return;
    // Colour gives the key's palette default when the skin set none. Each recursive call reads
    // these colours again.
    const QColor color = Colour(TSkinColour::Color);
    const QColor border = Colour(TSkinColour::Border);
    const QColor focus = Colour(TSkinColour::Focus);
    const QColor text = Colour(TSkinColour::Text);
    const QColor listChat = Colour(TSkinColour::ListChat);
    const QColor listText = Colour(TSkinColour::ListChatText);
    const QColor listHighlight = Colour(TSkinColour::ListChatTextHighlight);
    const QColor editText = Colour(TSkinColour::EditText);
    // Only labels, panels, windows and unmatched widgets go on to their children. Every control
    // branch below clears this flag, so the parts inside a control are never visited.
    bool recurse = true;

    // The order of the tests matters. QLabel derives from QFrame, and QTableView derives from
    // QAbstractItemView, so both are tested before the broader branches that would otherwise catch
    // them.
    if (auto* label = qobject_cast<QLabel*>(Control)) {
        SetColours(label, {{QPalette::WindowText, text}});
    } else if (auto* table = qobject_cast<QTableView*>(Control)) {
        // darker(104) divides the colour's value by 1.04, so a value of 250 becomes about 240.
        // This gives alternate rows a faint shade.
        SetColours(table, {{QPalette::Base, listChat},
                           {QPalette::AlternateBase, listChat.darker(104)},
                           {QPalette::Window, listChat},
                           {QPalette::Text, editText},
                           {QPalette::Highlight, listHighlight},
                           {QPalette::Dark, border},
                           {QPalette::Mid, border}});
        // The headers are children that the recursion will not reach, so they are coloured here
        // with the border colour behind editText.
        for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()})
            SetColours(header, {{QPalette::Button, border},
                                {QPalette::Window, border},
                                {QPalette::ButtonText, editText}});
        recurse = false;
    } else if (qobject_cast<QAbstractItemView*>(Control) != nullptr ||
               qobject_cast<QTextEdit*>(Control) != nullptr ||
               qobject_cast<QPlainTextEdit*>(Control) != nullptr) {
        // list boxes and chat views
        SetColours(Control, {{QPalette::Base, listChat},
                             {QPalette::Window, listChat},
                             {QPalette::Text, listText},
                             {QPalette::WindowText, listText},
                             {QPalette::Highlight, listHighlight},
                             {QPalette::HighlightedText, listText},
                             {QPalette::Dark, border},
                             {QPalette::Mid, border}});
        recurse = false;
    } else if (qobject_cast<QPushButton*>(Control) != nullptr ||
               qobject_cast<QToolButton*>(Control) != nullptr) {
        // The palette covers styles that ignore style sheets. The sheet below covers border, focus
        // and pressed colours that a palette cannot set in every style.
        SetColours(Control, {{QPalette::Button, color},
                             {QPalette::ButtonText, text},
                             {QPalette::Window, color},
                             {QPalette::Dark, border},
                             {QPalette::Shadow, border},
                             {QPalette::Mid, border},
                             {QPalette::Light, focus},
                             {QPalette::Highlight, focus}});
        // %1 becomes the button's class name, used in every selector, and %2 to %5 are filled in
        // order. Hover and focus draw the border in the focus colour, pressed and checked fill
        // with it, and disabled text takes the border colour.
        SetSheet(Control, QStringLiteral("%1 { background-color: %2; color: %3; border: 1px solid "
                                         "%4; border-radius: 3px; padding: 3px 8px; }"
                                         " %1:hover, %1:focus { border-color: %5; }"
                                         " %1:pressed, %1:checked { background-color: %5; }"
                                         " %1:disabled { color: %4; }")
                              .arg(qobject_cast<QPushButton*>(Control) != nullptr
                                       ? QStringLiteral("QPushButton")
                                       : QStringLiteral("QToolButton"),
                                   Css(color), Css(text), Css(border), Css(focus)));
        recurse = false;
    } else if (auto* check = qobject_cast<QCheckBox*>(Control)) {
        // The label text takes editText, while the Text role gets the border colour.
        SetColours(check, {{QPalette::Window, color},
                           {QPalette::Button, color},
                           {QPalette::Base, color},
                           {QPalette::WindowText, editText},
                           {QPalette::Text, border},
                           {QPalette::Dark, border},
                           {QPalette::Mid, border},
                           {QPalette::Highlight, focus}});
        recurse = false;
    } else if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
        SetColours(edit, {{QPalette::Base, color},
                          {QPalette::Text, editText},
                          {QPalette::Dark, border},
                          {QPalette::Mid, border}});
        SetSheet(edit, QStringLiteral("QLineEdit { background-color: %1; color: %2; border: 1px "
                                      "solid %3; padding: 1px 2px; } QLineEdit:focus { "
                                      "border-color: %4; }")
                           .arg(Css(color), Css(editText), Css(border), Css(focus)));
        recurse = false;
    } else if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        // Both the button face and the edit field take the focus colour, and all three text roles
        // take editText.
        SetColours(combo, {{QPalette::Button, focus},
                           {QPalette::Base, focus},
                           {QPalette::Window, color},
                           {QPalette::ButtonText, editText},
                           {QPalette::Text, editText},
                           {QPalette::WindowText, editText},
                           {QPalette::Dark, border},
                           {QPalette::Mid, border}});
        recurse = false;
    } else if (qobject_cast<QGroupBox*>(Control) != nullptr ||
               (qobject_cast<QFrame*>(Control) != nullptr && !Control->isWindow())) {
        // flat panels: background, both edge colours and the caption's font colour
        SetColours(Control, {{QPalette::Window, color},
                             {QPalette::WindowText, text},
                             {QPalette::Light, border},
                             {QPalette::Dark, border},
                             {QPalette::Mid, border}});
    } else if (Control->isWindow()) {
        // A window gets only its background; its children are still visited. A plain child widget
        // that matched nothing keeps its palette but is recursed into.
        SetColours(Control, {{QPalette::Window, color}});
    }
    if (!recurse)
        return;
    // Only direct children are listed, and each one recurses on its own, so a skinNoColors flag on
    // any child cuts off just that child's subtree.
    for (QWidget* child : Control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        ApplySkinColors(child);
}
