// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's page flow: what each display state shows, the game page's operations, the
// Score page, and the host's actions (start, end, bots, watching, check word, help).
#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QStackedWidget>
#include <QUrl>

#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivJoinSession.h"
#include "game/ScrivServer.h"
#include "game/WordCheck.h"
#include "ui/ScrivMainForm.h"
#include "ui/UiText.h"
#include "ui/board/GameSounds.h"
#include "ui/board/IntroPage.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/PromptPanel.h"
#include "ui/board/ScorePage.h"
#include "ui/dialogs/HelpWindow.h"
#include "ui/dialogs/WindowDialogs.h"
#include "ui/logic/BackgroundWordCheck.h"
#include "ui/logic/ScrivChat.h"
#include "ui/skin/ImageButton.h"
#include "ui/social/PlayerListBox.h"

TScrivClientObject* TScrivMainForm::Client() const
{
    if (host_)
        return host_->Client();
    if (join_)
        return join_->Client();
    return nullptr;
}

TScrivServerObject* TScrivMainForm::Server() const
{
    return host_ ? host_->Server() : nullptr;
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
    return notebook_->currentWidget()->objectName();
}

void TScrivMainForm::ShowPage(QWidget* page)
{
    if (notebook_->currentWidget() == page)
        return;
    const bool boardHadFocus = board_->hasFocus();
    notebook_->setCurrentWidget(page);
    if (boardHadFocus && page != board_)
        chatEdit_->setFocus();
}

// --- the state table ---

void TScrivMainForm::UpdateGameView()
{
    TScrivClientObject* client = Client();
    updatingWatchBox_ = true;
    if (client && client->Me)
        watchBox_->setChecked(client->Me->IsWatching());
    const TClientDisplayState state = client ? client->ClientDisplayState : stNone;
    if (state >= stGameStarted)
        StopPromptFlash();
    TPromptPanel* prompt = board_->Prompt();
    const bool hosting = HasServerObject();
    switch (state) {
    case stNone:
    case stGameEnded:
        ShowPage(intro_);
        intro_->StartButton()->setEnabled(hosting);
        intro_->StartButton()->setVisible(hosting);
        break;
    case stGameStarted:
        ShowPage(board_);
        board_->ShowPlainCircle();
        board_->BuildLetterButtons();
        board_->EnableLetterButtons(false);
        board_->ClearPick();
        board_->ShowPlaceLetter(0);
        board_->SetDoneVisible(false);
        break;
    case stChooseForbidden:
        PlayGameSound(QStringLiteral("PenCircle"));
        board_->EnableLetterButtons(true);
        board_->SetDoneVisible(false);
        prompt->setText(QStringLiteral("Choose the Forbidden Letter, Place it in the Circle"));
        StartPromptFlash();
        board_->ShowForbiddenLetter();
        break;
    case stOtherChoosesForbidden:
        prompt->setText(Latin1(client->WaitingFor) +
                        QStringLiteral(" is choosing the Forbidden Letter..."));
        board_->EnableLetterButtons(false);
        board_->SetDoneVisible(false);
        break;
    case stForbiddenChosen:
        prompt->setText(QStringLiteral("Waiting..."));
        board_->EnableLetterButtons(false);
        board_->SetDoneVisible(false);
        board_->ShowForbiddenLetter();
        break;
    case stChooseLetter:
        PlayGameSound(QStringLiteral("PenCircle"));
        prompt->setText(QStringLiteral("Choose a Letter, Place it in the Grid"));
        board_->EnableLetterButtons(true);
        board_->ShowPlaceLetter(0);
        board_->SetDoneVisible(false);
        StartPromptFlash();
        board_->DrawLetterGrid(); // a new prompt: no tentative letter left over
        break;
    case stOtherChoosesLetter:
        prompt->setText(Latin1(client->WaitingFor) + QStringLiteral(" is choosing a Letter..."));
        board_->EnableLetterButtons(false);
        board_->SetDoneVisible(false);
        break;
    case stPlaceLetter:
        PlayGameSound(QStringLiteral("PenScratch"));
        prompt->setText(QStringLiteral("Place a '") + QLatin1Char(client->TentativeLetter) +
                        QStringLiteral("' in the Grid"));
        board_->EnableLetterButtons(false);
        board_->EnableOnlyLetter(client->TentativeLetter);
        board_->ShowPlaceLetter(client->TentativeLetter);
        board_->SetDoneVisible(false);
        StartPromptFlash();
        board_->DrawLetterGrid();
        break;
    case stLetterPlaced:
        prompt->setText(QStringLiteral("Waiting..."));
        board_->EnableLetterButtons(false);
        board_->ShowPlaceLetter(0);
        board_->SetDoneVisible(false);
        board_->DrawLetterGrid();
        break;
    case stPlaceFreeLetter:
        PlayGameSound(QStringLiteral("PenCircle"));
        prompt->setText(QStringLiteral("Place your Free Letter in the Grid"));
        board_->EnableLetterButtons(true);
        board_->SetDoneVisible(false);
        StartPromptFlash();
        board_->DrawLetterGrid();
        break;
    case stLooking:
        ShowPage(board_);
        board_->EnableLetterButtons(false);
        board_->ShowPlaceLetter(0);
        board_->SetDoneVisible(false);
        break;
    case stGameOver:
        ShowPage(score_);
        score_->StartButton()->setEnabled(hosting);
        score_->StartButton()->setVisible(hosting);
        break;
    }
    updatingWatchBox_ = false;
    UpdateActions();
}

