// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ScrivServer.h"

#include "game/GameTokens.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"
#include "room/Halvo7GameServerPlayer.h"
#include "room/Halvo7Util.h"

namespace {

const std::string TimeTag = "<TIME/>";

std::string LetterText(char letter)
{
    return letter ? std::string(1, letter) : std::string();
}

std::string Command(std::string_view word)
{
    return std::string(word);
}

} // namespace

TScrivServerObject::TScrivServerObject(IScrivView* View)
    : THalvo7ServerObject("Scrivel", ScrivServerID, ScrivVersion, 6, 1), view_(View)
{
    Verbose = false;
}

void TScrivServerObject::VerifyLogin(TWyreServerConnection* Connection, bool& Refuse,
                                     std::string& Msg)
{
    THalvo7ServerObject::VerifyLogin(Connection, Refuse, Msg);
    if (!Refuse && Connection && ConnectionHandle(Connection) == GameText::EmptySeat) {
        Refuse = true;
        Msg = "Login refused: the name <none> is reserved.";
    }
}

int TScrivServerObject::FindSeat(const THalvo7ServerPlayer* Player) const
{
    if (!Player)
        return 0;
    for (int n = 1; n <= SeatCount; ++n)
        if (Seats[static_cast<size_t>(n - 1)].Player == Player)
            return n;
    return 0;
}

int TScrivServerObject::TakeSeat(THalvo7ServerPlayer* Player)
{
    for (int n = 1; n <= SeatCount; ++n)
        if (!Seat(n).Player) {
            Seat(n).Player = Player;
            return n;
        }
    return 0;
}

void TScrivServerObject::SendResult(int SeatNumber, bool Won)
{
    TScrivSeat& s = Seat(SeatNumber);
    if (!s.Player)
        return;
    SendToPlayer(s.Player, Command(GameText::QUPSC) + IntegerToken(Won ? 1 : 0) +
                               IntegerToken(FiveLetterWordCount(s.Result)) +
                               IntegerToken(s.Result.Score));
}

void TScrivServerObject::SendToAll(const std::string& Text)
{
    THalvo7ServerObject::SendToAll(Text);
    // Every log line for all players passes here (LogToAll); a host without a local player
    // sees the log through its view.
    const std::string prefix = std::string(LogLineCommand) + GameTextSeparator;
    if (view_ && Text.compare(0, prefix.size(), prefix) == 0)
        view_->AddHostLogLine(Text.substr(prefix.size()));
}

void TScrivServerObject::ShowText(const std::string& Text, TColour Colour)
{
    if (view_)
        view_->AddChatLine(Text, Colour);
}

void TScrivServerObject::MarkPlaced(int SeatNumber)
{
    TScrivSeat& s = Seat(SeatNumber);
    s.HasPlaced = true;
    s.Player->Status |= 1;
    SendStatus(s.Player, 1);
    BroadcastPlayerChange(s.Player);
}

bool TScrivServerObject::CanPlace(int SeatNumber, const TTokenPosition& Pos)
{
    // One placement per seat and turn, into an empty cell inside the grid: a repeated or
    // overwriting placement would fill a grid a turn early, and the game would then wait for
    // a Free Letter that has no cell left.
    if (SeatNumber == 0 || !TLetterGrid::IsValidPosition(Pos.Column, Pos.Row))
        return false;
    const TScrivSeat& s = Seat(SeatNumber);
    return !s.HasPlaced && s.Grid.Cell(Pos.Column, Pos.Row) == 0;
}

