// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextUtil.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace {

QString FromLatin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

const QCollator& NameCollator()
{
    // A fixed locale keeps turn order the same on every machine, whatever its environment.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::English, QLocale::UnitedStates)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

} // namespace

int CompareNames(std::string_view a, std::string_view b)
{
    const QString qa = FromLatin1(a);
    const QString qb = FromLatin1(b);
    if (qa.compare(qb, Qt::CaseInsensitive) == 0)
        return 0;
    const int c = NameCollator().compare(qa, qb);
    if (c != 0)
        return c;
    // The collator may call different texts equal (it ignores some marks); fall back to a
    // plain case-insensitive order so distinct names never compare equal.
    return qa.compare(qb, Qt::CaseInsensitive);
}

bool SameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && FromLatin1(a).compare(FromLatin1(b), Qt::CaseInsensitive) == 0;
}

std::string TrimBlanksAndControls(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= 0x20)
        --last;
    return std::string(text.substr(first, last - first));
}

std::string UpperCaseAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerCaseAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
