// SPDX-License-Identifier: GPL-3.0-or-later
// The list of games found on this network, fed as the network browser feeds it.
#include "lobby/FoundGamesModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Every game differs only by key and port. The fixed address, names and counts make the expected
// cells predictable.
TFoundGame Game(const std::string& Key, std::uint16_t Port = 7772)
{
    TFoundGame game;
    game.Key = Key;
    game.RoomName = "Room of " + Key;
    game.HostPlayer = "Robin";
    game.Seated = 3;
    game.Watching = 1;
    game.Address = "192.168.1.20";
    game.Port = Port;
    return game;
}

// Reads the display text of one cell.
QString Cell(const TFoundGamesModel& Model, int Row, int Column)
{
    return Model.data(Model.index(Row, Column)).toString();
}

TEST(FoundGamesModelTest, ShowsFoundGamesFollowsChangesAndForgetsLostOnes)
{
    TFoundGamesModel model;
    // Counts HintChanged emissions. With no games yet, the hint says the model is looking.
    QSignalSpy hints(&model, &TFoundGamesModel::HintChanged);
    EXPECT_TRUE(model.Hint().contains(QStringLiteral("Looking")));

    model.Found(Game("a"));
    TFoundGame v6 = Game("b");
    v6.Address = "fe80::1";
    model.Found(v6);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::RoomColumn), QStringLiteral("Room of a"));
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::HostColumn), QStringLiteral("Robin"));
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::PeopleColumn),
              QStringLiteral("3 playing / 1 watching"));
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::StateColumn), QStringLiteral("waiting"));
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::AddressColumn), QStringLiteral("192.168.1.20:7772"));
    // An IPv6 address is bracketed before the port so the port's colon stays unambiguous. IPv4 is
    // shown plain.
    EXPECT_EQ(Cell(model, 1, TFoundGamesModel::AddressColumn), QStringLiteral("[fe80::1]:7772"));

    TFoundGame started = Game("a");
    started.InProgress = true;
    started.Seated = 4;
    // Changed updates the row with the same key in place: the row count and position stay the
    // same, and the state and people cells follow.
    model.Changed(started);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::StateColumn), QStringLiteral("game in progress"));
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::PeopleColumn),
              QStringLiteral("4 playing / 1 watching"));

    model.Lost(QStringLiteral("a"));
    // Losing an unknown key changes nothing.
    model.Lost(QStringLiteral("unknown"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::RoomColumn), QStringLiteral("Room of b"));
    model.Lost(QStringLiteral("b"));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_GE(hints.count(), 2);
    EXPECT_TRUE(model.Hint().contains(QStringLiteral("Looking")));

    // SetUnavailable replaces the hint with the given text and sends it as the signal's argument.
    // SetAvailable brings back the looking hint.
    model.SetUnavailable(QStringLiteral("The network browser is not running."));
    EXPECT_EQ(model.Hint(), QStringLiteral("The network browser is not running."));
    EXPECT_EQ(hints.last().at(0).toString(), model.Hint());
    model.SetAvailable();
    EXPECT_TRUE(model.Hint().contains(QStringLiteral("Looking")));
}

TEST(FoundGamesModelTest, OnlyGamesOnTheGamePortWithAnAddressCanBeJoined)
{
    TFoundGamesModel model;
    TFoundGame named = Game("name");
    named.Address = "-x.example"; // not an address literal: never handed to the game
    model.Found(Game("ok"));
    model.Found(Game("other port", 7773));
    model.Found(named);
    QString address;
    // Joinable fills the address only for row 0: IPv4, on port 7772.
    EXPECT_TRUE(model.Joinable(0, address));
    EXPECT_EQ(address, QStringLiteral("192.168.1.20"));
    EXPECT_FALSE(model.Joinable(1, address));
    EXPECT_FALSE(model.Joinable(2, address));
    // Row 1 is on port 7773 and row 2 has a host name. Row 3 is past the three rows. All of them
    // are refused.
    EXPECT_FALSE(model.Joinable(3, address));
    EXPECT_FALSE(model.flags(model.index(1, 0)).testFlag(Qt::ItemIsEnabled));
    // A row that cannot be joined is disabled, and its tooltip names the game port 7772.
    EXPECT_TRUE(
        model.data(model.index(1, 0), Qt::ToolTipRole).toString().contains(QStringLiteral("7772")));
}

TEST(FoundGamesModelTest, NetworkTextIsBoundedAndTheListIsCapped)
{
    TFoundGamesModel model;
    TFoundGame hostile = Game("x");
    // The cells are bounded. The room of 100001 characters is cut to MaxShownLength, the control
    // characters \x01 and \n become '?', and counts are clamped: -5 shows as 0 and 1<<30 as 999.
    hostile.RoomName = std::string(100000, 'r') + "\n";
    hostile.HostPlayer = "Ev\x01il\nname";
    hostile.Seated = -5;
    hostile.Watching = 1 << 30;
    model.Found(hostile);
    const QString room = Cell(model, 0, TFoundGamesModel::RoomColumn);
    EXPECT_EQ(room.size(), TFoundGamesModel::MaxShownLength);
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::HostColumn), QStringLiteral("Ev?il?name"));
    EXPECT_EQ(Cell(model, 0, TFoundGamesModel::PeopleColumn),
              QStringLiteral("0 playing / 999 watching"));

    for (int i = 0; i < TFoundGamesModel::MaxGames + 50; ++i)
        model.Found(Game("g" + std::to_string(i)));
    // At the cap, new games are not listed, and no existing row is pushed out: "x" is still there
    // to be lost.
    EXPECT_EQ(model.rowCount(), TFoundGamesModel::MaxGames);
    // Room is made when one is lost.
    model.Lost(QStringLiteral("x"));
    model.Found(Game("late"));
    EXPECT_EQ(model.rowCount(), TFoundGamesModel::MaxGames);
    // A game found after room is made is appended as the last row.
    EXPECT_EQ(Cell(model, model.rowCount() - 1, TFoundGamesModel::RoomColumn),
              QStringLiteral("Room of late"));
}

} // namespace
