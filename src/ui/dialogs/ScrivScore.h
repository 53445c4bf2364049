// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivScoreForm: the "Game Statistics" dialog — the player's own totals and a grid of the
// totals against each opponent. Figures with one decimal use the user's decimal separator.
#include <QDialog>
#include <QLocale>
#include <QStringList>

#include "ui/logic/ScrivStatistics.h"

class QLabel;
class QTableWidget;

// "%3.1f" of Part / Whole (0 when Whole <= 0), in Locale's decimal separator.
QString PerGameText(int32_t Total, int32_t Games, const QLocale& Locale = QLocale());
// Won followed by " (" + the share in percent with one decimal + "%)".
QString WinsText(int32_t Won, int32_t Games, const QLocale& Locale = QLocale());
// One opponent row: name, played, wins, five-letter words per game, score per game, highest.
QStringList OpponentRowTexts(const TScrivPlayerScore& Score, const QLocale& Locale = QLocale());

class TScrivScoreForm : public QDialog {
    Q_OBJECT
public:
    // Fills the dialog from Statistics; LargeFont picks 10-point text instead of 8.
    TScrivScoreForm(const TScrivStatistics& Statistics, bool LargeFont, QWidget* Parent = nullptr);

    QLabel* GamesPlayedLabel = nullptr;
    QLabel* GamesWonLabel = nullptr;
    QLabel* Average5LetterWordsLabel = nullptr;
    QLabel* AverageScoreLabel = nullptr;
    QLabel* HighestScoreLabel = nullptr;
    QTableWidget* VsScoresStringGrid = nullptr;

private:
    void FillGrid(const TScrivStatistics& Statistics);
    void FitColumns();
};
