// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's actions: the host's (start, end, bots, force watch and leave), watching,
// check word and help, and starting the hosting or joining session. What each display state
// shows is TGamePresenter's.
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivJoinSession.h"
#include "game/ScrivServer.h"
#include "game/ScrivSession.h"
#include "game/WordCheck.h"
#include "ui/ScrivMainForm.h"
#include "ui/UiText.h"
#include "ui/board/GamePresenter.h"
#include "ui/board/LetterBoard.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/WindowDialogs.h"
#include "ui/logic/BackgroundWordCheck.h"
#include "ui/logic/ScrivChat.h"
#include "ui/review/ReviewDialog.h"
#include "ui/social/PlayerListBox.h"
#include "util/StartupValues.h"

TScrivClientObject* TScrivMainForm::Client() const
{
    return session_ ? session_->Client() : nullptr;
}

TScrivServerObject* TScrivMainForm::Server() const
{
    return session_ ? session_->Server() : nullptr;
}

IWordCheck* TScrivMainForm::WordCheck()
{
    return words_.get();
}

bool TScrivMainForm::HasServerObject() const
{
    return Server() != nullptr;
}

void TScrivMainForm::ShowMessage(const std::string& Text)
{
    dialogs_->Message(this, Latin1(Text));
}

QString TScrivMainForm::CurrentPageName() const
{
    return presenter_->CurrentPageName();
}

// --- the watch box and the actions ---

void TScrivMainForm::ShowWatching()
{
    TScrivClientObject* client = Client();
    // setChecked never emits clicked: showing the state is not taken for the user's click.
    if (client && client->Me)
        watchBox_->setChecked(client->Me->IsWatching());
    UpdateActions();
}

void TScrivMainForm::UpdateActions()
{
    // A joining copy whose connection is gone closes, also when the connection never came up.
    if (session_ && !session_->IsConnected() && lifecycle_ < TWindowLifecycle::Closing)
        CloseMainWindow({});
    TScrivServerObject* server = Server();
    const bool playing = server && server->GameState == TGameState::gsPlaying;
    startAction_->setEnabled(server != nullptr && !startingGame_);
    startAction_->setText(playing ? QStringLiteral("Re&start Game")
                                  : QStringLiteral("&Start Game"));
    endAction_->setEnabled(playing);
    TScrivClientObject* client = Client();
    watchAction_->setChecked(client && client->Me && client->Me->IsWatching());
    const std::string selected = playerList_->SelectedName();
    const bool canForce = ForceActionsEnabled(client != nullptr, selected, server != nullptr,
                                              server ? server->HostName : std::string());
    forceWatchAction_->setEnabled(canForce);
    forceLeaveAction_->setEnabled(canForce);
}

void TScrivMainForm::StartNewGame()
{
    TScrivServerObject* server = Server();
    // The question and the wait for the bots run the event loop: a second start from there
    // (a button, the menu) would add more bots and start twice.
    if (!server || startingGame_)
        return;
    if (server->GameState == TGameState::gsPlaying)
        server->EndGame();
    startingGame_ = true;
    bool bots = false;
    if (server->PlayingCount() < 2)
        bots = dialogs_->AskYesNo(this,
                                  QStringLiteral("You don't have to play Scrivel alone!\r\rWould "
                                                 "you like to have a couple of \"Bot Players\" to "
                                                 "compete against?")) == TDialogAnswer::Yes;
    // A close in the question or in the wait shuts the session down; the session object is
    // freed here, once its wait has returned.
    if (session_ && lifecycle_ != TWindowLifecycle::Closed)
        session_->StartNewGame(bots);
    startingGame_ = false;
    if (lifecycle_ == TWindowLifecycle::Closed)
        ReleaseSession();
    UpdateActions();
}

void TScrivMainForm::IntroStartButtonClick()
{
    TScrivServerObject* server = Server();
    if (server && !startingGame_ &&
        (server->GameState == TGameState::gsIdle || server->GameState == TGameState::gsOver))
        StartNewGame();
    else
        dialogs_->Message(this, QStringLiteral("Cannot start game right now."));
}

void TScrivMainForm::AddBotPlayer()
{
    AddLevelledBot(TBotLevel::Easy);
}

void TScrivMainForm::AddLevelledBot(TBotLevel Level)
{
    if (!Server()) {
        dialogs_->Message(this, QStringLiteral("Only the Host Player can add Bot Players."));
        return;
    }
    session_->AddBotPlayer(Level); // shows its refusal through ShowMessage
}

void TScrivMainForm::ShowReview()
{
    // The host knows every seat's moves; a joined player what it received.
    TGameRecord record;
    TScrivServerObject* server = Server();
    if (server && server->Recorder.Finished(record)) {
        TReviewDialog dialog(TGameReview::FromRecord(record, *words_), skin_, *words_, this);
        dialog.SetRecord(record);
        dialog.exec();
    } else if (TScrivClientObject* client = Client())
        TReviewDialog(TGameReview::FromNotes(client->Notes, *words_), skin_, *words_, this).exec();
}

