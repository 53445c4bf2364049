// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/GamePresenter.h"

#include <QAbstractButton>
#include <QStackedWidget>

#include "game/ScrivClient.h"
#include "game/ScrivServer.h"
#include "game/ScrivSession.h"
#include "ui/UiText.h"
#include "ui/board/GameSounds.h"
#include "ui/board/IntroPage.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/PromptPanel.h"
#include "ui/board/ScorePage.h"
#include "ui/board/WatchingView.h"
#include "ui/logic/WaitingLine.h"
#include "ui/skin/ImageButton.h"

TGamePresenter::TGamePresenter(const TGamePages& Pages, QObject* Parent)
    : QObject(Parent), pages_(Pages)
{
}

QString TGamePresenter::CurrentPageName() const
{
    // Expects the stack to have a current page; the name comes from its objectName.
    return pages_.Pages->currentWidget()->objectName();
}

void TGamePresenter::ShowPage(QWidget* Page)
{
    // Nothing changes, focus included, when the page already shows.
    if (pages_.Pages->currentWidget() == Page)
        return;
    // Focus is read before the switch because hiding the board takes focus away from it. If the
    // board had the keyboard and another page now shows, the keyboard goes to the chat entry, when
    // there is one.
    const bool boardHadFocus = pages_.Board->hasFocus();
    pages_.Pages->setCurrentWidget(Page);
    if (boardHadFocus && Page != pages_.Board && pages_.ChatEntry)
        pages_.ChatEntry->setFocus();
}

void TGamePresenter::StartPromptFlash()
{
    // Stopping first means the early return below leaves the prompt steady instead of still
    // flashing.
    StopPromptFlash();
    // A player alone at his own host is not called: no flashing.
    if (TScrivServerObject* server = session_ ? session_->Server() : nullptr;
        server && server->PlayingCount() <= 1)
        return;
    pages_.Board->Prompt()->StartFlash();
}

void TGamePresenter::StopPromptFlash()
{
    pages_.Board->Prompt()->StopFlash();
}

