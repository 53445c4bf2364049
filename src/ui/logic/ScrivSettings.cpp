// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScrivSettings.h"

#include <type_traits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "util/DataPaths.h"
#include "util/IniFile.h"

// Example: a 1024 x 768 screen gives a 750 x 550 window at Left (1024-750)/2 = 137 and Top
// (768-550)/4 = 54.
TWindowPlacement InitialPlacement(int32_t ScreenWidth, int32_t ScreenHeight, int32_t CurrentWidth,
                                  int32_t CurrentHeight, int32_t PlayerListHeight)
{
    TWindowPlacement p;
    p.Width = ScreenWidth >= 800 ? 750 : CurrentWidth;
    p.Height = ScreenHeight >= 600 ? 550 : CurrentHeight;
    p.Left = (ScreenWidth - p.Width) / 2;
    p.Top = (ScreenHeight - p.Height) / 4;
    p.PlayerListHeight = PlayerListHeight;
    return p;
}

bool LoadSettings(const std::string& FileName, TScrivSettings& Settings)
{
    // A missing file returns false and leaves Settings exactly as it was.
    if (!QFileInfo::exists(QFile::decodeName(FileName.c_str())))
        return false;
    const TIniFile ini(FileName);
    // Each member is read by its own type. Types other than bool and string, such as the colours,
    // go through a 32-bit integer and are cast back. The member's current value is the default.
    ForEachSetting(Settings, [&ini](const char* section, const std::string& key, auto& value) {
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
            value = ini.ReadBool(section, key, value);
        else if constexpr (std::is_same_v<T, std::string>)
            value = ini.ReadString(section, key, value);
        else
            value = static_cast<T>(ini.ReadInteger(section, key, static_cast<int32_t>(value)));
    });
    return true;
}

bool SaveSettings(const std::string& FileName, TScrivSettings& Settings)
{
    // Only the bound keys are written. The file's other keys are left in the INI object.
    TIniFile ini(FileName);
    ForEachSetting(Settings, [&ini](const char* section, const std::string& key, auto& value) {
        using T = std::remove_reference_t<decltype(value)>;
        if constexpr (std::is_same_v<T, bool>)
            ini.WriteBool(section, key, value);
        else if constexpr (std::is_same_v<T, std::string>)
            ini.WriteString(section, key, value);
        else
            ini.WriteInteger(section, key, static_cast<int32_t>(value));
    });
    // The write result comes from Flush, so a failure to store the file is reported as false.
    return ini.Flush();
}

bool IsWritableFolder(const std::string& Folder)
{
    const QString dir = QFile::decodeName(Folder.c_str());
    if (!QFileInfo(dir).isDir())
        return false;
    // Writability is tested by actually creating a file. The probe is removed again when it goes
    // out of scope.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".scrivel-probe-XXXXXX")));
    return probe.open();
}

std::string SettingsFolderFor(const std::string& ProgramFolder, const std::string& UserConfigFolder)
{
    // An empty ProgramFolder is not a directory, so it falls through to the user folder.
    if (IsWritableFolder(ProgramFolder))
        return ProgramFolder;
    // Missing parent folders are created too.
    QDir().mkpath(QFile::decodeName(UserConfigFolder.c_str()));
    return UserConfigFolder;
}

std::string SettingsFolder()
{
    // The program's own folder counts only for a copy whose data lies beside the executable
    // (a build tree or an unpacked folder); an installed copy's shared data folder is never
    // written, even by a user who could.
    const std::string dataFolder = ProgramDataDirectory();
    // An empty string here makes SettingsFolderFor pick the user configuration folder.
    const std::string programFolder =
        dataFolder == ExecutableDirectory() ? dataFolder : std::string();
    return SettingsFolderFor(
        programFolder,
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
            .toStdString());
}

std::string SettingsFileName()
{
    return SettingsFolder() + "/Scrivel.INI";
}

std::string StatisticsFileName(const std::string& Folder, const std::string& PlayerName)
{
    std::string leaf = PlayerName;
    for (char& c : leaf) {
        const auto u = static_cast<unsigned char>(c);
        // Separators, C0 controls, DEL and the C1 range 0x80..0x9F all become '_'.
        if (c == '/' || c == '\\' || u < 0x20 || (u >= 0x7F && u <= 0x9F))
            c = '_';
    }
    // The underscore count is one more than the length: "" gives "_", "." gives "__" and ".."
    // gives "___".
    if (leaf.empty() || leaf == "." || leaf == "..")
        leaf = std::string(leaf.size() + 1, '_');
    leaf += ".INI";
    // The bytes are read as Latin-1 and then encoded for the file system, so byte 0xE9 becomes é
    // in whatever encoding it uses.
    const QString name = QString::fromLatin1(leaf.data(), static_cast<qsizetype>(leaf.size()));
    return Folder + "/" + QFile::encodeName(name).toStdString();
}
