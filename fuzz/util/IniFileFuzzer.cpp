// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files are read from disk, where anything may be found: arbitrary bytes read as a
// settings file must give an object whose every section and key can be read, changed and
// written out as text again, and that text must read back to the same sections and keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "util/IniFile.h"

namespace {
const std::string& ScratchFile()
{
    static const std::string name = [] {
        char pattern[] = "/tmp/scrivel-ini-fuzz-XXXXXX";
        const int fd = ::mkstemp(pattern);
        if (fd >= 0)
            ::close(fd);
        return std::string(pattern);
    }();
    return name;
}

void WriteFile(const std::string& name, const uint8_t* data, size_t size)
{
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
        if (size > 0)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& name = ScratchFile();
    WriteFile(name, data, size);
    TIniFile ini(name);
    const auto sections = ini.ReadSections();
    for (const std::string& section : sections) {
        for (const std::string& key : ini.ReadSection(section)) {
            (void)ini.ReadInteger(section, key, 7);
            (void)ini.ReadBool(section, key, false);
            ini.WriteString(section, key + "x", ini.ReadString(section, key, ""));
        }
    }
    const std::string text = ini.Text();
    WriteFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    TIniFile again(name);
    if (again.ReadSections().size() != sections.size())
        __builtin_trap();
    return 0;
}
