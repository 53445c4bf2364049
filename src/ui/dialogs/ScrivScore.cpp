// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ScrivScore.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "ui/skin/DialogLook.h"

namespace {

// Copies Locale and drops its group separator, so figures keep only the locale's decimal sign: in
// an English locale 1234.5 prints as "1234.5", not "1,234.5".
QLocale FigureLocale(const QLocale& Locale)
{
    QLocale locale = Locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// Fixed notation with exactly one decimal, so 3 prints as "3.0" and 37.5 as "37.5".
QString OneDecimal(double Value, const QLocale& Locale)
{
    return FigureLocale(Locale).toString(Value, 'f', 1);
}

// Geometry in this file is written in design pixels; each number goes through this helper before
// it reaches Qt.
int Px(int Value)
{
    return ScaledDesignValue(Value, 96);
}

// Figures: the cell's background, then the text right-aligned with 2 pixels of margin,
// vertically centred, on one line.
class TFigureCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the whole cell itself without calling the base paint, so the text alignment FillGrid
    // sets on the items has no effect in these columns; selection only switches the palette
    // colours.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override
    {
        const bool selected = Option.state & QStyle::State_Selected;
        Painter->fillRect(Option.rect,
                          Option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        Painter->setPen(
            Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        Painter->drawText(Option.rect.adjusted(2, 0, -2, 0),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          Index.data(Qt::DisplayRole).toString());
    }
};

} // namespace

// Average with one decimal; zero or negative Games gives "0.0" instead of a division. Example:
// Total 7, Games 2 gives 3.5, shown as "3.5".
QString PerGameText(int32_t Total, int32_t Games, const QLocale& Locale)
{
    return OneDecimal(Games > 0 ? static_cast<double>(Total) / Games : 0.0, Locale);
}

QString WinsText(int32_t Won, int32_t Games, const QLocale& Locale)
{
    // Percentage of games won: Won 3 of Games 8 gives 37.5, so the text reads "3 (37.5%)"; with no
    // games the share is 0, as in "0 (0.0%)".
    const double share = Games > 0 ? static_cast<double>(Won) / Games * 100.0 : 0.0;
    return QString::number(Won) + QStringLiteral(" (") + OneDecimal(share, Locale) +
           QStringLiteral("%)");
}

// The six texts follow the grid's column order in FillGrid; the name bytes are read as Latin-1
// using their stored length, one character per byte.
QStringList OpponentRowTexts(const TScrivPlayerScore& Score, const QLocale& Locale)
{
    return {QString::fromLatin1(Score.Name.data(), static_cast<qsizetype>(Score.Name.size())),
            QString::number(Score.GamesPlayed),
            WinsText(Score.GamesWon, Score.GamesPlayed, Locale),
            PerGameText(Score.FiveLetterWords, Score.GamesPlayed, Locale),
            PerGameText(Score.TotalScore, Score.GamesPlayed, Locale),
            QString::number(Score.HighestScore)};
}

TScrivScoreForm::TScrivScoreForm(const TScrivStatistics& Statistics, bool LargeFont,
                                 QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Game Statistics"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ApplyDialogFont(this, LargeFont);
    // The dialog cannot be resized; every child below sits at fixed scaled coordinates inside this
    // size.
    setFixedSize(Px(350), Px(394));

    auto* group = new QGroupBox(QStringLiteral("My Statistics"), this);
    group->setGeometry(Px(20), Px(20), Px(309), Px(125));
    const char* captions[] = {"Games Played", "Games Won", "Average 5-Letter Words per Game",
                              "Average Score per Game", "Highest Score"};
    // Pointers to the five label members, so the loop stores each new label into its member;
    // captions, values and names must stay in the same order.
    QLabel** values[] = {&GamesPlayedLabel, &GamesWonLabel, &Average5LetterWordsLabel,
                         &AverageScoreLabel, &HighestScoreLabel};
    const char* names[] = {"GamesPlayedLabel", "GamesWonLabel", "Average5LetterWordsLabel",
                           "AverageScoreLabel", "HighestScoreLabel"};
    for (int i = 0; i < 5; ++i) {
        const int y = Px(20 + 20 * i);
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), group);
        caption->move(Px(20), y);
        auto* value = new QLabel(group);
        value->setObjectName(QString::fromLatin1(names[i]));
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        // The value label takes the caption's height and is right-aligned in a 100-wide box, so
        // the numbers line up on their right edge beside the captions.
        value->setGeometry(Px(190), y, Px(100), caption->sizeHint().height());
        *values[i] = value;
    }
    // The labels are filled only after the loop has created them; before it these members are
    // null.
    const TScrivPlayerScore& own = Statistics.Own;
    const QLocale locale;
    GamesPlayedLabel->setText(QString::number(own.GamesPlayed));
    GamesWonLabel->setText(WinsText(own.GamesWon, own.GamesPlayed, locale));
    Average5LetterWordsLabel->setText(PerGameText(own.FiveLetterWords, own.GamesPlayed, locale));
    AverageScoreLabel->setText(PerGameText(own.TotalScore, own.GamesPlayed, locale));
    HighestScoreLabel->setText(QString::number(own.HighestScore));

