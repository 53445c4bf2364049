// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7BaseClient.h"

#include <memory>
#include <utility>

#include "room/Halvo7ClientForm.h"
#include "room/Halvo7GameClient.h"
#include "room/Halvo7ServerCommands.h"
#include "room/Halvo7Util.h"
#include "transport/WyrePacket.h"
#include "util/TextUtil.h"

namespace {

// Orders the roster mirror by CompareNames.
int CompareByName(const THalvo7ClientPlayer* A, const THalvo7ClientPlayer* B)
{
    return CompareNames(A->Name, B->Name);
}

} // namespace

THalvo7BaseClientObject::THalvo7BaseClientObject(std::string Handle)
    : PlayerName(std::move(Handle)), Players(CompareByName, true)
{
}

// Form is cleared only while it still points at this object, so a Form already given another
// client object keeps it. ClearMirror then empties the roster.
THalvo7BaseClientObject::~THalvo7BaseClientObject()
{
    if (Form && static_cast<THalvo7BaseClientObject*>(Form->ClientObject) == this)
        Form->ClientObject = nullptr;
    ClearMirror();
}

// Each Write call needs the connection's packet factory, so a connection without one counts as not
// connected.
bool THalvo7BaseClientObject::CanSend() const
{
    return Form && Form->GameConnection && Form->GameConnection->Active() &&
           Form->GameConnection->Factory();
}

// Called only after CanSend has held.
void THalvo7BaseClientObject::Send()
{
    Form->GameConnection->SendPacket();
}

void THalvo7BaseClientObject::SendChat(const std::string& Text, TColour ChatColour,
                                       TColour ActionColour)
{
    if (!CanSend())
        return;
    // Text that is empty after trimming is not sent; the rest is cut to the chat limit before
    // writing.
    const std::string text = TrimBlanksAndControls(Text);
    if (text.empty())
        return;
    WriteChat(*Form->GameConnection->Factory(), CutChatText(text), ChatColour, ActionColour);
    Send();
}

void THalvo7BaseClientObject::SetJustWatching(bool Flag)
{
    if (!CanSend())
        return;
    // The mask names only pfJustWatching, so no other flag of this player is touched.
    WritePlayerFlags(*Form->GameConnection->Factory(), pfJustWatching, Flag ? pfJustWatching : 0);
    Send();
}

void THalvo7BaseClientObject::SendGameData(const std::string& Text)
{
    if (!CanSend())
        return;
    WriteGameData(*Form->GameConnection->Factory(), Text);
    Send();
}

void THalvo7BaseClientObject::Disconnected() {}
void THalvo7BaseClientObject::OwnFlagsChanged() {}

// Only the bits in Mask change: in binary, Status 1010, Mask 0011 and Value 0001 give 1001.
void THalvo7BaseClientObject::SetOwnStatus(int32_t Mask, int32_t Value)
{
    if (Me)
        Me->Status = (Me->Status & ~Mask) | (Value & Mask);
}

void THalvo7BaseClientObject::ShowStatus(const std::string&, TColour) {}
void THalvo7BaseClientObject::ShowServerMessage(const std::string&, TColour) {}
void THalvo7BaseClientObject::ChatReceived(const std::string&, const std::string&, TColour, TColour)
{
}
void THalvo7BaseClientObject::PlayerListReceived() {}
void THalvo7BaseClientObject::PlayerAdded(const std::string&, THalvo7ClientPlayer*) {}
void THalvo7BaseClientObject::PlayerChanged(const std::string&, THalvo7ClientPlayer*) {}
void THalvo7BaseClientObject::PlayerRemoved(const std::string&, THalvo7ClientPlayer*) {}
void THalvo7BaseClientObject::GameDataReceived(const std::string&) {}

// The three game hooks below report through ShowStatus, which does nothing unless overridden.
void THalvo7BaseClientObject::GameStarted()
{
    ShowStatus("Game started.", clWindowText);
}

void THalvo7BaseClientObject::GameEnded()
{
    ShowStatus("Game ended.", clWindowText);
}

void THalvo7BaseClientObject::GameOver()
{
    ShowStatus("Game over.", clWindowText);
}

void THalvo7BaseClientObject::TakeTurn() {}

int THalvo7BaseClientObject::PlayingCount() const
{
    int count = 0;
    for (const THalvo7ClientPlayer* player : Players)
        if (!player->IsWatching())
            ++count;
    return count;
}

void THalvo7BaseClientObject::ForceWatch(const THalvo7ClientPlayer* Player)
{
    if (!Player || Player->IsWatching() || !CanSend())
        return;
    // An admin request travels alone: flush anything pending first.
    Send();
    WriteForceWatch(*Form->GameConnection->Factory(), Player->Name);
    Send();
}

// Unlike ForceWatch, this also orders out a player who is watching.
void THalvo7BaseClientObject::ForceLeave(const THalvo7ClientPlayer* Player)
{
    if (!Player || !CanSend())
        return;
    Send();
    WriteForceLeave(*Form->GameConnection->Factory(), Player->Name);
    Send();
}

