// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/WindowDialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace {

QString Title()
{
    return QStringLiteral("Scrivel");
}

// The texts carry carriage returns as their line breaks; the boxes break lines at "\n".
QString Shown(const QString& text)
{
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

TDialogAnswer FromButton(int button)
{
    if (button == QMessageBox::Yes)
        return TDialogAnswer::Yes;
    if (button == QMessageBox::No)
        return TDialogAnswer::No;
    return TDialogAnswer::Cancel;
}

} // namespace

void TWindowDialogs::Message(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, Title(), Shown(text));
}

TDialogAnswer TWindowDialogs::AskYesNo(QWidget* parent, const QString& text)
{
    return FromButton(QMessageBox::information(
        parent, Title(), Shown(text), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes));
}

TDialogAnswer TWindowDialogs::Confirm(QWidget* parent, const QString& text)
{
    return FromButton(QMessageBox::question(
        parent, Title(), Shown(text), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
        QMessageBox::Yes));
}

bool TWindowDialogs::InputText(QWidget* parent, const QString& title, const QString& prompt,
                               QString& text)
{
    bool ok = false;
    const QString answer =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &ok);
    if (ok)
        text = answer;
    return ok;
}
