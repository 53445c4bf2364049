// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "ui/SocialTestSupport.h"
#include "ui/dialogs/ColourPickerButton.h"
#include "ui/dialogs/ScrivAbout.h"
#include "ui/dialogs/ScrivOptions.h"
#include "ui/dialogs/ScrivScore.h"
#include "ui/social/ColouredLineView.h"
#include "ui/social/PlayerListBox.h"
#include "util/ScrivelVersion.h"

namespace {

// Converts to std::string so EXPECT_EQ can compare against plain string literals and print both
// sides as text.
std::string Std(const QString& Text)
{
    return Text.toStdString();
}

QPoint LinePoint(const TColouredLineView& View, int Line)
{
    const int first = View.verticalScrollBar()->value();
    return QPoint(5, (Line - first) * View.LineHeight() + View.LineHeight() / 2);
}

TEST(LineView, AppendingFollowsTheBottomOnlyWhenItWasThere)
{
    TColouredLineView view(true);
    // The height is exactly ten lines plus the frame on both sides, so fifty lines overflow and
    // the scroll bar gets a range.
    view.resize(200, 10 * view.LineHeight() + 2 * view.frameWidth());
    view.show();
    for (int i = 0; i < 50; ++i)
        view.AddLine(QStringLiteral("line %1").arg(i), Qt::red);
    EXPECT_EQ(view.LineCount(), 50);
    EXPECT_TRUE(view.IsAtBottom());
    EXPECT_EQ(view.LineAt(LinePoint(view, 49)), 49);

    // Once scrolled away from the bottom, appending must leave the scroll position alone.
    view.verticalScrollBar()->setValue(3);
    view.AddLine(QString());
    EXPECT_EQ(view.verticalScrollBar()->value(), 3);
    EXPECT_EQ(view.LineText(50), QString());
    // A line added without a colour takes the text colour from the view's colour set.
    EXPECT_EQ(view.LineColour(50), view.Colours().Text);
    EXPECT_EQ(view.LineColour(0), QColor(Qt::red));
    EXPECT_EQ(view.LineAt(LinePoint(view, 3)), 3);
    // A point above the viewport maps to no line, reported as -1.
    EXPECT_EQ(view.LineAt(QPoint(5, -1)), -1);

    view.Clear();
    EXPECT_EQ(view.LineCount(), 0);
    EXPECT_EQ(view.LineAt(QPoint(5, 2)), -1); // below the last line
}

TEST(LineView, MouseSelectionIsCopiedJoinedByCrLf)
{
    TColouredLineView view(false);
    view.resize(200, 200);
    view.show();
    for (const char* text : {"one", "two", "three", "four"})
        view.AddLine(QString::fromLatin1(text));
    QApplication::clipboard()->setText(QStringLiteral("before"));
    view.CopySelection(); // nothing selected: clipboard unchanged
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinePoint(view, 2));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, LinePoint(view, 0));
    EXPECT_EQ(view.SelectionFirst(), 0);
    EXPECT_EQ(view.SelectionLast(), 2);
    view.CopyAction()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\r\ntwo\r\nthree"));

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 190)); // below the lines
    EXPECT_FALSE(view.HasSelection());
    // With false passed to the constructor, the view offers no clear action, so ClearAction
    // returns null.
    EXPECT_EQ(view.ClearAction(), nullptr);
}

