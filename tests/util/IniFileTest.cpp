// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/IniFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets its own empty folder under the temp directory, named by process id and test name
// so that concurrent runs do not share one. It is removed before use, in case a crashed run left
// it behind, and removed again on teardown.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("scrivel-ini-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
    // Binary mode keeps CR LF bytes exactly as given. The temporary stream is flushed and closed
    // at the end of the statement, before the path is returned.
    std::string Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << text;
        return PathOf(name);
    }
    static std::string Contents(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    // Names are sorted so that comparisons do not depend on directory order; the tests use this to
    // show that no temporary file is left beside the INI.
    std::vector<std::string> FolderEntries() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// Covers a comment, decimal and $-hex values, a value that is not a number, a line with no '=', an
// unclosed header whose following key stays in Main, and a second section.
const char* const SampleFile = "; comment line\r\n"
                               "[Main]\r\n"
                               "Width=640\r\n"
                               "Colour=$FF\r\n"
                               "SystemColour=$80000008\r\n"
                               "Bad=12x\r\n"
                               "this line has no equals sign\r\n"
                               "Flag=2\r\n"
                               "Off=0\r\n"
                               "[Broken\r\n"
                               "After=ok\r\n"
                               "[Other]\r\n"
                               "Name=Anna Smith\r\n";

struct TIntegerCase {
    const char* Text;
    bool Converts;
    int32_t Value;
};

TEST(IniFileValues, TextToIntegerReadsDecimalAndDollarHex)
{
    // The $ prefix takes up to eight hex digits as a 32-bit pattern, so $80000008 and $FFFFFFFF
    // come out negative. A decimal must fit int32, so 2147483648 fails while -2147483648 converts.
    // Any stray, missing or extra character fails.
    const TIntegerCase cases[] = {
        {"255", true, 255},
        {"-12", true, -12},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"$ff", true, 255},
        {"$80000008", true, static_cast<int32_t>(0x80000008u)},
        {"$FFFFFFFF", true, -1},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
        {"$100000000", false, 0},
        {"$", false, 0},
        {"$FG", false, 0},
        {"0xFF", false, 0},
        {"12x", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1.5", false, 0},
    };
    for (const TIntegerCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Only successful conversions check the value, so a failed one makes no promise about what
        // it leaves there.
        int32_t value = 12345;
        EXPECT_EQ(TIniFile::TextToInteger(c.Text, value), c.Converts);
        if (c.Converts) {
            EXPECT_EQ(value, c.Value);
        }
    }
}

TEST_F(IniFileTest, ReadsValuesWithDefaultsAndSkipsBadLines)
{
    TIniFile ini(Write("Sample.INI", SampleFile));
    EXPECT_FALSE(ini.ReadFailed());
    EXPECT_EQ(ini.ReadInteger("Main", "Width", 7), 640);
    EXPECT_EQ(ini.ReadInteger("Main", "Colour", 7), 255);
    EXPECT_EQ(ini.ReadInteger("Main", "SystemColour", 7), static_cast<int32_t>(0x80000008u));
    // Bad=12x does not convert, so the default comes back as if the key were missing.
    EXPECT_EQ(ini.ReadInteger("Main", "Bad", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Main", "Missing", 7), 7);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "Width", 7), 7);
    EXPECT_EQ(ini.ReadString("Other", "Name", ""), "Anna Smith");
    EXPECT_EQ(ini.ReadString("Other", "Missing", "dflt"), "dflt");

    // Booleans: any non-zero integer is true; a value that does not convert is the default.
    EXPECT_TRUE(ini.ReadBool("Main", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Main", "Off", true));
    // For "Bad" the result is whichever default is passed, true or false.
    EXPECT_TRUE(ini.ReadBool("Main", "Bad", true));
    EXPECT_FALSE(ini.ReadBool("Main", "Bad", false));

    // Names without regard to letter case.
    EXPECT_EQ(ini.ReadInteger("MAIN", "width", 7), 640);
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_TRUE(ini.ValueExists("oThEr", "NAME"));
    EXPECT_FALSE(ini.ValueExists("Other", "Width"));
    // ReadSection keeps file order and spelling, skips the comment and the line with no '=', and
    // includes After from beneath the unclosed header.
    EXPECT_EQ(ini.ReadSection("main"), (std::vector<std::string>{"Width", "Colour", "SystemColour",
                                                                 "Bad", "Flag", "Off", "After"}));
}

TEST_F(IniFileTest, readsFirstSectionAfterByteOrderMark)
{
    // The UTF-8 byte-order mark before the first header is skipped, so the section is named "Skin"
    // and not the mark plus "Skin".
    TIniFile ini(Write("Skin.INI", "\xEF\xBB\xBF[Skin]\r\nLeft=12\r\n"));
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Skin"}));
    EXPECT_EQ(ini.ReadInteger("Skin", "Left", 0), 12);
}

TEST_F(IniFileTest, keysOutsideANamedSectionAreDroppedAndTheSavedFileReadsBackTheSame)
{
    // Such keys were saved first in the file, where a byte-order mark at the start of one was
    // taken for the file's own on reading back and "[A]" became a section.
    const char* const files[] = {
        "\xEF\xBB\xBF\xEF\xBB\xBF[A]x=v\n[B]\ny=2\n", // a key before the first section
        "[B]\ny=2\n[ ]\n\xEF\xBB\xBF[A]x=v\n",        // a key of a section without a name
    };
    // In both files the A key has no named section, so only B is read. Saving and reading back
    // must still give B alone, which shows the save does not write such keys where a later read
    // would turn them into a section.
    for (const char* text : files) {
        SCOPED_TRACE(text);
        const std::string path = Write("Keys.INI", text);
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"B"}));
        ASSERT_TRUE(ini.UpdateFile());
        TIniFile again(path);
        EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"B"}));
        EXPECT_EQ(again.ReadInteger("B", "y", 0), 2);
    }
}