void TScrivServerObject::HandleGameData(THalvo7ServerPlayer* P, const std::string& Text)
{
    // A connection that has not logged in has no player; it may not move for anybody.
    if (!P)
        return;
    TTokenReader reader(Text);
    for (std::string word = reader.NextToken(); !word.empty(); word = reader.NextToken()) {
        const int seat = FindSeat(P);
        // Moves count only while a game runs, and each only in its own step: a late move after
        // an aborted or finished game must not restart the turn cycle, and one from a game that
        // was just restarted must not count in the new game (a letter given before the new
        // Forbidden Letter was chosen, a Free Letter in the middle of the given letters).
        const bool playing = GameState == TGameState::gsPlaying;
        if (word == GameText::QCXL) {
            const char letter = reader.ReadLetter();
            if (!playing || P != CurrentPlayer || Phase != TPhase::phForbidden)
                continue;
            ForbiddenLetter = letter;
            Recorder.Forbidden(seat, letter);
            SendToPlaying(Command(GameText::QSXL) + LetterToken(letter));
            LogToAll(P->Name() + " forbids the letter: " + LetterText(letter));
            EndTurn();
        } else if (word == GameText::QCPL) {
            const char letter = reader.ReadLetter();
            const TTokenPosition pos = reader.ReadPosition();
            if (!playing || P != CurrentPlayer || seat == 0 || Phase != TPhase::phGiveLetter ||
                !CanPlace(seat, pos) || CalledCount >= GivenLetterCount)
                continue;
            Seat(seat).Grid.SetCell(pos.Column, pos.Row, letter);
            MarkPlaced(seat);
            Recorder.Given(seat, letter, pos.Column, pos.Row);
            CalledLetters[static_cast<size_t>(CalledCount)] = letter;
            ++CalledCount;
            Phase = TPhase::phPlaceLetter;
            LogToAll(P->Name() + " gives the letter: " + LetterText(letter));
            SendToCurrent(Command(GameText::QAPL) + LetterToken(letter) +
                          PositionTokens(pos.Column, pos.Row));
            SendToOthers(Command(GameText::QPPL) + LetterToken(letter));
            if (IsTurnComplete())
                EndTurn();
        } else if (word == GameText::QPPL) {
            const TTokenPosition pos = reader.ReadPosition();
            // Outside the place-letter step there is no letter to place: a placement that
            // arrives after its turn was cut short (the giver left) would otherwise count for
            // the next turn.
            if (!playing || P == CurrentPlayer || seat == 0 || CalledCount == 0 ||
                Phase != TPhase::phPlaceLetter || !CanPlace(seat, pos))
                continue;
            const char letter = CalledLetters[static_cast<size_t>(CalledCount - 1)];
            Seat(seat).Grid.SetCell(pos.Column, pos.Row, letter);
            MarkPlaced(seat);
            Recorder.Placed(seat, letter, pos.Column, pos.Row);
            SendToPlayer(P, Command(GameText::QAPL) + LetterToken(letter) +
                                PositionTokens(pos.Column, pos.Row));
            if (IsTurnComplete())
                EndTurn();
        } else if (word == GameText::QCFL) {
            const char letter = reader.ReadLetter();
            const TTokenPosition pos = reader.ReadPosition();
            if (!playing || seat == 0 || Phase != TPhase::phFreeLetter || !CanPlace(seat, pos))
                continue;
            Seat(seat).Grid.SetCell(pos.Column, pos.Row, letter);
            MarkPlaced(seat);
            Recorder.FreeLetter(seat, letter, pos.Column, pos.Row);
            SendToPlayer(P, Command(GameText::QAPL) + LetterToken(letter) +
                                PositionTokens(pos.Column, pos.Row));
            LogToPlayer(P, "Free Letter: " + LetterText(letter));
            if (IsTurnComplete())
                EndTurn();
        } else if (word == GameText::QLPG) {
            const std::string name = reader.NextToken();
            if (!P->IsWatching())
                continue;
            THalvo7ServerPlayer* target = FindPlayerByName(name);
            if (!target || target->IsWatching())
                continue;
            const int targetSeat = FindSeat(target);
            if (targetSeat == 0)
                continue;
            SendToPlayer(P, Command(GameText::QLPG) + TextToken(name) +
                                LetterToken(ForbiddenLetter) + GridTokens(Seat(targetSeat).Grid));
        }
        // Any other word is skipped; the next token is read as a command word.
    }
}

void TScrivServerObject::StartGame()
{
    Phase = TPhase::phStarting;
    for (TScrivSeat& s : Seats) {
        s.Player = nullptr;
        s.Grid.Clear();
        s.HasPlaced = false;
        s.Result.Clear();
    }
    ForbiddenLetter = 0;
    CalledCount = 0;
    CalledLetters.fill(0);
    ReturnWatchersToPlay();
    for (THalvo7ServerPlayer* p : Players) {
        if (!p->IsPlaying() || p->Leaving)
            continue;
        TakeSeat(p);
        p->Status &= ~1;
        SendStatus(p, 1);
        BroadcastPlayerChange(p);
    }
    std::vector<std::string> names;
    for (const TScrivSeat& s : Seats)
        names.push_back(s.Player ? s.Player->Name() : std::string());
    Recorder.Start(names);
    LogToAll("Game Started: " + TimeTag);
    THalvo7ServerObject::StartGame();
}

void TScrivServerObject::EndGame()
{
    const bool wasPlaying = GameState == TGameState::gsPlaying;
    THalvo7ServerObject::EndGame();
    if (wasPlaying)
        LogToAll("Game Aborted: " + TimeTag);
}

void TScrivServerObject::GameOver()
{
    const bool wasPlaying = GameState == TGameState::gsPlaying;
    THalvo7ServerObject::GameOver();
    TGameRecord record;
    if (wasPlaying && OnGameRecorded && Recorder.Finished(record))
        OnGameRecorded(record);
    if (wasPlaying)
        LogToAll("Game Over: " + TimeTag);
}

