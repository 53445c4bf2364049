// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivChatController: what the chat entry, the quick-phrase buttons and incoming chat do,
// without any widget. It sends through the local player's room client (which may be absent),
// asks the word check for "/CHECK", and reports the lines to show through OnChatLine.
//
// The quick phrases are guarded against repeats: a click is sent only when more than 750 ms
// passed since the last phrase sent, on an unsigned 32-bit millisecond counter (its wrap-around
// is harmless). The clock is handed in so tests can drive it.
// Threads: main thread only. Ownership: nothing is owned.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/logic/ScrivSettings.h"
#include "util/Colour.h"

class THalvo7BaseClientObject;

struct TChatLine {
    std::string Text;
    TColour Colour = clWindowText;
    bool operator==(const TChatLine&) const = default;
};

class TScrivChatController {
public:
    using TClock = std::function<uint32_t()>;
    using TWordCheck = std::function<bool(std::string_view)>;

    // Preferences supplies the colours and phrases at the moment of sending.
    TScrivChatController(const TScrivPreferences& Preferences, TWordCheck IsValidWord,
                         TClock Clock);

    THalvo7BaseClientObject* Client = nullptr; // the local player's client, or null
    uint32_t LastPhraseTime = 0;
    // Lines the controller adds to the chat view itself (the "/CHECK" answer).
    std::function<void(const TChatLine&)> OnChatLine;

    // "/CHECK word" answers locally, "/LOOK name" asks the host for that player's grid; both
    // return empty. Any other text is returned unchanged, to be sent.
    std::string HandleChatCommand(const std::string& Text);
    // Enter in the chat entry: the command first, then what is left is sent with the
    // player's colours.
    void SubmitEntry(const std::string& Text);
    // Quick phrase N (1..10): sent when a client exists and the guard allows it; returns
    // whether it was sent.
    bool SendPhrase(int N);

    // How another player's chat looks: "/ME rest" as Name + " " + rest in the action colour
    // (nothing when rest is empty), anything else as Name + ": " + Text in the chat colour.
    static std::optional<TChatLine> PlayerChatLine(const std::string& Name, const std::string& Text,
                                                   TColour ChatColour, TColour ActionColour);
    // A log line with every "<TIME/>" replaced by TimeText.
    static std::string LogLineText(const std::string& Text, const std::string& TimeText);

    // The process's millisecond counter, wrapping at 2^32.
    static uint32_t SystemMilliseconds();

private:
    const TScrivPreferences& preferences_;
    TWordCheck isValidWord_;
    TClock clock_;
};

// Whether the host's "force to watch" and "force to leave" are offered: a client exists, a
// player is selected, this copy hosts, and the selected name is not the host's own (any case).
bool ForceActionsEnabled(bool ClientExists, const std::string& SelectedName, bool Hosting,
                         const std::string& HostName);

// The current local time in the user's short time format (hours and minutes), as "<TIME/>"
// in log lines becomes.
std::string CurrentShortTime();
