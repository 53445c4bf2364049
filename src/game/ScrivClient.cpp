// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ScrivClient.h"

#include <algorithm>

#include <QCoreApplication>

#include "game/GameTokens.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "game/WordIndex.h"
#include "game/WordLists.h"
#include "room/Halvo7ClientForm.h"
#include "room/Halvo7ServerCommands.h"
#include "util/Random.h"

TScrivClientObject::TScrivClientObject(std::string Handle, IScrivView* AttachedView)
    : THalvo7ClientObject(std::move(Handle), ScrivServerID, ScrivVersion), view_(AttachedView)
{
    Verbose = false;
    BotWords = TBotWordLists{&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()};
}

int TScrivClientObject::CellAt(int Pixel)
{
    // Pixels 1 to 41 give cell 1 and 42 to 82 give cell 2. Truncation toward zero makes pixel 0
    // give (−1)/41 = 0, so cell 1, while pixel −41 gives (−42)/41 = −1, so cell 0. Pixel 206 gives
    // 205/41 + 1 = 6, outside the grid, so callers must check the result.
    return (Pixel - 1) / GridCellPixels + 1; // C++ division truncates toward zero
}

void TScrivClientObject::UpdateView()
{
    if (HasUserInterface())
        view_->UpdateGameView();
}

// --- the window's operations ---

void TScrivClientObject::SetForbiddenChoice(char Letter)
{
    // A zero letter hides Done; TakeBackChoice uses this to withdraw the provisional Forbidden
    // Letter.
    ForbiddenLetter = Letter;
    if (HasUserInterface()) {
        view_->SetDoneVisible(IsLetter(Letter));
        view_->ShowForbiddenLetter();
    }
}

bool TScrivClientObject::IsCellFree(int X, int Y) const
{
    // The position is checked first, so Grid.Cell is asked only for a cell inside the grid; a
    // value of 0 there means empty.
    const int column = CellAt(X);
    const int row = CellAt(Y);
    return TLetterGrid::IsValidPosition(column, row) && Grid.Cell(column, row) == 0;
}

bool TScrivClientObject::IsTentativeCell(int X, int Y) const
{
    // The letter test keeps a cleared choice (TentativeLetter 0) from matching a leftover cell.
    return IsLetter(TentativeLetter) && CellAt(X) == TentativeColumn && CellAt(Y) == TentativeRow;
}

void TScrivClientObject::SetTentativeLetter(char Letter, int X, int Y)
{
    TentativeLetter = Letter;
    // The cell is stored even when it lies outside the grid; SubmitChoice refuses to send such a
    // cell, so the player must drop the letter again.
    TentativeColumn = CellAt(X);
    TentativeRow = CellAt(Y);
    if (HasUserInterface()) {
        view_->SetDoneVisible(IsLetter(Letter));
        view_->DrawLetterGrid();
    }
}

void TScrivClientObject::TakeBackChoice()
{
    if (choiceSent_) // sent: it stays shown until the host answers
        return;
    // While placing, the letter is the one the host handed out, so only its cell is taken back.
    // While choosing a letter or the Free Letter, the player dropped the letter too, so both are
    // cleared. The other states hold no choice and skip the redraw.
    switch (ClientDisplayState) {
    case stChooseForbidden:
        SetForbiddenChoice(0);
        return;
    case stPlaceLetter:
        TentativeColumn = 0;
        TentativeRow = 0;
        break;
    case stChooseLetter:
    case stPlaceFreeLetter:
        TentativeLetter = 0;
        TentativeColumn = 0;
        TentativeRow = 0;
        break;
    default:
        return;
    }
    if (HasUserInterface()) {
        view_->SetDoneVisible(false);
        view_->DrawLetterGrid();
    }
}

void TScrivClientObject::StartPrompt(TClientDisplayState State)
{
    // Each new prompt drops the previous prompt's tentative choice and clears choiceSent_, so
    // exactly one answer may be sent for it.
    ClientDisplayState = State;
    TentativeLetter = 0;
    TentativeColumn = 0;
    TentativeRow = 0;
    choiceSent_ = false;
}