TEST(LineView, LinkLinesShowAHandAndALeftClickActivatesTheFirstLink)
{
    TColouredLineView view(true);
    view.resize(300, 200);
    view.show();
    view.SetLinksEnabled(true);
    view.AddLine(QStringLiteral("Bob: no link here"));
    view.AddLine(QStringLiteral("Bob: see www.a.org and http://b.org"));
    view.AddLine(QStringLiteral("mail me@host.org"));
    QStringList activated;
    QObject::connect(&view, &TColouredLineView::LinkActivated,
                     [&activated](const QString& link) { activated << link; });

    QTest::mouseMove(view.viewport(), LinePoint(view, 1));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(view.viewport(), LinePoint(view, 0));
    EXPECT_EQ(view.viewport()->cursor().shape(), Qt::ArrowCursor);

    // Clicking the link-free line and right-clicking a link line add nothing to the list; only the
    // two left clicks on link lines do.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinePoint(view, 0));
    QTest::mouseClick(view.viewport(), Qt::RightButton, {}, LinePoint(view, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinePoint(view, 1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, LinePoint(view, 2));
    EXPECT_EQ(activated,
              (QStringList{QStringLiteral("http://b.org"), QStringLiteral("mailto:me@host.org")}));
}

TEST(LineView, LongLinesWrapToTheWidthAndEveryRowBelongsToItsLine)
{
    TColouredLineView view(false);
    view.resize(200, 10 * view.LineHeight() + 2 * view.frameWidth());
    view.show();
    view.SetLinksEnabled(true);
    QStringList activated;
    QObject::connect(&view, &TColouredLineView::LinkActivated,
                     [&activated](const QString& link) { activated << link; });
    // The URL runs on with sixty letters and no space, so it is wider than the view and has to be
    // broken within the word.
    const QString longLine = QStringLiteral("Get the game from here: http://x.org/") +
                             QString(60, QLatin1Char('a')) + QStringLiteral(" and enjoy it");
    view.AddLine(QStringLiteral("short"));
    view.AddLine(longLine);
    view.AddLine(QStringLiteral("after"));
    EXPECT_EQ(view.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());

    const int h = view.LineHeight();
    int rows = 0; // rows of the long line: those between "short" and "after"
    while (view.LineAt(QPoint(5, (1 + rows) * h + h / 2)) == 1)
        ++rows;
    EXPECT_GE(rows, 3); // the word-wide URL is broken, too
    EXPECT_EQ(view.LineAt(QPoint(5, (1 + rows) * h + h / 2)), 2);
    // A click on the long line's second row selects the whole logical line and activates its link,
    // so the URL's rows act as one link.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, 2 * h + h / 2));
    EXPECT_EQ(view.SelectionFirst(), 1);
    EXPECT_EQ(view.SelectedText(), longLine);
    EXPECT_EQ(activated,
              QStringList{QStringLiteral("http://x.org/") + QString(60, QLatin1Char('a'))});

    view.resize(2000, view.height()); // wide enough: one row each again
    EXPECT_EQ(view.LineAt(QPoint(5, 2 * h + h / 2)), 2);
}

// Past MaxLines each append drops the oldest line: adding MaxLines+5 lines keeps the count at
// MaxLines, with "5" as the first line.
TEST(LineView, TheOldestLinesGoBeyondTheLimit)
{
    TColouredLineView view(true);
    for (int i = 0; i < TColouredLineView::MaxLines + 5; ++i)
        view.AddLine(QString::number(i));
    EXPECT_EQ(view.LineCount(), TColouredLineView::MaxLines);
    EXPECT_EQ(view.LineText(0), QStringLiteral("5"));
}

// Lines are kept compactly; every text, Latin-1 or not, comes back and is copied as added.
TEST(LineView, EveryTextComesBackAsAdded)
{
    TColouredLineView view(true);
    // The texts cover Latin-1-only characters, characters above Latin-1 including one outside the
    // BMP held as a surrogate pair, and the empty string.
    const QStringList texts{QStringLiteral("plain"), QString::fromUtf8("Zo\u00eb \u00ff\u00a0x"),
                            QString::fromUtf8("Micha\u0142 \u20ac 5 \U0001F600"), QString()};
    for (const QString& text : texts)
        view.AddLine(text);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(view.LineText(i), texts[i]) << i;
    view.SelectLines(0, 3);
    EXPECT_EQ(view.SelectedText(), texts.join(QStringLiteral("\r\n")));
}

// Rebuild puts Alice first and carol last, and each line's icon follows the roster entry: Alice
// gets the watching pixmap, Bob the placed one and carol the grid.
TEST(PlayerList, KeepsNamesAndLooksTheRosterUpWhenAsked)
{
    TSendRecordingClient client("Me");
    client.AddPlayer("carol");
    client.AddPlayer("Alice", true);
    client.AddPlayer("Bob", false, 1);
    TPlayerListBox list;
    QPixmap grid(16, 20), placed(16, 20), watching(16, 20);
    grid.fill(Qt::red);
    placed.fill(Qt::green);
    watching.fill(Qt::blue);
    list.SetIcons(grid, placed, watching);
    // Line height follows the icon's logical height: 20 for the plain icons, and also 20 for the
    // 40-pixel icons at ratio 2, so both lists give 22.
    EXPECT_EQ(list.LineHeight(), 22);
    // Double-size icons (ratio 2, as on a 2x screen) take the same room.
    TPlayerListBox sharp;
    QPixmap big(32, 40);
    big.setDevicePixelRatio(2);
    sharp.SetIcons(big, big, big);
    EXPECT_EQ(sharp.LineHeight(), 22);
    EXPECT_EQ(sharp.IconWidth(), 16);
    list.SetClient(&client);
    list.Rebuild();
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.NameAt(0), "Alice");
    EXPECT_EQ(list.NameAt(2), "carol");
    // Comparing cacheKey checks that IconFor returns the pixmap given to SetIcons or a shared copy
    // of it, not a newly drawn one.
    EXPECT_EQ(list.IconFor(list.PlayerAt(0)).cacheKey(), watching.cacheKey());
    EXPECT_EQ(list.IconFor(list.PlayerAt(1)).cacheKey(), placed.cacheKey());
    EXPECT_EQ(list.IconFor(list.PlayerAt(2)).cacheKey(), grid.cacheKey());

    // A later player goes to the bottom; an update in another case keeps the line.
    client.AddPlayer("Aaron");
    // Aaron would sort first, but when added after Rebuild it goes to the end; "BOB" matches Bob's
    // line without regard to case, so the count grows by one only.
    list.AddOrUpdatePlayer("Aaron");
    list.AddOrUpdatePlayer("BOB");
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.NameAt(3), "Aaron");

    list.setCurrentRow(1);
    // The line's name now reads "BOB" as last given, yet the roster lookup still finds Bob.
    EXPECT_EQ(list.SelectedName(), "BOB");
    EXPECT_EQ(list.SelectedPlayer(), client.FindPlayerByName("Bob"));
    // The roster entry goes away: the list finds nothing instead of a stale entry.
    client.Players.Delete(client.Players.IndexOf(client.FindPlayerByName("Bob")));
    EXPECT_EQ(list.SelectedPlayer(), nullptr);
    list.show();
    list.grab(); // painting a line without its entry is safe
    // Removal matches without regard to case, and an unknown name leaves the list alone.
    list.RemovePlayer("bob");
    list.RemovePlayer("nobody");
    EXPECT_EQ(list.count(), 3);
}

