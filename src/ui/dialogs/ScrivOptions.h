// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivOptionsForm: the "Scrivel Options" dialog — the two chat colours, Large Font, Play
// Sounds, the ten quick phrases, what happens to a leaving player's seat when this copy hosts,
// and the your-turn notification. The dialog edits a copy; the caller takes Preferences()
// only when it was closed with OK (EditOptions does exactly that).
#include <array>
#include <functional>

#include <QDialog>

#include "ui/logic/ScrivSettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TColourPickerButton;

// What an accepted options dialog changed, so the window applies just that.
struct TOptionsChanges {
    bool Colours = false;
    bool LargeFont = false;
    bool PlaySounds = false;
    bool Phrases = false;
    bool BotTakesSeat = false;
    bool NotifyMyTurn = false;
    bool Any() const
    {
        return Colours || LargeFont || PlaySounds || Phrases || BotTakesSeat || NotifyMyTurn;
    }
};
TOptionsChanges CompareOptions(const TScrivPreferences& Before, const TScrivPreferences& After);

class TScrivOptionsForm : public QDialog {
    Q_OBJECT
public:
    TScrivOptionsForm(const TScrivPreferences& Current, bool LargeFont, QWidget* Parent = nullptr);

    // The preferences as the controls hold them now.
    TScrivPreferences Preferences() const;

    TColourPickerButton* ChatColorButton = nullptr;
    TColourPickerButton* ActionColorButton = nullptr;
    QCheckBox* LargeFontCheckBox = nullptr;
    QCheckBox* PlaySoundsCheckBox = nullptr;
    std::array<QLineEdit*, kPhraseCount> PhraseEdits{};
    // "When a player leaves:" 0 keep the seat, 1 let a bot play it.
    QComboBox* SeatComboBox = nullptr;
    QCheckBox* NotifyCheckBox = nullptr;
};

// Shows the options dialog modally over Parent (Prepare, when given, colours it before it is
// shown); on OK copies every control into Preferences and returns what changed, on Cancel,
// Escape or close changes nothing.
TOptionsChanges EditOptions(QWidget* Parent, TScrivPreferences& Preferences,
                            const std::function<void(QDialog*)>& Prepare = {});