bool TScrivClientObject::SubmitChoice()
{
    // Once the prompt has been answered, later calls send nothing, whether from a second Done
    // click or from a re-entered bot move.
    if (choiceSent_)
        return false;
    // A cell outside the grid is never sent: the host would ignore it and the game would wait.
    const bool cell = TLetterGrid::IsValidPosition(TentativeColumn, TentativeRow);
    std::string text;
    switch (ClientDisplayState) {
    case stChooseForbidden:
        if (!IsLetter(ForbiddenLetter))
            return false;
        text = std::string(GameText::QCXL) + LetterToken(ForbiddenLetter);
        break;
    case stChooseLetter:
        if (!IsLetter(TentativeLetter) || !cell)
            return false;
        text = std::string(GameText::QCPL) + LetterToken(TentativeLetter) +
               PositionTokens(TentativeColumn, TentativeRow);
        break;
    case stPlaceLetter:
        // Placing needs only a cell: the letter was fixed by the host's QPPL.
        if (TentativeColumn == 0 || TentativeRow == 0 || !cell)
            return false;
        text = std::string(GameText::QPPL) + PositionTokens(TentativeColumn, TentativeRow);
        break;
    case stPlaceFreeLetter:
        if (!IsLetter(TentativeLetter) || !cell)
            return false;
        text = std::string(GameText::QCFL) + LetterToken(TentativeLetter) +
               PositionTokens(TentativeColumn, TentativeRow);
        break;
    default:
        return false;
    }
    // The flag is set only after a complete text has been built, so an incomplete choice can still
    // be finished and sent later.
    choiceSent_ = true;
    SendGameData(text);
    return true;
}

// --- hooks ---

void TScrivClientObject::Disconnected()
{
    // A player who also runs the host does not close the window here. Form is null for a bot
    // detached by the pool, and then a default connection end is passed.
    if (HasUserInterface() && !view_->HasServerObject())
        view_->CloseMainWindow(Form ? Form->End() : TConnectionEnd{});
}

void TScrivClientObject::OwnFlagsChanged()
{
    // A watcher has no prompt to answer, so any pending prompt state is dropped.
    if (Me && Me->IsWatching())
        ClientDisplayState = stNone;
    if (HasUserInterface()) {
        view_->RefreshPlayerList();
        view_->UpdateGameView();
    }
}

void TScrivClientObject::SetOwnStatus(int32_t Mask, int32_t Value)
{
    THalvo7ClientObject::SetOwnStatus(Mask, Value);
    if (HasUserInterface())
        view_->RefreshPlayerList();
}

void TScrivClientObject::ShowStatus(const std::string& Text, TColour Colour)
{
    if (HasUserInterface())
        view_->AddChatLine(Text, Colour);
}

void TScrivClientObject::ShowServerMessage(const std::string& Text, TColour Colour)
{
    if (HasUserInterface())
        view_->AddChatLine(Text, Colour);
}

void TScrivClientObject::ChatReceived(const std::string& Sender, const std::string& Text,
                                      TColour ChatColour, TColour ActionColour)
{
    if (HasUserInterface())
        view_->ShowPlayerChat(Sender, Text, ChatColour, ActionColour);
}

void TScrivClientObject::PlayerListReceived()
{
    if (!HasUserInterface())
        return;
    // The list is rebuilt from Players rather than patched, so players the view knew but the host
    // no longer lists disappear.
    view_->ClearPlayerList();
    for (THalvo7ClientPlayer* p : Players)
        view_->AddOrUpdatePlayer(p->Name);
}

void TScrivClientObject::PlayerAdded(const std::string& Name, THalvo7ClientPlayer*)
{
    if (HasUserInterface())
        view_->AddOrUpdatePlayer(Name);
}

void TScrivClientObject::PlayerChanged(const std::string&, THalvo7ClientPlayer*)
{
    if (HasUserInterface())
        view_->RefreshPlayerList();
}

void TScrivClientObject::PlayerRemoved(const std::string& Name, THalvo7ClientPlayer*)
{
    if (HasUserInterface())
        view_->RemovePlayer(Name);
}

