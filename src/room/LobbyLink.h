// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lobby link: one TCP connection from this copy to the lobby program on 127.0.0.1, port
// 9001, kept open while the game runs. Its only signal is the connection itself: nothing is
// written to or read from it, and no handler watches it.
//
// Lifetime: the link object is process-wide; OpenLobbyLink creates it, CloseLobbyLink destroys
// it. Both must run on the main thread while the application object exists (the socket needs
// its event dispatcher).
// Failure: OpenLobbyLink does not wait for the connection. Whatever the socket reports later
// (refused, lobby gone) is not acted upon: the link is not retried or removed, and
// IsLobbyLinked stays true.

inline constexpr const char* LobbyLinkAddress = "127.0.0.1";
inline constexpr unsigned short LobbyLinkPort = 9001;

// The port the lobby link uses: LobbyLinkPort, or, for test isolation only, the value of the
// environment variable SCRIVEL_LOBBY_PORT when it is a decimal number from 1 to 65535.
unsigned short LobbyLinkPortFromEnvironment();

// Closes any earlier link, then starts connecting to the lobby (on Port; the program uses
// LobbyLinkPort, tests a port of their own). Never throws: a failure leaves the program without
// a link.
void OpenLobbyLink(unsigned short Port = LobbyLinkPort);
// Closes and destroys the link if there is one; safe to call at any time.
void CloseLobbyLink();
// True while the link object exists, whether or not its connection succeeded.
bool IsLobbyLinked();