// The first match in roster order wins.
THalvo7ClientPlayer* THalvo7BaseClientObject::FindPlayerByName(const std::string& Name) const
{
    for (THalvo7ClientPlayer* player : Players)
        if (SameText(player->Name, Name))
            return player;
    return nullptr;
}

void THalvo7BaseClientObject::ReceiveChat(TWyrePacket* Packet)
{
    // Cut as the host cuts: a host may send anything.
    const THalvo7ChatRelay chat = ReadChatRelay(*Packet);
    // The sender's name passes through ShownName, as roster names do, so it reads the same as the
    // matching entry.
    ChatReceived(ShownName(chat.Sender), CutChatText(chat.Text), chat.ChatColour,
                 chat.ActionColour);
}

// A list replaces the mirror entirely. Me is the first entry whose shown name equals the handle
// exactly, letter case included. The hook runs even after a short packet.
void THalvo7BaseClientObject::ReceivePlayerList(TWyrePacket* Packet)
{
    ClearMirror();
    const int count = ReadPlayerListCount(*Packet);
    try {
        for (int i = 0; i < count; ++i) {
            // The name is shaped as in player updates, so later updates can find this entry by
            // name.
            auto* player = new THalvo7ClientPlayer(THalvo7ClientPlayer::Read(*Packet));
            player->Name = ShownName(player->Name);
            Players.Add(player);
            if (!Me && player->Name == PlayerName)
                Me = player;
        }
    } catch (const EReadPastEndOfStream&) {
        // A short list keeps the entries read so far.
    }
    PlayerListReceived();
}

// The record is owned by record until it moves into Players, so a refused or unused record is
// freed on return. Any kind other than puAdded and puChanged removes the named player; an unknown
// name changes nothing.
void THalvo7BaseClientObject::ReceivePlayerUpdate(TWyrePacket* Packet)
{
    const uint8_t kind = ReadPlayerUpdateKind(*Packet);
    try {
        auto record = std::make_unique<THalvo7ClientPlayer>(THalvo7ClientPlayer::Read(*Packet));
        record->Name = ShownName(record->Name);
        const std::string name = record->Name;
        if (kind == puAdded) {
            if (Players.Count() >= MaxListCount)
                return; // the host's own roster bound: a longer roster is not believed
            THalvo7ClientPlayer* player = record.release();
            Players.Add(player);
            if (!Me && player->Name == PlayerName)
                Me = player;
            PlayerAdded(name, player);
        } else if (kind == puChanged) {
            // Changed and removed entries are found without regard to case, unlike the exact match
            // used to find Me.
            THalvo7ClientPlayer* entry = FindPlayerByName(name);
            if (entry) {
                entry->Assign(*record);
                PlayerChanged(name, entry);
            }
        } else {
            THalvo7ClientPlayer* entry = FindPlayerByName(name);
            if (entry) {
                std::unique_ptr<THalvo7ClientPlayer> removed(
                    Players.ExtractAt(Players.IndexOfPointer(entry)));
                // Me is cleared before the hook, so no override sees it pointing at an entry about
                // to be freed.
                if (Me == entry)
                    Me = nullptr;
                PlayerRemoved(name, removed.get());
            }
        }
    } catch (const EReadPastEndOfStream&) {
        // A record that cannot be read changes nothing.
    }
}

// Only the Just Watching bit is taken, and only for this player's own entry; other bits in the
// mask are ignored.
void THalvo7BaseClientObject::ReceivePlayerFlags(TWyrePacket* Packet)
{
    const THalvo7MaskedValue flags = ReadPlayerFlags(*Packet);
    if (!(flags.Mask & pfJustWatching) || !Me)
        return;
    Me->Flags = (Me->Flags & ~pfJustWatching) | (flags.Value & pfJustWatching);
    OwnFlagsChanged();
}

void THalvo7BaseClientObject::ReceiveGameData(TWyrePacket* Packet)
{
    GameDataReceived(ReadGameData(*Packet));
}

// The host's leave order is obeyed by closing this side's connection.
void THalvo7BaseClientObject::ReceiveLeave()
{
    if (Form && Form->GameConnection)
        Form->GameConnection->Close();
}

void THalvo7BaseClientObject::ReceiveGameRunning(TWyrePacket* Packet)
{
    if (ReadGameRunning(*Packet))
        GameStarted();
    else
        GameEnded();
}

void THalvo7BaseClientObject::ReceiveGameOver(TWyrePacket* Packet)
{
    // Stored before the hook, so an override can read the winners.
    GameOverNames = ReadGameOver(*Packet);
    GameOver();
}

void THalvo7BaseClientObject::ReceivePlayerStatus(TWyrePacket* Packet)
{
    const THalvo7MaskedValue status = ReadPlayerStatus(*Packet);
    // Checked here too because SetOwnStatus is virtual and an override may not check Me.
    if (Me)
        SetOwnStatus(status.Mask, status.Value);
}

// Me is cleared first, so it never points into a cleared roster.
void THalvo7BaseClientObject::ClearMirror()
{
    Me = nullptr;
    Players.Clear();
}
