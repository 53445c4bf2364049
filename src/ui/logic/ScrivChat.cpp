// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScrivChat.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTime>

#include "game/GameTokens.h"
#include "game/WordCheck.h"
#include "room/Halvo7BaseClient.h"
#include "ui/logic/ChatLinks.h"
#include "util/TextUtil.h"

// The preferences are held by reference, not copied, so each send reads the colours and phrases as
// they are at that moment. Preferences must therefore outlive the controller.
TScrivChatController::TScrivChatController(const TScrivPreferences& Preferences,
                                           TWordCheck IsValidWord, TClock Clock)
    : preferences_(Preferences), isValidWord_(std::move(IsValidWord)), clock_(std::move(Clock))
{
}

std::string TScrivChatController::HandleChatCommand(const std::string& Text)
{
    std::string word;
    // A check command is answered only in the local chat view and nothing goes to the room. The
    // empty return tells SubmitEntry that there is nothing left to send.
    if (ParseCheckCommand(Text, &word)) {
        // With no word check handed in, every word is reported as not valid.
        const bool valid = isValidWord_ && isValidWord_(word);
        if (OnChatLine)
            OnChatLine(TChatLine{CheckWordResultText(word, valid), clWindowText});
        return {};
    }
    // Only the first five characters are compared, in any letter case, so "/look  Bob " matches.
    // Text shorter than five characters cannot match.
    if (UpperCaseAscii(std::string_view(Text).substr(0, 5)) == "/LOOK") {
        // The rest is trimmed of blanks and control characters, so "/look  Bob " asks about "Bob".
        const std::string name = TrimBlanksAndControls(std::string_view(Text).substr(5));
        // Without a client the command is still consumed: the empty return keeps "/LOOK ..." from
        // being sent as chat.
        if (Client)
            Client->SendGameData(std::string(GameText::QLPG) + TextToken(name));
        return {};
    }
    return Text;
}

void TScrivChatController::SubmitEntry(const std::string& Text)
{
    // Commands are handled first. An empty result, from a command or from an empty entry, sends
    // nothing.
    const std::string rest = HandleChatCommand(Text);
    if (!rest.empty() && Client)
        Client->SendChat(rest, preferences_.ChatColor, preferences_.ActionColor);
}

bool TScrivChatController::SendPhrase(int N)
{
    // N is 1-based and indexes Phrases at N - 1, so 0 and 11 are refused.
    if (N < 1 || N > kPhraseCount || !Client)
        return false;
    // A clock handed in takes precedence over the process counter.
    const uint32_t now = clock_ ? clock_() : SystemMilliseconds();
    // The unsigned difference survives the counter's wrap. For example, last 4294967000 and now
    // 300 give 596, so the click is refused. At exactly 750 ms the click is still refused.
    if (static_cast<uint32_t>(now - LastPhraseTime) <= 750)
        return false;
    Client->SendChat(preferences_.Phrases[static_cast<size_t>(N - 1)], preferences_.ChatColor,
                     preferences_.ActionColor);
    // The time is stored only after a phrase is sent, so refused clicks do not stretch the wait.
    LastPhraseTime = now;
    return true;
}

std::optional<TChatLine> TScrivChatController::PlayerChatLine(const std::string& Name,
                                                              const std::string& Text,
                                                              TColour ChatColour,
                                                              TColour ActionColour)
{
    // The command matches in any letter case: Name "Ann" and "/me waves" give "Ann waves".
    if (UpperCaseAscii(std::string_view(Text).substr(0, 3)) == "/ME") {
        const std::string rest = TrimBlanksAndControls(std::string_view(Text).substr(3));
        // "/ME" alone, or followed only by blanks or control characters, shows nothing.
        if (rest.empty())
            return std::nullopt;
        return TChatLine{Name + " " + rest, ActionColour};
    }
    // Ordinary text is shown as it came, untrimmed.
    return TChatLine{Name + ": " + Text, ChatColour};
}

std::string TScrivChatController::LogLineText(const std::string& Text, const std::string& TimeText)
{
    return ReplaceAll(Text, "<TIME/>", TimeText);
}

uint32_t TScrivChatController::SystemMilliseconds()
{
    // One function-local timer is started on the first call and shared by every later call.
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    // The cast keeps the low 32 bits, which gives the wrap at 2^32.
    return static_cast<uint32_t>(timer.msecsSinceReference());
}

bool ForceActionsEnabled(bool ClientExists, const std::string& SelectedName, bool Hosting,
                         const std::string& HostName)
{
    return ClientExists && !SelectedName.empty() && Hosting && !SameText(SelectedName, HostName);
}

std::string CurrentShortTime()
{
    // Some locales put a narrow no-break space before "AM"/"PM"; the log's text is 8-bit.
    QString text = QLocale().toString(QTime::currentTime(), QLocale::ShortFormat);
    // Characters beyond Latin-1 are turned into plain spaces first, so toLatin1 has nothing it
    // cannot represent.
    for (QChar& c : text)
        if (c.unicode() > 0xFF)
            c = QLatin1Char(' ');
    return text.toLatin1().toStdString();
}
