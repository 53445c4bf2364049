// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/IniFile.h"
#include "util/TextUtil.h"

// Plain 8-bit text only: no wide-character conversion.
#define SI_NO_CONVERSION
// The packaged header keeps its template bodies behind this switch; build them here.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <list>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct TIniFile::TData {
    // CSimpleIniA compares names without regard to ASCII letter case and keeps the spelling
    // and order in which they were first seen.
    TData() { Ini.SetSpaces(false); }
    CSimpleIniA Ini{false, false, false};
};

namespace {

// A name or value must stay on its own line.
std::string OneLine(const std::string& Text)
{
    std::string out = Text;
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0')
            c = ' ';
    return out;
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t';
}

// Keeps only well-formed lines, one per line, so that a bad line can never swallow the lines
// after it: "[Section]" (text after the closing bracket is dropped), "Key=Value" with a
// non-empty key inside a named section, and comments. Everything else, and any line holding a zero
// byte, is skipped. A key before the first section belongs to no section that can be read; were
// it kept, saving would write it first, where a byte-order mark at its start would be taken for
// the file's own and change what the saved file means.
std::string WellFormedLines(const std::string& Text)
{
    std::string out;
    bool inSection = false;
    out.reserve(Text.size());
    // A UTF-8 byte-order mark written by some editors is not part of the first line.
    size_t start = Text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    while (start < Text.size()) {
        size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = Text.size();
        size_t first = start;
        size_t last = end;
        start = end + 1;
        while (first < last && IsBlank(Text[first]))
            ++first;
        while (last > first && IsBlank(Text[last - 1]))
            --last;
        if (first == last)
            continue;
        const std::string_view line(Text.data() + first, last - first);
        if (line.find('\0') != std::string_view::npos)
            continue;
        if (line[0] == ';' || line[0] == '#') {
            out.append(line).push_back('\n');
        } else if (line[0] == '[') {
            const size_t close = line.find(']');
            // An unclosed "[..." line is skipped (its keys stay where they were); a section
            // without a name ("[]") is no section: its keys could not be read either.
            if (close != std::string_view::npos) {
                std::string_view name = line.substr(1, close - 1);
                while (!name.empty() && IsBlank(name.front()))
                    name.remove_prefix(1);
                while (!name.empty() && IsBlank(name.back()))
                    name.remove_suffix(1);
                inSection = !name.empty();
                if (inSection)
                    out.append(line.substr(0, close + 1)).push_back('\n');
            }
        } else if (inSection) {
            const size_t equals = line.find('=');
            if (equals != std::string_view::npos && equals > 0)
                out.append(line).push_back('\n');
        }
    }
    return out;
}

template <typename TList> std::vector<std::string> NamesInFileOrder(TList& Names)
{
    Names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    out.reserve(Names.size());
    for (const auto& entry : Names)
        out.emplace_back(entry.pItem);
    return out;
}

bool WriteAll(int Fd, const std::string& Text)
{
    const char* p = Text.data();
    size_t left = Text.size();
    while (left > 0) {
        const ssize_t n = ::write(Fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Replaces Path by a file holding Text, or leaves it as it was and returns false.
bool ReplaceFile(const std::string& Path, const std::string& Text)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(Path);
    // Saving through a link updates the file it points to and keeps the link.
    if (fs::is_symlink(target, ec)) {
        const fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec)
            return false;
        target = resolved;
    }
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string tempLeaf = ".";
    tempLeaf += target.filename().string();
    tempLeaf += ".XXXXXX";
    std::string tempName = (folder / tempLeaf).string();

    const int fd = ::mkstemp(tempName.data());
    if (fd < 0)
        return false;
    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, Text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok)
        ok = ::rename(tempName.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(tempName.c_str());
    return ok;
}

} // namespace

TIniFile::TIniFile(std::string FilePath) : fileName_(std::move(FilePath)), data_(new TData)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(fs::path(fileName_), ec)) {
        // A missing file is an empty one; an error while asking is a failed read.
        readFailed_ = static_cast<bool>(ec);
        return;
    }
    std::ifstream in(fileName_, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    if (!in || in.bad() || fs::is_directory(fs::path(fileName_), ec)) {
        readFailed_ = true;
        return;
    }
    if (data_->Ini.LoadData(WellFormedLines(text.str())) < 0)
        readFailed_ = true;
}

