// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's social side: chat, log, player list, quick phrases, settings, statistics
// and the statistics, options and about dialogs. The widgets and the logic live in files of
// their own; this file wires them to the window.
#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>

#include <cstdio>

#include "game/ScrivClient.h"
#include "game/ScrivServer.h"
#include "ui/ScrivMainForm.h"
#include "ui/UiText.h"
#include "ui/board/GamePresenter.h"
#include "ui/board/GameSounds.h"
#include "ui/dialogs/ScrivAbout.h"
#include "ui/dialogs/ScrivOptions.h"
#include "ui/dialogs/ScrivScore.h"
#include "ui/logic/BackgroundWordCheck.h"
#include "ui/logic/LinkOpener.h"
#include "ui/logic/ScreenPlacement.h"
#include "ui/logic/ScrivChat.h"
#include "ui/logic/ScrivSettings.h"
#include "ui/logic/ScrivStatistics.h"
#include "ui/logic/TurnAttention.h"
#include "ui/skin/ColourValues.h"
#include "ui/skin/DialogLook.h"
#include "ui/skin/ScrivSkin.h"
#include "ui/social/ColouredLineView.h"
#include "ui/social/PhrasePanel.h"
#include "ui/social/PlayerListBox.h"
#include "util/StartupValues.h"

// --- creation ---

void TScrivMainForm::CreateSocialSide()
{
    // The controller's word check forwards to words_, which the constructor creates before calling
    // CreateSocialSide.
    settings_ = std::make_unique<TScrivSettings>();
    statistics_ = std::make_unique<TScrivStatistics>();
    chatController_ = std::make_unique<TScrivChatController>(
        settings_->Preferences,
        [this](std::string_view word) { return words_->IsValidWord(std::string(word)); }, nullptr);
    // Every line the controller produces goes into the chat view through AddChatLine.
    chatController_->OnChatLine = [this](const TChatLine& line) {
        AddChatLine(line.Text, line.Colour);
    };
}

// The chat and log views share one colour set from the skin, except the selected-text colour,
// which comes from the window palette.
void TScrivMainForm::ApplySocialSkin()
{
    TLineViewColours colours;
    colours.Background = skin_.Colour(TSkinColour::ListChat);
    colours.Border = skin_.Colour(TSkinColour::Border);
    colours.Text = skin_.Colour(TSkinColour::ListChatText);
    colours.Selection = skin_.Colour(TSkinColour::ListChatTextHighlight);
    colours.SelectedText = palette().color(QPalette::HighlightedText);
    chat_->SetColours(colours);
    log_->SetColours(colours);
    chat_->SetLinksEnabled(true);
    // Qt refuses a unique connection to a lambda (and makes none), so replace any earlier one.
    disconnect(chat_, &TColouredLineView::LinkActivated, this, nullptr);
    connect(chat_, &TColouredLineView::LinkActivated, this,
            [this](const QString& link) { OpenChatLink(this, link); });
    playerList_->SetIcons(skin_.ShownPixmap(TSkinPicture::IconGrid),
                          skin_.ShownPixmap(TSkinPicture::IconGridPlaced),
                          skin_.ShownPixmap(TSkinPicture::IconJustWatching));
    // The window font is 10 points with LargeFont and 8 otherwise; ApplyOptions repeats the same
    // rule when the option changes.
    QFont windowFont = font();
    windowFont.setPointSize(settings_->Preferences.LargeFont ? 10 : 8);
    setFont(windowFont);
}

// An empty name option falls back to the LocalPlayerName startup global.
std::string TScrivMainForm::PlayerName() const
{
    return options_.PlayerName.empty() ? LocalPlayerName : options_.PlayerName;
}

std::string TScrivMainForm::SettingsDirectory() const
{
    return options_.SettingsDirectory.empty() ? SettingsFolder() : options_.SettingsDirectory;
}

// --- chat and log ---

void TScrivMainForm::AddChatLine(const std::string& Text, TColour Colour)
{
    // The text is converted as Latin-1. The view's skinned text colour is passed to
    // ColourValueToQColor along with Colour.
    chat_->AddLine(Latin1(Text), ColourValueToQColor(Colour, chat_->Colours().Text));
}

void TScrivMainForm::ShowPlayerChat(const std::string& Name, const std::string& Text,
                                    TColour ChatColour, TColour ActionColour)
{
    // PlayerChatLine may give no line; in that case nothing is added to the chat.
    if (const auto line =
            TScrivChatController::PlayerChatLine(Name, Text, ChatColour, ActionColour))
        AddChatLine(line->Text, line->Colour);
}