    auto* vsLabel = new QLabel(QStringLiteral("My Statistics vs Other Players"), this);
    vsLabel->move(Px(20), Px(152));

    VsScoresStringGrid = new QTableWidget(this);
    VsScoresStringGrid->setObjectName(QStringLiteral("VsScoresStringGrid"));
    VsScoresStringGrid->setGeometry(Px(20), Px(168), Px(309), Px(161));
    VsScoresStringGrid->setFrameShape(QFrame::NoFrame);
    VsScoresStringGrid->setShowGrid(true);
    VsScoresStringGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    VsScoresStringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VsScoresStringGrid->verticalHeader()->hide();
    VsScoresStringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Column 0, the name, keeps the standard delegate; the five figure columns get the
    // right-aligned painter.
    for (int column = 1; column < 6; ++column)
        VsScoresStringGrid->setItemDelegateForColumn(column,
                                                     new TFigureCellDelegate(VsScoresStringGrid));
    // FillGrid needs the grid and its delegates in place; it also sets column widths from the
    // grid's font metrics.
    FillGrid(Statistics);

    auto* done = new QPushButton(QStringLiteral("&Done"), this);
    done->setObjectName(QStringLiteral("DoneButton"));
    done->setGeometry(Px(137), Px(352), Px(75), Px(25));
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
}

void TScrivScoreForm::FillGrid(const TScrivStatistics& Statistics)
{
    QTableWidget* grid = VsScoresStringGrid;
    // The column count is set before the header labels and items, which are placed only within
    // existing columns.
    grid->setColumnCount(6);
    grid->setHorizontalHeaderLabels({QStringLiteral("Player Name"), QStringLiteral("Played"),
                                     QStringLiteral("Won"), QStringLiteral("5-letter"),
                                     QStringLiteral("Score"), QStringLiteral("Highest")});
    std::vector<QStringList> rows;
    for (const TScrivPlayerScore& score : Statistics.Versus)
        rows.push_back(OpponentRowTexts(score));
    if (rows.empty())
        rows.push_back(
            {QStringLiteral("<none>"), QString(), QString(), QString(), QString(), QString()});
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < 6; ++c) {
            auto* cell = new QTableWidgetItem(rows[static_cast<size_t>(r)][c]);
            // Names left-aligned, figures right-aligned; the figure delegate paints columns 1 to 5
            // right-aligned in any case.
            cell->setTextAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                          : (Qt::AlignRight | Qt::AlignVCenter));
            grid->setItem(r, c, cell);
        }
    }
    // Row height is the grid font's text height plus 2 pixels, so rows follow the font the dialog
    // uses.
    const int rowHeight = grid->fontMetrics().boundingRect(QStringLiteral("ABC")).height() + 2;
    // The header's minimum section size is lowered to 1 so it cannot hold rows taller than
    // rowHeight.
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    FitColumns();
}

void TScrivScoreForm::FitColumns()
{
    QTableWidget* grid = VsScoresStringGrid;
    const QFontMetrics metrics = grid->fontMetrics();
    for (int c = 0; c < grid->columnCount(); ++c) {
        int widest = 0;
        const QTableWidgetItem* header = grid->horizontalHeaderItem(c);
        // An 'X' added to each text gives one letter of margin: a header "Won" is measured as
        // "XWon". Empty headers and cells are skipped.
        if (header && !header->text().isEmpty())
            widest = metrics.horizontalAdvance(QLatin1Char('X') + header->text());
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QTableWidgetItem* cell = grid->item(r, c);
            if (cell && !cell->text().isEmpty())
                widest =
                    std::max(widest, metrics.horizontalAdvance(QLatin1Char('X') + cell->text()));
        }
        // A column with no text at all keeps its current width.
        if (widest > 0)
            grid->setColumnWidth(c, widest);
    }
}