// WinsText shows wins and their share of games to one decimal, using the locale's separator (1 of
// 3 gives 33,3% in German), and zero games gives 0.0%. PerGameText divides the total by the games
// (5/2 = 2.5), and a whole result keeps its ".0".
TEST(StatisticsDialog, FiguresAndOpponentGrid)
{
    const QLocale comma(QLocale::German, QLocale::Germany);
    EXPECT_EQ(Std(WinsText(1, 3, comma)), "1 (33,3%)");
    EXPECT_EQ(Std(WinsText(0, 0, QLocale::c())), "0 (0.0%)");
    EXPECT_EQ(Std(PerGameText(5, 2, QLocale::c())), "2.5");
    EXPECT_EQ(Std(PerGameText(123456, 1, QLocale::c())), "123456.0");

    TScrivStatistics stats;
    // Three games, one won, a total of 100 and a best of 45 feed the four labels checked below.
    stats.Own = TScrivPlayerScore{"Me", 3, 1, 4, 100, 45};
    {
        TScrivScoreForm form(stats, false);
        EXPECT_EQ(Std(form.windowTitle()), "Game Statistics");
        EXPECT_EQ(form.GamesPlayedLabel->text(), QStringLiteral("3"));
        EXPECT_EQ(form.GamesWonLabel->text(), WinsText(1, 3, QLocale()));
        EXPECT_EQ(form.AverageScoreLabel->text(), PerGameText(100, 3, QLocale()));
        EXPECT_EQ(form.HighestScoreLabel->text(), QStringLiteral("45"));
        QTableWidget* grid = form.VsScoresStringGrid;
        ASSERT_EQ(grid->rowCount(), 1);
        EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("<none>"));
        EXPECT_TRUE(grid->item(0, 1)->text().isEmpty());
        EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), QStringLiteral("5-letter"));
    }
    stats.Versus.push_back(TScrivPlayerScore{"A very long opponent name", 4, 3, 2, 90, 30});
    stats.Versus.push_back(TScrivPlayerScore{"Bo", 0, 0, 0, 0, 0});
    TScrivScoreForm form(stats, true);
    // With true the form uses a 10-point font.
    EXPECT_EQ(form.font().pointSize(), 10);
    QTableWidget* grid = form.VsScoresStringGrid;
    ASSERT_EQ(grid->rowCount(), 2);
    const QStringList row = OpponentRowTexts(stats.Versus[0], QLocale());
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid->item(0, c)->text(), row[c]) << c;
    EXPECT_EQ(grid->item(0, 1)->textAlignment() & Qt::AlignRight, Qt::AlignRight);
    const QFontMetrics metrics = grid->fontMetrics();
    // Each column is as wide as the advance of "X" followed by its widest text: the long name in
    // column 0 and the "Played" heading in column 1.
    EXPECT_EQ(grid->columnWidth(0),
              metrics.horizontalAdvance(QStringLiteral("XA very long opponent name")));
    EXPECT_EQ(grid->columnWidth(1), metrics.horizontalAdvance(QStringLiteral("XPlayed")));
    EXPECT_FALSE(form.grab().isNull()); // the figure cells paint through their own delegate
}