TIniFile::~TIniFile() = default;

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& DefaultValue) const
{
    const char* value = data_->Ini.GetValue(Section.c_str(), Key.c_str(), nullptr);
    return value ? std::string(value) : DefaultValue;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key,
                           const std::string& Value)
{
    data_->Ini.SetValue(OneLine(Section).c_str(), OneLine(Key).c_str(), OneLine(Value).c_str());
    modified_ = true;
}

bool TIniFile::TextToInteger(const std::string& Source, int32_t& Value)
{
    size_t first = 0;
    size_t last = Source.size();
    while (first < last && (Source[first] == ' ' || Source[first] == '\t'))
        ++first;
    while (last > first && (Source[last - 1] == ' ' || Source[last - 1] == '\t'))
        --last;
    if (first == last)
        return false;

    if (Source[first] == '$') {
        ++first;
        const size_t digits = last - first;
        if (digits == 0 || digits > 8)
            return false;
        uint32_t result = 0;
        for (size_t i = first; i < last; ++i) {
            const int d = HexDigit(Source[i]);
            if (d < 0)
                return false;
            result = (result << 4) | static_cast<uint32_t>(d);
        }
        Value = static_cast<int32_t>(result);
        return true;
    }

    bool negative = false;
    if (Source[first] == '-' || Source[first] == '+') {
        negative = Source[first] == '-';
        ++first;
    }
    if (first == last)
        return false;
    int64_t result = 0;
    for (size_t i = first; i < last; ++i) {
        const char c = Source[i];
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
        if (result > int64_t{INT32_MAX} + 1)
            return false;
    }
    if (negative)
        result = -result;
    if (result > INT32_MAX || result < INT32_MIN)
        return false;
    Value = static_cast<int32_t>(result);
    return true;
}

int32_t TIniFile::ReadInteger(const std::string& Section, const std::string& Key,
                              int32_t DefaultValue) const
{
    const char* text = data_->Ini.GetValue(Section.c_str(), Key.c_str(), nullptr);
    int32_t value = 0;
    if (text && TextToInteger(text, value))
        return value;
    return DefaultValue;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int32_t Value)
{
    WriteString(Section, Key, std::to_string(Value));
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool DefaultValue) const
{
    return ReadInteger(Section, Key, DefaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value)
{
    WriteString(Section, Key, Value ? "1" : "0");
}

bool TIniFile::SectionExists(const std::string& Section) const
{
    return data_->Ini.GetSection(Section.c_str()) != nullptr;
}

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const
{
    return data_->Ini.GetValue(Section.c_str(), Key.c_str(), nullptr) != nullptr;
}

void TIniFile::EraseSection(const std::string& Section)
{
    if (data_->Ini.Delete(Section.c_str(), nullptr))
        modified_ = true;
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Key)
{
    if (data_->Ini.Delete(Section.c_str(), Key.c_str()))
        modified_ = true;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const
{
    CSimpleIniA::TNamesDepend keys;
    data_->Ini.GetAllKeys(Section.c_str(), keys);
    return NamesInFileOrder(keys);
}

std::vector<std::string> TIniFile::ReadSections() const
{
    CSimpleIniA::TNamesDepend sections;
    data_->Ini.GetAllSections(sections);
    std::vector<std::string> names = NamesInFileOrder(sections);
    // Keys above the first section line belong to no section the program can name.
    std::erase(names, std::string());
    return names;
}

std::string TIniFile::Text() const
{
    std::string text;
    data_->Ini.Save(text, false);
    return text;
}

bool TIniFile::UpdateFile()
{
    if (readFailed_)
        return false;
    if (!ReplaceFile(fileName_, Text()))
        return false;
    modified_ = false;
    return true;
}
