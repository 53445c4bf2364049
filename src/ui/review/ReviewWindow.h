// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ways into the review, kept apart from the main window's own files: the Score page's
// "Review" button, the bot-level menu of "Add Bot Player", and the program's --review FILE.
#include <functional>
#include <string>

#include "game/BotLevel.h"

class QAction;
class QWidget;
class TScorePage;

// Adds a "Review" button at the Score page's lower right; Open runs when it is pressed.
void AttachReviewButton(TScorePage* Page, const std::function<void()>& Open);
// Gives Action a menu "Easy", "Medium", "Hard"; choosing one calls Add with the level (the
// action itself still adds an easy bot).
void AttachBotLevelMenu(QAction* Action, QWidget* Parent,
                        const std::function<void(TBotLevel)>& Add);
// scrivel --review FILE: loads the skin and the word check from the program's folder, reads
// the record and shows the review; a refused file shows its message instead. Needs a
// QApplication; returns the exit code (1 when the file was refused).
int RunReviewWindow(const std::string& Path);
