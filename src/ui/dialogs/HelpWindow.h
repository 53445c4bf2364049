// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help viewer: a window of its own that shows the help pages (HTML files in the help
// folder). Topic N is the page that "Topics.INI" names under [Topics] N=, else the contents
// "index.html".
#include <QString>

class QWidget;

// Opens (or raises) the help window at Topic; a missing help folder shows a short note.
void ShowHelpTopic(QWidget* Parent, const QString& HelpFolder, int Topic);
