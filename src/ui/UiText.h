// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text at the window's edge: the game keeps 8-bit single-byte text, Qt keeps QString.
#include <QString>

#include <string>

inline QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToLatin1(const QString& text)
{
    return text.toLatin1().toStdString();
}