void TScrivMainForm::AddLogLine(const std::string& Text, TColour Colour)
{
    // Each log line is built by LogLineText with the current short time before it is added.
    log_->AddLine(Latin1(TScrivChatController::LogLineText(Text, CurrentShortTime())),
                  ColourValueToQColor(Colour, log_->Colours().Text));
}

void TScrivMainForm::SendChatText()
{
    // The client is set again on each send, so the controller always uses the current client, or
    // none while there is no session.
    chatController_->Client = Client();
    chatController_->SubmitEntry(ToLatin1(chatEdit_->text()));
    // The entry is cleared whatever the controller did with the text.
    chatEdit_->clear();
}

void TScrivMainForm::SendPhrase(int Index)
{
    chatController_->Client = Client();
    // Index is 0-based here; the controller is given the 1-based phrase number.
    chatController_->SendPhrase(Index + 1);
}

// --- player list ---

void TScrivMainForm::ClearPlayerList()
{
    // The list gets the current client before it is emptied, so the entries added next are drawn
    // against that client.
    playerList_->SetClient(Client());
    playerList_->clear();
}

void TScrivMainForm::AddOrUpdatePlayer(const std::string& Name)
{
    // The first time the client has its own player (Me) while Joining, the window becomes Joined;
    // CloseMainWindow then reports an end after joining.
    if (TScrivClientObject* client = Client();
        client && client->Me && lifecycle_ == TWindowLifecycle::Joining)
        lifecycle_ = TWindowLifecycle::Joined;
    playerList_->SetClient(Client());
    playerList_->AddOrUpdatePlayer(Name);
    presenter_->RefreshWaitingLine();
}

void TScrivMainForm::RemovePlayer(const std::string& Name)
{
    playerList_->RemovePlayer(Name);
}

void TScrivMainForm::RefreshPlayerList()
{
    playerList_->Refresh();
    presenter_->RefreshWaitingLine();
}

// --- settings and statistics ---

void TScrivMainForm::LoadSettings()
{
    // The screen falls back from the window's screen to the primary screen and then to a plain
    // 1024 by 768 area.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->size() : QSize(1024, 768);
    // All screens together: the saved placement is first fitted into them (no size or position
    // beyond the desktop, whatever the file holds), then moved onto the nearest single screen
    // when no screen shows its title.
    const QRect available = screen ? screen->availableVirtualGeometry() : QRect(QPoint(0, 0), area);
    const QList<int> sizes = playerSplitter_->sizes();
    // The initial placement is built from the screen size, the current window size and the players
    // pane height. It stands when the file lacks values.
    settings_->Placement = InitialPlacement(area.width(), area.height(), width(), height(),
                                            sizes.isEmpty() ? 0 : sizes.front());
    // What a save killed half-way left behind goes first; a folder that cannot be written is
    // said at once.
    RemoveStaleSaveFiles(SettingsDirectory());
    if (!IsWritableFolder(SettingsDirectory()))
        SayCannotSave();
    // existed tells whether a settings file was found; only then is the splitter height restored
    // below.
    const bool existed = ::LoadSettings(SettingsDirectory() + "/Scrivel.INI", *settings_);
    settings_->Placement = ClampPlacement(settings_->Placement, available.left(), available.top(),
                                          available.width(), available.height());
    const TWindowPlacement& p = settings_->Placement;
    std::vector<QRect> screens;
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back(s->availableGeometry());
    setGeometry(PlaceOnScreens(QRect(p.Left, p.Top, p.Width, p.Height), screens));
    if (existed) {
        const int total = std::max(1, playerSplitter_->height());
        // Both shares stay at least 1. A splitter of height 300 with a saved height of 223 gives
        // {223, 77}; a saved height of 400 gives {400, 1}.
        playerSplitter_->setSizes({p.PlayerListHeight, std::max(1, total - p.PlayerListHeight)});
    }
    // The default phrases have hints too, on a first run without a settings file.
    phrasePanel_->SetPhrases(settings_->Preferences.Phrases);
    // Sounds and turn notification follow the loaded preferences.
    sounds_->Enabled = settings_->Preferences.PlaySounds;
    attention_->SetEnabled(settings_->Preferences.NotifyMyTurn);
}