TEST_F(IniFileTest, SurvivesBinaryGarbage)
{
    std::string garbage;
    // Stepping by the odd number 7919 modulo 256 yields every byte value, NULs and CRs included,
    // before a valid section and an unterminated '['.
    for (int i = 0; i < 4096; ++i)
        garbage.push_back(static_cast<char>((i * 7919) % 256));
    garbage += "\n[S]\nk=5\n[";
    TIniFile ini(Write("Garbage.INI", garbage));
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 5);
    EXPECT_TRUE(ini.UpdateFile());
}

TEST_F(IniFileTest, RoundTripKeepsValuesOrderAndSpellingOfNames)
{
    const std::string path = Write("Sample.INI", SampleFile);
    {
        TIniFile ini(path);
        // Writing in another letter case updates the existing Width key in Main and keeps its
        // original spelling, so "MAIN" never appears in the saved text.
        ini.WriteInteger("MAIN", "WIDTH", -800);
        ini.WriteBool("Main", "Sound", true);
        ini.WriteBool("Main", "Music", false);
        ini.WriteString("New", "Host", "10.0.0.5");
        // A value holding blanks, '=', ';' and brackets must come back as a value; only its outer
        // blanks are lost.
        ini.WriteString("New", "Text", "  =;[x] ");
        ini.DeleteKey("main", "bad");
        ini.EraseSection("OTHER");
        // Erasing a section that does not exist changes nothing.
        ini.EraseSection("NotThere");
        EXPECT_TRUE(ini.Modified());
        ASSERT_TRUE(ini.Flush());
        EXPECT_FALSE(ini.Modified());
    }
    const std::string text = Contents(path);
    EXPECT_NE(text.find("[Main]"), std::string::npos);
    EXPECT_NE(text.find("Width=-800"), std::string::npos);
    EXPECT_NE(text.find("Sound=1"), std::string::npos);
    EXPECT_NE(text.find("Music=0"), std::string::npos);
    EXPECT_EQ(text.find("MAIN"), std::string::npos);

    TIniFile again(path);
    EXPECT_EQ(again.ReadSections(), (std::vector<std::string>{"Main", "New"}));
    EXPECT_EQ(again.ReadInteger("Main", "Width", 0), -800);
    EXPECT_EQ(again.ReadInteger("Main", "Colour", 0), 255);
    EXPECT_TRUE(again.ReadBool("Main", "Sound", false));
    EXPECT_FALSE(again.ReadBool("Main", "Music", true));
    EXPECT_FALSE(again.ValueExists("Main", "Bad"));
    EXPECT_FALSE(again.SectionExists("Other"));
    EXPECT_EQ(again.ReadString("New", "Host", ""), "10.0.0.5");
    EXPECT_EQ(again.ReadString("New", "Text", ""), "=;[x]"); // outer blanks are not kept
    // Width stays first in Main, so rewriting a key keeps its place.
    EXPECT_EQ(again.ReadSection("Main").front(), "Width");
}