// --- prompt flashing and sounds ---

void TScrivMainForm::StartPromptFlash()
{
    StopPromptFlash();
    // A player alone at his own host is not called: no flashing.
    if (TScrivServerObject* server = Server(); server && server->PlayingCount() <= 1)
        return;
    board_->Prompt()->StartFlash();
}

void TScrivMainForm::StopPromptFlash()
{
    board_->Prompt()->StopFlash();
}

void TScrivMainForm::PlayGameSound(const QString& name)
{
    sounds_->Play(name);
}

// --- the game page and the Score page ---

void TScrivMainForm::ClearLetterGrid()
{
    board_->ClearLetterGrid();
}

void TScrivMainForm::ShowForbiddenLetter()
{
    board_->ShowForbiddenLetter();
}

void TScrivMainForm::DrawLetterGrid()
{
    board_->DrawLetterGrid();
}

void TScrivMainForm::SetDoneVisible(bool Visible)
{
    board_->SetDoneVisible(Visible);
}

void TScrivMainForm::HideScoreSlots()
{
    score_->HideScoreSlots();
}

void TScrivMainForm::ShowScores(const std::vector<TResultRecord>& Records)
{
    score_->ShowScores(Records);
}

void TScrivMainForm::ShowLookedAtGrid(const std::string& Name, char Forbidden,
                                      const TLetterGrid& Grid)
{
    board_->ShowLookedAtGrid(Name, Forbidden, Grid);
}

// --- actions ---

void TScrivMainForm::UpdateActions()
{
    // A joining copy whose connection is gone closes, also when the connection never came up.
    if (join_ && !join_->IsConnected() && !closing_) {
        closing_ = true;
        CloseMainWindow();
    }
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
    if (host_ && !closed_)
        host_->StartNewGame(bots);
    startingGame_ = false;
    if (closed_)
        host_.reset();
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
    if (!host_) {
        dialogs_->Message(this, QStringLiteral("Only the Host Player can add Bot Players."));
        return;
    }
    host_->AddBotPlayer(); // shows its refusal through ShowMessage
}

void TScrivMainForm::ToggleJustWatching()
{
    TScrivClientObject* client = Client();
    if (client && client->Me)
        client->SetJustWatching(!client->Me->IsWatching());
}

void TScrivMainForm::JustWatchingCheckBoxClick()
{
    TScrivClientObject* client = Client();
    if (updatingWatchBox_ || !client || !client->Me)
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
    updatingWatchBox_ = true;
    watchBox_->setChecked(false);
    updatingWatchBox_ = false;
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
