// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/JoinAddressBox.h"

#include "lobby/LobbyInput.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TJoinAddressBox::TJoinAddressBox(QWidget* Parent)
    : QWidget(Parent), combo_(new QComboBox(this)),
      join_(new QPushButton(QStringLiteral("Join"), this)), message_(new QLabel(this))
{
    combo_->setEditable(true);
    // With NoInsert, pressing Enter does not add the typed text to the list; the list changes only
    // through SetRecent.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    // Entries past the tenth that SetRecent passes in are not added by the combo.
    combo_->setMaxCount(10);
    // The 300-character limit here matches the one JoinAddressProblem applies after trimming, so
    // typed text never passes it.
    combo_->lineEdit()->setMaxLength(300);
    combo_->lineEdit()->setPlaceholderText(QStringLiteral("host name or IP address"));
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    message_->setObjectName(QStringLiteral("problem"));
    message_->setWordWrap(true);
    message_->hide();
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(combo_, 0, 0);
    layout->addWidget(join_, 0, 1);
    layout->addWidget(message_, 1, 0, 1, 2);
    connect(join_, &QPushButton::clicked, this, &TJoinAddressBox::Submit);
    // Enter follows the same rule as the button, so it does nothing while Join is disabled.
    connect(combo_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (join_->isEnabled())
            Submit();
    });
    // Any edit hides an earlier problem, so an old message never stays under new text.
    connect(combo_, &QComboBox::editTextChanged, message_, &QLabel::hide);
}

void TJoinAddressBox::SetRecent(const QStringList& Addresses)
{
    // The typed text is saved before the list is refilled and put back afterwards. Only an empty
    // field takes the most recent address: with an empty field and the list "a", "b", the field
    // shows "a".
    const QString typed = combo_->currentText();
    combo_->clear();
    combo_->addItems(Addresses);
    combo_->setEditText(typed.isEmpty() && !Addresses.isEmpty() ? Addresses.first() : typed);
}

QStringList TJoinAddressBox::Recent() const
{
    QStringList items;
    for (int i = 0; i < combo_->count(); ++i)
        items << combo_->itemText(i);
    return items;
}

void TJoinAddressBox::SetText(const QString& Text)
{
    combo_->setEditText(Text);
}

void TJoinAddressBox::SetJoinEnabled(bool Enabled)
{
    join_->setEnabled(Enabled);
}

bool TJoinAddressBox::IsJoinEnabled() const
{
    return join_->isEnabled();
}

void TJoinAddressBox::Submit()
{
    // This check also covers direct calls, not just the button.
    if (!join_->isEnabled())
        return;
    QString host;
    const QString problem = JoinAddressProblem(combo_->currentText(), host);
    message_->setText(problem);
    message_->setVisible(!problem.isEmpty());
    // Host is the checked form (an IP literal in QHostAddress's spelling), while the trimmed typed
    // text is what the recent list keeps.
    if (problem.isEmpty())
        emit JoinRequested(host, combo_->currentText().trimmed());
}

QString TJoinAddressBox::Problem() const
{
    // The result is empty when no problem is showing, including after an edit has hidden one.
    return message_->isHidden() ? QString() : message_->text();
}
