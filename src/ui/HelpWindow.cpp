/*
 * Shows a help page in one shared help window, created on first use and reused until it is closed.
 */
#include "ui/HelpWindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

void ShowHelpTopic(QWidget* parent, const QString& helpFolder, int topic)
{
    // QPointer turns null when the window deletes itself on close, so the next call builds a new
    // one.
    static QPointer<QTextBrowser> viewer;
    if (!viewer) {
        viewer = new QTextBrowser(parent);
        viewer->setWindowFlag(Qt::Window);
        viewer->setAttribute(Qt::WA_DeleteOnClose);
        viewer->setWindowTitle(QStringLiteral("Scrivel Help"));
        viewer->setOpenExternalLinks(true);
        viewer->resize(560, 480);
    }
    // Topic 100 opens helpFolder/100.html; a missing page falls back to index.html, then to a
    // plain notice.
    QString page = helpFolder + QStringLiteral("/%1.html").arg(topic);
    if (!QFileInfo::exists(page))
        page = helpFolder + QStringLiteral("/index.html");
    if (QFileInfo::exists(page))
        viewer->setSource(QUrl::fromLocalFile(page));
    else
        viewer->setPlainText(QStringLiteral("The help pages are not installed."));
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
}
