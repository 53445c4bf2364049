// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ScrivMainForm.h"

#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "game/ScrivClient.h"
#include "game/ScrivHostSession.h"
#include "game/ScrivJoinSession.h"
#include "game/ScrivServer.h"
#include "game/WordLists.h"
#include "room/Halvo7Global.h"
#include "room/LobbyLink.h"
#include "room/LobbyProgram.h"
#include "ui/UiText.h"
#include "ui/board/GamePresenter.h"
#include "ui/board/GameSounds.h"
#include "ui/board/IntroPage.h"
#include "ui/board/LetterBoard.h"
#include "ui/board/PromptPanel.h"
#include "ui/board/ScorePage.h"
#include "ui/board/WatchingView.h"
#include "ui/dialogs/WindowDialogs.h"
#include "ui/logic/BackgroundWordCheck.h"
#include "ui/logic/ScrivChat.h"
#include "ui/logic/ScrivSettings.h"
#include "ui/logic/ScrivStatistics.h"
#include "ui/logic/TurnAttention.h"
#include "ui/review/ReviewWindow.h"
#include "ui/skin/BackgroundPanel.h"
#include "ui/skin/ImageButton.h"
#include "ui/skin/ScreenScale.h"
#include "ui/skin/ScrivSkin.h"
#include "ui/social/ChatEntry.h"
#include "ui/social/ColouredLineView.h"
#include "ui/social/PhrasePanel.h"
#include "ui/social/PlayerListBox.h"
#include "util/DataPaths.h"
#include "util/Random.h"
#include "util/ScrivelVersion.h"
#include "util/StartupValues.h"

namespace {

// Converts a value in design units to screen pixels through DesignToScreen; every layout number in
// this file is a design value and passes through D, so the sizes below scale together.
int D(int DesignValue)
{
    return DesignToScreen(DesignValue);
}

// Places Child at design bounds inside its parent.
void PlaceAt(QWidget* Child, int X, int Y, int W, int H)
{
    // Each of the four bounds is scaled on its own: for example, PlaceAt(b, 5, 25, 116, 30) sets
    // the geometry to D(5), D(25), D(116) and D(30) inside the parent.
    Child->setGeometry(D(X), D(Y), D(W), D(H));
}

} // namespace

// The list always starts with the same two lines. Only a third line varies: the applications-menu
// hint when the lobby is installed, otherwise the Website line, and nothing when Website is empty.
std::vector<std::string> LobbyGreeting(bool LobbyInstalled, std::string_view Website)
{
    std::vector<std::string> lines = {
        "Thank you for playing Scrivel!",
        "You can play Scrivel with other players on the Halvo7 Lobby.",
    };
    // Installed wins over Website: when both are given, only the applications-menu line is added.
    if (LobbyInstalled)
        lines.emplace_back("Start the Halvo7 Lobby from your applications menu.");
    else if (!Website.empty())
        lines.push_back("You can download the Halvo7 Lobby from here: " + std::string(Website));
    return lines;
}

// The text depends first on whether the player had joined. Before joining, every kind becomes a
// "Could not join" line. After joining, only HostEnded and Removed have their own text. For
// example, Kind Refused, AfterJoining false, HostText "full" and Address "h" give "Could not join
// the game at h: full".
QString ConnectionEndMessage(const TConnectionEnd& Why, bool AfterJoining, const QString& Address)
{
    using enum TConnectionEndKind;
    // Before joining, the host's text is used only for a refusal that carries one; every other
    // kind gets the plain line with the address.
    if (!AfterJoining) {
        // The host's reason is its own text, cleaned by the client host; it stays one line.
        if (Why.Kind == Refused && !Why.HostText.empty())
            return QStringLiteral("Could not join the game at %1: %2")
                .arg(Address, Latin1(Why.HostText));
        return QStringLiteral("Could not join the game at %1.").arg(Address);
    }
    // HostEnded and Removed return at once; the other listed kinds break out to the
    // lost-connection line below.
    switch (Why.Kind) {
    case HostEnded:
        return QStringLiteral("The host ended the game.");
    case Removed:
        return QStringLiteral("The host made you leave the game.");
    case Refused: // a login refused after a completed one: the connection is gone all the same
    case Lost:
    case None: // the connection went without a word
        break;
    }
    // Reached after joining by Refused, Lost and None, and by any kind the switch does not list,
    // so the result is never empty.
    return QStringLiteral("The connection to the host was lost.");
}

