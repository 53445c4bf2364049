// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivMainForm: the program's main window. It wires the pages and widgets to the game: it
// hosts (TScrivHostSession) or joins (TScrivJoinSession) when first shown and holds either as
// its IScrivSession. The game objects see one view made of parts: the game flow
// (TGamePresenter: the display-state table, prompt flashing, sounds), the board and the Score
// page implement their own parts, and the window implements the chat and roster part and the
// window-level part. It paints nothing itself: the pages are widgets of their own.
//
// Files: ScrivMainForm.cpp (creation, layout, menus, showing and closing), ScrivMainFlow.cpp
// (the host's actions, watching, check word, help), ScrivMainSocial.cpp (chat, log, player
// list, settings, statistics and the dialogs of the social side).
#include <QDate>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/BotLevel.h"
#include "game/ScrivView.h"
#include "ui/dialogs/WindowDialogs.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class TBackgroundWordCheck;
class TColouredLineView;
class TGameSounds;
class TImageButton;
class TIntroPage;
class TLetterBoard;
class TPhrasePanel;
class TPlayerListBox;
class TScorePage;
class TTurnAttention;
class TWatchingView;
class IScrivSession;
class TGamePresenter;
class TScrivClientObject;
class TScrivServerObject;
class TScrivSkin;
class TScrivChatController;
class TScrivStatistics;
struct TScrivSettings;
struct TOptionsChanges;

// What the window does when shown; the defaults come from the command line.
struct TScrivWindowOptions {
    bool Hosting = true;
    std::string PlayerName;    // "" = LocalPlayerName
    std::string Address;       // "" = HostAddress
    int32_t Port = 7772;       // the host's port; a hosting window with 0 takes any free port
    uint32_t CycleMs = 100;    // the hosted server's processing cycle
    std::string DataDirectory; // "" = ProgramDataDirectory()
    // The folder of the settings and statistics files; "" = SettingsFolder().
    std::string SettingsDirectory;
    // Start the session when first shown (tests and benchmarks may show the window alone).
    bool StartSession = true;
    // The day the greeting is for; a null date is today.
    QDate Today;

    static TScrivWindowOptions FromStartupValues();
};

// Where the window is in its life. Every stage follows the one before it.
enum class TWindowLifecycle : uint8_t {
    Created, // not shown yet: no session, nothing loaded
    Joining, // shown: the session started, the local player not yet in the roster
    Joined,  // the local player was in the host's roster at least once
    Closing, // a close is on its way (the connection is gone or was never made)
    Closed,  // shut down: session closed, settings and statistics saved
};

// The greeting's lobby lines for a copy without a lobby link: the thanks, the invitation, and
// where to find the lobby (the applications menu when it is installed, else Website; no third
// line when neither).
std::vector<std::string> LobbyGreeting(bool LobbyInstalled, std::string_view Website);

// The box text (and the "Game ended:" line) for a joining window whose connection ended:
// AfterJoining tells whether the player had got into the game; Address is the host's address
// as given. Never empty.
QString ConnectionEndMessage(const TConnectionEnd& Why, bool AfterJoining, const QString& Address);

class TScrivMainForm : public QMainWindow, public IScrivSocialView, public IScrivWindowView {
    Q_OBJECT
public:
    // The title the single-instance guard looks for.
    static constexpr const char* WindowTitle = "Scrivel";

    explicit TScrivMainForm(
        const TScrivWindowOptions& Options = TScrivWindowOptions::FromStartupValues(),
        std::unique_ptr<TWindowDialogs> Dialogs = nullptr, QWidget* Parent = nullptr);
    ~TScrivMainForm() override;

    // --- the chat and roster part of the view (ScrivMainSocial.cpp) ---
    void AddChatLine(const std::string& Text, TColour Colour) override;
    void ShowPlayerChat(const std::string& Name, const std::string& Text, TColour ChatColour,
                        TColour ActionColour) override;
    void AddLogLine(const std::string& Text, TColour Colour) override;
    void ClearPlayerList() override;
    void AddOrUpdatePlayer(const std::string& Name) override;
    void RemovePlayer(const std::string& Name) override;
    void RefreshPlayerList() override;

    // --- the window-level part of the view ---
    IWordCheck* WordCheck() override;
    bool HasServerObject() const override;
    void RecordGameResult(bool Won, int32_t FiveLetterCount, int32_t Score) override;
    // A joining copy whose connection ended closes once the event loop is back; when it closes
    // for a reason the player did not choose, it says why in a box and writes the same text on
    // standard error as one line "Game ended: TEXT" (UTF-8) for a lobby that started it.
    void CloseMainWindow(const TConnectionEnd& Why) override;
    void ShowMessage(const std::string& Text) override;

    // --- the window's own operations ---
    void StartNewGame();
    void IntroStartButtonClick();
    void AddBotPlayer();
    void AddLevelledBot(TBotLevel Level);
    void ShowReview();
    void JustWatchingCheckBoxClick();
    void CheckWord();
    void ShowHelp();
    // Re-evaluates the actions' captions and enabled states (also run by a timer).
    void UpdateActions();
    TWindowLifecycle Lifecycle() const { return lifecycle_; }

