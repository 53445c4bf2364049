// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TScrivMainForm: the program's main window. It wires the pages and widgets to the game: it
// hosts (TScrivHostSession) or joins (TScrivJoinSession) when first shown, is the view of the
// local player's client object, and turns the client's display state into the page, prompt,
// sound and letters shown. It paints nothing itself: the pages are widgets of their own.
//
// Files: ScrivMainForm.cpp (creation, layout, menus, showing and closing), ScrivMainFlow.cpp
// (the game's page flow and the host's actions), ScrivMainSocial.cpp (chat, log, player list,
// settings, statistics and the dialogs of the social side).
#include <QDate>
#include <QMainWindow>
#include <QTimer>

#include <array>
#include <memory>
#include <string>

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
class TScrivClientObject;
class TScrivHostSession;
class TScrivJoinSession;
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

class TScrivMainForm : public QMainWindow, public IScrivView {
    Q_OBJECT
public:
    // The title the single-instance guard looks for.
    static constexpr const char* WindowTitle = "Scrivel";

    explicit TScrivMainForm(
        const TScrivWindowOptions& options = TScrivWindowOptions::FromStartupValues(),
        std::unique_ptr<TWindowDialogs> dialogs = nullptr, QWidget* parent = nullptr);
    ~TScrivMainForm() override;

    // --- IScrivView ---
    IWordCheck* WordCheck() override;
    bool HasServerObject() const override;
    void AddChatLine(const std::string& Text, TColour Colour) override;
    void ShowPlayerChat(const std::string& Name, const std::string& Text, TColour ChatColour,
                        TColour ActionColour) override;
    void AddLogLine(const std::string& Text, TColour Colour) override;
    void ClearPlayerList() override;
    void AddOrUpdatePlayer(const std::string& Name) override;
    void RemovePlayer(const std::string& Name) override;
    void RefreshPlayerList() override;
    void UpdateGameView() override;
    void ClearLetterGrid() override;
    void ShowForbiddenLetter() override;
    void DrawLetterGrid() override;
    void SetDoneVisible(bool Visible) override;
    void HideScoreSlots() override;
    void ShowScores(const std::vector<TResultRecord>& Records) override;
    void ShowLookedAtGrid(const std::string& Name, char Forbidden,
                          const TLetterGrid& Grid) override;
    void RecordGameResult(bool Won, int32_t FiveLetterWords, int32_t Score) override;
    void CloseMainWindow() override;
    void ShowMessage(const std::string& Text) override;

    // --- the window's own operations ---
    void StartNewGame();
    void IntroStartButtonClick();
    void AddBotPlayer();
    void JustWatchingCheckBoxClick();
    void CheckWord();
    void ShowHelp();
    // Re-evaluates the actions' captions and enabled states (also run by a timer).
    void UpdateActions();
    void PlayGameSound(const QString& name);
    void StartPromptFlash();
    void StopPromptFlash();

    // --- parts, for the social side's widgets and for tests ---
    TScrivClientObject* Client() const;
    TScrivServerObject* Server() const;
    TScrivHostSession* HostSession() const { return host_.get(); }
    TLetterBoard* Board() const { return board_; }
    TScorePage* ScorePage() const { return score_; }
    TIntroPage* IntroPage() const { return intro_; }
    QStackedWidget* Notebook() const { return notebook_; }
    QString CurrentPageName() const;
    QLineEdit* ChatEdit() const { return chatEdit_; }
    QCheckBox* WatchBox() const { return watchBox_; }
    TPlayerListBox* PlayerList() const { return playerList_; }
    TColouredLineView* ChatView() const { return chat_; }
    TColouredLineView* LogView() const { return log_; }
    TPhrasePanel* PhraseButtons() const { return phrasePanel_; }
    TScrivSettings& Settings() const { return *settings_; }
    TScrivStatistics& Statistics() const { return *statistics_; }
    TScrivChatController& ChatController() const { return *chatController_; }
    TGameSounds* Sounds() const { return sounds_; }
    QAction* StartAction() const { return startAction_; }
    QAction* EndAction() const { return endAction_; }
    QAction* WatchAction() const { return watchAction_; }
    QAction* ForceWatchAction() const { return forceWatchAction_; }
    QAction* ForceLeaveAction() const { return forceLeaveAction_; }
    // The message shown when hosting failed ("" when it did not).
    QString HostingFailure() const { return hostingFailure_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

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
    void ShowPage(QWidget* page);
    void ToggleJustWatching();
    void ForceWatch();
    void ForceLeave();
    void CloseSessions();
    // Leaves, stops the server, saves statistics and settings; once.
    void Shutdown();
    void SwitchFocus();

    // Social side (ScrivMainSocial.cpp).
    void LoadSettings();
    void SaveSettings();
    void LoadStatistics();
    void SaveStatistics();
    void ShowStatistics();
    void ShowOptions();
    void ShowAbout();
    void SendChatText();
    void SendPhrase(int index);
    void CreateSocialSide();
    void ApplySocialSkin();
    void ApplyOptions(const TOptionsChanges& changes);
    std::string SettingsDirectory() const;
    std::string PlayerName() const;

    TScrivWindowOptions options_;
    std::unique_ptr<TWindowDialogs> dialogs_;
    TScrivSkin& skin_;
    std::unique_ptr<TBackgroundWordCheck> words_;
    std::unique_ptr<TScrivHostSession> host_;
    std::unique_ptr<TScrivJoinSession> join_;
    TGameSounds* sounds_ = nullptr;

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
    bool updatingWatchBox_ = false;
    bool shown_ = false;
    bool closed_ = false;
    bool closing_ = false; // a close is on its way
    // Set while StartNewGame asks about bots and waits for them: no second start meanwhile,
    // and a close shuts the session down but leaves the object alive until the wait returns.
    bool startingGame_ = false;
    bool joinedOnce_ = false; // the local player was in the host's roster at least once
    QString hostingFailure_;
};
