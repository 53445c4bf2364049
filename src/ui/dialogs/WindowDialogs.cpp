// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/WindowDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

// Every box of this object carries this caption, except InputText, whose caption the caller gives.
QString Title()
{
    return QStringLiteral("Scrivel");
}

// The texts carry carriage returns as their line breaks; the boxes break lines at "\n".
QString Shown(const QString& Text)
{
    QString shown = Text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Only Yes and No are kept; any other button value becomes Cancel.
TDialogAnswer FromButton(int Button)
{
    if (Button == QMessageBox::Yes)
        return TDialogAnswer::Yes;
    if (Button == QMessageBox::No)
        return TDialogAnswer::No;
    return TDialogAnswer::Cancel;
}

} // namespace

void TWindowDialogs::Message(QWidget* Parent, const QString& Text)
{
    QMessageBox::information(Parent, Title(), Shown(Text));
}

TDialogAnswer TWindowDialogs::AskYesNo(QWidget* Parent, const QString& Text)
{
    // Yes is the default button, so Enter answers Yes.
    return FromButton(QMessageBox::information(
        Parent, Title(), Shown(Text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
}

TDialogAnswer TWindowDialogs::Confirm(QWidget* Parent, const QString& Text)
{
    // Like AskYesNo but with a question icon and a third answer; Yes is again the default.
    return FromButton(QMessageBox::question(
        Parent, Title(), Shown(Text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes));
}

// Text is both the box's starting text and the result; it changes only when the user pressed OK.
bool TWindowDialogs::InputText(QWidget* Parent, const QString& Caption, const QString& Prompt,
                               QString& Text)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(Parent, Caption, Prompt, QLineEdit::Normal, Text, &ok);
    if (ok)
        Text = answer;
    return ok;
}
