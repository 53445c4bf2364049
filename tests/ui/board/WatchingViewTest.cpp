// SPDX-License-Identifier: GPL-3.0-or-later
// The watcher's Game page: the turn line per phase, one small grid per seat, choosing a player
// shows his grid large, and a player who leaves his seat sends the view back to all grids.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "game/FakeWordCheck.h"
#include "ui/board/WatchingView.h"
#include "ui/skin/ScrivSkin.h"

namespace {

TWatchedGame Game(int phase, const char* turn, char forbidden,
                  std::initializer_list<const char*> names)
{
    TWatchedGame game;
    game.Phase = phase;
    game.TurnName = turn;
    game.ForbiddenLetter = forbidden;
    for (const char* name : names)
        game.Seats.push_back({name, TLetterGrid{}});
    return game;
}

} // namespace

TEST(WatchingViewTest, TurnLinePerPhase)
{
    struct TCase {
        int Phase;
        const char* Line;
    };
    const TCase cases[] = {
        {0, ""},
        {3, "Hana is choosing the Forbidden Letter"},
        {6, "Hana is choosing a letter"},
        {8, ""}, // never sent to watchers: placing is part of the giving turn
        {10, "Everybody places the Free Letter"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TWatchingView::PromptLine(Game(c.Phase, "Hana", 0, {})),
                  QString::fromLatin1(c.Line))
            << c.Phase;
}

TEST(WatchingViewTest, SeatsShowSmallGridsAndAChosenPlayerLarge)
{
    TScrivSkin& skin = TScrivSkin::Instance();
    skin.LoadBuiltInSkin(1);
    TFakeWordCheck words{"CRANE"};
    TWatchingView view(skin, words);

    TWatchedGame game = Game(6, "Jo", 'Q', {"Hana", "Jo"});
    game.Seats[0].Grid.SetCell(1, 1, 'C');
    view.ShowWatched(game);
    EXPECT_EQ(view.PromptLabel()->text(), QStringLiteral("Jo is choosing a letter"));
    EXPECT_FALSE(view.ForbiddenImage()->pixmap().isNull());
    EXPECT_TRUE(view.IsSlotShown(0));
    EXPECT_TRUE(view.IsSlotShown(1));
    EXPECT_FALSE(view.IsSlotShown(2));
    EXPECT_EQ(view.Slot(1)->text(), QStringLiteral("Jo"));

    view.Slot(0)->click();
    EXPECT_EQ(view.LargePlayer(), QStringLiteral("Hana"));
    EXPECT_FALSE(view.LargeGrid()->pixmap().isNull());
    EXPECT_FALSE(view.SelectPlayer(QStringLiteral("Nobody")));
    EXPECT_EQ(view.LargePlayer(), QStringLiteral("Hana"));

    // The next closed turn keeps Hana large; when her seat is gone, all grids come back.
    view.ShowWatched(Game(6, "Hana", 'Q', {"Hana", "Jo"}));
    EXPECT_EQ(view.LargePlayer(), QStringLiteral("Hana"));
    view.ShowWatched(Game(6, "Jo", 'Q', {"Jo"}));
    EXPECT_TRUE(view.LargePlayer().isEmpty());
    EXPECT_FALSE(view.IsSlotShown(1));

    EXPECT_TRUE(view.SelectPlayer(QStringLiteral("jo")));
    EXPECT_EQ(view.LargePlayer(), QStringLiteral("Jo"));
    view.ShowAllGrids();
    EXPECT_TRUE(view.LargePlayer().isEmpty());

    view.ShowWatched(TWatchedGame{});
    EXPECT_TRUE(view.PromptLabel()->text().isEmpty());
    EXPECT_TRUE(view.ForbiddenImage()->pixmap().isNull());
    EXPECT_FALSE(view.IsSlotShown(0));
}
