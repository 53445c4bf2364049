// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ChatLinks.h"

#include <array>

#include "util/TextUtil.h"

namespace {

constexpr std::array<std::string_view, 10> kUrlPrefixes = {
    "http://",   "https://", "ftp://",  "file://", "gopher://",
    "telnet://", "news:",    "mailto:", "www.",    "ftp."};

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

bool IsAddressChar(char C)
{
    const auto c = static_cast<unsigned char>(C);
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '@' || c == '_';
}

} // namespace

std::string FindUrl(std::string_view Text)
{
    const std::string lower = LowerCaseAscii(Text);
    // A prefix counts only where a scheme or name can begin: "sftp://host" holds "ftp://",
    // which must not turn it into an ftp address.
    const auto startsWord = [&lower](size_t p) {
        if (p == 0)
            return true;
        const auto c = static_cast<unsigned char>(lower[p - 1]);
        return !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '+' || c == '-' ||
                 c == '.');
    };
    for (const std::string_view prefix : kUrlPrefixes) {
        size_t p = lower.find(prefix);
        while (p != std::string::npos && !startsWord(p))
            p = lower.find(prefix, p + 1);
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
    if (Old.empty())
        return std::string(Text);
    std::string out;
    out.reserve(Text.size());
    if (New.find(Old) != std::string_view::npos) {
        // One pass, left to right.
        size_t from = 0;
        for (size_t p = Text.find(Old); p != std::string_view::npos; p = Text.find(Old, from)) {
            out.append(Text.substr(from, p - from));
            out.append(New);
            from = p + Old.size();
        }
        out.append(Text.substr(from));
        return out;
    }
    // Searching again from the start finds the occurrence that ends first. Text is read once,
    // left to right, into out, which never holds an occurrence: when out comes to end with Old,
    // that is the first occurrence; it is taken off and New is read next, before the rest of
    // Text. The cost is linear in the text read (each character is compared with Old once).
    // A pathological pair whose replacements keep making new occurrences stops after as many
    // replacements as Text has characters.
    std::string pending; // New's characters still to read, the next one last
    size_t next = 0;
    size_t replacements = 0;
    for (;;) {
        if (!pending.empty()) {
            out.push_back(pending.back());
            pending.pop_back();
        } else if (next < Text.size()) {
            out.push_back(Text[next++]);
        } else {
            return out;
        }
        if (out.size() >= Old.size() && replacements < Text.size() &&
            out.compare(out.size() - Old.size(), Old.size(), Old) == 0) {
            out.resize(out.size() - Old.size());
            pending.append(New.rbegin(), New.rend());
            ++replacements;
        }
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
    const QString scheme = Url.scheme().toLower();
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        return false;
    // A mail address alone; a query could attach files or fill in the message.
    if (scheme == QStringLiteral("mailto"))
        return Url.hasQuery() || Url.hasFragment() || Url.path().contains(QLatin1Char('?'));
    return true;
}
