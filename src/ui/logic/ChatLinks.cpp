// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ChatLinks.h"

#include <array>

#include "util/TextUtil.h"

namespace {

constexpr std::array<std::string_view, 10> kUrlPrefixes = {
    "http://",   "https://", "ftp://",  "file://", "gopher://",
    "telnet://", "news:",    "mailto:", "www.",    "ftp."};

// Letters, digits and the listed signs; spaces, quotes, parentheses and any byte above 127 end a
// link.
bool IsUrlChar(char C)
{
    const auto c = static_cast<unsigned char>(C);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    switch (c) {
    case '#':
    case '%':
    case '&':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

// Letters, digits and "-._@" only, so a comma or '+' ends an e-mail address.
bool IsAddressChar(char C)
{
    const auto c = static_cast<unsigned char>(C);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '@' || c == '_';
}

} // namespace

std::string FindUrl(std::string_view Text)
{
    // Prefixes are matched in lower case, but a prefixed link is cut from Text, keeping its letter
    // case.
    const std::string lower = LowerCaseAscii(Text);
    for (const std::string_view prefix : kUrlPrefixes) {
        const size_t p = lower.find(prefix);
        if (p == std::string::npos)
            continue;
        // The run of URL characters also stops at the first line feed.
        size_t end = p;
        while (end < Text.size() && IsUrlChar(Text[end]))
            ++end;
        if (end - p > prefix.size())
            return std::string(Text.substr(p, end - p));
        return {};
    }
    // Without a prefix the result is cut from the lower-cased copy, so "Foo:Bar" gives "foo:bar".
    const size_t colon = lower.find(':');
    if (colon == std::string::npos)
        return {};
    size_t first = colon;
    while (first > 0 && IsUrlChar(lower[first - 1]))
        --first;
    size_t last = colon + 1;
    while (last < lower.size() && IsUrlChar(lower[last]))
        ++last;
    const std::string run = lower.substr(first, last - first);
    // A run ending at the colon, as in "Note: hello" giving "note:", is no link.
    if (run.empty() || run.back() == ':')
        return {};
    return run;
}

bool IsEmailAddress(std::string_view Text)
{
    const size_t at = Text.find('@');
    if (at == std::string_view::npos || at == 0 || at == Text.size() - 1)
        return false;
    const std::string_view domain = Text.substr(at + 1);
    const size_t dot = domain.find('.');
    return dot != std::string_view::npos && dot != 0;
}

std::string FindEmail(std::string_view Text)
{
    const size_t at = Text.find('@');
    if (at == std::string_view::npos)
        return {};
    size_t first = at;
    while (first > 0 && IsAddressChar(Text[first - 1]))
        --first;
    size_t last = at + 1;
    while (last < Text.size() && IsAddressChar(Text[last]))
        ++last;
    const std::string_view candidate = Text.substr(first, last - first);
    if (candidate.size() <= 1 || !IsEmailAddress(candidate))
        return {};
    return std::string(candidate);
}

std::string MailtoLink(std::string_view Text)
{
    if (IsEmailAddress(Text) && LowerCaseAscii(Text.substr(0, 7)) != "mailto:")
        return "mailto:" + std::string(Text);
    return std::string(Text);
}

std::string ReplaceAll(std::string_view Text, std::string_view Old, std::string_view New)
{
    std::string out(Text);
    if (Old.empty())
        return out;
    // If New contains Old, a search from the start would keep finding the inserted text; then it
    // resumes after each replacement. Example: Old "a", New "aa" on "aa" gives "aaaa".
    const bool searchFromStart = New.find(Old) == std::string_view::npos;
    size_t from = 0;
    for (;;) {
        const size_t p = out.find(Old, searchFromStart ? 0 : from);
        if (p == std::string::npos)
            return out;
        out.replace(p, Old.size(), New);
        from = p + New.size();
    }
}

std::string LinkOfLine(std::string_view Line)
{
    std::string link = FindUrl(Line);
    if (link.empty()) {
        const std::string address = FindEmail(Line);
        if (!address.empty())
            link = MailtoLink(address);
    }
    return link;
}

QUrl LinkToUrl(const std::string& Link)
{
    const std::string lower = LowerCaseAscii(Link);
    QString text = QString::fromLatin1(Link.data(), static_cast<qsizetype>(Link.size()));
    if (lower.starts_with("www."))
        text.prepend(QStringLiteral("http://"));
    else if (lower.starts_with("ftp."))
        text.prepend(QStringLiteral("ftp://"));
    return QUrl(text, QUrl::TolerantMode);
}

bool LinkNeedsConfirmation(const QUrl& Url)
{
    // An address with no scheme also needs confirmation, as does any file address whatever its
    // letter case.
    return Url.isLocalFile() ||
           Url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) == 0 ||
           Url.scheme().isEmpty();
}