// Only the three startup globals are copied. Port, cycle, the directories, StartSession and Today
// keep their member defaults.
TScrivWindowOptions TScrivWindowOptions::FromStartupValues()
{
    TScrivWindowOptions options;
    options.Hosting = IsHosting;
    options.PlayerName = LocalPlayerName;
    options.Address = HostAddress;
    return options;
}

// --- creation ---

TScrivMainForm::TScrivMainForm(const TScrivWindowOptions& Options,
                               std::unique_ptr<TWindowDialogs> Dialogs, QWidget* Parent)
    : QMainWindow(Parent), options_(Options), dialogs_(std::move(Dialogs)),
      skin_(TScrivSkin::Instance())
{
    // A null Dialogs argument falls back to a default TWindowDialogs, so dialogs_ is never null
    // after construction and later calls through it need no check.
    if (!dialogs_)
        dialogs_ = std::make_unique<TWindowDialogs>();
    // This must come before LoadSkin, the word check and the pages, which all take DataDirectory.
    if (options_.DataDirectory.empty())
        options_.DataDirectory = ProgramDataDirectory();
    setWindowTitle(QString::fromLatin1(WindowTitle));
    setAccessibleName(QStringLiteral("Scrivel by Orrindel"));
    // The shared generator is seeded from the system source, so each run starts a different
    // sequence.
    SeedRandom(QRandomGenerator::system()->generate());
    ProductName = "Scrivel";
    skin_.LoadSkin(options_.DataDirectory);
    LoadWordLists();
    // The dictionary loads in the background once the window shows; nothing waits for it.
    words_ = std::make_unique<TBackgroundWordCheck>(options_.DataDirectory);
    // words_ is created just above, before BuildLayout, because the board, Score and watching
    // pages take *words_ when they are built.
    sounds_ = new TGameSounds(this);
    sounds_->setObjectName(QStringLiteral("GameSounds"));
    // CreateSocialSide makes only the settings, statistics and chat controller, and no widget. The
    // layout below can therefore rely on them, and LoadSettings later fills them.
    CreateSocialSide();
    BuildLayout();
    // BuildMenus must follow BuildLayout: the Options menu adds addBotAction_, which
    // BuildHostControls creates inside the layout; in the other order the menu would be handed a
    // null action.
    BuildMenus();
    // The presenter takes the page widgets and the chat entry that BuildLayout made, so it can
    // only be built after the layout.
    presenter_ = new TGamePresenter(
        TGamePages{notebook_, intro_, board_, score_, sounds_, chatEdit_, watching_}, this);
    // attention_ exists before OnUpdated is set, because the callback below calls it on every
    // update.
    attention_ = new TTurnAttention(this, this);
    // After each presenter update, the watching view is refreshed and, when there is a client, the
    // turn-attention helper gets the client's display state with the board's current prompt text.
    presenter_->OnUpdated = [this] {
        ShowWatching();
        if (const TScrivClientObject* client = Client())
            attention_->StateChanged(client->ClientDisplayState, board_->Prompt()->text());
    };
    // The window is passed twice: once as the chat and roster part and once as the window-level
    // part of the joined view.
    view_ = std::make_unique<TScrivViewParts>(*presenter_, *board_, *score_, *this, *this);
    // The minimum size uses ScaleToScreen, while the starting size uses D. The starting height
    // adds the menu bar's size hint so that the content area below it gets the full 517 design
    // units.
    setMinimumSize(ScaleToScreen(628), ScaleToScreen(466));
    resize(D(763), D(517) + menuBar()->sizeHint().height());
    // Every 250 ms UpdateActions re-evaluates the captions and enabled states. The timer starts in
    // FormShow and stops in CloseSessions.
    actionTimer_.setInterval(250);
    connect(&actionTimer_, &QTimer::timeout, this, &TScrivMainForm::UpdateActions);
}

