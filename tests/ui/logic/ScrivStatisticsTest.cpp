// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ScrivStatistics.h"

#include <fstream>
#include <limits>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "ui/SocialTestSupport.h"
#include "ui/logic/ScrivSettings.h"

namespace {

// The whole file is read as raw bytes, so tests can search the saved text for exact keys.
std::string ReadAll(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const std::string& FileName, const std::string& Text)
{
    // The temporary stream truncates the file and is flushed and closed at the end of this
    // statement, before the code under test reads it.
    std::ofstream(FileName, std::ios::binary) << Text;
}

// Each test gets a fresh folder, and Me.INI does not exist there until a test writes it.
class Statistics : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string file;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.path().toStdString() + "/Me.INI";
    }
};

// The score fields run name, games played, games won, five-letter words, total score and highest
// score, matching the keys in the INI text below. After a win with 2 and 30 and a loss with 0 and
// 12, the totals are 2 games, 1 win, 2 words, 42 points and highest 30.
TEST(RecordGameResult, CountsOwnAndOpponentTotalsOnlyWithAnOpponent)
{
    TScrivStatistics stats;
    stats.Own.Name = "Me";
    // Alone (or only himself among the seats): nothing is recorded.
    EXPECT_FALSE(stats.RecordGameResult({}, true, 1, 20));
    // The player's own name in another case and an empty seat are not opponents, so this game
    // records nothing.
    EXPECT_FALSE(stats.RecordGameResult({"ME", ""}, true, 1, 20));
    EXPECT_EQ(stats.Own.GamesPlayed, 0);

    EXPECT_TRUE(stats.RecordGameResult({"bob"}, true, 2, 30));
    EXPECT_TRUE(stats.RecordGameResult({"bob"}, false, 0, 12));
    EXPECT_EQ(stats.Own, (TScrivPlayerScore{"Me", 2, 1, 2, 42, 30}));
    ASSERT_EQ(stats.Versus.size(), 1u);
    EXPECT_EQ(stats.Versus[0], (TScrivPlayerScore{"bob", 2, 1, 2, 42, 30}));

    // "BOB" is the same opponent; "me" in another case is the player himself.
    EXPECT_TRUE(stats.RecordGameResult({"BOB", "me", "Carol"}, true, 1, 40));
    ASSERT_EQ(stats.Versus.size(), 2u);
    EXPECT_EQ(stats.Versus[0], (TScrivPlayerScore{"bob", 3, 2, 3, 82, 40}));
    EXPECT_EQ(stats.Versus[1], (TScrivPlayerScore{"Carol", 1, 1, 1, 40, 40}));
    EXPECT_EQ(stats.Own.HighestScore, 40);
}

// AddResult saturates instead of wrapping. top − 1 + 5 stays at top, and bottom + 1 − 5 stops at
// bottom. The highest score becomes 10 because 10 > 0, but stays 0 when the game gave −10.
TEST(PlayerScore, TotalsStopAtTheLimitsInsteadOfOverflowing)
{
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    constexpr int32_t bottom = std::numeric_limits<int32_t>::min();
    TScrivPlayerScore high{"Me", top, top, top - 1, top - 5, 0};
    high.AddResult(true, 5, 10);
    EXPECT_EQ(high, (TScrivPlayerScore{"Me", top, top, top, top, 10}));
    TScrivPlayerScore low{"Me", 0, 0, bottom + 1, bottom, 0};
    low.AddResult(false, -5, -10);
    EXPECT_EQ(low, (TScrivPlayerScore{"Me", 1, 0, bottom, bottom, 0}));
}

// Name1 is missing and Name3 is empty, so both are skipped. Cy's unreadable TotalScore loads as 0.
// Saving renumbers the entries without gaps, giving Count=2 with Name0 and Name1 only.
TEST_F(Statistics, GapsInTheNameKeysAreSkippedAndSavedWithout)
{
    WriteAll(file, "[Me_Score]\nGamesPlayed=3\nGamesWon=1\nFiveLetterWords=2\nTotalScore=50\n"
                   "HighestScore=25\n[Me_List]\nCount=4\nName0=Ann\nName2=Cy\nName3=\n"
                   "[Me_VS_Ann]\nGamesPlayed=2\nGamesWon=1\n[Me_VS_Cy]\nGamesPlayed=1\n"
                   "TotalScore=oops\n");
    TScrivStatistics stats;
    stats.Load(file, "Me");
    EXPECT_EQ(stats.Own, (TScrivPlayerScore{"Me", 3, 1, 2, 50, 25}));
    ASSERT_EQ(stats.Versus.size(), 2u);
    EXPECT_EQ(stats.Versus[0], (TScrivPlayerScore{"Ann", 2, 1, 0, 0, 0}));
    EXPECT_EQ(stats.Versus[1], (TScrivPlayerScore{"Cy", 1, 0, 0, 0, 0}));

    ASSERT_TRUE(stats.Save(file));
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("Count=2"), std::string::npos);
    EXPECT_NE(text.find("Name0=Ann"), std::string::npos);
    EXPECT_NE(text.find("Name1=Cy"), std::string::npos);
    EXPECT_EQ(text.find("Name2"), std::string::npos);

    TScrivStatistics again;
    again.Load(file, "Me");
    EXPECT_EQ(again.Own, stats.Own);
    EXPECT_EQ(again.Versus, stats.Versus);
}