// Preferences returns the unchanged values, and focus starts on the sound switch, not on the first
// colour button.
TEST(OptionsDialog, FillsTabOrderAndFocus)
{
    TScrivPreferences prefs;
    prefs.Phrases[2] = "Third";
    TScrivOptionsForm form(prefs, false);
    EXPECT_EQ(Std(form.windowTitle()), "Scrivel Options");
    EXPECT_EQ(form.ChatColorButton->Colour(), prefs.ChatColor);
    EXPECT_TRUE(form.PlaySoundsCheckBox->isChecked());
    EXPECT_EQ(form.PhraseEdits[2]->text(), QStringLiteral("Third"));
    EXPECT_EQ(form.PhraseEdits[0]->cursorPosition(), 0) << "a long phrase shows its beginning";
    EXPECT_EQ(form.Preferences(), prefs);
    form.show();
    QApplication::setActiveWindow(&form);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), form.PlaySoundsCheckBox);
    // Tab order: the two colours, the switches, the ten phrases, the seat, the notification,
    // OK, Cancel.
    QWidget* w = form.ChatColorButton;
    std::vector<QString> order;
    // Starting from the chat colour button and skipping widgets that take no focus, eighteen steps
    // cover the whole order described above; order[0] is the starting button itself.
    for (int i = 0; i < 18; ++i, w = w->nextInFocusChain()) {
        while (w->focusPolicy() == Qt::NoFocus)
            w = w->nextInFocusChain();
        order.push_back(w->objectName());
    }
    EXPECT_EQ(Std(order[1]), "ActionColorButton");
    EXPECT_EQ(Std(order[3]), "PlaySoundsCheckBox");
    EXPECT_EQ(Std(order[4]), "Phrase1Edit");
    EXPECT_EQ(Std(order[13]), "Phrase10Edit");
    EXPECT_EQ(Std(order[14]), "SeatComboBox");
    EXPECT_EQ(Std(order[15]), "NotifyCheckBox");
    EXPECT_EQ(Std(order[16]), "OKButton");
    EXPECT_EQ(Std(order[17]), "CancelButton");
}

// Runs EditOptions and lets Act change and close the dialog once it is shown.
TOptionsChanges RunOptions(TScrivPreferences& Prefs,
                           const std::function<void(TScrivOptionsForm*)>& Act)
{
    // EditOptions hands the dialog to this callback. Act is deferred with a zero-delay timer so
    // that it runs from inside the dialog's own event loop, where closing the dialog ends
    // EditOptions. Because the timer is tied to the dialog, it is dropped if the dialog goes away
    // first.
    return EditOptions(nullptr, Prefs, [&Act](QDialog* dialog) {
        QTimer::singleShot(0, dialog,
                           [dialog, &Act] { Act(static_cast<TScrivOptionsForm*>(dialog)); });
    });
}

