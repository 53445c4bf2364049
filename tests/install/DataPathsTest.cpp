// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs look for their data and where they write the user's files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "util/DataPaths.h"

namespace {

// Creates parent folders and then an empty file. An ASSERT failure here returns only from this
// helper, and gtest still records the failure.
void MakeFile(const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(DataPaths, findsTheDataFolderForEachLayout)
{
    struct TCase {
        const char* name;
        std::vector<const char*> files; // made under a scratch root
        const char* exeDir;
        const char* expected;
    };
    // The cases show the rule. A dictionary file next to the program wins. Otherwise
    // ../share/scrivel is used, but only if it holds the dictionary as a file. A share folder
    // without it, or a folder with the dictionary's name, falls back to the program's folder.
    const TCase cases[] = {
        {"unpacked copy: data next to the program", {"app/scrivdictionary.adm"}, "app", "app"},
        {"installed copy",
         {"usr/games/scrivel", "usr/share/scrivel/scrivdictionary.adm"},
         "usr/games",
         "usr/share/scrivel"},
        {"both: the program's own folder wins",
         {"usr/games/scrivdictionary.adm", "usr/share/scrivel/scrivdictionary.adm"},
         "usr/games",
         "usr/games"},
        {"share folder without the dictionary",
         {"usr/share/scrivel/ScrivelSkin.INI"},
         "usr/games",
         "usr/games"},
        {"dictionary name taken by a folder",
         {"usr/games/scrivdictionary.adm/x"},
         "usr/games",
         "usr/games"},
        {"nothing anywhere", {}, "usr/games", "usr/games"},
    };
    for (const TCase& c : cases) {
        // Each case gets a fresh root, removed at the end of the iteration, so files from one case
        // never affect the next.
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        for (const char* file : c.files)
            MakeFile(root.filePath(QString::fromLatin1(file)));
        // The program's folder is made even when no file lives in it, as in "nothing anywhere".
        QDir().mkpath(root.filePath(QString::fromLatin1(c.exeDir)));
        const std::string exeDir = root.filePath(QString::fromLatin1(c.exeDir)).toStdString();
        const std::string expected = root.filePath(QString::fromLatin1(c.expected)).toStdString();
        EXPECT_EQ(DataDirectoryFor(exeDir), expected) << c.name;
    }
}

TEST(DataPaths, buildTreeHoldsTheProgramsData)
{
    // The build copies the dictionary and the data folder next to the executables.
    const std::string appDir = SCRIVEL_BUILD_APP_DIR;
    EXPECT_TRUE(IsProgramDataDirectory(appDir));
    EXPECT_EQ(DataDirectoryFor(appDir), appDir);
}

TEST(DataPaths, overrideReplacesTheRuleUntilCleared)
{
    SetProgramDataDirectoryOverride("/somewhere/data");
    EXPECT_EQ(ProgramDataFile("Rules.RVF"), "/somewhere/data/Rules.RVF");
    // The override is process-wide state, so it is cleared here. After an empty string, the rule
    // based on the executable's folder applies again.
    SetProgramDataDirectoryOverride("");
    EXPECT_EQ(ProgramDataDirectory(), DataDirectoryFor(ExecutableDirectory()));
}

TEST(DataPaths, userFilesGoToTheConfigurationFolder)
{
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldHome = qgetenv("HOME");
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    // XDG_CONFIG_HOME takes precedence. Once it is unset, the folder falls back to HOME/.config.
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/cfg")).toLocal8Bit());
    EXPECT_EQ(UserConfigDirectory(), (home.path() + QStringLiteral("/cfg/scrivel")).toStdString());
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(UserConfigDirectory(),
              (home.path() + QStringLiteral("/.config/scrivel")).toStdString());
    qputenv("HOME", oldHome);
    // XDG_CONFIG_HOME is put back only if it had a value before. A variable that was unset, or set
    // to empty, is left unset.
    if (!oldConfig.isEmpty())
        qputenv("XDG_CONFIG_HOME", oldConfig);
}

} // namespace
