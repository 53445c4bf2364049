// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Links in chat lines: finding the first web address or e-mail address in a line, turning it
// into an address the system can open, and the text helper the log uses.
//
// Plain functions over 8-bit single-byte text; no Qt here except in LinkToUrl.
#include <string>
#include <string_view>

#include <QUrl>

// The first link of Text, or empty. A link starts with one of the known prefixes ("http://",
// "https://", "ftp://", "file://", "gopher://", "telnet://", "news:", "mailto:", "www.",
// "ftp.", tried in this order, first occurrence of the first prefix found) and runs over URL
// characters; a bare prefix is no link. Without any prefix, the run of URL characters around
// the first ':' (in lower case) is a link unless it ends with ':'.
std::string FindUrl(std::string_view Text);

// The e-mail address around the first '@' of Text (the run of address characters on both
// sides, in its own letter case), or empty when that run is no address.
std::string FindEmail(std::string_view Text);

// True when the first '@' is neither the first nor the last character and the part after it
// has a '.' that is not its first character.
bool IsEmailAddress(std::string_view Text);

// "mailto:" + Text for an e-mail address not already starting with "mailto:" (any case);
// otherwise Text unchanged.
std::string MailtoLink(std::string_view Text);

// Replaces every occurrence of Old in Text by New, searching again from the start after each
// replacement. When New contains Old (or Old is empty) that search would never end; then each
// occurrence of the original text is replaced once, left to right.
std::string ReplaceAll(std::string_view Text, std::string_view Old, std::string_view New);

// The link of a chat line as the line-click handler opens it: FindUrl, else FindEmail turned
// into a mailto link; empty when the line holds neither.
std::string LinkOfLine(std::string_view Line);

// The address to hand to the system for a link: "www." addresses as web addresses
// ("http://"), "ftp." addresses as ftp addresses ("ftp://"), everything else as written.
QUrl LinkToUrl(const std::string& Link);

// True when opening the address would open or run something on this machine (a local file),
// so the user must confirm it first.
bool LinkNeedsConfirmation(const QUrl& Url);
