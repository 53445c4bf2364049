// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/social/PhrasePanel.h"

#include "ui/skin/ImageButton.h"

#include "ui/skin/DialogLook.h"

namespace {
// Design tops of the ten buttons in a column 246 high.
constexpr int kTops[kPhraseCount + 1] = {0, 25, 49, 74, 98, 123, 148, 172, 197, 222, 246};
} // namespace

TPhrasePanel::TPhrasePanel(QWidget* Parent) : QWidget(Parent)
{
    for (int n = 1; n <= kPhraseCount; ++n) {
        // Plain text buttons without the style's inner margins, so "10" fits the narrow column.
        auto* button = new TImageButton(this);
        button->setObjectName(QStringLiteral("Phrase%1Button").arg(n));
        button->setText(QString::number(n));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QStringLiteral("Phrase %1").arg(n));
        connect(button, &QAbstractButton::clicked, this, [this, n] { emit PhraseClicked(n); });
        buttons_[static_cast<size_t>(n - 1)] = button;
    }
    setMinimumHeight(ScaledDesignValue(kTops[kPhraseCount], 120));
}

void TPhrasePanel::SetPhrases(const std::array<std::string, kPhraseCount>& Phrases)
{
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setToolTip(
            QString::fromLatin1(Phrases[i].data(), static_cast<qsizetype>(Phrases[i].size())));
}

void TPhrasePanel::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // Design tops at 120 pixels per inch; the buttons fill the panel's width.
    for (int i = 0; i < kPhraseCount; ++i) {
        const int top = ScaledDesignValue(kTops[i], 120);
        const int bottom = ScaledDesignValue(kTops[i + 1], 120);
        buttons_[static_cast<size_t>(i)]->setGeometry(0, top, width(), bottom - top);
    }
}
