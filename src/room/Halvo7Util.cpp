// SPDX-License-Identifier: GPL-3.0-or-later
#include "room/Halvo7Util.h"

#include <string>

#include "transport/WyreLoginServer.h"

TWyreLoginServerConnection* AsLoginConnection(TWyreServerConnection* Connection)
{
    return dynamic_cast<TWyreLoginServerConnection*>(Connection);
}

const std::string& ConnectionHandle(TWyreServerConnection* Connection)
{
    // Static, so the returned reference stays valid after the call; every caller without a login
    // handle gets this same empty string.
    static const std::string none;
    const TWyreLoginServerConnection* login = AsLoginConnection(Connection);
    return login ? login->Handle : none;
}

namespace {

bool IsNameControl(unsigned char Byte)
{
    // Each byte is judged alone, so a UTF-8 character whose encoding holds a byte from 0x80 to
    // 0x9F counts as a control character too.
    return Byte < 0x20 || (Byte >= 0x7F && Byte <= 0x9F);
}

} // namespace

std::string ShownName(std::string_view Name)
{
    // The name is cut before mapping: a 40-byte name keeps bytes 0 to 31, and each control byte
    // among them becomes '?'.
    std::string shown(Name.substr(0, MaxNameLength));
    for (char& c : shown)
        if (IsNameControl(static_cast<unsigned char>(c)))
            c = '?';
    return shown;
}

std::string InvalidNameReason(std::string_view Handle)
{
    if (Handle.empty())
        return "the name is empty.";
    if (Handle.size() > MaxNameLength)
        return "the name is longer than " + std::to_string(MaxNameLength) + " characters.";
    for (const char c : Handle) {
        if (IsNameControl(static_cast<unsigned char>(c)))
            return "the name holds a control character.";
    }
    return std::string();
}