// When closeEvent has already run Shutdown, the lifecycle is Closed and this call returns at once.
TScrivMainForm::~TScrivMainForm()
{
    // The event loop may have ended without a close (a termination signal): shut down here.
    Shutdown();
}

// A background panel holds one row: the fixed-width game panel and the chat panel. Only the chat
// panel has stretch 1, so it takes all extra width.
void TScrivMainForm::BuildLayout()
{
    auto* background = new TBackgroundPanel(skin_, this);
    auto* row = new QHBoxLayout(background);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(BuildGamePanel());
    row->addWidget(BuildChatPanel(), 1);
    setCentralWidget(background);
}

// The game panel is a fixed 517 design units wide: the page notebook on top, with the game log
// below it.
QWidget* TScrivMainForm::BuildGamePanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("GamePanel"));
    panel->setFixedWidth(D(517));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, D(9));
    column->setSpacing(0);

    // The notebook's pages sit in the order they are added below: intro, board, Score, then
    // watching.
    notebook_ = new QStackedWidget;
    notebook_->setFixedSize(D(517), D(453));
    intro_ = new TIntroPage(skin_);
    board_ = new TLetterBoard(skin_, *words_);
    score_ = new TScorePage(skin_, *words_);
    // The review button is placed on the Score page and opens ShowReview.
    AttachReviewButton(score_, [this] { ShowReview(); });
    intro_->setObjectName(QStringLiteral("Intro"));
    board_->setObjectName(QStringLiteral("Game"));
    score_->setObjectName(QStringLiteral("Score"));
    notebook_->addWidget(intro_);
    notebook_->addWidget(board_);
    notebook_->addWidget(score_);
    watching_ = new TWatchingView(skin_, *words_);
    watching_->setObjectName(QStringLiteral("Watching"));
    notebook_->addWidget(watching_);
    column->addWidget(notebook_);
    // The start buttons of the intro page and the Score page both run the same handler.
    connect(intro_->StartButton(), &QAbstractButton::clicked, this,
            &TScrivMainForm::IntroStartButtonClick);
    connect(score_->StartButton(), &QAbstractButton::clicked, this,
            &TScrivMainForm::IntroStartButtonClick);

    // The log has a 59-unit left indent and a fixed 395-unit width, with a stretch taking the
    // rest. Stretch 1 on the column lets it take all the height left below the notebook.
    auto* logRow = new QHBoxLayout;
    logRow->setContentsMargins(D(59), 0, 0, 0);
    log_ = new TColouredLineView(false);
    log_->setObjectName(QStringLiteral("LogScrollBox"));
    log_->setAccessibleName(QStringLiteral("Game log"));
    log_->setFixedWidth(D(395));
    log_->setMinimumHeight(D(55));
    logRow->addWidget(log_);
    logRow->addStretch(1);
    column->addLayout(logRow, 1);
    return panel;
}

