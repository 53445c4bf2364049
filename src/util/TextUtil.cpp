// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/TextUtil.h"

#include <QCollator>
#include <QLocale>
#include <QString>

namespace {

QString FromLatin1(std::string_view Text)
{
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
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

int CompareNames(std::string_view A, std::string_view B)
{
    const QString qa = FromLatin1(A);
    const QString qb = FromLatin1(B);
    if (qa.compare(qb, Qt::CaseInsensitive) == 0)
        return 0;
    const int c = NameCollator().compare(qa, qb);
    if (c != 0)
        return c;
    // The collator may call different texts equal (it ignores some marks); fall back to a
    // plain case-insensitive order so distinct names never compare equal.
    return qa.compare(qb, Qt::CaseInsensitive);
}

bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && FromLatin1(A).compare(FromLatin1(B), Qt::CaseInsensitive) == 0;
}

std::string TrimBlanksAndControls(std::string_view Text)
{
    size_t first = 0;
    size_t last = Text.size();
    while (first < last && static_cast<unsigned char>(Text[first]) <= 0x20)
        ++first;
    while (last > first && static_cast<unsigned char>(Text[last - 1]) <= 0x20)
        --last;
    return std::string(Text.substr(first, last - first));
}

std::string UpperCaseAscii(std::string_view Text)
{
    std::string out(Text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerCaseAscii(std::string_view Text)
{
    std::string out(Text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

int HexDigit(char C)
{
    if (C >= '0' && C <= '9')
        return C - '0';
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    return -1;
}
