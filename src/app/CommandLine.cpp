// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "room/Halvo7Util.h"

#include <QString>
#include <QtGlobal>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <langinfo.h>

namespace {

// "utf-8", "UTF8" and "Utf_8" are the same codeset.
std::string NormalisedCodeset(std::string_view Codeset)
{
    // Drops every '-' and '_' and upper-cases only ASCII letters, keeping other characters such as
    // '.': "ANSI_X3.4-1968" becomes "ANSIX3.41968".
    std::string name;
    for (const char c : Codeset)
        if (c != '-' && c != '_')
            name += static_cast<char>((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c);
    return name;
}

// Decodes strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF). Returns false
// when Text is not UTF-8; otherwise CodePoints holds every character.
bool DecodeUtf8(std::string_view Text, std::vector<char32_t>& CodePoints)
{
    CodePoints.clear();
    for (size_t i = 0; i < Text.size();) {
        const auto lead = static_cast<unsigned char>(Text[i]);
        size_t length = 0;
        char32_t value = 0;
        // Lead bytes 0xC0 and 0xC1 could only start overlong two-byte forms, and 0xF5 and above
        // only values past U+10FFFF, so they fall through to the refusal. So does a stray
        // continuation byte 0x80-0xBF; the mask keeps just the payload bits of the lead.
        if (lead < 0x80) {
            length = 1;
            value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            value = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            value = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of Text is not UTF-8.
        if (i + length > Text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(Text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        // Indexed by sequence length. E0 80 80 decodes to 0, below 0x800, so it is overlong; F4 90
        // 80 80 gives 0x110000; ED A0 80 gives the surrogate 0xD800. All three are refused.
        static const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        CodePoints.push_back(value);
        i += length;
    }
    return true;
}

bool ConvertWithIconv(std::string_view Text, const std::string& Codeset, std::string& Latin1)
{
    // iconv_open takes the target first, then the source; it returns (iconv_t)-1 when it cannot
    // convert between the two.
    iconv_t cd = iconv_open("ISO-8859-1", Codeset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        Latin1.assign(Text); // an unknown codeset: the bytes as they are
        return true;
    }
    // iconv wants non-const char pointers, so it works on a copy of Text.
    std::string input(Text);
    std::string output(input.size() + 1, '\0'); // Latin-1 never needs more bytes
    char* in = input.data();
    size_t inLeft = input.size();
    char* out = output.data();
    size_t outLeft = output.size();
    // A character Latin-1 lacks, a truncated input sequence or a full output all end in false,
    // with Latin1 left as it was.
    const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1) || inLeft != 0)
        return false;
    // output.size() - outLeft is the number of bytes iconv wrote.
    Latin1.assign(output.data(), output.size() - outLeft);
    return true;
}

} // namespace

bool ConvertToLatin1(std::string_view Text, std::string_view Codeset, std::string& Latin1)
{
    // On a false return from the UTF-8 branch, Latin1 holds the characters before the one that did
    // not fit.
    Latin1.clear();
    const std::string name = NormalisedCodeset(Codeset);
    if (name == "ISO88591" || name == "LATIN1" || name == "ISOIR100" || name == "CP819") {
        Latin1.assign(Text);
        return true;
    }
    // An empty codeset and the ASCII names go the UTF-8 way. C3 A9 becomes the single byte 0xE9,
    // while E2 82 AC (U+20AC) is above 0xFF and gives false.
    if (name == "UTF8" || name == "ANSIX3.41968" || name == "ASCII" || name == "USASCII" ||
        name.empty()) {
        std::vector<char32_t> codePoints;
        if (!DecodeUtf8(Text, codePoints)) {
            Latin1.assign(Text);
            return true;
        }
        for (const char32_t c : codePoints) {
            if (c > 0xFF)
                return false;
            Latin1 += static_cast<char>(c);
        }
        return true;
    }
    // The codeset goes to iconv as given, not in its normalised spelling, which iconv may not
    // know.
    return ConvertWithIconv(Text, std::string(Codeset), Latin1);
}

std::string LocaleCodeset()
{
    // Without adopting the environment's locale, nl_langinfo would report the C locale's codeset.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    return codeset ? codeset : "";
}

std::string WindowUsage()
{
    return "Usage: scrivel [NAME [ADDRESS [HOSTING [TEST]]]]\n"
           "Plays Scrivel: without arguments this copy hosts a game on this machine as \"You\".\n"
           "  NAME        your player name (Latin-1 letters, at most 32)\n"
           "  ADDRESS     the host to join (default 127.0.0.1)\n"
           "  HOSTING     TRUE: this copy hosts the game; anything else: join ADDRESS\n"
           "              (without it, this copy hosts)\n"
           "  TEST        no lobby link and no single-instance check\n"
           "  --review FILE  show the review of a recorded game (scrivel-server --record)\n"
           "  --          ends the options (for a NAME that starts with '-')\n"
           "  --version   print the version and exit\n"
           "  -h, --help  show this text and exit\n";
}

TWindowCommandLine ReadWindowCommandLine(const std::vector<std::string>& Arguments,
                                         std::string_view Codeset)
{
    TWindowCommandLine result;
    // Once "--" has been seen, every later argument is positional, "--help" included.
    bool options = true;
    for (const std::string& a : Arguments) {
        if (options && a == "--") {
            options = false;
            continue;
        }
        // Arguments are handled in order: "--help -x" gives Help, while "-x --help" is refused at
        // "-x". A lone "-" is refused as an unknown option.
        if (options && (a == "--help" || a == "-h")) {
            result.Action = TWindowCommandLine::Help;
            return result;
        }
        if (options && a == "--version") {
            result.Action = TWindowCommandLine::Version;
            return result;
        }
        if (options && !a.empty() && a[0] == '-') {
            result.Action = TWindowCommandLine::Refuse;
            result.Message = "unknown option \"" + a + "\" (see scrivel --help)";
            return result;
        }
        result.Arguments.push_back(a);
    }
    // No positional arguments: Run with an empty list.
    if (result.Arguments.empty())
        return result;
    std::string name;
    // Only the first positional argument, the name, is converted; the others keep their bytes as
    // given.
    if (!ConvertToLatin1(result.Arguments[0], Codeset, name)) {
        result.Action = TWindowCommandLine::Refuse;
        result.Message = "cannot play as \"" + result.Arguments[0] +
                         "\": the game carries names in Latin-1, which has no place for one "
                         "of its letters";
        return result;
    }
    // The check runs on the Latin-1 form of the name; an empty reason accepts it.
    const std::string reason = InvalidNameReason(name);
    if (!reason.empty()) {
        result.Action = TWindowCommandLine::Refuse;
        result.Message = "cannot play under that name: " + reason;
        return result;
    }
    result.Arguments[0] = name;
    return result;
}

std::string MissingDisplayReason(char* (*GetEnv)(const char*))
{
    // An unset variable and one set to "" count the same; any one of the three is enough.
    const auto set = [GetEnv](const char* name) {
        const char* value = GetEnv(name);
        return value && *value;
    };
    if (set("QT_QPA_PLATFORM") || set("WAYLAND_DISPLAY") || set("DISPLAY"))
        return {};
    return "no display (DISPLAY and WAYLAND_DISPLAY are not set; QT_QPA_PLATFORM=offscreen runs "
           "without one)";
}

bool DisplayNamed(const char* ProgramName)
{
    const std::string reason = MissingDisplayReason();
    if (reason.empty())
        return true;
    std::fprintf(stderr, "%s: cannot open a window: %s\n", ProgramName, reason.c_str());
    return false;
}

namespace {

// Holds its own copy of the category text, because the message arrives with only a pointer to it.
struct THeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

const char* gProgramName = "scrivel";
// Whatever qInstallMessageHandler returned; when it is null, PassOn formats and prints the message
// itself.
QtMessageHandler gPreviousHandler = nullptr;
bool gHolding = false;
std::vector<THeldMessage> gHeld;

void PassOn(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    if (gPreviousHandler)
        gPreviousHandler(Type, Context, Text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Text)));
}

void HoldingHandler(QtMsgType Type, const QMessageLogContext& Context, const QString& Text)
{
    const std::string category = Context.category ? Context.category : "";
    // rfind with position 0 is a starts-with test: it matches "qt.qpa.xcb" and also plain
    // "qt.qpa".
    const bool windowSystem = category.rfind("qt.qpa", 0) == 0;
    // A fatal message with nothing held before it goes on to the previous handler. _Exit skips
    // atexit handlers and Qt's abort.
    if (gHolding && Type == QtFatalMsg && !gHeld.empty()) {
        // The first thing the window system said is the cause ("could not connect to display
        // :9"); Qt's own text after it is a paragraph about reinstalling.
        const std::string cause = gHeld.front().text.toLocal8Bit().toStdString();
        std::fprintf(stderr, "%s: cannot open a window: %s\n", gProgramName, cause.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
    // While holding, only window-system messages wait; all others pass on at once.
    if (gHolding && windowSystem) {
        gHeld.push_back({Type, category, Text});
        return;
    }
    PassOn(Type, Context, Text);
}

} // namespace

// Saves the handler it replaces, so WindowSystemReady can put it back.
void InstallDisplayFailureHandler(const char* ProgramName)
{
    gProgramName = ProgramName;
    gHolding = true;
    gPreviousHandler = qInstallMessageHandler(HoldingHandler);
}

// A second call returns at once. The previous handler is restored first, so the replayed messages
// reach it and not HoldingHandler.
void WindowSystemReady()
{
    if (!gHolding)
        return;
    gHolding = false;
    qInstallMessageHandler(gPreviousHandler);
    for (const THeldMessage& m : gHeld) {
        // The rebuilt context carries only the category, not file, line or function. It points
        // into gHeld, which is cleared only after the loop.
        const QMessageLogContext context(nullptr, 0, nullptr, m.category.c_str());
        PassOn(m.type, context, m.text);
    }
    gHeld.clear();
}