void TScrivServerObject::BeginTurn()
{
    if (FindSeat(CurrentPlayer) == 0)
        return;
    for (TScrivSeat& s : Seats) {
        s.HasPlaced = false;
        if (s.Player) {
            s.Player->Status &= ~1;
            SendStatus(s.Player, 1);
            BroadcastPlayerChange(s.Player);
        }
    }
    if (Phase == TPhase::phStarting) {
        Phase = TPhase::phForbidden;
        SendToCurrent(Command(GameText::QCXL));
        SendToOthers(Command(GameText::QWXL) + TextToken(CurrentPlayer->Name()));
    } else if (CalledCount >= GivenLetterCount) {
        Phase = TPhase::phFreeLetter;
        SendToPlaying(Command(GameText::QCFL));
    } else {
        Phase = TPhase::phGiveLetter;
        SendToCurrent(Command(GameText::QCPL));
        SendToOthers(Command(GameText::QWPL) + TextToken(CurrentPlayer->Name()));
    }
}

bool TScrivServerObject::IsTurnComplete()
{
    for (const TScrivSeat& s : Seats)
        if (s.Player && !s.HasPlaced)
            return false;
    return true;
}

bool TScrivServerObject::IsGameOver()
{
    return CalledCount == GivenLetterCount && Phase == TPhase::phFreeLetter && IsTurnComplete();
}

void TScrivServerObject::ComputeWinners()
{
    THalvo7ServerObject::ComputeWinners();
    IWordCheck* check = view_ ? view_->WordCheck() : nullptr;
    TSeatResults results{};
    for (int n = 1; n <= SeatCount; ++n) {
        TScrivSeat& s = Seat(n);
        if (!s.Player)
            continue;
        if (check)
            ScoreGrid(s.Grid, s.Result, *check);
        results[static_cast<size_t>(n - 1)] = &s.Result;
    }
    ScoreDuplicates(results);
    const TSeatFlags won = FindWinners(results);

    std::string winnersText;
    std::string othersText;
    for (int n = 1; n <= SeatCount; ++n) {
        TScrivSeat& s = Seat(n);
        if (!s.Player)
            continue;
        const bool w = won[static_cast<size_t>(n - 1)];
        if (w) {
            Winners.Add(s.Player);
            winnersText += ResultRecordTokens(s.Player->Name(), s.Result, true, s.Grid);
        } else {
            othersText += ResultRecordTokens(s.Player->Name(), s.Result, false, s.Grid);
        }
        SendResult(n, w);
    }
    for (const TScrivSeat& s : Seats)
        if (!s.Player)
            othersText += EmptySeatTokens();
    SendToAll(Command(GameText::QGOSG) + winnersText + othersText);

    for (TScrivSeat& s : Seats) {
        if (!s.Player)
            continue;
        const TGridResult& r = s.Result;
        LogToAll("-----");
        LogToAll(s.Player->Name() + " SCORE: " + std::to_string(r.Score));
        LogToAll("Words Formed: " + std::to_string(r.Words.Count()));
        if (!r.Duplicates.Empty())
            LogToAll("Duplicates: " + std::to_string(r.Duplicates.Count()));
        LogToAll("Words:");
        if (r.Words.Empty())
            LogToAll("   <none>");
        for (const std::string& w : r.Words)
            LogToAll("   " + w);
        if (!r.Duplicates.Empty()) {
            LogToAll("Duplicates:");
            for (const std::string& w : r.Duplicates)
                LogToAll("   " + w);
        }
    }
    if (Winners.Count() == 0) {
        LogToAll("Winner: <none>");
    } else if (Winners.Count() == 1) {
        LogToAll("Winner: " + Winners[0]->Name());
    } else {
        std::string names;
        for (THalvo7ServerPlayer* p : Winners)
            names += (names.empty() ? "" : ", ") + p->Name();
        LogToAll("Winners: " + names);
    }
}

void TScrivServerObject::CheckAfterDrop(THalvo7ServerPlayer* Player)
{
    if (GameState == TGameState::gsPlaying && Phase == TPhase::phFreeLetter) {
        // Everybody places his Free Letter at once and nobody's turn is special: a player who
        // leaves or watches only stops being waited for. Ending "his" turn would start the
        // Free Letter turn over and ask players who already placed for a second letter.
        if (IsTurnComplete())
            EndTurn(); // the game is over
        AbortIfTooFewPlayers(Player);
        return;
    }
    THalvo7ServerObject::CheckAfterDrop(Player);
}

void TScrivServerObject::DropFromGame(THalvo7ServerPlayer* Player)
{
    for (TScrivSeat& s : Seats)
        if (s.Player == Player)
            s.Player = nullptr;
}
