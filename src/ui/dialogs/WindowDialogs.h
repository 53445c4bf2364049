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
    virtual void Message(QWidget* parent, const QString& text);
    // An information box with Yes and No.
    virtual TDialogAnswer AskYesNo(QWidget* parent, const QString& text);
    // A confirmation box with Yes, No and Cancel.
    virtual TDialogAnswer Confirm(QWidget* parent, const QString& text);
    // An input box; false on Cancel.
    virtual bool InputText(QWidget* parent, const QString& title, const QString& prompt,
                           QString& text);
};