bool TScrivMainForm::RefuseUnwatching()
{
    // The host keeps a watcher watching until the game ends (also one it forced to watch):
    // the box stays ticked and the player learns why, instead of a silent undo.
    const TScrivClientObject* client = Client();
    if (!client || !client->WatchesGame())
        return false;
    watchBox_->setChecked(true);
    watchAction_->setChecked(true);
    AddChatLine("You can play again when the next game starts.", clWindowText);
    return true;
}

bool TScrivMainForm::ConfirmEndForOthers()
{
    const TScrivServerObject* server = Server();
    const TScrivClientObject* client = Client();
    if (!server || !client)
        return true;
    const int others = client->Players.Count() - (client->Me ? 1 : 0);
    if (others <= 0)
        return true;
    const QString text = others == 1
                             ? QStringLiteral("End the game for 1 other player?")
                             : QStringLiteral("End the game for %1 other players?").arg(others);
    return dialogs_->Confirm(this, text) == TDialogAnswer::Yes;
}

void TScrivMainForm::ToggleJustWatching()
{
    TScrivClientObject* client = Client();
    if (client && client->Me && !RefuseUnwatching())
        client->SetJustWatching(!client->Me->IsWatching());
}

void TScrivMainForm::JustWatchingCheckBoxClick()
{
    TScrivClientObject* client = Client();
    if (!client || !client->Me || RefuseUnwatching())
        return;
    const TClientDisplayState state = client->ClientDisplayState;
    const bool watching = client->Me->IsWatching();
    if (state < stGameStarted || state == stGameOver || watching) {
        client->SetJustWatching(!watching);
        return;
    }
    const TDialogAnswer answer = dialogs_->Confirm(
        this, QStringLiteral("A game is in progress.\rChange to Just Watching anyway?"));
    client = Client(); // the box ran the event loop
    if (answer == TDialogAnswer::Yes && client && client->Me) {
        client->SetJustWatching(!client->Me->IsWatching());
        return;
    }
    watchBox_->setChecked(false);
}

void TScrivMainForm::ForceWatch()
{
    UpdateActions();
    TScrivClientObject* client = Client();
    if (!forceWatchAction_->isEnabled() || !client)
        return;
    if (const THalvo7ClientPlayer* p = client->FindPlayerByName(playerList_->SelectedName()))
        client->ForceWatch(p);
}

void TScrivMainForm::ForceLeave()
{
    UpdateActions(); // the same four conditions, checked again
    TScrivClientObject* client = Client();
    if (!forceLeaveAction_->isEnabled() || !client)
        return;
    if (const THalvo7ClientPlayer* p = client->FindPlayerByName(playerList_->SelectedName()))
        client->ForceLeave(p);
}

void TScrivMainForm::CheckWord()
{
    QString text;
    if (!dialogs_->InputText(this, QStringLiteral("Check Word"), QStringLiteral("Word to Check"),
                             text))
        return;
    const std::string word = ToLatin1(text);
    dialogs_->Message(this, Latin1(CheckWordResultText(word, words_->IsValidWord(word))));
}

void TScrivMainForm::ShowHelp()
{
    ShowHelpTopic(this, Latin1(options_.DataDirectory) + QStringLiteral("/help"), 100);
}

// --- the session: hosting or joining, as the command line says ---

void TScrivMainForm::StartSession()
{
    const std::string name = options_.PlayerName.empty() ? LocalPlayerName : options_.PlayerName;
    const std::string address = options_.Address.empty() ? HostAddress : options_.Address;
    if (!options_.Hosting) {
        auto join = std::make_unique<TScrivJoinSession>(view_.get());
        TScrivJoinSession& session = *join;
        session_ = std::move(join);
        presenter_->SetSession(session_.get());
        TScrivJoinOptions joinOptions;
        joinOptions.Address = address;
        joinOptions.Port = options_.Port;
        joinOptions.LocalPlayerName = name;
        session.Start(joinOptions);
        board_->SetClient(session_->Client());
        return;
    }
    auto host = std::make_unique<TScrivHostSession>(view_.get());
    TScrivHostSession& session = *host;
    session_ = std::move(host);
    presenter_->SetSession(session_.get());
    TScrivHostOptions hostOptions;
    hostOptions.Port = options_.Port;
    hostOptions.CycleMs = options_.CycleMs;
    hostOptions.Address = address;
    hostOptions.LocalPlayerName = name;
    hostOptions.Publish = true; // advertised as "NAME's game" on the local network
    if (session.Start(hostOptions)) {
        board_->SetClient(session_->Client());
        if (TScrivServerObject* server = Server())
            server->Rules.BotTakesSeat = settings_->Preferences.BotTakesSeat;
        return;
    }
    // Another copy or host holds the port: this copy neither hosts nor joins it.
    session_->Close();
    ReleaseSession();
    hostingFailure_ = QStringLiteral("Scrivel cannot host a game: TCP port %1 is already in use, "
                                     "probably by another copy of Scrivel or a Scrivel host.\r\r"
                                     "Close it and start Scrivel again, or join that game instead.")
                          .arg(options_.Port);
    AddChatLine(
        ToLatin1(QString(hostingFailure_).replace(QStringLiteral("\r\r"), QStringLiteral(" "))),
        TColour{0x0000FF});
    QTimer::singleShot(0, this, [this] { dialogs_->Message(this, hostingFailure_); });
}
