// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TPhrasePanel: the column of ten quick-phrase buttons "1" … "10", each showing its phrase as
// its tooltip. A click emits PhraseClicked with the button's number; sending (and the guard
// against repeats) is the chat controller's.
#include <array>

#include <QWidget>

#include "ui/logic/ScrivSettings.h"

class QAbstractButton;
class TImageButton;

class TPhrasePanel : public QWidget {
    Q_OBJECT
public:
    explicit TPhrasePanel(QWidget* Parent = nullptr);

    // Sets every button's tooltip to its phrase.
    void SetPhrases(const std::array<std::string, kPhraseCount>& Phrases);
    QAbstractButton* Button(int N) const { return buttons_.at(static_cast<size_t>(N - 1)); }

signals:
    void PhraseClicked(int N);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    std::array<QAbstractButton*, kPhraseCount> buttons_{};
};
