// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGamePresenter: the game flow beside the pages. It turns the client's display state into
// the page shown (Intro, Game or Score), the prompt and its flashing, the game sounds and the
// letters the board offers, and shows the host's start buttons only to the host. A watcher
// of a running game sees the watching page (every seat's grid) instead of the board.
//
// It owns no widget: the pages, the sounds and the chat entry (where the keyboard goes when
// the Game page goes away while the board had it) belong to the window. Threads: main thread.
#include <QObject>

#include <functional>

#include "game/ScrivView.h"

class QStackedWidget;
class QWidget;
class TGameSounds;
class TIntroPage;
class TLetterBoard;
class TScorePage;
class TWatchingView;
class IScrivSession;

struct TGamePages {
    QStackedWidget* Pages = nullptr;
    TIntroPage* Intro = nullptr;
    TLetterBoard* Board = nullptr;
    TScorePage* Score = nullptr;
    TGameSounds* Sounds = nullptr;
    QWidget* ChatEntry = nullptr;
    // A watcher's Game page while a game runs; may be null (no watching mode).
    TWatchingView* Watching = nullptr;
};

class TGamePresenter : public QObject, public IScrivGameFlowView {
    Q_OBJECT
public:
    TGamePresenter(const TGamePages& Pages, QObject* Parent = nullptr);

    // The window's session (its client and, in a hosting copy, its engine are asked for at
    // each update); null while there is none.
    void SetSession(const IScrivSession* Session) { session_ = Session; }

    // The display-state table.
    void UpdateGameView() override;
    // Runs after every UpdateGameView (the window's watch box and actions).
    std::function<void()> OnUpdated;

    // The prompt flashes when the player is called, unless he plays alone at his own host.
    void StartPromptFlash();
    void StopPromptFlash();

    // After a player's status changed: the waiting line names whom the game still waits for.
    void RefreshWaitingLine();

    // "Intro", "Game", "Watching" or "Score".
    QString CurrentPageName() const;

private:
    void ShowPage(QWidget* Page);

    TGamePages pages_;
    const IScrivSession* session_ = nullptr;
};