// RecordGameResult writes the file given to Load at once, so a second object loading it sees the
// game.
TEST_F(Statistics, EachRecordedGameIsSavedAtOnce)
{
    TScrivStatistics stats;
    stats.Load(file, "Me");
    ASSERT_TRUE(stats.RecordGameResult({"Bob"}, true, 1, 33));
    TScrivStatistics onDisk;
    onDisk.Load(file, "Me");
    EXPECT_EQ(onDisk.Own, (TScrivPlayerScore{"Me", 1, 1, 1, 33, 33}));
    ASSERT_EQ(onDisk.Versus.size(), 1u);
    EXPECT_EQ(onDisk.Versus[0].Name, "Bob");
}

// A missing file leaves zeros under the requested own name, and a negative Count yields no
// entries.
TEST_F(Statistics, MissingFileAndNegativeCountGiveZeros)
{
    TScrivStatistics stats;
    stats.Load(file, "Me");
    EXPECT_EQ(stats.Own, (TScrivPlayerScore{"Me"}));
    WriteAll(file, "[Me_List]\nCount=-3\nName0=Ann\n");
    stats.Load(file, "Me");
    EXPECT_TRUE(stats.Versus.empty());
    // A huge count costs only the entries present; entries at or past Count are not read.
    WriteAll(file, "[Me_List]\nCount=2147483647\nname7=Cy\nName0=Ann\nName00=X\nNameZ=Y\n");
    // Only decimal indices below Count are looked up. "name7" is read in spite of its lower case,
    // while "Name00" and "NameZ" are ignored.
    stats.Load(file, "Me");
    ASSERT_EQ(stats.Versus.size(), 2u);
    EXPECT_EQ(stats.Versus[0].Name, "Ann");
    EXPECT_EQ(stats.Versus[1].Name, "Cy");
    WriteAll(file, "[Me_List]\nCount=1\nName0=Ann\nName1=Cy\n");
    stats.Load(file, "Me");
    EXPECT_EQ(stats.Versus.size(), 1u);
}

// The names hold characters that have meaning in INI files, plus spaces at the ends, '%' and
// non-ASCII bytes. They must come back unchanged, both as list values and inside section names,
// and the own name is also tried with such characters.
TEST_F(Statistics, EveryLoginNameReadsBackAsWritten)
{
    const std::string names[] = {"a]b",   "[x]",         "a=b",    "a;b",      ";lead",
                                 "#hash", " lead",       "tail ",  "  both  ", "50%",
                                 "%41",   "\xC9l\xE8ve", "x_VS_y", "Plain"};
    for (const std::string& own : {std::string("Me"), std::string(" Odd]Me% ")}) {
        TScrivStatistics stats;
        stats.Own = TScrivPlayerScore{own, 9, 4, 3, 100, 30};
        int32_t games = 1;
        for (const std::string& name : names)
            stats.Versus.push_back(TScrivPlayerScore{name, games++, 0, 0, 0, 0});
        ASSERT_TRUE(stats.Save(file));
        TScrivStatistics again;
        again.Load(file, own);
        EXPECT_EQ(again.Own, stats.Own) << own;
        ASSERT_EQ(again.Versus.size(), stats.Versus.size()) << own;
        for (size_t i = 0; i < stats.Versus.size(); ++i)
            EXPECT_EQ(again.Versus[i], stats.Versus[i]) << "[" << stats.Versus[i].Name << "]";
    }
}