TEST_F(IniFileTest, LineBreakInValueCannotAddSectionsOrKeys)
{
    const std::string path = PathOf("Stats.INI");
    {
        TIniFile ini(path);
        // Line breaks in a value or in a section name must not start new lines in the saved file;
        // on reading back, Player holds only Name and neither extra header exists.
        ini.WriteString("Player", "Name", "Eve\r\n[Injected]\nWins=999");
        ini.WriteString("Player\n[X]", "k", "v");
        ASSERT_TRUE(ini.UpdateFile());
    }
    TIniFile again(path);
    EXPECT_FALSE(again.SectionExists("Injected"));
    EXPECT_FALSE(again.SectionExists("X"));
    EXPECT_EQ(again.ReadSection("Player"), (std::vector<std::string>{"Name"}));
}

TEST_F(IniFileTest, FlushReplacesFileAndLeavesNoTemporaryFile)
{
    // The 0640 mode lets the test check that replacing the file keeps its permission bits.
    const std::string path = Write("Scrivel.INI", "[A]\nx=1\n");
    fs::permissions(path, fs::perms(0640));
    TIniFile ini(path);
    ini.WriteInteger("A", "x", 2);
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Scrivel.INI"}));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
    EXPECT_EQ(TIniFile(path).ReadInteger("A", "x", 0), 2);

    // A missing file is created on the first flush.
    TIniFile fresh(PathOf("New.INI"));
    EXPECT_FALSE(fresh.ReadFailed());
    fresh.WriteString("S", "k", "v");
    ASSERT_TRUE(fresh.UpdateFile());
    EXPECT_EQ(TIniFile(PathOf("New.INI")).ReadString("S", "k", ""), "v");
}

TEST_F(IniFileTest, FailedRenameKeepsWhatIsThereAndLeavesNoTemporaryFile)
{
    const std::string path = PathOf("Blocked.INI");
    TIniFile ini(path); // missing at open
    ini.WriteString("S", "k", "v");
    // Something that cannot be replaced by a rename now sits at the file's name.
    fs::create_directory(path);
    Write("Blocked.INI/keep.txt", "precious");
    // The failed save returns false and keeps the modified flag for a later try; the folder's
    // content stays as it was and no temporary file remains.
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(ini.Modified());
    EXPECT_EQ(Contents(PathOf("Blocked.INI/keep.txt")), "precious");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Blocked.INI"}));
}

TEST_F(IniFileTest, FailedWriteKeepsOldFileIntact)
{
    const std::string original = std::string(SampleFile);
    const std::string path = Write("Scrivel.INI", original);
    TIniFile ini(path);
    // The 64 KiB value makes the save far larger than the 4096-byte limit set below.
    ini.WriteString("Main", "Long", std::string(64 * 1024, 'x'));

    // Let the write run out of room: a file-size limit below what the save needs.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that going past RLIMIT_FSIZE makes the write fail with an error
    // instead of ending the test process; the limit and the handler are restored right after the
    // save.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool saved_ok = ini.UpdateFile();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(saved_ok);
    EXPECT_EQ(Contents(path), original);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Scrivel.INI"}));
}

// ReadFailed is set when the path exists but cannot be read. UpdateFile then refuses to write, so
// the unread content is not replaced by the new keys alone.
TEST_F(IniFileTest, refusesToOverwriteFileItCouldNotRead)
{
    // A name that exists but cannot be read as a file (here a folder).
    const std::string path = PathOf("Folder.INI");
    fs::create_directory(path);
    TIniFile ini(path);
    EXPECT_TRUE(ini.ReadFailed());
    ini.WriteString("S", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_TRUE(fs::is_directory(path));
}

} // namespace