void TScrivClientObject::GameDataReceived(const std::string& Text)
{
    TTokenReader reader(Text);
    // An empty token ends the message. Each command reads its own arguments from the same reader,
    // so the next loop turn starts at the following command.
    for (std::string word = reader.NextToken(); !word.empty(); word = reader.NextToken()) {
        if (word == GameText::HV7LOG) {
            // Cut as the room cuts chat before it is stored: a host may send anything.
            const std::string line = CutChatText(reader.NextToken());
            if (HasUserInterface())
                view_->AddLogLine(line, clWindowText);
            continue;
        }
        bool due = false;
        bool restRead = false; // the command consumed (or dropped) the rest of the message
        if (word == GameText::QCXL) {
            StartPrompt(stChooseForbidden);
            // The local player is the chooser this time; the review notes record the name.
            Notes.ForbiddenChooser = PlayerName;
            due = true;
        } else if (word == GameText::QWXL) {
            // The name is kept so the later QPPL can note who called the letter.
            WaitingFor = reader.NextToken();
            Notes.ForbiddenChooser = WaitingFor;
            ClientDisplayState = stOtherChoosesForbidden;
        } else if (word == GameText::QSXL) {
            ForbiddenLetter = reader.ReadLetter();
            Notes.ForbiddenLetter = ForbiddenLetter;
            ClientDisplayState = stForbiddenChosen;
        } else if (word == GameText::QCPL) {
            StartPrompt(stChooseLetter);
            // Remembering the prompt lets the next QAPL tell this client's own call from a
            // placement of a letter someone else called.
            notedPrompt_ = stChooseLetter;
            due = true;
        } else if (word == GameText::QWPL) {
            WaitingFor = reader.NextToken();
            ClientDisplayState = stOtherChoosesLetter;
        } else if (word == GameText::QPPL) {
            const char letter = reader.ReadLetter();
            StartPrompt(stPlaceLetter);
            notedPrompt_ = stPlaceLetter;
            // Calls is capped at 64 entries, so a host sending endless prompts cannot grow the
            // notes without bound. The letter is credited to the last player named by QWPL.
            if (Notes.Calls.size() < 64)
                Notes.Calls.push_back(TNotedCall{WaitingFor, letter});
            TentativeLetter = letter;
            due = true;
        } else if (word == GameText::QAPL) {
            const char letter = reader.ReadLetter();
            const TTokenPosition pos = reader.ReadPosition();
            Grid.SetCell(pos.Column, pos.Row, letter); // outside the grid: no change
            // Only a placement that follows this client's own choose-letter prompt counts as its
            // own call. Any placement that follows one of its prompts joins MyPlacements, within
            // the same cap of 64.
            if (notedPrompt_ == stChooseLetter && Notes.Calls.size() < 64)
                Notes.Calls.push_back(TNotedCall{PlayerName, letter});
            if (notedPrompt_ != stNone && Notes.MyPlacements.size() < 64)
                Notes.MyPlacements.push_back(TRecordPlacement{letter, pos.Column, pos.Row});
            // The prompt is consumed, so a second QAPL without a new prompt is not noted.
            notedPrompt_ = stNone;
            TentativeLetter = 0;
            TentativeColumn = 0;
            TentativeRow = 0;
            ClientDisplayState = stLetterPlaced;
        } else if (word == GameText::QCFL) {
            StartPrompt(stPlaceFreeLetter);
            notedPrompt_ = stPlaceFreeLetter;
            due = true;
        } else if (word == GameText::QGOSG) {
            ClientDisplayState = stGameOver;
            if (HasUserInterface()) {
                // The records are read here, never by the view: every record consumes its
                // own tokens, so a player's name is never taken for a command.
                std::vector<TResultRecord> records;
                // Six records are always read, one per seat, empty seats included, so the reader
                // ends up past the whole block.
                for (int seat = 0; seat < 6; ++seat)
                    records.push_back(ReadResultRecord(reader));
                Notes.Results = records;
                view_->HideScoreSlots();
                view_->ShowScores(records);
            }
            // A bot does not read the records, so parsing stops after this command.
            restRead = !HasUserInterface();
        } else if (word == GameText::QUPSC) {
            const int32_t won = reader.ReadInteger();
            const int32_t count = reader.ReadInteger();
            const int32_t score = reader.ReadInteger();
            // Only for a game this client saw start while seated, and only once: a host
            // could otherwise write any result into the player's statistics.
            if (HasUserInterface() && resultDue_)
                view_->RecordGameResult(won != 0, count, score);
            // Cleared whether or not the result was recorded, so a repeated QUPSC in the same game
            // changes nothing.
            resultDue_ = false;
        } else if (word == GameText::QLPG) {
            ClientDisplayState = stLooking;
            if (HasUserInterface()) {
                const std::string name = reader.NextToken();
                const char letter = reader.ReadLetter();
                const TLetterGrid grid = reader.ReadGrid();
                view_->ShowLookedAtGrid(name, letter, grid);
            }
            restRead = !HasUserInterface();
        } else if (word == GameText::QWGS) {
            // Read whole even by a bot: the names it holds must not be taken for commands.
            TWatchedGame game;
            reader.NextToken(); // the empty guard that stops clients not knowing QWGS
            game.Phase = reader.ReadInteger();
            game.TurnName = reader.NextToken();
            game.ForbiddenLetter = reader.ReadLetter();
            const int32_t count = reader.ReadInteger();
            // At most six seats are read, and reading stops early if the message runs out.
            for (int32_t i = 0; i < count && i < 6 && !reader.AtEnd(); ++i) {
                TWatchedSeat seat;
                seat.Name = reader.NextToken();
                seat.Grid = reader.ReadGrid();
                game.Seats.push_back(std::move(seat));
            }
            Watched = std::move(game);
            restRead = count > 6; // more seats than a game has: the rest is not read
        }
        // The view is refreshed after every command, not once per message.
        UpdateView();
        // moveDue_ is set before TakeTurn runs, because TakeTurn refuses a move whose prompt is
        // not marked due.
        if (due)
            moveDue_ = true;
        if (IsBot && due)
            TakeTurn();
        // Without a view the records are not read; their tokens (player names among them)
        // must not be taken for commands.
        if (restRead)
            break;
    }
}