// The host controls are built hidden; FormShow shows them only when the window has a server
// object.
QWidget* TScrivMainForm::BuildHostControls()
{
    hostPanel_ = new QWidget;
    hostPanel_->setObjectName(QStringLiteral("PlayerListButtonPanel"));
    hostPanel_->setFixedHeight(D(92));
    auto* label = new QLabel(QStringLiteral("Hosting Player Controls"), hostPanel_);
    label->move(D(5), D(2));
    // Each button is a text-only tool button 30 units high at design bounds. Its caption, tooltip
    // and enabled state come from the action it carries.
    auto button = [this](QAction* action, int x, int y, int w) {
        auto* b = new QToolButton(hostPanel_);
        b->setDefaultAction(action);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setStyleSheet(QStringLiteral("QToolButton { padding: 0px 1px; }"));
        PlaceAt(b, x, y, w, 30);
        return b;
    };
    // The actions are parented to the window, not the panel, because addBotAction_ is also put
    // into the Options menu by BuildMenus.
    forceWatchAction_ = new QAction(QStringLiteral("Just &Watch"), this);
    forceWatchAction_->setObjectName(QStringLiteral("ForceWatchAction"));
    forceWatchAction_->setToolTip(QStringLiteral("Force Player to Just Watch"));
    forceLeaveAction_ = new QAction(QStringLiteral("Just &Leave"), this);
    forceLeaveAction_->setObjectName(QStringLiteral("ForceLeaveAction"));
    forceLeaveAction_->setToolTip(QStringLiteral("Force Player to Just Leave"));
    addBotAction_ = new QAction(QStringLiteral("Add &Bot Player"), this);
    addBotAction_->setObjectName(QStringLiteral("AddBotAction"));
    button(forceWatchAction_, 5, 25, 116);
    button(forceLeaveAction_, 121, 25, 115);
    // Wider than the buttons above: it also carries the arrow of its level menu.
    button(addBotAction_, 5, 57, 136);
    connect(forceWatchAction_, &QAction::triggered, this, &TScrivMainForm::ForceWatch);
    connect(forceLeaveAction_, &QAction::triggered, this, &TScrivMainForm::ForceLeave);
    connect(addBotAction_, &QAction::triggered, this, &TScrivMainForm::AddBotPlayer);
    // Choosing a level from the menu on the bot action calls AddLevelledBot with that level.
    AttachBotLevelMenu(addBotAction_, this, [this](TBotLevel l) { AddLevelledBot(l); });
    hostPanel_->hide();
    return hostPanel_;
}

QWidget* TScrivMainForm::BuildPhrasePanel()
{
    phrasePanel_ = new TPhrasePanel;
    phrasePanel_->setObjectName(QStringLiteral("PhrasePanel"));
    phrasePanel_->setFixedWidth(D(28));
    // The panel numbers phrases from 1, while SendPhrase takes a 0-based index and adds 1 back. A
    // click on phrase 3 therefore reaches SendPhrase(2) and then the controller's SendPhrase(3).
    connect(phrasePanel_, &TPhrasePanel::PhraseClicked, this, [this](int n) { SendPhrase(n - 1); });
    return phrasePanel_;
}

