// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/LinkOpener.h"

#include <QDesktopServices>
#include <QMessageBox>

#include "ui/logic/ChatLinks.h"

bool OpenChatLinkWith(const QString& Link, const std::function<bool(const QString&)>& Confirm,
                      const std::function<bool(const QUrl&)>& Open)
{
    // Characters outside Latin-1 become '?' here, matching the single-byte text ChatLinks works
    // on.
    const QByteArray text = Link.toLatin1();
    const QUrl url = LinkToUrl(text.toStdString());
    if (!url.isValid())
        return false;
    // A missing Confirm counts as No, so a local file never opens without an answer.
    if (LinkNeedsConfirmation(url) && !(Confirm && Confirm(url.toDisplayString())))
        return false;
    if (Open)
        Open(url);
    return true;
}

bool OpenChatLink(QWidget* Parent, const QString& Link)
{
    return OpenChatLinkWith(
        Link,
        [Parent](const QString& Address) {
            // No is the default button, so pressing Enter does not open the file.
            return QMessageBox::question(
                       Parent, QStringLiteral("Open Link"),
                       QStringLiteral("This link opens a file on this computer:\n\n%1\n\n"
                                      "Open it anyway?")
                           .arg(Address),
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
        },
        [](const QUrl& Url) { return QDesktopServices::openUrl(Url); });
}