// Names needing no escaping are written as they are, so plain sections look exactly like the older
// files.
TEST_F(Statistics, PlainNamesAreWrittenAsBeforeAndOldFilesStillRead)
{
    TScrivStatistics stats;
    stats.Own = TScrivPlayerScore{"Me", 1, 1, 0, 10, 10};
    stats.Versus.push_back(TScrivPlayerScore{"Bob Smith", 1, 1, 0, 10, 10});
    ASSERT_TRUE(stats.Save(file));
    const std::string text = ReadAll(file);
    EXPECT_NE(text.find("[Me_Score]"), std::string::npos);
    EXPECT_NE(text.find("Name0=Bob Smith"), std::string::npos);
    EXPECT_NE(text.find("[Me_VS_Bob Smith]"), std::string::npos);

    // A name with '%' written plainly by an earlier version.
    WriteAll(file, "[Me_List]\nCount=1\nName0=50%\n[Me_VS_50%]\nGamesPlayed=7\n");
    TScrivStatistics old;
    old.Load(file, "Me");
    ASSERT_EQ(old.Versus.size(), 1u);
    EXPECT_EQ(old.Versus[0], (TScrivPlayerScore{"50%", 7}));
}

// Separators and tabs become '_'. Names made only of dots, or empty, get underscores, so they
// never become ".", ".." or an empty stem. The result always stays inside the given folder with
// the ".INI" suffix.
TEST(StatisticsFileName, NamesNeverLeaveTheFolder)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Bob", "/d/Bob.INI"},
        {"../../etc/x", "/d/.._.._etc_x.INI"},
        {"a\\b", "/d/a_b.INI"},
        {"tab\there", "/d/tab_here.INI"},
        {".", "/d/__.INI"},
        {"..", "/d/___.INI"},
        {"", "/d/_.INI"},
        {"\xC9l\xE8ve", "/d/\xC3\x89l\xC3\xA8ve.INI"}, // stored in the file system's encoding
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(StatisticsFileName("/d", name), expected) << name;
}

// An unrelated section already in the file must survive the save. Phrases with '=', ';' and
// brackets, and an empty phrase, must read back equal.
TEST(Settings, RoundTripKeepsEveryKeyAndOtherContent)
{
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/Scrivel.INI";
    WriteAll(file, "[Other]\nKeep=yes\n");
    TScrivSettings written;
    written.Placement = TWindowPlacement{10, 20, 700, 500, 180};
    written.Preferences.ChatColor = 0x00FF00;
    written.Preferences.ActionColor = 0x80000008u;
    written.Preferences.LargeFont = true;
    written.Preferences.PlaySounds = false;
    written.Preferences.BotTakesSeat = true;
    written.Preferences.NotifyMyTurn = false;
    written.Preferences.Phrases[0] = "";
    written.Preferences.Phrases[9] = "Bye = for now; [ok]";
    ASSERT_TRUE(SaveSettings(file, written));
    EXPECT_NE(ReadAll(file).find("Keep=yes"), std::string::npos);

    TScrivSettings read;
    EXPECT_TRUE(LoadSettings(file, read));
    EXPECT_EQ(read, written);
}

// A missing file returns false and changes nothing. "abc" is rejected and Left keeps 1, "$10" is
// read as hexadecimal 16, and keys absent from the file keep their current values.
TEST(Settings, DefaultsAndMissingOrBadValuesKeepTheCurrentOnes)
{
    const TScrivPreferences defaults;
    EXPECT_EQ(defaults.ChatColor, 16711680u);
    EXPECT_EQ(defaults.ActionColor, 255u);
    EXPECT_FALSE(defaults.LargeFont);
    EXPECT_TRUE(defaults.PlaySounds);
    EXPECT_EQ(defaults.Phrases[5], "/me didn't need that letter. :P");
    EXPECT_EQ(defaults.Phrases[7],
              "What's a 5-letter word for \"these letters you're giving me really suck\"? :P");

    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/Scrivel.INI";
    TScrivSettings settings;
    settings.Placement = TWindowPlacement{1, 2, 3, 4, 5};
    EXPECT_FALSE(LoadSettings(file, settings));
    WriteAll(file, "[MainForm]\nLeft=abc\nTop=$10\n[Options]\nPlaySounds=0\n");
    EXPECT_TRUE(LoadSettings(file, settings));
    EXPECT_EQ(settings.Placement, (TWindowPlacement{1, 16, 3, 4, 5}));
    EXPECT_FALSE(settings.Preferences.PlaySounds);
    EXPECT_EQ(settings.Preferences.Phrases, defaults.Phrases);
}