void TGamePresenter::UpdateGameView()
{
    TScrivClientObject* client = session_ ? session_->Client() : nullptr;
    // Without a session or a client the state is stNone, which leads to the Intro page.
    const TClientDisplayState state = client ? client->ClientDisplayState : stNone;
    // Every state ordered at or after stGameStarted stops the flash here. The states that call the
    // player start it again below through StartPromptFlash.
    if (state >= stGameStarted)
        StopPromptFlash();
    TLetterBoard* board = pages_.Board;
    TPromptPanel* prompt = board->Prompt();
    // Hosting means the session has a server; only then are the Start buttons on the Intro and
    // Score pages shown and enabled.
    const bool hosting = session_ && session_->Server() != nullptr;
    switch (state) {
    case stNone:
    case stGameEnded:
        ShowPage(pages_.Intro);
        pages_.Intro->StartButton()->setEnabled(hosting);
        pages_.Intro->StartButton()->setVisible(hosting);
        break;
    case stGameStarted:
        ShowPage(board);
        board->ShowPlainCircle();
        // Rebuilding the faces also clears each button's overlay, which removes the last game's
        // forbidden marker.
        board->BuildLetterButtons();
        board->EnableLetterButtons(false);
        board->ClearPick();
        board->ShowPlaceLetter(0);
        board->SetDoneVisible(false);
        break;
    case stChooseForbidden:
        pages_.Sounds->Play(QStringLiteral("PenCircle"));
        board->EnableLetterButtons(true);
        board->SetDoneVisible(false);
        prompt->setText(QStringLiteral("Choose the Forbidden Letter, Place it in the Circle"));
        StartPromptFlash();
        // In stChooseForbidden this draws the circle in its choosing form. A button is marked only
        // once the state is stForbiddenChosen (below).
        board->ShowForbiddenLetter();
        break;
    case stOtherChoosesForbidden:
        // client is non-null here: without a client the state would be stNone.
        prompt->setText(Latin1(client->WaitingFor) +
                        QStringLiteral(" is choosing the Forbidden Letter..."));
        board->EnableLetterButtons(false);
        board->SetDoneVisible(false);
        break;
    case stForbiddenChosen:
        prompt->setText(QStringLiteral("Waiting..."));
        board->EnableLetterButtons(false);
        board->SetDoneVisible(false);
        board->ShowForbiddenLetter();
        break;
    case stChooseLetter:
        pages_.Sounds->Play(QStringLiteral("PenCircle"));
        prompt->setText(QStringLiteral("Choose a Letter, Place it in the Grid"));
        board->EnableLetterButtons(true);
        board->ShowPlaceLetter(0);
        board->SetDoneVisible(false);
        StartPromptFlash();
        board->DrawLetterGrid(); // a new prompt: no tentative letter left over
        break;
    case stOtherChoosesLetter:
        prompt->setText(Latin1(client->WaitingFor) + QStringLiteral(" is choosing a Letter..."));
        board->EnableLetterButtons(false);
        board->SetDoneVisible(false);
        break;
    case stPlaceLetter:
        pages_.Sounds->Play(QStringLiteral("PenScratch"));
        // With TentativeLetter 'Q' the prompt reads "Place a 'Q' in the Grid", and
        // EnableOnlyLetter leaves only the Q button usable.
        prompt->setText(QStringLiteral("Place a '") + QLatin1Char(client->TentativeLetter) +
                        QStringLiteral("' in the Grid"));
        board->EnableLetterButtons(false);
        board->EnableOnlyLetter(client->TentativeLetter);
        board->ShowPlaceLetter(client->TentativeLetter);
        board->SetDoneVisible(false);
        StartPromptFlash();
        board->DrawLetterGrid();
        break;
    case stLetterPlaced:
        // RefreshWaitingLine writes this same line again while the state stays stLetterPlaced.
        prompt->setText(WaitingLine(PlayersToWaitFor(*client)));
        board->EnableLetterButtons(false);
        board->ShowPlaceLetter(0);
        board->SetDoneVisible(false);
        board->DrawLetterGrid();
        break;
    case stPlaceFreeLetter:
        pages_.Sounds->Play(QStringLiteral("PenCircle"));
        prompt->setText(QStringLiteral("Place your Free Letter in the Grid"));
        board->EnableLetterButtons(true);
        board->SetDoneVisible(false);
        StartPromptFlash();
        board->DrawLetterGrid();
        break;
    // This case only sets up the board; it redraws neither the grid nor the prompt.
    case stLooking:
        ShowPage(board);
        board->EnableLetterButtons(false);
        board->ShowPlaceLetter(0);
        board->SetDoneVisible(false);
        break;
    case stGameOver:
        ShowPage(pages_.Score);
        pages_.Score->StartButton()->setEnabled(hosting);
        pages_.Score->StartButton()->setVisible(hosting);
        break;
    }
    // A watcher sees every seat's grid while a game runs, never the board.
    const bool watching = client && client->WatchesGame();
    // This runs after the switch, so the watching page overrides whichever page the state chose.
    if (pages_.Watching && watching) {
        pages_.Watching->ShowWatched(client->Watched);
        ShowPage(pages_.Watching);
    } else if (pages_.Watching && pages_.Pages->currentWidget() == pages_.Watching) {
        ShowPage(board);
    }
    // Optional, and called last, so it sees the page finally shown.
    if (OnUpdated)
        OnUpdated();
}

void TGamePresenter::RefreshWaitingLine()
{
    TScrivClientObject* client = session_ ? session_->Client() : nullptr;
    // Any other state keeps its own prompt untouched.
    if (client && client->ClientDisplayState == stLetterPlaced)
        pages_.Board->Prompt()->setText(WaitingLine(PlayersToWaitFor(*client)));
}
