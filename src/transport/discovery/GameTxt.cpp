// SPDX-License-Identifier: GPL-3.0-or-later
#include "transport/discovery/GameTxt.h"

#include <cstring>

namespace {

bool IsControl(unsigned Code)
{
    // Covers the C0 codes, DEL and the C1 codes 0x80 to 0x9F. The same test serves raw Latin-1
    // bytes and decoded code points.
    return Code < 0x20 || (Code >= 0x7F && Code < 0xA0);
}

// Decimal digits only, at most 9 of them (no overflow), clamped to 0..kMaxTxtCount.
bool ReadCount(std::string_view Text, int& Value)
{
    // False leaves the caller's value unchanged.
    if (Text.empty())
        return false;
    long long value = 0;
    for (char c : Text) {
        if (c < '0' || c > '9')
            return false;
        if (value <= kMaxTxtCount)
            value = value * 10 + (c - '0');
    }
    Value = value > kMaxTxtCount ? kMaxTxtCount : static_cast<int>(value);
    return true;
}

int ClampCount(int Value)
{
    // Negative counts are written as 0.
    return Value < 0 ? 0 : (Value > kMaxTxtCount ? kMaxTxtCount : Value);
}

} // namespace

// MaxChars counts the bytes kept, which are Latin-1 characters. Dropped control bytes do not count
// toward it.
std::string CleanAdvertText(std::string_view Latin1, std::size_t MaxChars)
{
    std::string out;
    for (char c : Latin1) {
        if (out.size() >= MaxChars)
            break;
        if (!IsControl(static_cast<unsigned char>(c)))
            out.push_back(c);
    }
    return out;
}

// Any fault rejects the whole text and leaves Latin1 untouched. The lead ranges already exclude
// C0, C1 and F5 to FF. Example: "é" is C3 A9; code starts at 0x03, then (0x03 << 6) | 0x29 gives
// 0xE9.
bool AdvertTextFromUtf8(std::string_view Utf8, std::size_t MaxChars, std::string& Latin1)
{
    std::string out;
    std::size_t i = 0;
    while (i < Utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(Utf8[i]);
        unsigned code = 0;
        std::size_t length = 0;
        if (lead < 0x80) {
            code = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0F;
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07;
            length = 4;
        } else {
            return false;
        }
        // A sequence cut short at the end of the text.
        if (i + length > Utf8.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(Utf8[i + k]);
            // Every continuation byte must have the form 10xxxxxx.
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Over-long forms, surrogates and code points past U+10FFFF are not UTF-8.
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF))
            return false;
        // Unlike CleanAdvertText, a control character rejects the text instead of being dropped.
        if (IsControl(code))
            return false;
        // Text past MaxChars is still validated but not kept. Code points above U+00FF become '?'.
        if (out.size() < MaxChars)
            out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
        i += length;
    }
    Latin1 = std::move(out);
    return true;
}

// Each byte from 0x80 up becomes two bytes, e.g. 0xE9 gives C3 A9, so the output is at most twice
// the input.
std::string AdvertTextToUtf8(std::string_view Latin1)
{
    std::string out;
    for (char c : Latin1) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(c);
        } else {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

std::vector<std::string> MakeGameTxt(const TFoundGame& Game)
{
    auto text = [](const char* key, const std::string& value, std::size_t maxChars) {
        // Cleaned and truncated while still Latin-1, so the limits count characters, not UTF-8
        // bytes.
        return std::string(key) + "=" + AdvertTextToUtf8(CleanAdvertText(value, maxChars));
    };
    return {text(kTxtProtocol, Game.Protocol, kMaxTxtProtocolChars),
            text(kTxtHost, Game.HostPlayer, kMaxTxtNameChars),
            text(kTxtRoom, Game.RoomName, kMaxTxtRoomChars),
            std::string(kTxtSeated) + "=" + std::to_string(ClampCount(Game.Seated)),
            std::string(kTxtWatching) + "=" + std::to_string(ClampCount(Game.Watching)),
            std::string(kTxtState) + "=" + (Game.InProgress ? kTxtStatePlaying : kTxtStateWaiting)};
}

// Fields absent from the record, or with bad values, keep what Game already held, such as the room
// taken from the service name. Only the first entry of each key counts, even when its value is
// rejected, because seen is set before the value is checked.
void ReadGameTxt(const std::vector<std::string>& Entries, TFoundGame& Game)
{
    enum { Protocol, Host, Room, Seated, Watching, State, KeyCount };
    static const char* const keys[KeyCount] = {kTxtProtocol, kTxtHost,     kTxtRoom,
                                               kTxtSeated,   kTxtWatching, kTxtState};
    bool seen[KeyCount] = {};
    std::size_t read = 0;
    for (const std::string& entry : Entries) {
        // Every entry counts toward the limit, including those skipped below.
        if (++read > kMaxTxtEntries)
            break;
        if (entry.size() > kMaxTxtEntryBytes)
            continue;
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string_view key(entry.data(), equals);
        const std::string_view value(entry.data() + equals + 1, entry.size() - equals - 1);
        int which = -1;
        for (int k = 0; k < KeyCount; ++k)
            if (key == keys[k])
                which = k;
        if (which < 0 || seen[which])
            continue;
        seen[which] = true;
        std::string textValue;
        int count = 0;
        switch (which) {
        case Protocol:
            if (AdvertTextFromUtf8(value, kMaxTxtProtocolChars, textValue))
                Game.Protocol = textValue;
            break;
        case Host:
            if (AdvertTextFromUtf8(value, kMaxTxtNameChars, textValue))
                Game.HostPlayer = textValue;
            break;
        case Room:
            // An empty room is ignored, so the service-name room stays.
            if (AdvertTextFromUtf8(value, kMaxTxtRoomChars, textValue) && !textValue.empty())
                Game.RoomName = textValue;
            break;
        case Seated:
            if (ReadCount(value, count))
                Game.Seated = count;
            break;
        case Watching:
            if (ReadCount(value, count))
                Game.Watching = count;
            break;
        case State:
            // Any other state value leaves InProgress as it was.
            if (value == kTxtStatePlaying)
                Game.InProgress = true;
            else if (value == kTxtStateWaiting)
                Game.InProgress = false;
            break;
        }
    }
}

// Builds the DNS-SD name from the cleaned room, or from the fallback text. It adds one converted
// character at a time and stops before 63 bytes would be exceeded, so no two-byte character is
// split. Example: 62 bytes so far plus "é" (2 bytes) stops at 62.
std::string ServiceNameForRoom(std::string_view RoomLatin1)
{
    std::string room = CleanAdvertText(RoomLatin1, kMaxTxtRoomChars);
    if (room.empty())
        room = "Scrivel game";
    std::string name;
    for (char c : room) {
        const std::string one = AdvertTextToUtf8(std::string_view(&c, 1));
        if (name.size() + one.size() > 63)
            break;
        name += one;
    }
    return name;
}
