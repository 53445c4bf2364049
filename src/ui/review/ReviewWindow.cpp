// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/review/ReviewWindow.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "game/GameRecordFile.h"
#include "game/WordCheck.h"
#include "ui/board/ScorePage.h"
#include "ui/review/ReviewDialog.h"
#include "ui/skin/ScrivSkin.h"
#include "util/DataPaths.h"

void AttachReviewButton(TScorePage* Page, const std::function<void()>& Open)
{
    auto* button = new QPushButton(QStringLiteral("Review"), Page);
    button->setObjectName(QStringLiteral("ReviewButton"));
    button->setToolTip(QStringLiteral("Step through the game just played"));
    button->adjustSize();
    // The button sits 8 pixels in from the page's right and bottom edges; on a 400x300 page an
    // 80x30 button moves to (312, 262).
    auto place = [Page, button] {
        button->move(Page->width() - button->width() - 8, Page->height() - button->height() - 8);
    };
    place();
    // Keep it in the corner as the page is laid out and resized.
    class TCornerKeeper : public QObject {
    public:
        TCornerKeeper(QObject* Parent, std::function<void()> Place)
            : QObject(Parent), place_(std::move(Place))
        {
        }
        bool eventFilter(QObject*, QEvent* E) override
        {
            if (E->type() == QEvent::Resize || E->type() == QEvent::Show)
                place_();
            // Returning false lets the page handle its own resize and show events as usual; the
            // filter only repositions the button.
            return false;
        }

    private:
        std::function<void()> place_;
    };
    // The keeper is a child of the button, so it is deleted with the button, and it holds its own
    // copy of place.
    Page->installEventFilter(new TCornerKeeper(button, place));
    // The page is the context object, so the connection ends when the page is destroyed.
    QObject::connect(button, &QPushButton::clicked, Page, [Open] { Open(); });
}

void AttachBotLevelMenu(QAction* Action, QWidget* Parent, const std::function<void(TBotLevel)>& Add)
{
    auto* menu = new QMenu(Parent);
    menu->setObjectName(QStringLiteral("BotLevelMenu"));
    const struct {
        const char* text;
        TBotLevel level;
    } levels[] = {
        {"&Easy", TBotLevel::Easy}, {"&Medium", TBotLevel::Medium}, {"&Hard", TBotLevel::Hard}};
    for (const auto& l : levels) {
        QAction* a = menu->addAction(QString::fromLatin1(l.text));
        // The level is copied out of the local table, so each action's lambda captures its own
        // value.
        const TBotLevel level = l.level;
        QObject::connect(a, &QAction::triggered, menu, [Add, level] { Add(level); });
    }
    // The action keeps its own triggered behaviour; the menu only adds the choice of level.
    Action->setMenu(menu);
}

int RunReviewWindow(const std::string& Path)
{
    TGameRecord record;
    const std::string error = LoadGameRecordFile(Path, record);
    // A non-empty message means the record file was refused, and the message is shown in place of
    // the review.
    if (!error.empty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Scrivel"),
                              QString::fromLocal8Bit(error.c_str()));
        return 1;
    }
    // The skin and the word check are loaded before the dialog, which draws every grid with them.
    TScrivSkin& skin = TScrivSkin::Instance();
    skin.LoadSkin(ProgramDataDirectory());
    const TDictionaryWordCheck words(ProgramDataDirectory());
    // The dialog is declared after words and so is destroyed before it, which meets the dialog's
    // need for the word check to outlive it.
    TReviewDialog dialog(TGameReview::FromRecord(record, words), skin, words);
    dialog.exec();
    return 0;
}
