// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TChatEntry: the chat entry line. Ctrl+X belongs to the window (Exit) wherever the keyboard
// is, so the entry does not take it as Cut; cutting stays on Shift+Delete and the context
// menu. Everything else is a plain line edit.
#include <QLineEdit>

class TChatEntry : public QLineEdit {
    Q_OBJECT
public:
    explicit TChatEntry(QWidget* Parent = nullptr);

    // True for the key the window keeps (Ctrl+X, with or without keypad modifier).
    static bool IsWindowKey(const QKeyEvent& Event);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
};
