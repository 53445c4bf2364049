// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Joins the network browser to the lobby's list: every game the browser finds, changes or loses
// reaches the model, and so does whether the browser can run at all. The browser follows at
// most as many advertisements as the list can show.
class TFoundGamesModel;
class TGameBrowser;

// Connects Browser's signals to Games and starts browsing. Both must outlive the connection
// (it ends when either is destroyed).
void FeedGamesFrom(TGameBrowser& Browser, TFoundGamesModel& Games);
