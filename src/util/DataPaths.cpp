// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace {
// A file every data folder holds.
constexpr const char* kMarkerFile = "scrivdictionary.adm";
// Where an installed copy keeps its data, relative to the executable's folder.
constexpr const char* kInstalledDataDirectory = "../share/scrivel";

std::string& Override()
{
    // A function-local static holds the override; empty means no override.
    static std::string directory;
    return directory;
}

QString InstalledDataDirectory(const QString& ExeDir)
{
    // For example, an ExeDir of /usr/bin gives /usr/share/scrivel once cleanPath resolves the
    // "..".
    return QDir::cleanPath(ExeDir + QLatin1Char('/') +
                           QString::fromLatin1(kInstalledDataDirectory));
}
} // namespace

void SetProgramDataDirectoryOverride(const std::string& Directory)
{
    Override() = Directory;
}

std::string ExecutableDirectory()
{
    // applicationDirPath needs the application object.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath().toStdString();
    // Before the application object exists (--version, the data check in main).
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    // On Linux /proc/self/exe links to the running executable, and the folder of its target is
    // used.
    return QFileInfo(self.symLinkTarget()).absolutePath().toStdString();
}

bool IsProgramDataDirectory(const std::string& Directory)
{
    // A folder counts only if the marker exists in it as a regular file; an empty path is rejected
    // first.
    return !Directory.empty() &&
           QFileInfo(
               QDir(QString::fromStdString(Directory)).filePath(QString::fromLatin1(kMarkerFile)))
               .isFile();
}

std::string DataDirectoryFor(const std::string& ExecutableFolder)
{
    // A folder holding the data itself is tried first, then the installed share folder.
    if (IsProgramDataDirectory(ExecutableFolder))
        return ExecutableFolder;
    const std::string shared =
        InstalledDataDirectory(QString::fromStdString(ExecutableFolder)).toStdString();
    if (IsProgramDataDirectory(shared))
        return shared;
    // If neither has the marker, the executable's folder is returned anyway, so callers still get
    // a path; CheckProgramData reports the failure.
    return ExecutableFolder;
}

std::string ProgramDataDirectory()
{
    // A non-empty override wins over any search.
    if (!Override().empty())
        return Override();
    return DataDirectoryFor(ExecutableDirectory());
}

std::string ProgramDataFile(const std::string& FileName)
{
    // Joined with "/"; the file is not checked for existence.
    return ProgramDataDirectory() + "/" + FileName;
}

bool CheckProgramData(const char* Program)
{
    if (IsProgramDataDirectory(ProgramDataDirectory()))
        return true;
    const QString exeDir = QString::fromStdString(ExecutableDirectory());
    // The message lists both searched folders, even when an override was set.
    std::fprintf(stderr, "%s: data folder not found (no %s in %s or %s)\n", Program, kMarkerFile,
                 exeDir.toLocal8Bit().constData(),
                 InstalledDataDirectory(exeDir).toLocal8Bit().constData());
    return false;
}

std::string UserConfigDirectory()
{
    // GenericConfigLocation follows $XDG_CONFIG_HOME and needs no application object.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::cleanPath(base + QStringLiteral("/scrivel")).toStdString();
}