void TScrivClientObject::GameStarted()
{
    // The base class handles the room side first; the game state is then reset for the new game.
    THalvo7ClientObject::GameStarted();
    ClientDisplayState = stGameStarted;
    Grid.Clear();
    ForbiddenLetter = 0;
    TentativeLetter = 0;
    TentativeColumn = 0;
    TentativeRow = 0;
    Notes = TClientGameNotes{};
    Notes.Me = PlayerName;
    notedPrompt_ = stNone;
    WaitingFor.clear();
    Watched = TWatchedGame{};
    moveDue_ = false;
    choiceSent_ = false;
    gameOpponents_.clear();
    // Only a client seated at the start is owed a result. For it the other seated players become
    // gameOpponents_, up to MaxOpponents.
    resultDue_ = Me && !Me->IsWatching();
    if (resultDue_)
        for (const THalvo7ClientPlayer* player : Players)
            if (player != Me && !player->IsWatching() && gameOpponents_.size() < MaxOpponents)
                gameOpponents_.push_back(player->Name);
    if (HasUserInterface()) {
        view_->ClearLetterGrid();
        view_->UpdateGameView();
    }
    // For a bot this runs the stGameStarted branch: the plan is cleared and the planner reseeded.
    // For any other client TakeTurn returns at once.
    TakeTurn();
}

void TScrivClientObject::GameEnded()
{
    THalvo7ClientObject::GameEnded();
    ClientDisplayState = stGameEnded;
    Watched = TWatchedGame{};
    WaitingFor.clear();
    // Clearing moveDue_ stops a bot that is paused in processEvents from answering a prompt of the
    // ended game.
    moveDue_ = false;
    UpdateView();
}

void TScrivClientObject::GameOver()
{
    THalvo7ClientObject::GameOver();
    ClientDisplayState = stGameOver;
    Watched = TWatchedGame{};
    WaitingFor.clear();
    // Same guard as in GameEnded, for a bot still inside its move when the game is over.
    moveDue_ = false;
    UpdateView();
}

// --- bots ---

TBotContext TScrivClientObject::BotContext() const
{
    // The context points at this object's Grid, so it is valid only while the object lives.
    return TBotContext{&Grid, ForbiddenLetter, BotWords};
}