    // --- what the window holds ---
    TScrivClientObject* Client() const;
    TScrivServerObject* Server() const;
    IScrivSession* Session() const { return session_.get(); }
    // The view the window gives its session's game objects (its parts joined).
    IScrivView* View() const { return view_.get(); }
    // The page shown: "Intro", "Game" or "Score".
    QString CurrentPageName() const;
    // Tests find the widgets by their object names (the pages "Intro", "Game" and "Score",
    // "ChatEdit", "WatchBox", "ChatScrollBox", "LogScrollBox", "PlayerListBox", "PhrasePanel",
    // "GameSounds", the actions "StartAction", "EndAction", "WatchAction", ...); what is no
    // widget they reach through this friend.
    friend struct TScrivMainFormTestAccess;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildLayout();
    QWidget* BuildGamePanel();
    QWidget* BuildChatPanel();
    QWidget* BuildHostControls();
    QWidget* BuildPhrasePanel();
    void BuildMenus();
    void ApplySkin();
    void FormShow();
    void StartSession();
    void ShowGreeting();
    void ShowWatching();
    // Unticking Just Watching while a game runs: refused with a chat line; true when refused.
    bool RefuseUnwatching();
    // Closing the hosting window while a game runs or others are connected: true to go on.
    bool ConfirmEndForOthers();
    void ToggleJustWatching();
    void ForceWatch();
    void ForceLeave();
    void CloseSessions();
    void ReleaseSession();
    // Leaves, stops the server, saves statistics and settings; once.
    void Shutdown();
    void SwitchFocus();

    // Social side (ScrivMainSocial.cpp).
    void LoadSettings();
    void SaveSettings();
    void LoadStatistics();
    void SaveStatistics();
    // Says once per run, in the chat view (and on stderr), that saving failed and where.
    void SayCannotSave();
    void ShowStatistics();
    void ShowOptions();
    void ShowAbout();
    void SendChatText();
    void SendPhrase(int Index);
    void CreateSocialSide();
    void ApplySocialSkin();
    void ApplyOptions(const TOptionsChanges& Changes);
    std::string SettingsDirectory() const;
    std::string PlayerName() const;

    TScrivWindowOptions options_;
    std::unique_ptr<TWindowDialogs> dialogs_;
    TScrivSkin& skin_;
    std::unique_ptr<TBackgroundWordCheck> words_;
    TGameSounds* sounds_ = nullptr;
    TGamePresenter* presenter_ = nullptr;
    TWatchingView* watching_ = nullptr;
    TTurnAttention* attention_ = nullptr;
    // The view the session's game objects take: the presenter, board, Score page and window.
    // Declared before the session, so it outlives it.
    std::unique_ptr<IScrivView> view_;
    std::unique_ptr<IScrivSession> session_;

    QStackedWidget* notebook_ = nullptr;
    TIntroPage* intro_ = nullptr;
    TLetterBoard* board_ = nullptr;
    TScorePage* score_ = nullptr;
    TColouredLineView* log_ = nullptr;
    TColouredLineView* chat_ = nullptr;
    TPlayerListBox* playerList_ = nullptr;
    TPhrasePanel* phrasePanel_ = nullptr;
    std::unique_ptr<TScrivSettings> settings_;
    std::unique_ptr<TScrivStatistics> statistics_;
    std::unique_ptr<TScrivChatController> chatController_;
    QCheckBox* watchBox_ = nullptr;
    QWidget* hostPanel_ = nullptr;
    QSplitter* playerSplitter_ = nullptr;
    QLineEdit* chatEdit_ = nullptr;

    QAction* statisticsAction_ = nullptr;
    QAction* startAction_ = nullptr;
    QAction* endAction_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* addBotAction_ = nullptr;
    QAction* watchAction_ = nullptr;
    QAction* optionsAction_ = nullptr;
    QAction* checkWordAction_ = nullptr;
    QAction* helpAction_ = nullptr;
    QAction* aboutAction_ = nullptr;
    QAction* forceWatchAction_ = nullptr;
    QAction* forceLeaveAction_ = nullptr;

    QTimer actionTimer_;
    TWindowLifecycle lifecycle_ = TWindowLifecycle::Created;
    // Why the connection ended (the first known reason), and whether the player had got into
    // the game before; read by the close that CloseMainWindow schedules.
    TConnectionEnd endWhy_;
    bool endedAfterJoining_ = false;
    bool saveFailureSaid_ = false; // "cannot be saved" is said once per run
    // Set while StartNewGame asks about bots and waits for them: no second start meanwhile,
    // and a close shuts the session down but leaves the object alive until the wait returns.
    // (An operation in progress, not a stage of the window's life.)
    bool startingGame_ = false;
    QString hostingFailure_;
};
