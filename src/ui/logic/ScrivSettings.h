// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's settings file "Scrivel.INI": the main window's placement, the player-list
// height and the player's preferences (chat colours, large font, sounds, ten quick phrases).
//
// Every key, its type and its default are declared once: the member initialisers of
// TScrivSettings are the defaults and ForEachSetting binds each member to its section and key.
// Loading reads every key with the member's current value as its default, so a missing file,
// key or unreadable value keeps what the window already had. Saving keeps unknown keys.
//
// Where the files live: the program's own folder when it is writable (an unpacked copy keeps
// its files beside the executable), otherwise the user's configuration folder.
#include <array>
#include <cstdint>
#include <string>

#include "util/Colour.h"

constexpr int kPhraseCount = 10;

struct TScrivPreferences {
    TColour ChatColor = 16711680; // blue
    TColour ActionColor = 255;    // red
    bool LargeFont = false;
    bool PlaySounds = true;
    // Hosting: a bot plays the seat of a player who leaves during a game (else the seat is
    // kept for its player, then given up).
    bool BotTakesSeat = false;
    // Taskbar alert and desktop notification when a prompt needs the player.
    bool NotifyMyTurn = true;
    std::array<std::string, kPhraseCount> Phrases = {
        "I'm about to start the game: Un-check \"Just Watching\" if you want to play.",
        "Good One!",
        "Nice Try!",
        "Excellent!",
        "Brilliant!",
        "/me didn't need that letter. :P",
        "You are so *not* a team player. ;)",
        "What's a 5-letter word for \"these letters you're giving me really suck\"? :P",
        "Put *this* letter in your grid. ;)",
        "Good game, everyone!",
    };

    bool operator==(const TScrivPreferences&) const = default;
};

// Outer window bounds in screen pixels and the player-list panel's height.
struct TWindowPlacement {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t PlayerListHeight = 0;

    bool operator==(const TWindowPlacement&) const = default;
};

struct TScrivSettings {
    TWindowPlacement Placement;
    TScrivPreferences Preferences;

    bool operator==(const TScrivSettings&) const = default;
};

// Calls Bind(section, key, member) for every key of the settings file, in file order.
template <typename TBinder> void ForEachSetting(TScrivSettings& Settings, TBinder&& Bind)
{
    TWindowPlacement& p = Settings.Placement;
    Bind("MainForm", "Left", p.Left);
    Bind("MainForm", "Top", p.Top);
    Bind("MainForm", "Width", p.Width);
    Bind("MainForm", "Height", p.Height);
    Bind("MainForm", "PlayerListHeight", p.PlayerListHeight);
    TScrivPreferences& o = Settings.Preferences;
    Bind("Options", "ChatColor", o.ChatColor);
    Bind("Options", "ActionColor", o.ActionColor);
    Bind("Options", "LargeFont", o.LargeFont);
    Bind("Options", "PlaySounds", o.PlaySounds);
    Bind("Options", "BotTakesSeat", o.BotTakesSeat);
    Bind("Options", "NotifyMyTurn", o.NotifyMyTurn);
    for (int n = 0; n < kPhraseCount; ++n)
        Bind("Phrases", "Phrase" + std::to_string(n + 1), o.Phrases[static_cast<size_t>(n)]);
}

// The placement before any settings are read: on a screen of at least 800 × 600 pixels the
// window is 750 × 550, otherwise it keeps the given size in that direction; it is centred
// horizontally and its top is at a quarter of the free height (divisions truncate).
TWindowPlacement InitialPlacement(int32_t ScreenWidth, int32_t ScreenHeight, int32_t CurrentWidth,
                                  int32_t CurrentHeight, int32_t PlayerListHeight);

// Placement fitted into the available screen area (left, top, width, height): the size at most
// the area's (and at least MinWidth × MinHeight, within the area), the window wholly inside it,
// the player-list height within the window. A file may hold any value.
TWindowPlacement ClampPlacement(const TWindowPlacement& Placement, int32_t AreaLeft,
                                int32_t AreaTop, int32_t AreaWidth, int32_t AreaHeight,
                                int32_t MinWidth = 200, int32_t MinHeight = 150);

// Removes what a save killed half-way leaves in Folder: the temporary files of the settings and
// statistics files (".<name>.INI.XXXXXX") and of the folder probe. Returns how many went.
int RemoveStaleSaveFiles(const std::string& Folder);

// Reads FileName into Settings when the file exists (each key defaulting to the current
// value); returns whether it existed.
bool LoadSettings(const std::string& FileName, TScrivSettings& Settings);
// Writes every key into FileName, keeping what else it holds; false when it could not be saved.
bool SaveSettings(const std::string& FileName, TScrivSettings& Settings);

// The folder for the settings and statistics files: ProgramFolder when a file can be created
// there, otherwise UserConfigFolder (created when missing). Returned without trailing '/'.
std::string SettingsFolderFor(const std::string& ProgramFolder,
                              const std::string& UserConfigFolder);
// SettingsFolderFor (the program's data folder, the user's application configuration folder).
std::string SettingsFolder();
// True when a file can be created in Folder.
bool IsWritableFolder(const std::string& Folder);

// The settings file's full name.
std::string SettingsFileName();
// The statistics file of a player: the name followed by ".INI", with the characters a file
// name cannot hold ('/', '\\', control characters) replaced by '_', and "." or ".." (and an
// empty name) replaced as a whole, so the file always lands inside Folder. Latin-1 names are
// stored in the file system's encoding.
std::string StatisticsFileName(const std::string& Folder, const std::string& PlayerName);
