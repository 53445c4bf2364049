// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/LobbySettings.h"

#include "util/DataPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

const QString kNameKey = QStringLiteral("Player/Name");
const QString kRecentKey = QStringLiteral("Join/Recent");

// Stored text is trimmed and cut to MaxStoredLength both when it is read and when it is written.
QString Bounded(const QString& Text)
{
    return Text.trimmed().left(TLobbySettings::MaxStoredLength);
}

} // namespace

QString DefaultLobbySettingsFile()
{
    return QString::fromStdString(UserConfigDirectory()) + QStringLiteral("/lobby.ini");
}

TLobbySettings LoadLobbySettings(const QString& File)
{
    TLobbySettings result;
    const QSettings file(File, QSettings::IniFormat);
    result.PlayerName = Bounded(file.value(kNameKey).toString());
    // Only the first four times MaxRecentAddresses entries are read. For example, a file holding
    // a, b, A adds A, then b, then a, which replaces A because the comparison ignores case, giving
    // a, b.
    const QStringList stored = file.value(kRecentKey).toStringList();
    // Read oldest first so RememberAddress keeps the file's order and drops repeats.
    for (qsizetype i = std::min<qsizetype>(stored.size(), 4 * TLobbySettings::MaxRecentAddresses);
         i-- > 0;)
        result.RecentAddresses = RememberAddress(result.RecentAddresses, Bounded(stored[i]));
    return result;
}

bool SaveLobbySettings(const QString& File, const TLobbySettings& Settings)
{
    // mkpath's result is not checked, so a folder that cannot be made shows up only in the status
    // below.
    QDir().mkpath(QFileInfo(File).absolutePath());
    QSettings file(File, QSettings::IniFormat);
    file.setValue(kNameKey, Bounded(Settings.PlayerName));
    // Only the first MaxRecentAddresses entries, most recent first, are written.
    file.setValue(kRecentKey, Settings.RecentAddresses.mid(0, TLobbySettings::MaxRecentAddresses));
    file.sync();
    // sync writes the file now, and status then reports whether writing failed.
    return file.status() == QSettings::NoError;
}

QStringList RememberAddress(QStringList Recent, const QString& Address)
{
    const QString address = Address.trimmed();
    // An empty or blank address leaves the list unchanged.
    if (address.isEmpty())
        return Recent;
    // The match ignores case and surrounding spaces: "Host.LAN" removes "host.lan", and the new
    // spelling goes to the front.
    Recent.removeIf(
        [&](const QString& a) { return a.trimmed().compare(address, Qt::CaseInsensitive) == 0; });
    Recent.prepend(address);
    // The list is trimmed from its end, which drops the oldest addresses.
    while (Recent.size() > TLobbySettings::MaxRecentAddresses)
        Recent.removeLast();
    return Recent;
}
