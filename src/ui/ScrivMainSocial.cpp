// The main window's social side: chat, log, player list, quick phrases, settings, statistics
// and the statistics, options and about dialogs. The views here are simple stand-ins; each
// operation is the one place where its own widget plugs in.
#include <QCheckBox>
#include <QLineEdit>
#include <QTime>
#include <QToolButton>

#include "game/ScrivClient.h"
#include "ui/ColouredLineList.h"
#include "ui/PlayerListStandIn.h"
#include "ui/ScrivMainForm.h"
#include "ui/ScrivSkin.h"
#include "ui/UiText.h"

namespace {

QColor ToQColor(TColour colour)
{
    return TScrivSkin::ColourValueToQColor(colour);
}

} // namespace

// --- chat and log ---

void TScrivMainForm::AddChatLine(const std::string& Text, TColour Colour)
{
    chat_->AddLine(Latin1(Text), ToQColor(Colour));
}

void TScrivMainForm::ShowPlayerChat(const std::string& Name, const std::string& Text,
                                    TColour ChatColour, TColour ActionColour)
{
    (void)ActionColour;
    chat_->AddLine(Latin1(Name) + QStringLiteral(": ") + Latin1(Text), ToQColor(ChatColour));
}

void TScrivMainForm::AddLogLine(const std::string& Text, TColour Colour)
{
    QString line = Latin1(Text);
    line.replace(QStringLiteral("<TIME/>"),
                 QLocale().toString(QTime::currentTime(), QLocale::ShortFormat));
    log_->AddLine(line, ToQColor(Colour));
}

void TScrivMainForm::SendChatText()
{
    const QString text = chatEdit_->text();
    TScrivClientObject* client = Client();
    if (text.isEmpty() || !client)
        return;
    client->SendChat(ToLatin1(text), clWindowText, TColour{0xFF0000});
    chatEdit_->clear();
}

void TScrivMainForm::SendPhrase(int index)
{
    const QString& phrase = phrases_[static_cast<size_t>(index)];
    TScrivClientObject* client = Client();
    if (!phrase.isEmpty() && client)
        client->SendChat(ToLatin1(phrase), clWindowText, TColour{0xFF0000});
}

// --- player list ---

void TScrivMainForm::ClearPlayerList()
{
    playerList_->Clear();
}

void TScrivMainForm::AddOrUpdatePlayer(const std::string& Name)
{
    playerList_->AddOrUpdate(Name);
}

void TScrivMainForm::RemovePlayer(const std::string& Name)
{
    playerList_->Remove(Name);
}

void TScrivMainForm::RefreshPlayerList()
{
    playerList_->Refresh();
}

// --- settings and statistics ---

void TScrivMainForm::LoadSettings() {}

void TScrivMainForm::SaveSettings() {}

void TScrivMainForm::LoadStatistics() {}

void TScrivMainForm::SaveStatistics() {}

void TScrivMainForm::RecordGameResult(bool Won, int32_t FiveLetterWords, int32_t Score)
{
    (void)Won, (void)FiveLetterWords, (void)Score;
}

// --- dialogs ---

void TScrivMainForm::ShowStatistics() {}

void TScrivMainForm::ShowOptions() {}

void TScrivMainForm::ShowAbout() {}
