// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text at the window's edge: the game keeps 8-bit single-byte text, Qt keeps QString.
#include <QString>

#include <string>

inline QString Latin1(const std::string& Text)
{
    return QString::fromLatin1(Text.data(), static_cast<qsizetype>(Text.size()));
}

inline std::string ToLatin1(const QString& Text)
{
    return Text.toLatin1().toStdString();
}
