// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7ClientForm.h"

#include "room/Halvo7GameClient.h"
#include "room/Halvo7Global.h"
#include "room/Halvo7ServerCommands.h"
#include "room/Halvo7Util.h"
#include "transport/WyrePacket.h"
#include "util/Colour.h"

// Identity and address here are placeholders: Join sets server ID, client version, host and port
// again before each Open. Every lambda captures this, so the destructor has to cut the
// connection's close and disconnect events before the connection is destroyed.
TClientForm::TClientForm() : GameConnection(std::make_unique<TWyreLoginConnection>())
{
    TWyreLoginConnection& c = *GameConnection;
    c.SetClientVersion(0);
    c.SetHostName("127.0.0.1");
    c.SetHostPort(GamePort);
    c.SetServerID(0);
    c.OnOpen = [this](TCustomWyreBaseConnection* s) { GameConnectionOpen(s); };
    c.OnClose = [this](TCustomWyreBaseConnection* s) { GameConnectionClose(s); };
    c.OnConnect = [this](TCustomWyreBaseConnection* s) { GameConnectionConnect(s); };
    c.OnAnnounce = [this](TCustomWyreBaseConnection* s) { GameConnectionAnnounce(s); };
    c.OnLoginPrompt = [this](TCustomWyreBaseConnection* s, std::string& h, std::string& p,
                             bool& cancel) { GameConnectionLoginPrompt(s, h, p, cancel); };
    c.OnNewAccountPrompt = [this](TCustomWyreBaseConnection* s, std::string& h, std::string& p,
                                  bool& cancel) {
        GameConnectionNewAccountPrompt(s, h, p, cancel);
    };
    c.OnLoginComplete = [this](TCustomWyreBaseConnection* s) { GameConnectionLoginComplete(s); };
    c.OnPing = [this](TCustomWyreBaseConnection* s) { GameConnectionPing(s); };
    c.OnPacketError = [this](TCustomWyreBaseConnection* s, TWyrePacket* p, const std::string& m) {
        GameConnectionPacketError(s, p, m);
    };
    c.OnServerMessage = [this](TCustomWyreBaseConnection* s, const std::string& m) {
        GameConnectionServerMessage(s, m);
    };
    c.OnDisconnect = [this](TCustomWyreBaseConnection* s) { GameConnectionDisconnect(s); };
    c.OnHandleCommand = [this](TCustomWyreBaseConnection* s, uint8_t cmd, TWyrePacket* p,
                               bool& handled) { GameConnectionHandleCommand(s, cmd, p, handled); };
    // OnUnhandledCommand has nothing to do and stays empty.
}

TClientForm::~TClientForm()
{
    // The client object is unlinked only while its Form still names this host, so an object that
    // was since attached to another host keeps that link.
    if (ClientObject && ClientObject->Form == this)
        ClientObject->Form = nullptr;
    ClientObject = nullptr;
    // Events raised while the connection is torn down must not reach this half-destroyed host.
    GameConnection->OnClose = nullptr;
    GameConnection->OnDisconnect = nullptr;
    // The connection is dropped here explicitly, after its events are cleared, so the order does
    // not depend on member destruction.
    GameConnection.reset();
}

void TClientForm::Join(THalvo7ClientObject* Object, const std::string& Address, int32_t Port)
{
    // Any earlier connection is closed and waited on for up to 10 s first. Its disconnect
    // therefore reaches the old client object, with leaving_ set, before the new object is
    // attached.
    Leave(10000);
    // If the same object joins again it keeps its Form link.
    if (ClientObject && ClientObject != Object && ClientObject->Form == this)
        ClientObject->Form = nullptr;
    ClientObject = Object;
    // A null Object leaves this host detached and the connection closed, with nothing opened.
    if (!Object)
        return;
    Object->Form = this;
    // Clears what the last connection heard of its end, so End describes only this join.
    loggedIn_ = leaving_ = toldToLeave_ = heardGoodbye_ = handleSent_ = false;
    refusal_.clear();
    Object->ShowStatus("Joining " + ProductName + "...", clWindowText);
    // A negative ServerID wraps when converted to unsigned (for example, -1 becomes 4294967295).
    GameConnection->SetServerID(static_cast<uint32_t>(Object->ServerID));
    GameConnection->SetClientVersion(Object->ClientVersion);
    GameConnection->SetHostName(Address);
    GameConnection->SetHostPort(Port);
    GameConnection->Open();
}

void TClientForm::Leave(uint32_t TimeoutMs)
{
    // With no active connection nothing changes, and leaving_ is not set.
    if (!GameConnection->Active())
        return;
    // Set before Close so that End, read in the Disconnected hook during the wait, reports no end
    // for this side's own leave.
    leaving_ = true;
    GameConnection->Close();
    GameConnection->WaitForClose(TimeoutMs);
}

bool TClientForm::Joined() const
{
    return GameConnection->Active();
}

TConnectionEnd TClientForm::End() const
{
    // The order of checks picks one reason. If a goodbye and a leave command both arrived, Removed
    // wins over HostEnded.
    if (leaving_)
        return {};
    // A message counts as a refusal only if it came before login completed.
    if (!loggedIn_ && !refusal_.empty())
        return {TConnectionEndKind::Refused, refusal_};
    if (toldToLeave_)
        return {TConnectionEndKind::Removed, {}};
    if (heardGoodbye_)
        return {TConnectionEndKind::HostEnded, {}};
    return {TConnectionEndKind::Lost, {}};
}

