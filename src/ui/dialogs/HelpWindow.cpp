// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/HelpWindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QTextBrowser>
#include <QUrl>

void ShowHelpTopic(QWidget* Parent, const QString& HelpFolder, int Topic)
{
    // One viewer is shared by all calls. Because the window deletes itself on close, the QPointer
    // becomes null and the next call builds a new window.
    static QPointer<QTextBrowser> viewer;
    if (!viewer) {
        // Parent is used only when the window is first made. The Qt::Window flag keeps it a
        // separate top-level window despite having a parent.
        viewer = new QTextBrowser(Parent);
        viewer->setWindowFlag(Qt::Window);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setWindowTitle(QStringLiteral("Scrivel Help"));
        viewer->setOpenExternalLinks(true);
        viewer->resize(560, 480);
    }
    // Topics.INI maps topic numbers to pages; a page name may not leave the help folder.
    QSettings topics(HelpFolder + QStringLiteral("/Topics.INI"), QSettings::IniFormat);
    const QString named = topics.value(QStringLiteral("Topics/%1").arg(Topic)).toString();
    // fileName() drops any folder part, so a named page "../x.html" is looked up as "x.html"
    // inside the help folder.
    QString page = HelpFolder + QLatin1Char('/') + QFileInfo(named).fileName();
    // A missing or unknown topic falls back to index.html. If that file is also missing, the
    // plain-text note is shown instead.
    if (named.isEmpty() || !QFileInfo::exists(page))
        page = HelpFolder + QStringLiteral("/index.html");
    if (QFileInfo::exists(page))
        viewer->setSource(QUrl::fromLocalFile(page));
    else
        viewer->setPlainText(QStringLiteral("The help pages are not installed."));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