void TScrivMainForm::SaveSettings()
{
    TWindowPlacement& p = settings_->Placement;
    // Only a placement that was shown is saved; otherwise the one loaded (and fitted) stays.
    if (isVisible() && !isMinimized()) {
        const QRect bounds = geometry();
        p.Left = bounds.left();
        p.Top = bounds.top();
        p.Width = bounds.width();
        p.Height = bounds.height();
        const QList<int> sizes = playerSplitter_->sizes();
        if (!sizes.isEmpty())
            p.PlayerListHeight = sizes.front();
    }
    // A failed write is reported through SayCannotSave, which speaks at most once per run.
    if (!::SaveSettings(SettingsDirectory() + "/Scrivel.INI", *settings_))
        SayCannotSave();
}

void TScrivMainForm::SayCannotSave()
{
    // After the first report, later failures stay silent for the rest of the run.
    if (saveFailureSaid_)
        return;
    saveFailureSaid_ = true;
    const std::string text = "Settings and statistics cannot be saved: the folder " +
                             SettingsDirectory() + " cannot be written.";
    AddChatLine(text, clWindowText);
    std::fprintf(stderr, "scrivel: %s\n", text.c_str());
}

void TScrivMainForm::LoadStatistics()
{
    const std::string name = PlayerName();
    // The statistics file name is built from the settings folder and the player name.
    statistics_->Load(StatisticsFileName(SettingsDirectory(), name), name);
}

void TScrivMainForm::SaveStatistics()
{
    // A failed save is reported only when the statistics have a file name.
    if (!statistics_->Save() && !statistics_->FileName.empty())
        SayCannotSave();
}

void TScrivMainForm::RecordGameResult(bool Won, int32_t FiveLetterCount, int32_t Score)
{
    // A result is recorded only while there is a client. It is reported only when RecordGameResult
    // returns true and its save failed.
    if (const TScrivClientObject* client = Client())
        if (statistics_->RecordGameResult(client->GameOpponents(), Won, FiveLetterCount, Score) &&
            statistics_->LastSaveFailed)
            SayCannotSave();
}

// --- dialogs ---

void TScrivMainForm::ShowStatistics()
{
    // The dialog runs modally; exec returns when the player closes it.
    TScrivScoreForm form(*statistics_, settings_->Preferences.LargeFont, this);
    ApplyDialogFont(&form, settings_->Preferences.LargeFont, skin_.Colour(TSkinColour::Text));
    skin_.ApplySkinColors(&form);
    form.exec();
}

void TScrivMainForm::ShowOptions()
{
    // EditOptions is handed a callback that gives the dialog the window's font and skin colours;
    // its result says which options changed.
    const TOptionsChanges changes =
        EditOptions(this, settings_->Preferences, [this](QDialog* dialog) {
            ApplyDialogFont(dialog, settings_->Preferences.LargeFont,
                            skin_.Colour(TSkinColour::Text));
            skin_.ApplySkinColors(dialog);
        });
    ApplyOptions(changes);
}

void TScrivMainForm::ApplyOptions(const TOptionsChanges& Changes)
{
    // The font is reset only when the large-font option changed.
    if (Changes.LargeFont) {
        QFont windowFont = font();
        windowFont.setPointSize(settings_->Preferences.LargeFont ? 10 : 8);
        setFont(windowFont);
    }
    if (Changes.Phrases)
        phrasePanel_->SetPhrases(settings_->Preferences.Phrases);
    // Sounds and turn notification are applied again on every call, changed or not.
    sounds_->Enabled = settings_->Preferences.PlaySounds;
    attention_->SetEnabled(settings_->Preferences.NotifyMyTurn);
    // The bot-seat rule reaches the running server only for a hosting window and only when that
    // option changed.
    if (TScrivServerObject* server = Server(); server && Changes.BotTakesSeat)
        server->Rules.BotTakesSeat = settings_->Preferences.BotTakesSeat;
    // The colours and phrases are read from the preferences at the moment of sending.
}

void TScrivMainForm::ShowAbout()
{
    TAboutLook look;
    // The logo is set only when the skin has one; the background and tile are always passed.
    if (skin_.HasPicture(TSkinPicture::Logo))
        look.Logo = skin_.ShownPixmap(TSkinPicture::Logo);
    look.LogoPosition = skin_.LogoPos();
    look.Background = QPixmap::fromImage(skin_.Picture(TSkinPicture::Background));
    look.Tile = skin_.BackgroundTile();
    TScrivAboutForm about(look, settings_->Preferences.LargeFont, this);
    ApplyDialogFont(&about, settings_->Preferences.LargeFont, skin_.Colour(TSkinColour::Text));
    skin_.ApplySkinColors(&about);
    about.exec();
}