TEST(Settings, InitialPlacement)
{
    // The expected results fit x = (screen width − width) / 2 and y = (screen height − height) /
    // 4. Here (1024 − 750) / 2 = 137 and (768 − 550) / 4 = 54, with the fifth value passed through
    // unchanged.
    EXPECT_EQ(InitialPlacement(1024, 768, 900, 600, 223),
              (TWindowPlacement{137, 54, 750, 550, 223}));
    // A small screen keeps the design size in that direction.
    EXPECT_EQ(InitialPlacement(640, 480, 780, 520, 223),
              (TWindowPlacement{-70, -10, 780, 520, 223}));
    EXPECT_EQ(InitialPlacement(799, 600, 700, 500, 1), (TWindowPlacement{49, 12, 700, 550, 1}));
}

// A file may hold any placement; it is fitted into the available area at load.
TEST(Settings, PlacementIsFittedIntoTheAvailableArea)
{
    struct Case {
        const char* name;
        TWindowPlacement loaded;
        TWindowPlacement fitted;
    } cases[] = {
        {"inside", {100, 50, 750, 550, 200}, {100, 50, 750, 550, 200}},
        {"huge", {0, 0, 100000, 100000, 99999}, {0, 24, 1280, 776, 776}},
        {"far away", {-2147483647 - 1, 2147483647, 750, 550, 200}, {0, 250, 750, 550, 200}},
        {"tiny or negative", {10, 30, -5, 0, -3}, {10, 30, 200, 150, 0}},
    };
    // The available area starts at (0, 24) and is 1280 by 776. Oversized windows shrink to it, and
    // the fifth value is limited to 776. A window at INT_MIN, INT_MAX is pulled in to 24 + 776 −
    // 550 = 250 without overflow. Sizes below 200 by 150 grow to that minimum, and a negative
    // fifth value becomes 0.
    for (const Case& c : cases)
        EXPECT_EQ(ClampPlacement(c.loaded, 0, 24, 1280, 776), c.fitted) << c.name;
}

// What a save killed half-way left is removed at the next start; other files stay.
TEST(Settings, StaleTemporaryFilesOfAKilledSaveAreRemoved)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    for (const char* name : {".Scrivel.INI.a1B2c3", ".Me.INI.XyZ123", ".scrivel-probe-Ab12Cd",
                             "Scrivel.INI", ".Scrivel.INI.toolong1", "notes.txt"})
        WriteAll(folder + "/" + name, "x");
    // Three names are removed: a hidden copy of an INI file or a probe file followed by a
    // six-character suffix. ".Scrivel.INI.toolong1" has a longer suffix and stays, as do the
    // ordinary files.
    EXPECT_EQ(RemoveStaleSaveFiles(folder), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".Scrivel.INI.toolong1"), QStringLiteral("Scrivel.INI"),
                           QStringLiteral("notes.txt")}));
}

// A save that fails says so: the statistics remember it for the window to tell the player.
TEST_F(Statistics, FailedSaveIsReported)
{
    TScrivStatistics stats;
    stats.Load("/nonexistent-folder/Me.INI", "Me");
    // The result still counts as recorded even though writing to the folder that does not exist
    // fails; only LastSaveFailed reports the failure. A later successful Save clears it.
    EXPECT_TRUE(stats.RecordGameResult({"Bob"}, true, 1, 10));
    EXPECT_TRUE(stats.LastSaveFailed);
    EXPECT_TRUE(stats.Save(file));
    EXPECT_FALSE(stats.LastSaveFailed);
}

TEST(Settings, FilesGoToTheUserFolderWhenTheProgramFolderIsReadOnly)
{
    QTemporaryDir dir;
    const std::string program = dir.path().toStdString() + "/program";
    const std::string user = dir.path().toStdString() + "/config/scrivel";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(program)));
    // A writable program folder is used as it is, and the user folder is not created.
    EXPECT_EQ(SettingsFolderFor(program, user), program);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(user)));

    // A folder no file can be created in: /proc even for root, a 0555 folder otherwise.
    std::string readOnly = "/proc";
    // Root can write to a 0555 folder, so only other users can rely on the permission change;
    // /proc refuses new files even to root.
    if (::geteuid() != 0) {
        readOnly = program;
        QFile::setPermissions(QString::fromStdString(program),
                              QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    EXPECT_FALSE(IsWritableFolder(readOnly));
    EXPECT_EQ(SettingsFolderFor(readOnly, user), user);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(user)).isDir());
    // The owner's write permission is given back so the temporary folder is left as it was
    // created.
    QFile::setPermissions(QString::fromStdString(program),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
