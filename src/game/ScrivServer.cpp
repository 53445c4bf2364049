// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ScrivServer.h"

#include <algorithm>
#include <vector>

#include "game/GameTokens.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"
#include "room/Halvo7GameServerPlayer.h"
#include "room/Halvo7Util.h"
#include "transport/WyreLoginServer.h"
#include "transport/WyreServerCommands.h"
#include "util/TextUtil.h"

namespace {

const std::string TimeTag = "<TIME/>";

std::string LetterText(char Letter)
{
    return Letter ? std::string(1, Letter) : std::string();
}

std::string Command(std::string_view Word)
{
    return std::string(Word);
}

bool IsLoopback(const std::string& Address)
{
    return Address.rfind("127.", 0) == 0 || Address == "::1" ||
           Address.rfind("::ffff:127.", 0) == 0;
}

constexpr std::string_view BotSuffix = " (bot)";

} // namespace

TScrivServerObject::TScrivServerObject(IScrivView* AttachedView)
    : THalvo7ServerObject("Scrivel", ScrivServerID, ScrivVersion, 6, 1), view_(AttachedView)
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
    if (Refuse || !Connection)
        return;
    // A kept seat goes back only to a login the first one could have been: the same password
    // (the host keeps no accounts, so this is the one the player typed, usually none) from the
    // same address; a bot's seat only to a login from this machine. Anyone else typing the
    // name is refused, or he could play another player's grid.
    const std::string name = ConnectionHandle(Connection);
    const int n = FindKeptSeat(name);
    if (n == 0)
        return;
    const TScrivSeat& s = Seat(n);
    const auto* login = dynamic_cast<const TWyreLoginServerConnection*>(Connection);
    const std::string password = login ? login->Password : std::string();
    const bool same =
        s.ForBot ? IsLoopback(Connection->RemoteAddress) ||
                       (!BotAddress.empty() && Connection->RemoteAddress == BotAddress)
                 : Connection->RemoteAddress == s.KeptAddress && password == s.KeptPassword;
    if (!same) {
        Refuse = true;
        Msg = "Login refused: the seat of " + s.KeptName + " is kept for its player.";
    }
}

int TScrivServerObject::FindKeptSeat(const std::string& Name) const
{
    for (int n = 1; n <= SeatCount; ++n) {
        const TScrivSeat& s = Seats[static_cast<size_t>(n - 1)];
        if (s.Kept && SameText(s.KeptName, Name))
            return n;
    }
    return 0;
}

std::string TScrivServerObject::BotSeatName(const std::string& Name)
{
    const size_t room = MaxNameLength - BotSuffix.size();
    return Name.substr(0, room) + std::string(BotSuffix);
}