TEST(OptionsDialog, OnlyOkChangesThePreferences)
{
    TScrivPreferences prefs;
    const TScrivPreferences before = prefs;
    TOptionsChanges changes = RunOptions(prefs, [](TScrivOptionsForm* form) {
        form->PhraseEdits[0]->setText(QStringLiteral("edited"));
        form->LargeFontCheckBox->setChecked(true);
        QTest::keyClick(form, Qt::Key_Escape);
    });
    // Escape discards the edits: no change flag is set and prefs equals its earlier copy.
    EXPECT_FALSE(changes.Any());
    EXPECT_EQ(prefs, before);

    // OK applies the edits and sets flags only for the groups touched. Clearing phrase 5 counts as
    // a phrase change and stores an empty string, while phrase 1 keeps its value because it was
    // not edited in this run.
    changes = RunOptions(prefs, [](TScrivOptionsForm* form) {
        form->PhraseEdits[4]->clear();
        form->LargeFontCheckBox->setChecked(true);
        form->SeatComboBox->setCurrentIndex(1);
        form->NotifyCheckBox->setChecked(false);
        form->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    EXPECT_TRUE(changes.LargeFont);
    EXPECT_TRUE(changes.Phrases);
    EXPECT_FALSE(changes.Colours);
    EXPECT_FALSE(changes.PlaySounds);
    EXPECT_TRUE(changes.BotTakesSeat);
    EXPECT_TRUE(changes.NotifyMyTurn);
    EXPECT_TRUE(prefs.LargeFont);
    EXPECT_TRUE(prefs.BotTakesSeat);
    EXPECT_FALSE(prefs.NotifyMyTurn);
    EXPECT_EQ(prefs.Phrases[4], "");
    EXPECT_EQ(prefs.Phrases[0], before.Phrases[0]);
}

TEST(ColourPicker, PaletteOrderAndPicking)
{
    const auto& colours = TColourPickerButton::PaletteColours();
    EXPECT_EQ(colours[0], 0xFFFFFFu);
    EXPECT_EQ(colours[1], 0x0000FFu); // red as a colour value
    EXPECT_EQ(colours[3], 0xFF0000u); // blue
    EXPECT_EQ(colours[9], 0xEFBF9Fu); // 9FBFEF
    EXPECT_EQ(colours[19], 0x9F9F9Fu);
    EXPECT_EQ(QColorDialog::customColor(15), QColor(Qt::white));

    TColourPickerButton button;
    std::vector<TColour> changed;
    QObject::connect(&button, &TColourPickerButton::ColourChanged,
                     [&changed](TColour c) { changed.push_back(c); });
    QToolButton* swatch = button.Palette()->findChild<QToolButton*>(QStringLiteral("Swatch6"));
    ASSERT_NE(swatch, nullptr);
    // The skin pads tool buttons; the swatch still shows its colour, not a dot.
    button.setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid black; padding: 3px 8px; }"));
    button.Palette()->ensurePolished();
    swatch->ensurePolished();
    // Pixels five in from each corner lie inside the style sheet's border and padding, so they
    // show whether the swatch still fills its face with its colour.
    const QImage face = swatch->grab().toImage();
    EXPECT_EQ(face.pixelColor(5, 5), QColor(0x7F, 0, 0));
    EXPECT_EQ(face.pixelColor(face.width() - 6, face.height() - 6), QColor(0x7F, 0, 0));
    swatch->click();
    // TColour keeps red in the low byte, so 0x00007F is the dark red painted as QColor(0x7F, 0, 0)
    // on the swatch.
    EXPECT_EQ(button.Colour(), 0x00007Fu);
    EXPECT_EQ(changed, std::vector<TColour>{0x00007Fu});
    EXPECT_NE(button.Palette()->findChild<QPushButton*>(QStringLiteral("OtherButton")), nullptr);
}

// The logo keeps its 200x60 size at the skin position (100,20). The logo's bottom is at 20+60 =
// 80, and the version label's top is 80 plus the label's own height; the label is centred to
// within a pixel.
TEST(AboutBox, LogoAtTheSkinPositionUnscaledAndVersionBelowIt)
{
    TAboutLook look;
    look.Logo = QPixmap(200, 60);
    look.Logo.fill(Qt::yellow);
    look.LogoPosition = QPoint(100, 20);
    look.Background = QPixmap(30, 30);
    look.Background.fill(Qt::darkGreen);
    look.Tile = true;
    TScrivAboutForm about(look, false);
    EXPECT_EQ(Std(about.windowTitle()), "About Scrivel");
    EXPECT_EQ(about.ScrivLogoImage->geometry(), QRect(100, 20, 200, 60));
    EXPECT_EQ(Std(about.ScrivVersionLabel->text()), kScrivelVersion);
    const QRect label = about.ScrivVersionLabel->geometry();
    EXPECT_EQ(label.top(), 80 + label.height());
    EXPECT_LE(std::abs(label.center().x() - about.width() / 2), 1);
    const QImage shot = about.grab().toImage();
    // Near the bottom right, away from the logo and the label, the tiled 30x30 background shows
    // through.
    EXPECT_EQ(shot.pixelColor(about.width() - 2, about.height() - 60), QColor(Qt::darkGreen));

    // A double-size logo (ratio 2) takes its size in dialog pixels.
    look.Logo = QPixmap(400, 120);
    // A 400x120 pixmap at ratio 2 is 200x60 in dialog pixels, so its geometry matches the first
    // logo.
    look.Logo.setDevicePixelRatio(2);
    TScrivAboutForm sharp(look, false);
    EXPECT_EQ(sharp.ScrivLogoImage->geometry(), QRect(100, 20, 200, 60));
}

} // namespace