// The chat panel is one vertical splitter: the player list, watch box and host controls above; the
// phrases, chat view and chat entry below.
QWidget* TScrivMainForm::BuildChatPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("ChatPanel"));
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(D(5), D(5), D(5), D(5));

    playerSplitter_ = new QSplitter(Qt::Vertical);
    playerSplitter_->setObjectName(QStringLiteral("PlayerSplitter"));
    playerSplitter_->setHandleWidth(D(3));
    playerSplitter_->setOpaqueResize(true);
    // Neither pane can be dragged down to zero height.
    playerSplitter_->setChildrenCollapsible(false);
    outer->addWidget(playerSplitter_);

    auto* players = new QWidget;
    players->setObjectName(QStringLiteral("PlayerListPanel"));
    // This minimum is 150 raw pixels, not design units.
    players->setMinimumHeight(150);
    auto* playersColumn = new QVBoxLayout(players);
    playersColumn->setContentsMargins(0, 0, 0, 0);
    playersColumn->setSpacing(0);
    playerList_ = new TPlayerListBox;
    playerList_->setObjectName(QStringLiteral("PlayerListBox"));
    playersColumn->addWidget(playerList_, 1);
    // A watcher chooses whose grid to see large.
    connect(playerList_, &QListWidget::itemSelectionChanged, this, [this] {
        if (watching_)
            watching_->SelectPlayer(Latin1(playerList_->SelectedName()));
    });
    auto* watchRow = new QWidget;
    // The row is the checkbox's 24 design units plus 2 raw pixels.
    watchRow->setFixedHeight(D(24) + 2);
    watchBox_ = new QCheckBox(QStringLiteral("I'm Just Watching"), watchRow);
    watchBox_->setObjectName(QStringLiteral("WatchBox"));
    PlaceAt(watchBox_, 5, 2, 154, 24);
    connect(watchBox_, &QCheckBox::clicked, this, &TScrivMainForm::JustWatchingCheckBoxClick);
    playersColumn->addWidget(watchRow);
    playersColumn->addWidget(BuildHostControls());
    playerSplitter_->addWidget(players);

    auto* chatArea = new QWidget;
    auto* chatColumn = new QVBoxLayout(chatArea);
    chatColumn->setContentsMargins(0, 0, 0, 0);
    chatColumn->setSpacing(0);
    auto* chatRow = new QHBoxLayout;
    chatRow->setSpacing(0);
    chatRow->addWidget(BuildPhrasePanel());
    chat_ = new TColouredLineView(true);
    chat_->setObjectName(QStringLiteral("ChatScrollBox"));
    chat_->setAccessibleName(QStringLiteral("Chat"));
    chatRow->addWidget(chat_, 1);
    chatColumn->addLayout(chatRow, 1);
    auto* editRow = new QWidget;
    editRow->setObjectName(QStringLiteral("ChatEditPanel"));
    editRow->setFixedHeight(D(34));
    auto* editLayout = new QHBoxLayout(editRow);
    editLayout->setContentsMargins(D(10), D(5), D(5), D(6));
    editLayout->addWidget(new QLabel(QStringLiteral("Chat")));
    chatEdit_ = new TChatEntry;
    chatEdit_->setObjectName(QStringLiteral("ChatEdit"));
    // Chat entries are capped at 400 characters before SendChatText reads them.
    chatEdit_->setMaxLength(400);
    editLayout->addWidget(chatEdit_, 1);
    // Pressing Return sends the entry; SendChatText then clears it.
    connect(chatEdit_, &QLineEdit::returnPressed, this, &TScrivMainForm::SendChatText);
    chatColumn->addWidget(editRow);
    playerSplitter_->addWidget(chatArea);
    // The starting split gives 223 units to the players pane and the rest of 517 to the chat.
    // LoadSettings replaces this with the saved height when a settings file existed.
    playerSplitter_->setSizes({D(223), D(517) - D(223)});
    return panel;
}

