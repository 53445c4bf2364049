// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TIniFile: a settings file of "[Section]" lines, each followed by "Key=Value" lines, held in
// memory. The whole file is read when the object is made; nothing reaches the disk until
// UpdateFile (or Flush), which writes the whole file back.
//
// Names: section and key names are compared without regard to ASCII letter case; the file
// keeps the order and the spelling in which names first appeared.
// Values: integers are written in decimal and read in decimal or, with a leading "$", in
// hexadecimal (up to 8 digits, taken as a 32-bit pattern: "$FFFFFFFF" reads -1); booleans
// are written 1/0 and read true for any non-zero integer. A missing value, or one that does
// not convert, reads as the caller's default.
// Bad input: lines that are neither a section, a key=value pair nor a comment are skipped.
// Line breaks in written names and values are replaced by blanks so a value can never add
// lines of its own.
// Saving: UpdateFile writes a temporary file in the same folder and renames it over the old
// one, so a failed save leaves the old file untouched and no temporary file behind. A file
// that existed but could not be read is never overwritten (UpdateFile returns false), so a
// read error cannot turn into lost settings.
// Threads: one object is used by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TIniFile {
public:
    // Reads FilePath at once; a missing file gives an empty object.
    explicit TIniFile(std::string FilePath);
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }
    // True when the file existed but could not be read; such an object refuses to save.
    bool ReadFailed() const { return readFailed_; }
    // True when something was written or erased since the last successful save.
    bool Modified() const { return modified_; }

    std::string ReadString(const std::string& Section, const std::string& Key,
                           const std::string& DefaultValue) const;
    void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
    int32_t ReadInteger(const std::string& Section, const std::string& Key,
                        int32_t DefaultValue) const;
    void WriteInteger(const std::string& Section, const std::string& Key, int32_t Value);
    bool ReadBool(const std::string& Section, const std::string& Key, bool DefaultValue) const;
    void WriteBool(const std::string& Section, const std::string& Key, bool Value);

    bool SectionExists(const std::string& Section) const;
    bool ValueExists(const std::string& Section, const std::string& Key) const;
    // Removes the section and all its keys; nothing happens when it does not exist.
    void EraseSection(const std::string& Section);
    void DeleteKey(const std::string& Section, const std::string& Key);
    // The keys of one section, in file order.
    std::vector<std::string> ReadSection(const std::string& Section) const;
    // The section names, in file order.
    std::vector<std::string> ReadSections() const;

    // Writes the whole file back. Returns false (old file unchanged) on any failure.
    bool UpdateFile();
    bool Flush() { return UpdateFile(); }

    // The file's text as UpdateFile would write it.
    std::string Text() const;

    // Converts Source as ReadInteger does; false when Source is not an integer.
    static bool TextToInteger(const std::string& Source, int32_t& Value);

private:
    struct TData;
    std::string fileName_;
    std::unique_ptr<TData> data_;
    bool readFailed_ = false;
    bool modified_ = false;
};

// The name other parts of the program use for the settings-file type.
using IniFile = TIniFile;
