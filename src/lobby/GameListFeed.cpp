// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/GameListFeed.h"

#include "lobby/FoundGamesModel.h"
#include "transport/discovery/GameBrowser.h"

void FeedGamesFrom(TGameBrowser& Browser, TFoundGamesModel& Games)
{
    // The cap is set before Start, so the browser never follows more games than the model's
    // MaxGames.
    Browser.SetMaxGames(TFoundGamesModel::MaxGames);
    QObject::connect(&Browser, &TGameBrowser::GameFound, &Games, &TFoundGamesModel::Found);
    QObject::connect(&Browser, &TGameBrowser::GameChanged, &Games, &TFoundGamesModel::Changed);
    QObject::connect(&Browser, &TGameBrowser::GameLost, &Games, &TFoundGamesModel::Lost);
    QObject::connect(&Browser, &TGameBrowser::Unavailable, &Games,
                     &TFoundGamesModel::SetUnavailable);
    QObject::connect(&Browser, &TGameBrowser::Available, &Games, &TFoundGamesModel::SetAvailable);
    // Start comes after every connection is made, so games reported as soon as browsing begins
    // still reach the model.
    Browser.Start();
}