void TScrivMainForm::BuildMenus()
{
    // The helper parents each action to the window and sets a shortcut only for a non-empty key
    // sequence. The slot is generic, so a member pointer or a lambda both connect.
    auto make = [this](const char* name, const char* caption, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(QString::fromLatin1(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        if (!keys.isEmpty())
            action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    statisticsAction_ = make("StatisticsAction", "S&tatistics...",
                             QKeySequence(Qt::CTRL | Qt::Key_S), &TScrivMainForm::ShowStatistics);
    startAction_ =
        make("StartAction", "&Start Game", QKeySequence(), &TScrivMainForm::StartNewGame);
    // End Game does nothing while there is no session.
    endAction_ = make("EndAction", "&End Game", QKeySequence(), [this] {
        if (session_)
            session_->EndGame();
    });
    // Exit goes through close(), so the confirmation in closeEvent and Shutdown run just as for
    // the title-bar close.
    exitAction_ =
        make("ExitAction", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_X), [this] { close(); });
    watchAction_ = make("WatchAction", "I'm Just &Watching/Chatting", QKeySequence(),
                        &TScrivMainForm::ToggleJustWatching);
    watchAction_->setCheckable(true);
    optionsAction_ =
        make("OptionsAction", "&Options...", QKeySequence(), &TScrivMainForm::ShowOptions);
    checkWordAction_ = make("CheckWordAction", "&Check Word", QKeySequence(Qt::CTRL | Qt::Key_W),
                            &TScrivMainForm::CheckWord);
    helpAction_ =
        make("HelpAction", "Scrivel Help", QKeySequence(Qt::Key_F1), &TScrivMainForm::ShowHelp);
    aboutAction_ =
        make("AboutAction", "&About Scrivel...", QKeySequence(), &TScrivMainForm::ShowAbout);

    QMenu* game = menuBar()->addMenu(QStringLiteral("&Game"));
    game->addAction(statisticsAction_);
    game->addSeparator();
    game->addAction(startAction_);
    game->addAction(endAction_);
    game->addSeparator();
    game->addAction(exitAction_);
    QMenu* opts = menuBar()->addMenu(QStringLiteral("&Options"));
    // The same action object drives both the host panel's button and this menu entry, so the two
    // always share caption and enabled state.
    opts->addAction(addBotAction_);
    opts->addSeparator();
    opts->addAction(watchAction_);
    opts->addSeparator();
    opts->addAction(optionsAction_);
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(checkWordAction_);
    help->addSeparator();
    help->addAction(helpAction_);
    help->addAction(aboutAction_);

    // F6 is in no menu; adding the action to the window with a window context makes the shortcut
    // work while any child widget has focus.
    auto* switchFocus = make("SwitchFocusAction", "Switch between Board and Chat",
                             QKeySequence(Qt::Key_F6), &TScrivMainForm::SwitchFocus);
    switchFocus->setShortcutContext(Qt::WindowShortcut);
    addAction(switchFocus);
}

// ApplySkin runs from FormShow after LoadSettings, so ApplySocialSkin reads the loaded large-font
// preference.
void TScrivMainForm::ApplySkin()
{
    skin_.ApplySkinColors(this);
    ApplySocialSkin();
    intro_->ApplySkin();
    board_->ApplySkin();
    score_->ApplySkin();
    // The pages and panels let the background picture show through.
    for (QWidget* w : {static_cast<QWidget*>(notebook_), static_cast<QWidget*>(intro_),
                       static_cast<QWidget*>(board_), static_cast<QWidget*>(score_)})
        w->setAutoFillBackground(false);
}

// --- showing ---

void TScrivMainForm::showEvent(QShowEvent* Event)
{
    // The base handler always runs. The lifecycle check lets FormShow run only on the first show;
    // later shows stop here.
    QMainWindow::showEvent(Event);
    if (lifecycle_ != TWindowLifecycle::Created)
        return;
    // The state is set before FormShow, so a show event raised while FormShow runs finds Joining
    // and returns.
    lifecycle_ = TWindowLifecycle::Joining;
    FormShow();
}

void TScrivMainForm::FormShow()
{
    // Settings come first, because the font and phrases depend on them. The skin comes before the
    // greeting, because AddChatLine uses the chat view's skinned text colour.
    LoadSettings();
    LoadStatistics();
    ApplySkin();
    ShowGreeting();
    intro_->LoadRules(Latin1(options_.DataDirectory) + QStringLiteral("/Rules.RVF"));
    // With StartSession false the window shows with no session at all.
    if (options_.StartSession)
        StartSession();
    // The host controls become visible only when a server object exists at this point, after the
    // session has started.
    hostPanel_->setVisible(HasServerObject());
    presenter_->UpdateGameView();
    UpdateActions();
    actionTimer_.start();
    chatEdit_->setFocus();
    // After the first frame: the load's thread does not compete with it for the processor.
    QTimer::singleShot(0, this, [this] { words_->Start(); });
}

void TScrivMainForm::ShowGreeting()
{
    const TColour colour = clWindowText;
    const QDate today = options_.Today.isNull() ? QDate::currentDate() : options_.Today;
    // On one fixed day of the year, a greeting line and a blank line come before the others.
    if (today.month() == 2 && today.day() == 11) {
        AddChatLine("Scrivel and Orrindel wish Halvo7 a Happy Birthday!", colour);
        AddChatLine("", colour);
    }
    // Only a copy without a lobby link gets the lobby lines. The install check is given the
    // program's own folder and the PATH variable.
    if (!IsLobbyLinked()) {
        const QByteArray path = qgetenv("PATH");
        const bool installed = IsLobbyInstalled(
            QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
            path.toStdString());
        for (const std::string& line : LobbyGreeting(installed, kScrivelWebsite))
            AddChatLine(line, colour);
        AddChatLine("", colour);
    }
}

// --- closing ---

void TScrivMainForm::ReleaseSession()
{
    // The presenter is detached first, so it holds no pointer to the session being destroyed on
    // the next line.
    presenter_->SetSession(nullptr);
    session_.reset();
}

// The timer stops first, so UpdateActions does not run against a closing session. The board and
// player list then drop their client before the session closes.
void TScrivMainForm::CloseSessions()
{
    actionTimer_.stop();
    board_->SetClient(nullptr);
    playerList_->SetClient(nullptr);
    if (session_)
        session_->Close();
    // During StartNewGame's wait the session is closed but stays allocated; StartNewGame releases
    // it once the wait returns.
    if (!startingGame_) // else StartNewGame frees it when its wait has returned
        ReleaseSession();
}

// Closed is set before CloseSessions, so a CloseMainWindow call raised while the session closes
// returns at once.
void TScrivMainForm::Shutdown()
{
    if (lifecycle_ == TWindowLifecycle::Closed)
        return;
    // Settings and statistics are loaded only in FormShow. A window that was never shown therefore
    // skips saving, and the files are not overwritten with unloaded defaults.
    const bool wasShown = lifecycle_ != TWindowLifecycle::Created;
    lifecycle_ = TWindowLifecycle::Closed;
    CloseSessions();
    if (wasShown) {
        SaveStatistics();
        SaveSettings();
    }
}

void TScrivMainForm::closeEvent(QCloseEvent* Event)
{
    // Before Closing the player is asked whether to end the game for others; in Closing or Closed
    // no question is asked.
    if (lifecycle_ < TWindowLifecycle::Closing && !ConfirmEndForOthers()) {
        Event->ignore();
        return;
    }
    Shutdown();
    Event->accept();
}

void TScrivMainForm::CloseMainWindow(const TConnectionEnd& Why)
{
    if (lifecycle_ == TWindowLifecycle::Closed)
        return; // the window closed first (the player's own close): nothing to say
    // Only the first known reason is kept; later calls cannot replace it.
    if (endWhy_.Kind == TConnectionEndKind::None)
        endWhy_ = Why;
    if (lifecycle_ >= TWindowLifecycle::Closing)
        return; // a close is on its way and reads endWhy_ when it runs
    // Whether the player had joined is read before the state becomes Closing, which would hide
    // Joined.
    endedAfterJoining_ = lifecycle_ == TWindowLifecycle::Joined;
    lifecycle_ = TWindowLifecycle::Closing;
    // Never inside the connection's own notification: close once the event loop is back.
    QTimer::singleShot(0, this, [this] {
        // The player may have closed the window before this runs; then nothing is shown.
        if (lifecycle_ == TWindowLifecycle::Closed)
            return;
        // An empty address option falls back to the HostAddress startup global, as in
        // TScrivWindowOptions.
        const QString address = Latin1(options_.Address.empty() ? HostAddress : options_.Address);
        const QString text = ConnectionEndMessage(endWhy_, endedAfterJoining_, address);
        // Before the box: a lobby learns it while the box waits for the player.
        std::fprintf(stderr, "Game ended: %s\n", text.toUtf8().constData());
        std::fflush(stderr);
        // The message box waits for the player; only after it returns does close() run closeEvent,
        // which skips the confirmation in Closing.
        dialogs_->Message(this, text);
        close();
    });
}

// When the board has focus, F6 moves focus to the chat entry. Otherwise it moves focus to the
// board only while the board page is shown, and does nothing on the other pages.
void TScrivMainForm::SwitchFocus()
{
    // F6 moves the keyboard between the chat entry and the board.
    if (board_->hasFocus())
        chatEdit_->setFocus(Qt::ShortcutFocusReason);
    else if (notebook_->currentWidget() == board_)
        board_->setFocus(Qt::ShortcutFocusReason);
}