TPlannerView TScrivClientObject::PlannerView() const
{
    // Watchers and null entries are not counted. The clamp keeps the value between 1 and 6: no
    // seated players gives 1, eight gives 6.
    int seats = 0;
    for (int i = 0; i < Players.Count(); ++i)
        if (Players[i] && !Players[i]->IsWatching())
            ++seats;
    return TPlannerView{&Grid, ForbiddenLetter, std::clamp(seats, 1, 6)};
}

TLevelPlanner* TScrivClientObject::LevelPlanner()
{
    if (BotLevel == TBotLevel::Easy)
        return nullptr;
    // A changed BotLevel replaces the planner. The seed 0 given here is replaced at the next game
    // start.
    if (!planner_ || planner_->Level() != BotLevel)
        planner_ = std::make_unique<TLevelPlanner>(BotLevel, TWordIndex::Shared(), 0);
    return planner_.get();
}

void TScrivClientObject::TakeTurn()
{
    if (!IsBot)
        return;
    // The state is captured before events run, so the re-check below can see whether the game
    // moved on during them.
    const TClientDisplayState state = ClientDisplayState;
    const bool move = state == stChooseForbidden || state == stChooseLetter ||
                      state == stPlaceLetter || state == stPlaceFreeLetter;
    if (move) {
        if (!moveDue_)
            return;
        // Running events may re-enter GameDataReceived and TakeTurn for this same client.
        if (LetEventsRunBeforeMove && QCoreApplication::instance())
            QCoreApplication::processEvents();
        // Events that ran may have moved the game on, or a nested call may have answered.
        if (!moveDue_ || ClientDisplayState != state)
            return;
        // Cleared before the move itself, so a nested call reached from inside the move finds
        // nothing due and does not answer twice.
        moveDue_ = false;
    }
    switch (state) {
    case stGameStarted:
        // Game start is not a move, so this branch runs without the moveDue_ check.
        Plan.ClearPlan();
        if (TLevelPlanner* planner = LevelPlanner())
            planner->Reseed(static_cast<uint64_t>(Random(1 << 30)) << 20 ^
                            static_cast<uint64_t>(Random(1 << 20)));
        break;
    case stChooseForbidden:
        BotChooseForbidden();
        break;
    case stChooseLetter:
        BotChooseLetter();
        break;
    case stPlaceLetter:
        BotPlaceLetter();
        break;
    case stPlaceFreeLetter:
        BotFreeLetter();
        break;
    default:
        break;
    }
}

void TScrivClientObject::BotChooseForbidden()
{
    TLevelPlanner* planner = LevelPlanner();
    // An Easy bot uses the static TBotPlan choice, which needs no grid.
    SetForbiddenChoice(planner ? planner->ChooseForbidden() : TBotPlan::ChooseForbidden());
    SubmitChoice();
}

void TScrivClientObject::BotChooseLetter()
{
    char letter = 0;
    TLevelPlanner* planner = LevelPlanner();
    // The chosen letter comes back through the out parameter and its cell as the return value.
    const TBotCell cell = planner ? planner->ChooseLetter(PlannerView(), letter)
                                  : Plan.ChooseLetter(BotContext(), letter);
    TentativeLetter = letter;
    TentativeColumn = cell.Column;
    TentativeRow = cell.Row;
    SubmitChoice();
}

void TScrivClientObject::BotPlaceLetter()
{
    TLevelPlanner* planner = LevelPlanner();
    // The letter to place is the one the host handed out in QPPL, kept in TentativeLetter.
    const TBotCell cell = planner ? planner->PlaceLetter(PlannerView(), TentativeLetter)
                                  : Plan.PlaceLetter(BotContext(), TentativeLetter);
    TentativeColumn = cell.Column;
    TentativeRow = cell.Row;
    // SubmitChoice still validates the cell: a cell outside the grid is not sent and the bot's
    // answer is lost for this prompt.
    SubmitChoice();
}

void TScrivClientObject::BotFreeLetter()
{
    char letter = 0;
    TLevelPlanner* planner = LevelPlanner();
    const TBotCell cell = planner ? planner->FreeLetter(PlannerView(), letter)
                                  : Plan.FreeLetter(BotContext(), letter);
    TentativeLetter = letter;
    TentativeColumn = cell.Column;
    TentativeRow = cell.Row;
    SubmitChoice();
}
