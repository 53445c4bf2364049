// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/PlayerNameField.h"

#include "lobby/LobbyInput.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// Check runs at the end, so the message matches the starting empty text.
TPlayerNameField::TPlayerNameField(QWidget* Parent)
    : QWidget(Parent), edit_(new QLineEdit(this)), message_(new QLabel(this))
{
    auto* label = new QLabel(QStringLiteral("Your &name"), this);
    label->setBuddy(edit_);
    // Longer than the host allows, so an over-long name is seen and explained, not cut.
    edit_->setMaxLength(64);
    edit_->setPlaceholderText(QStringLiteral("the name other players see"));
    // Wide enough for about sixteen wide letters.
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 16);
    message_->setObjectName(QStringLiteral("problem"));
    message_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(message_, 1);
    // Check runs before the signal, so a listener reading Problem() sees the message for the new
    // text.
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        Check();
        emit NameChanged(Name(), IsAcceptable());
    });
    Check();
}

QString TPlayerNameField::Name() const
{
    return edit_->text();
}

// Check is called here as well as through textChanged, so the message is right after SetName in
// any case.
void TPlayerNameField::SetName(const QString& NewName)
{
    edit_->setText(NewName);
    Check();
}

bool TPlayerNameField::IsAcceptable() const
{
    // Worked out from the text again, not read from the message label.
    return PlayerNameProblem(Name()).isEmpty();
}

QString TPlayerNameField::Problem() const
{
    return message_->text();
}

void TPlayerNameField::Check()
{
    message_->setText(PlayerNameProblem(Name()));
}