int64_t TScrivServerObject::Now() const
{
    return Clock ? Clock() : 0;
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

void TScrivServerObject::HandleGameData(THalvo7ServerPlayer* Player, const std::string& Text)
{
    // A connection that has not logged in has no player; it may not move for anybody.
    if (!Player)
        return;
    TTokenReader reader(Text);
    for (std::string word = reader.NextToken(); !word.empty(); word = reader.NextToken()) {
        const int seat = FindSeat(Player);
        // Moves count only while a game runs, and each only in its own step: a late move after
        // an aborted or finished game must not restart the turn cycle, and one from a game that
        // was just restarted must not count in the new game (a letter given before the new
        // Forbidden Letter was chosen, a Free Letter in the middle of the given letters).
        const bool playing = GameState == TGameState::gsPlaying;
        if (word == GameText::QCXL) {
            const char letter = reader.ReadLetter();
            if (!playing || Player != CurrentPlayer || Phase != TPhase::phForbidden)
                continue;
            ForbiddenLetter = letter;
            Recorder.Forbidden(seat, letter);
            SendToPlaying(Command(GameText::QSXL) + LetterToken(letter));
            LogToAll(Player->Name() + " forbids the letter: " + LetterText(letter));
            EndTurn();
        } else if (word == GameText::QCPL) {
            const char letter = reader.ReadLetter();
            const TTokenPosition pos = reader.ReadPosition();
            if (!playing || Player != CurrentPlayer || seat == 0 || Phase != TPhase::phGiveLetter ||
                !CanPlace(seat, pos) || CalledCount >= GivenLetterCount)
                continue;
            Seat(seat).Grid.SetCell(pos.Column, pos.Row, letter);
            MarkPlaced(seat);
            Recorder.Given(seat, letter, pos.Column, pos.Row);
            CalledLetters[static_cast<size_t>(CalledCount)] = letter;
            ++CalledCount;
            Phase = TPhase::phPlaceLetter;
            LogToAll(Player->Name() + " gives the letter: " + LetterText(letter));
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
            if (!playing || Player == CurrentPlayer || seat == 0 || CalledCount == 0 ||
                Phase != TPhase::phPlaceLetter || !CanPlace(seat, pos))
                continue;
            const char letter = CalledLetters[static_cast<size_t>(CalledCount - 1)];
            Seat(seat).Grid.SetCell(pos.Column, pos.Row, letter);
            MarkPlaced(seat);
            Recorder.Placed(seat, letter, pos.Column, pos.Row);
            SendToPlayer(Player, Command(GameText::QAPL) + LetterToken(letter) +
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
            SendToPlayer(Player, Command(GameText::QAPL) + LetterToken(letter) +
                                     PositionTokens(pos.Column, pos.Row));
            LogToPlayer(Player, "Free Letter: " + LetterText(letter));
            if (IsTurnComplete())
                EndTurn();
        } else if (word == GameText::QLPG) {
            const std::string name = reader.NextToken();
            if (!Player->IsWatching())
                continue;
            THalvo7ServerPlayer* target = FindPlayerByName(name);
            if (!target || target->IsWatching())
                continue;
            const int targetSeat = FindSeat(target);
            if (targetSeat == 0)
                continue;
            // While the game runs a watcher sees the grid as the turn opened: a letter placed
            // in the open turn could otherwise be passed on to a player still choosing.
            if (playing && Rules.HideGridsFromWatchers)
                continue;
            const TScrivSeat& shown = Seat(targetSeat);
            SendToPlayer(Player, Command(GameText::QLPG) + TextToken(name) +
                                     LetterToken(ForbiddenLetter) +
                                     GridTokens(playing ? shown.ClosedGrid : shown.Grid));
        }
        // Any other word is skipped; the next token is read as a command word.
    }
}

void TScrivServerObject::StartGame()
{
    ReleaseKeptSeats(); // a restart sends the seat bots of the old game away first
    Phase = TPhase::phStarting;
    for (TScrivSeat& s : Seats)
        s = TScrivSeat{};
    KeptTurnName.clear();
    ForbiddenLetter = 0;
    CalledCount = 0;
    CalledLetters.fill(0);
    ReturnWatchersToPlay();
    for (THalvo7ServerPlayer* p : Players) {
        if (!p->IsPlaying() || p->Leaving || p->OrderedToLeave)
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
    ReleaseKeptSeats();
    THalvo7ServerObject::EndGame();
    if (!wasPlaying)
        return;
    LogToAll("Game Aborted: " + TimeTag);
    // Watchers are not told the game stopped running; an empty "QWGS" (phase 0, no seats)
    // takes their watching view away.
    if (!Rules.HideGridsFromWatchers)
        for (THalvo7ServerPlayer* p : Players)
            if (p->IsWatching())
                SendToPlayer(p, Command(GameText::QWGS) + TextToken("") + IntegerToken(0) +
                                    TextToken("") + LetterToken(0) + IntegerToken(0));
}

void TScrivServerObject::GameOver()
{
    const bool wasPlaying = GameState == TGameState::gsPlaying;
    THalvo7ServerObject::GameOver();
    TGameRecord record;
    if (wasPlaying && OnGameRecorded && Recorder.Finished(record))
        OnGameRecorded(record);
    ReleaseKeptSeats();
    if (wasPlaying)
        LogToAll("Game Over: " + TimeTag);
}

void TScrivServerObject::BeginTurn()
{
    if (FindSeat(CurrentPlayer) == 0 && FindKeptSeat(KeptTurnName) == 0)
        return;
    const std::string turnName = TurnName();
    for (TScrivSeat& s : Seats) {
        s.HasPlaced = false;
        s.ClosedGrid = s.Grid;
        if (s.Player) {
            s.Player->Status &= ~1;
            SendStatus(s.Player, 1);
            BroadcastPlayerChange(s.Player);
        }
    }
    if (Phase == TPhase::phStarting) {
        Phase = TPhase::phForbidden;
        SendToCurrent(Command(GameText::QCXL));
        SendToOthers(Command(GameText::QWXL) + TextToken(turnName));
    } else if (CalledCount >= GivenLetterCount) {
        Phase = TPhase::phFreeLetter;
        SendToPlaying(Command(GameText::QCFL));
    } else {
        Phase = TPhase::phGiveLetter;
        SendToCurrent(Command(GameText::QCPL));
        SendToOthers(Command(GameText::QWPL) + TextToken(turnName));
    }
    if (!Rules.HideGridsFromWatchers)
        for (THalvo7ServerPlayer* p : Players)
            if (p->IsWatching())
                SendWatcherGrids(p);
}

bool TScrivServerObject::IsTurnComplete()
{
    for (const TScrivSeat& s : Seats)
        if (s.IsOccupied() && !s.HasPlaced)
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
    if (droppedIntoKeptSeat_) {
        // The seat waits for its player (or its bot): the turn goes on as for a player who
        // has not placed yet, and ends now only if everybody else is done.
        droppedIntoKeptSeat_ = false;
        if (GameState != TGameState::gsPlaying)
            return;
        if (IsTurnComplete())
            EndTurn();
        AbortIfTooFewPlayers(Player);
        return;
    }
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
    droppedIntoKeptSeat_ = false;
    const int n = FindSeat(Player);
    if (n == 0)
        return;
    TScrivSeat& s = Seat(n);
    s.Player = nullptr;
    // Only a player whose connection went away may come back; one who chose to watch or was
    // ordered out has left the seat for good.
    const bool lost = GameState == TGameState::gsPlaying && Player->Leaving;
    if (lost && !Player->OrderedToLeave && Rules.RejoinSeconds > 0) {
        s.Kept = true;
        s.ForBot = false;
        s.KeptName = Player->Name();
        s.KeptUntil = Now() + int64_t{Rules.RejoinSeconds} * 1000;
        s.KeptAddress = Player->Connection ? Player->Connection->RemoteAddress : std::string();
        s.KeptPassword = Player->Connection ? Player->Connection->Password : std::string();
        droppedIntoKeptSeat_ = true;
        if (Player == CurrentPlayer)
            KeptTurnName = s.KeptName;
        Announce(s.KeptName + " lost the connection; the seat is kept for " +
                 std::to_string(Rules.RejoinSeconds) + " s.");
    } else if (lost && HandToBot(n, Player->Name())) {
        droppedIntoKeptSeat_ = true;
        if (Player == CurrentPlayer)
            KeptTurnName = s.KeptName;
    }
}

bool TScrivServerObject::HandToBot(int SeatNumber, const std::string& Name)
{
    if (!Rules.BotTakesSeat || !StartSeatBot || GameState != TGameState::gsPlaying)
        return false;
    TScrivSeat& s = Seat(SeatNumber);
    const std::string botName = BotSeatName(Name);
    if (FindPlayerByName(botName) || FindKeptSeat(botName) != 0)
        return false;
    if (!StartSeatBot(botName))
        return false;
    s.Kept = true;
    s.ForBot = true;
    s.KeptName = botName;
    s.KeptUntil = Now() + Rules.BotJoinMs;
    s.KeptAddress.clear();
    s.KeptPassword.clear();
    Announce(botName + " plays " + Name + "'s seat.");
    return true;
}

void TScrivServerObject::GiveUpSeat(int SeatNumber)
{
    TScrivSeat& s = Seat(SeatNumber);
    const std::string name = s.KeptName;
    const bool heldTurn = !KeptTurnName.empty() && SameText(KeptTurnName, name);
    const bool wasBot = s.ForBot;
    s.Kept = false;
    s.ForBot = false;
    s.KeptName.clear();
    if (!wasBot && HandToBot(SeatNumber, name)) {
        if (heldTurn)
            KeptTurnName = s.KeptName;
        return;
    }
    Announce(name + "'s seat is given up.");
    ContinueWithout(heldTurn);
}

void TScrivServerObject::ContinueWithout(bool SeatHeldTurn)
{
    if (GameState != TGameState::gsPlaying)
        return;
    AbortIfTooFewPlayers(nullptr);
    if (GameState != TGameState::gsPlaying)
        return;
    // A turn that was the seat's own and still waits for its choice passes on (without a
    // Forbidden Letter when that was being chosen); otherwise it ends once everybody placed.
    const bool choiceDue = Phase == TPhase::phForbidden || Phase == TPhase::phGiveLetter;
    if ((SeatHeldTurn && choiceDue) || IsTurnComplete())
        EndTurn();
}

void TScrivServerObject::ReleaseKeptSeats()
{
    for (TScrivSeat& s : Seats) {
        s.Kept = false;
        s.ForBot = false;
        s.KeptName.clear();
        // A bot that finished somebody's grid does not stay for the next game.
        if (s.PlayedByBot && s.Player && !s.Player->OrderedToLeave) {
            WriteLeave(s.Player->Factory());
            s.Player->OrderedToLeave = true;
            if (s.Player->Connection && s.Player->Connection->State != scDropping)
                s.Player->Connection->State = scClosing;
        }
        s.PlayedByBot = false;
    }
    KeptTurnName.clear();
}

int TScrivServerObject::KeptSeatCount() const
{
    int count = 0;
    for (const TScrivSeat& s : Seats)
        count += s.Kept ? 1 : 0;
    return count;
}

bool TScrivServerObject::KeepsSeatFor(const THalvo7ServerPlayer& Player) const
{
    return GameState == TGameState::gsPlaying && FindKeptSeat(Player.Name()) != 0;
}

void TScrivServerObject::ProcessCycle()
{
    const int64_t now = Now();
    for (int n = 1; n <= SeatCount && GameState == TGameState::gsPlaying; ++n)
        if (Seat(n).Kept && now >= Seat(n).KeptUntil)
            GiveUpSeat(n);
}

void TScrivServerObject::AddPlayer(TWyreServerConnection* Connection)
{
    THalvo7ServerObject::AddPlayer(Connection);
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (!player || GameState != TGameState::gsPlaying)
        return;
    const int n = FindKeptSeat(player->Name());
    if (n != 0 && player->IsPlaying())
        RestoreSeat(n, player);
    else if (player->IsWatching() && !Rules.HideGridsFromWatchers)
        SendWatcherGrids(player);
}

void TScrivServerObject::RemovePlayer(TWyreServerConnection* Connection)
{
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (player && GameState != TGameState::gsPlaying)
        for (TScrivSeat& s : Seats)
            if (s.Player == player)
                s.Player = nullptr;
    THalvo7ServerObject::RemovePlayer(Connection);
}

void TScrivServerObject::PlayerFlagsChanged(TWyreServerConnection* Connection)
{
    THalvo7ServerObject::PlayerFlagsChanged(Connection);
    THalvo7ServerPlayer* player = FindPlayer(Connection);
    if (player && player->IsWatching() && GameState == TGameState::gsPlaying &&
        !Rules.HideGridsFromWatchers)
        SendWatcherGrids(player);
}

void TScrivServerObject::RestoreSeat(int SeatNumber, THalvo7ServerPlayer* Player)
{
    TScrivSeat& s = Seat(SeatNumber);
    const bool wasBot = s.ForBot;
    s.Player = Player;
    s.PlayedByBot = wasBot;
    s.Kept = false;
    s.ForBot = false;
    s.KeptName.clear();
    s.KeptAddress.clear();
    s.KeptPassword.clear();
    if (!KeptTurnName.empty() && SameText(KeptTurnName, Player->Name())) {
        CurrentPlayer = Player;
        KeptTurnName.clear();
    }
    if (!wasBot)
        Announce(Player->Name() + " is back.");
    // The client rebuilds the board from the commands it already knows: the game start (which
    // empties it), the Forbidden Letter, one confirmed placement per letter, then the prompt.
    WriteGameRunning(Player->Factory(), true);
    Player->Status = s.HasPlaced ? (Player->Status | 1) : (Player->Status & ~1);
    SendStatus(Player, 1);
    BroadcastPlayerChange(Player);
    if (ForbiddenLetter)
        SendToPlayer(Player, Command(GameText::QSXL) + LetterToken(ForbiddenLetter));
    for (int r = 1; r <= TLetterGrid::Size; ++r)
        for (int c = 1; c <= TLetterGrid::Size; ++c)
            if (const char letter = s.Grid.Cell(c, r))
                SendToPlayer(Player,
                             Command(GameText::QAPL) + LetterToken(letter) + PositionTokens(c, r));
    const bool current = Player == CurrentPlayer;
    switch (Phase) {
    case TPhase::phForbidden:
        SendToPlayer(Player, current ? Command(GameText::QCXL)
                                     : Command(GameText::QWXL) + TextToken(TurnName()));
        break;
    case TPhase::phGiveLetter:
        SendToPlayer(Player, current ? Command(GameText::QCPL)
                                     : Command(GameText::QWPL) + TextToken(TurnName()));
        break;
    case TPhase::phPlaceLetter:
        if (!s.HasPlaced && CalledCount > 0)
            SendToPlayer(Player,
                         Command(GameText::QPPL) +
                             LetterToken(CalledLetters[static_cast<size_t>(CalledCount - 1)]));
        break;
    case TPhase::phFreeLetter:
        if (!s.HasPlaced)
            SendToPlayer(Player, Command(GameText::QCFL));
        break;
    default:
        break;
    }
}

void TScrivServerObject::Announce(const std::string& Text)
{
    for (THalvo7ServerPlayer* p : Players)
        WriteServerMessage(p->Factory(), Text);
    // A host with a local player sees the line through that player's client.
    if (HostName.empty())
        ShowText(Text, clWindowText);
}

std::string TScrivServerObject::TurnName() const
{
    return CurrentPlayer ? CurrentPlayer->Name() : KeptTurnName;
}

void TScrivServerObject::EndTurn()
{
    if (IsGameOver()) {
        GameOver();
        return;
    }
    NextPlayer();
    if (CurrentPlayer || !KeptTurnName.empty())
        BeginTurn();
    else
        EndGame();
}

void TScrivServerObject::NextPlayer()
{
    if (KeptSeatCount() == 0 && KeptTurnName.empty()) {
        THalvo7ServerObject::NextPlayer();
        return;
    }
    // Kept seats keep their place in the order of turns: the turn waits for them as it would
    // for a player who is slow to choose.
    const std::string current = TurnName();
    const bool currentPlays = CurrentPlayer ? CurrentPlayer->IsPlaying() : !current.empty();
    struct TCandidate {
        std::string Name;
        THalvo7ServerPlayer* Player;
    };
    std::vector<TCandidate> candidates;
    for (THalvo7ServerPlayer* p : Players)
        if (p->CanTakeTurn())
            candidates.push_back({p->Name(), p});
    for (const TScrivSeat& s : Seats)
        if (s.Kept)
            candidates.push_back({s.KeptName, nullptr});
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const TCandidate& a, const TCandidate& b) { return CompareNames(a.Name, b.Name) < 0; });
    const TCandidate* next = nullptr;
    if (currentPlays)
        for (const TCandidate& c : candidates)
            if (CompareNames(c.Name, current) > 0) {
                next = &c;
                break;
            }
    if (!next && !candidates.empty())
        next = &candidates.front();
    CurrentPlayer = next ? next->Player : nullptr;
    KeptTurnName = next && !next->Player ? next->Name : std::string();
}

void TScrivServerObject::SendWatcherGrids(THalvo7ServerPlayer* Watcher)
{
    SendToPlayer(Watcher, WatcherGridsText());
}

std::string TScrivServerObject::WatcherGridsText() const
{
    std::string seats;
    int count = 0;
    for (const TScrivSeat& s : Seats) {
        if (!s.IsOccupied())
            continue;
        ++count;
        seats += TextToken(s.Player ? s.Player->Name() : s.KeptName) + GridTokens(s.ClosedGrid);
    }
    // The empty first argument ends the reading of a client that does not know the command,
    // so no name below is ever taken for a command word.
    return Command(GameText::QWGS) + TextToken("") + IntegerToken(static_cast<int32_t>(Phase)) +
           TextToken(TurnName()) + LetterToken(ForbiddenLetter) + IntegerToken(count) + seats;
}
