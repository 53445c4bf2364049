// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the lobby remembers between runs, in "lobby.ini" in the user's configuration folder
// (util/DataPaths.h): the player's name and the last addresses joined by hand.
//
//   [Player]
//   Name=Robin
//   [Join]
//   Recent=kitchen-pc.local, 192.168.1.20     (most recent first, at most MaxRecentAddresses)
//
// The file is outside input: values are trimmed, bounded (MaxStoredLength characters each)
// and at most MaxRecentAddresses addresses are read back; a missing or unreadable file reads
// as no name and no addresses.
#include <QString>
#include <QStringList>

struct TLobbySettings {
    static constexpr int MaxRecentAddresses = 10;
    static constexpr int MaxStoredLength = 255;

    QString PlayerName;
    QStringList RecentAddresses; // most recent first, no two alike (ignoring letter case)
};

// UserConfigDirectory() + "/lobby.ini".
QString DefaultLobbySettingsFile();

TLobbySettings LoadLobbySettings(const QString& File);
// Creates the file's folder when needed. False when the file could not be written.
bool SaveLobbySettings(const QString& File, const TLobbySettings& Settings);

// Recent with Address put first: an equal entry (ignoring letter case and surrounding blanks)
// moves to the front in Address's spelling, and the list is cut to MaxRecentAddresses. An
// empty Address leaves the list as it is.
QStringList RememberAddress(QStringList Recent, const QString& Address);
