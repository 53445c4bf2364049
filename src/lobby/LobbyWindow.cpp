// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/LobbyWindow.h"

#include "lobby/FoundGamesModel.h"
#include "lobby/GameListView.h"
#include "lobby/JoinAddressBox.h"
#include "lobby/LobbySettings.h"
#include "lobby/LobbyStyle.h"
#include "lobby/PlayerNameField.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a label that the style sheet from ApplyLobbyStyle draws as a heading, through its object
// name "heading".
QLabel* Heading(const QString& Text, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(QStringLiteral("heading"));
    return label;
}

} // namespace

// Members are built in their declaration order in the header, so settingsFile_ is settled first.
// Each child gets this window as parent and is freed with it. The launcher takes the launcher
// options by move.
TLobbyWindow::TLobbyWindow(TLobbyWindowOptions Options, QWidget* Parent)
    : QWidget(Parent), settingsFile_(Options.SettingsFile.isEmpty() ? DefaultLobbySettingsFile()
                                                                    : Options.SettingsFile),
      launcher_(new TLobbyLauncher(std::move(Options.Launcher), this)),
      games_(new TFoundGamesModel(this)), name_(new TPlayerNameField(this)),
      host_(new QPushButton(QStringLiteral("Host a Game"), this)), list_(new TGameListView(this)),
      hint_(new QLabel(this)), joinListed_(new QPushButton(QStringLiteral("Join"), this)),
      address_(new TJoinAddressBox(this)), status_(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Halvo7 Lobby"));
    // The object names set below pick the matching rules of this style sheet: host, hint and
    // status.
    ApplyLobbyStyle(*this);
    host_->setObjectName(QStringLiteral("host"));
    hint_->setObjectName(QStringLiteral("hint"));
    status_->setObjectName(QStringLiteral("status"));
    // The status text can be selected, so a message from the launcher can be copied.
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->setWordWrap(true);
    list_->setModel(games_);
    // Tall enough for about nine lines of text, whatever the font.
    list_->setMinimumHeight(list_->fontMetrics().height() * 9);

    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(host_);
    hostRow->addWidget(new QLabel(QStringLiteral("Start a game on this computer for others to "
                                                 "join."),
                                  this),
                       1);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(hint_, 1);
    listRow->addWidget(joinListed_);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(8);
    layout->addWidget(name_);
    layout->addSpacing(4);
    layout->addLayout(hostRow);
    layout->addSpacing(8);
    layout->addWidget(Heading(QStringLiteral("Games on this network"), this));
    layout->addWidget(list_, 1);
    layout->addLayout(listRow);
    layout->addSpacing(8);
    layout->addWidget(Heading(QStringLiteral("Join by address"), this));
    layout->addWidget(address_);
    layout->addSpacing(4);
    layout->addWidget(line);
    layout->addWidget(status_);

    // Every change that can alter what may be started runs UpdateButtons again: the name, the
    // selection, and model rows removed or edited under the selection.
    connect(name_, &TPlayerNameField::NameChanged, this, &TLobbyWindow::UpdateButtons);
    connect(host_, &QPushButton::clicked, this, &TLobbyWindow::HostGame);
    connect(list_, &TGameListView::JoinRequested, this, &TLobbyWindow::JoinListed);
    connect(list_, &TGameListView::SelectionChanged, this, &TLobbyWindow::UpdateButtons);
    // The button joins whatever row the list has selected; JoinListed itself rejects a row that
    // cannot be joined.
    connect(joinListed_, &QPushButton::clicked, this, [this] { JoinListed(list_->SelectedRow()); });
    connect(address_, &TJoinAddressBox::JoinRequested, this, &TLobbyWindow::JoinAddress);
    connect(games_, &TFoundGamesModel::HintChanged, hint_, &QLabel::setText);
    connect(games_, &QAbstractItemModel::rowsRemoved, this, &TLobbyWindow::UpdateButtons);
    connect(games_, &QAbstractItemModel::dataChanged, this, &TLobbyWindow::UpdateButtons);
    connect(launcher_, &TLobbyLauncher::StatusChanged, status_, &QLabel::setText);

    // Loaded after the connections, so setting the saved name already passes through the signals
    // that enable the buttons.
    const TLobbySettings settings = LoadLobbySettings(settingsFile_);
    name_->SetName(settings.PlayerName);
    address_->SetRecent(settings.RecentAddresses);
    hint_->setText(games_->Hint());
    // "Ready." stays only when starting the link server leaves the launcher with no status text of
    // its own.
    status_->setText(QStringLiteral("Ready."));
    launcher_->StartLinkServer();
    if (!launcher_->StatusText().isEmpty())
        status_->setText(launcher_->StatusText());
    // Sets the buttons even when loading changed nothing and so fired no signal.
    UpdateButtons();
    resize(sizeHint().expandedTo(QSize(700, 500)));
}

TLobbyWindow::~TLobbyWindow() = default;

QString TLobbyWindow::StatusText() const
{
    return status_->text();
}

// This is public and can be called directly, so the name is checked again rather than trusting the
// disabled button. Saving comes before the launch, so the name is kept whatever the launch does.
void TLobbyWindow::HostGame()
{
    if (!name_->IsAcceptable())
        return;
    Save();
    launcher_->HostGame(name_->Name());
}

// Joinable fills address for the row and fails for a row that cannot be joined; then nothing is
// saved or started.
void TLobbyWindow::JoinListed(int Row)
{
    QString address;
    if (!name_->IsAcceptable() || !games_->Joinable(Row, address))
        return;
    Save();
    launcher_->JoinGame(name_->Name(), address);
}

// Host is what is connected to. Typed, as the player wrote it, goes to the front of the remembered
// addresses and back into the box before saving.
void TLobbyWindow::JoinAddress(const QString& Host, const QString& Typed)
{
    if (!name_->IsAcceptable())
        return;
    address_->SetRecent(RememberAddress(address_->Recent(), Typed));
    address_->SetText(Typed);
    Save();
    launcher_->JoinGame(name_->Name(), Host);
}

void TLobbyWindow::closeEvent(QCloseEvent* Event)
{
    Save();
    QWidget::closeEvent(Event);
}

// Host a Game and the address box need only an acceptable name; Join from the list also needs a
// joinable selected row.
void TLobbyWindow::UpdateButtons()
{
    const bool named = name_->IsAcceptable();
    QString address;
    host_->setEnabled(named);
    joinListed_->setEnabled(named && games_->Joinable(list_->SelectedRow(), address));
    address_->SetJoinEnabled(named);
}

// The result of SaveLobbySettings is not acted on; a failed write leaves the lobby running as
// before.
void TLobbyWindow::Save()
{
    TLobbySettings settings;
    settings.PlayerName = name_->Name();
    settings.RecentAddresses = address_->Recent();
    SaveLobbySettings(settingsFile_, settings);
}
