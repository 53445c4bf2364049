// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/LobbyInput.h"

#include "room/Halvo7Util.h"

#include <QHostAddress>
#include <QRegularExpression>

#include <string>

namespace {

// The host's reason becomes a sentence for the window by capitalizing its first letter; Latin-1
// decoding maps each byte to one character.
QString Sentence(const std::string& Reason)
{
    QString text = QString::fromLatin1(Reason.data(), static_cast<qsizetype>(Reason.size()));
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

bool IsHostName(const QString& Text)
{
    // Each dot-separated label has 1 to 63 letters, digits, underscores or hyphens and does not
    // start or end with a hyphen. The lookahead caps the whole name at 253 characters, and one
    // trailing dot is allowed. For example, "my-host.lan" matches and "-x" does not.
    static const QRegularExpression name(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?"
                       "(\\.[A-Za-z0-9_]([A-Za-z0-9_-]{0,61}[A-Za-z0-9_])?)*\\.?$"));
    return name.match(Text).hasMatch();
}

} // namespace

QString PlayerNameProblem(const QString& Name)
{
    // This check runs before toLatin1, which would replace such a letter, so the host's rule is
    // never applied to an altered name.
    for (const QChar c : Name)
        if (c.unicode() > 0xFF)
            return QStringLiteral("The game carries names in Latin-1, which has no place for "
                                  "\u201c%1\u201d.")
                .arg(c);
    return Sentence(InvalidNameReason(Name.toLatin1().toStdString()));
}

QString JoinAddressProblem(const QString& Typed, QString& Host)
{
    Host.clear();
    QString text = Typed.trimmed();
    if (text.isEmpty())
        return QStringLiteral("Type the host's name or address.");
    if (text.size() > 300)
        return QStringLiteral("That address is too long.");
    QString port;
    // "[::1]:7772" gives text "::1" and port "7772"; "[::1]" gives an empty port.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return QStringLiteral("The address lacks its closing bracket.");
        port = text.mid(close + 1);
        text = text.mid(1, close - 1);
        if (!port.isEmpty() && !port.startsWith(QLatin1Char(':')))
            return QStringLiteral("Only a port may follow the bracketed address.");
        port = port.mid(1);
    } else if (text.count(QLatin1Char(':')) == 1) {
        port = text.section(QLatin1Char(':'), 1);
        text = text.section(QLatin1Char(':'), 0, 0);
    }
    // An empty port, as in "host:", passes; any port other than GamePort is refused.
    if (!port.isEmpty() && port != QString::number(GamePort))
        return QStringLiteral("Games are joined on port %1 only.").arg(GamePort);
    const QHostAddress address(text);
    if (address.isNull() && !IsHostName(text))
        return QStringLiteral("\u201c%1\u201d is not a host name or an IP address.")
            .arg(text.left(40));
    // An IP literal is passed on in QHostAddress's spelling, and a host name is passed on as
    // typed.
    Host = address.isNull() ? text : address.toString();
    return QString();
}
