#include "util/DataPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// A file every data folder holds.
constexpr const char* kMarkerFile = "scrivdictionary.adm";

std::string& Override()
{
    static std::string directory;
    return directory;
}
}

void SetProgramDataDirectoryOverride(const std::string& Directory)
{
    Override() = Directory;
}

std::string DataDirectoryFor(const std::string& ExecutableDirectory)
{
    const QString exeDir = QString::fromStdString(ExecutableDirectory);
    const QString marker = QString::fromLatin1(kMarkerFile);
    if (QFileInfo::exists(QDir(exeDir).filePath(marker)))
        return ExecutableDirectory;
    const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../share/scrivel"));
    if (QFileInfo::exists(QDir(shared).filePath(marker)))
        return shared.toStdString();
    return ExecutableDirectory;
}

std::string ProgramDataDirectory()
{
    if (!Override().empty())
        return Override();
    return DataDirectoryFor(QCoreApplication::applicationDirPath().toStdString());
}

std::string ProgramDataFile(const std::string& FileName)
{
    return ProgramDataDirectory() + "/" + FileName;
}