void TClientForm::Show(const std::string& Text)
{
    if (ClientObject)
        ClientObject->ShowStatus(Text, clWindowText);
}

void TClientForm::ShowVerbose(const std::string& Text)
{
    if (ClientObject && ClientObject->Verbose)
        ClientObject->ShowStatus(Text, clWindowText);
}

void TClientForm::GameConnectionOpen(TCustomWyreBaseConnection*)
{
    ShowVerbose("Connecting...");
}

void TClientForm::GameConnectionClose(TCustomWyreBaseConnection*)
{
    ShowVerbose("Connection close.");
}

void TClientForm::GameConnectionConnect(TCustomWyreBaseConnection*)
{
    ShowVerbose("Connected.");
}

void TClientForm::GameConnectionAnnounce(TCustomWyreBaseConnection*)
{
    ShowVerbose("Announce.");
}

void TClientForm::GameConnectionLoginPrompt(TCustomWyreBaseConnection*, std::string& Handle,
                                            std::string& Password, bool&)
{
    ShowVerbose("Login prompt.");
    // With no client object attached, the handle sent is empty.
    Handle = ClientObject ? ClientObject->PlayerName : std::string();
    // Marks the next server message as the refusal reason, should login fail.
    handleSent_ = true;
    Password.clear();
}

void TClientForm::GameConnectionNewAccountPrompt(TCustomWyreBaseConnection*, std::string&,
                                                 std::string&, bool& CancelLogin)
{
    // Every new-account prompt is cancelled, so only an existing handle can log in.
    CancelLogin = true;
}

void TClientForm::GameConnectionLoginComplete(TCustomWyreBaseConnection*)
{
    ShowVerbose("Login complete.");
    loggedIn_ = true;
    // A completed login settles the prompt, so later server messages are not taken as a refusal.
    handleSent_ = false;
    refusal_.clear();
}

void TClientForm::GameConnectionPing(TCustomWyreBaseConnection*)
{
    ShowVerbose("Ping.");
}

void TClientForm::GameConnectionPacketError(TCustomWyreBaseConnection*, TWyrePacket*,
                                            const std::string& ErrorMsg)
{
    Show("Packet error:" + ErrorMsg + ".");
}

void TClientForm::GameConnectionServerMessage(TCustomWyreBaseConnection*,
                                              const std::string& ServerMessage)
{
    // A refusal comes as messages between the handle sent and the next prompt; the first
    // names the reason (the login server's own "Login failed." follows it).
    if (handleSent_ && !loggedIn_) {
        refusal_ = CleanHostText(ServerMessage);
        handleSent_ = false;
    }
    // Compared uncleaned and exactly; any other text does not count as the host's goodbye.
    if (ServerMessage == HostGoodbyeMessage)
        heardGoodbye_ = true;
    if (ClientObject) // cut as the room cuts chat: a host may send anything
        ClientObject->ShowServerMessage(CutChatText(ServerMessage), clWindowText);
}

void TClientForm::GameConnectionDisconnect(TCustomWyreBaseConnection*)
{
    ShowVerbose("Disconnected.");
    // The hook can ask End why the connection ended.
    if (ClientObject)
        ClientObject->Disconnected();
}

void TClientForm::GameConnectionHandleCommand(TCustomWyreBaseConnection*, uint8_t Command,
                                              TWyrePacket* Packet, bool& Handled)
{
    // Raises HandlingDepth for the whole call and lowers it on every exit, early returns included;
    // nested calls stack.
    struct TDepth {
        int& Depth;
        explicit TDepth(int& Counter) : Depth(Counter) { ++Depth; }
        ~TDepth() { --Depth; }
    } depth(HandlingDepth);
    // Only room commands are claimed. Any other command returns with Handled untouched, so the
    // connection treats it as unhandled.
    switch (Command) {
    case cmdChat:
    case cmdPlayerList:
    case cmdPlayerUpdate:
    case cmdPlayerFlags:
    case cmdGameData:
    case cmdLeave:
    case cmdGameRunning:
    case cmdGameOver:
    case cmdPlayerStatus:
        break;
    default:
        return;
    }
    Handled = true;
    // With no client object, the command is still claimed and its fields are skipped so that
    // reading stays aligned on the packet.
    if (!ClientObject) {
        SkipClientBoundCommand(Command, *Packet);
        return;
    }
    switch (Command) {
    case cmdChat:
        ClientObject->ReceiveChat(Packet);
        break;
    case cmdPlayerList:
        ClientObject->ReceivePlayerList(Packet);
        break;
    case cmdPlayerUpdate:
        ClientObject->ReceivePlayerUpdate(Packet);
        break;
    case cmdPlayerFlags:
        ClientObject->ReceivePlayerFlags(Packet);
        break;
    case cmdGameData:
        ClientObject->ReceiveGameData(Packet);
        break;
    case cmdLeave:
        // Set before ReceiveLeave so that any End read from there on reports Removed.
        toldToLeave_ = true;
        ClientObject->ReceiveLeave();
        break;
    case cmdGameRunning:
        ClientObject->ReceiveGameRunning(Packet);
        break;
    case cmdGameOver:
        ClientObject->ReceiveGameOver(Packet);
        break;
    case cmdPlayerStatus:
        ClientObject->ReceivePlayerStatus(Packet);
        break;
    default:
        break;
    }
    // Whatever the handlers and hooks wrote leaves at once (the connection may be closed now).
    if (GameConnection->Active() && GameConnection->Factory())
        GameConnection->SendPacket();
}
