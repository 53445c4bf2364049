// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TWindowDialogs: the message, question and input boxes the main window shows for the user's
// own actions. The window asks through this object, so tests answer the boxes without a
// person (TScriptedDialogs-like fakes derive from it).
#include <QString>

class QWidget;

enum class TDialogAnswer { Yes, No, Cancel };

class TWindowDialogs {
public:
    virtual ~TWindowDialogs() = default;
    // An information box with OK.
    virtual void Message(QWidget* Parent, const QString& Text);
    // An information box with Yes and No.
    virtual TDialogAnswer AskYesNo(QWidget* Parent, const QString& Text);
    // A confirmation box with Yes, No and Cancel.
    virtual TDialogAnswer Confirm(QWidget* Parent, const QString& Text);
    // An input box; false on Cancel.
    virtual bool InputText(QWidget* Parent, const QString& Caption, const QString& Prompt,
                           QString& Text);
};
