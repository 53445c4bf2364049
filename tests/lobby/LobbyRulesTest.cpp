// SPDX-License-Identifier: GPL-3.0-or-later
// What the lobby checks before it starts a game, what it remembers, and how it reads a copy's
// standard error.
#include "lobby/GameEndReader.h"
#include "lobby/JoinAddressBox.h"
#include "lobby/LobbyInput.h"
#include "lobby/LobbySettings.h"
#include "lobby/LobbyWindow.h"
#include "lobby/PlayerNameField.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A window's options with its settings in Folder, any free link port and no game to start.
TLobbyWindowOptions WindowOptionsIn(const QTemporaryDir& Folder)
{
    // The settings file lives inside the temporary folder, so every window built from these
    // options reads and writes only there. Two windows built from the same options share that
    // file, which the remembering test relies on.
    TLobbyWindowOptions options;
    options.SettingsFile = Folder.filePath(QStringLiteral("lobby.ini"));
    options.Launcher.LinkPort = 0;
    options.Launcher.GameProgram = Folder.filePath(QStringLiteral("none"));
    return options;
}

TEST(LobbyRulesTest, NameIsRefusedExactlyWhereTheHostWouldRefuseIt)
{
    // ProblemContains is "" for accepted names; every QString contains the empty string, so the
    // second check only constrains refused names.
    struct TCase {
        QString Name;
        bool Accepted;
        const char* ProblemContains;
    };
    // The cases sit on the boundaries: 32 characters pass and 33 fail. Tab, DEL (0x7F) and C1 0x85
    // all count as control characters. U+0141 lies outside Latin-1 and is refused, while é and ü
    // inside it pass, and a leading dash is allowed.
    const TCase cases[] = {
        {QStringLiteral("Robin"), true, ""},
        {QStringLiteral("Ren\u00e9e M\u00fcller"), true, ""}, // Latin-1 letters
        {QString(32, QLatin1Char('x')), true, ""},
        {QString(33, QLatin1Char('x')), false, "longer than 32"},
        {QString(), false, "empty"},
        {QStringLiteral("tab\there"), false, "control character"},
        {QStringLiteral("del\u007f"), false, "control character"},
        {QStringLiteral("c1\u0085"), false, "control character"},
        {QStringLiteral("\u0141ukasz"), false, "Latin-1"},
        {QStringLiteral("-dash"), true, ""},
    };
    for (const TCase& c : cases) {
        const QString problem = PlayerNameProblem(c.Name);
        // A name is accepted exactly when its problem text is empty; the name is printed when a
        // check fails.
        EXPECT_EQ(problem.isEmpty(), c.Accepted) << c.Name.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromLatin1(c.ProblemContains)))
            << c.Name.toStdString() << ": " << problem.toStdString();
    }
}

TEST(LobbyRulesTest, StartButtonsFollowTheName)
{
    QTemporaryDir folder;
    const TLobbyWindowOptions options = WindowOptionsIn(folder);
    // The settings folder is fresh, so the window starts with no stored name and the first case
    // really is an empty name.
    TLobbyWindow window(options);
    const struct {
        QString Name;
        bool Enabled;
    } cases[] = {{QString(), false},
                 {QStringLiteral("Robin"), true},
                 {QString(40, QLatin1Char('x')), false},
                 {QStringLiteral("Ann"), true}};
    // The order empty, valid, 40 characters (over the 32 limit), valid checks that the host
    // button, the join box and the problem text move together each time the name changes,
    // including re-enabling after a refusal.
    for (const auto& c : cases) {
        window.NameField().SetName(c.Name);
        EXPECT_EQ(window.HostButton().isEnabled(), c.Enabled) << c.Name.toStdString();
        EXPECT_EQ(window.AddressBox().IsJoinEnabled(), c.Enabled) << c.Name.toStdString();
        EXPECT_EQ(window.NameField().Problem().isEmpty(), c.Enabled) << c.Name.toStdString();
    }
}

TEST(LobbyRulesTest, JoinAddressTakesAHostAndOnlyTheGamePort)
{
    struct TCase {
        const char* Typed;
        const char* Host; // nullptr: refused
    };
    // Only port 7772 may follow a host, and brackets are stripped from an IPv6 host. A bare
    // "fe80::1" is taken whole rather than split at a colon. Surrounding blanks are trimmed, and a
    // leading dash, an inner space or a slash refuses the address.
    const TCase cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        {"  host.example.org ", "host.example.org"},
        {"host.example.org:7772", "host.example.org"},
        {"host.example.org:7773", nullptr},
        {"[::1]:7772", "::1"},
        {"fe80::1", "fe80::1"},
        {"[::1]:80", nullptr},
        {"", nullptr},
        {"-option", nullptr},
        {"two words", nullptr},
        {"bad/char", nullptr},
    };
    for (const TCase& c : cases) {
        QString host;
        const QString problem = JoinAddressProblem(QString::fromLatin1(c.Typed), host);
        if (c.Host) {
            EXPECT_TRUE(problem.isEmpty()) << c.Typed << ": " << problem.toStdString();
            EXPECT_EQ(host, QString::fromLatin1(c.Host)) << c.Typed;
        } else {
            EXPECT_FALSE(problem.isEmpty()) << c.Typed;
            // host starts empty here, so this shows a refused address leaves it unwritten.
            EXPECT_TRUE(host.isEmpty()) << c.Typed;
        }
    }
}

TEST(LobbyRulesTest, RecentAddressesKeepTheLastTenMostRecentFirstWithoutRepeats)
{
    QStringList recent;
    // After twelve calls the list holds host12 down to host3: only ten are kept, so host1 and
    // host2 fall off the end.
    for (int i = 1; i <= 12; ++i)
        recent = RememberAddress(recent, QStringLiteral("host%1").arg(i));
    ASSERT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("host12"));
    EXPECT_EQ(recent.last(), QStringLiteral("host3"));

    // An address joined again moves to the front in its new spelling; blanks do not count.
    recent = RememberAddress(recent, QStringLiteral(" HOST5 "));
    EXPECT_EQ(recent.size(), 10);
    EXPECT_EQ(recent.first(), QStringLiteral("HOST5"));
    EXPECT_EQ(recent.count(QStringLiteral("host5")), 0);
    EXPECT_EQ(recent.at(1), QStringLiteral("host12"));
    // An address of blanks only returns the list unchanged.
    EXPECT_EQ(RememberAddress(recent, QStringLiteral("  ")), recent);
}

TEST(LobbyRulesTest, SettingsComeBackAndAHostileFileIsBounded)
{
    QTemporaryDir folder;
    // The "sub" folder is never created here, so the save must make it itself for the assertion to
    // hold.
    const QString file = folder.filePath(QStringLiteral("sub/lobby.ini"));
    TLobbySettings saved;
    saved.PlayerName = QStringLiteral("Ren\u00e9e");
    saved.RecentAddresses = {QStringLiteral("b.example"), QStringLiteral("10.0.0.2")};
    ASSERT_TRUE(SaveLobbySettings(file, saved));
    const TLobbySettings loaded = LoadLobbySettings(file);
    EXPECT_EQ(loaded.PlayerName, saved.PlayerName);
    EXPECT_EQ(loaded.RecentAddresses, saved.RecentAddresses);

    // Written by hand: too many addresses, repeats, an endless name.
    QFile hostile(file);
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The name is 100000 characters long. The Recent list holds 50 entries cycling a0 to a14, so
    // each value appears three or four times.
    QByteArray text = "[Player]\nName=" + QByteArray(100000, 'n') + "\n[Join]\nRecent=";
    for (int i = 0; i < 50; ++i)
        text += "a" + QByteArray::number(i % 15) + ", ";
    hostile.write(text + "\n");
    hostile.close();
    TLobbySettings bounded = LoadLobbySettings(file);
    EXPECT_EQ(bounded.PlayerName.size(), TLobbySettings::MaxStoredLength);
    EXPECT_EQ(bounded.RecentAddresses.size(), TLobbySettings::MaxRecentAddresses);
    // removeDuplicates returns how many it removed, so 0 means the loaded list had no repeats.
    // With only 15 distinct values, the size check holds only while MaxRecentAddresses is at most
    // 15.
    EXPECT_EQ(bounded.RecentAddresses.removeDuplicates(), 0);

    // A missing file yields default settings, not a failure.
    EXPECT_TRUE(
        LoadLobbySettings(folder.filePath(QStringLiteral("missing.ini"))).PlayerName.isEmpty());
}

TEST(LobbyRulesTest, WindowRemembersNameAndAddressesJoined)
{
    QTemporaryDir folder;
    const TLobbyWindowOptions options = WindowOptionsIn(folder);
    {
        TLobbyWindow window(options);
        window.NameField().SetName(QStringLiteral("Robin"));
        // "b.example:7772" is remembered as typed, port included. "A.EXAMPLE" replaces "a.example"
        // at the front in its new spelling. "bad:1" is refused and never reaches the list.
        for (const char* typed : {"a.example", "b.example:7772", "A.EXAMPLE", "bad:1"}) {
            window.AddressBox().SetText(QString::fromLatin1(typed));
            window.AddressBox().Submit();
        }
        EXPECT_FALSE(window.AddressBox().Problem().isEmpty()) << "port 1 is refused";
    }
    // The first window is gone by now; this one reads the same settings file.
    TLobbyWindow again(options);
    EXPECT_EQ(again.NameField().Name(), QStringLiteral("Robin"));
    EXPECT_EQ(again.AddressBox().Recent(),
              (QStringList{QStringLiteral("A.EXAMPLE"), QStringLiteral("b.example:7772")}));
}

TEST(LobbyRulesTest, EndReasonIsTheLastEndLineAndReadingIsBounded)
{
    struct TCase {
        const char* Name;
        std::vector<QByteArray> Chunks;
        QString Reason;
    };
    // Three times MaxLineBytes, so a line started with it is far past the limit even before the
    // second chunk adds more.
    const QByteArray flood(3 * TGameEndReader::MaxLineBytes, 'x');
    // The cases show several rules. Chunks join across Feed calls, the last matching line wins,
    // and Finish makes an unterminated line count. The prefix must open the line. An over-long
    // line is dropped whole, with reading resuming after its newline. Tab and ESC each become a
    // space.
    const TCase cases[] = {
        {"none", {"warning: something\n", "more\n"}, QString()},
        {"split across reads",
         {"noise\nGame en", "ded: Host quit.\n"},
         QStringLiteral("Host quit.")},
        {"last wins", {"Game ended: one\nGame ended: two\n"}, QStringLiteral("two")},
        {"unfinished last line", {"Game ended: no newline"}, QStringLiteral("no newline")},
        {"not at line start", {"say Game ended: no\n"}, QString()},
        {"over-long line skipped",
         {"Game ended: " + flood, flood, "\nGame ended: after\n"},
         QStringLiteral("after")},
        {"control characters", {"Game ended: a\tb\x1b[31m\n"}, QStringLiteral("a b [31m")},
    };
    for (const TCase& c : cases) {
        TGameEndReader reader;
        for (const QByteArray& chunk : c.Chunks)
            reader.Feed(chunk);
        reader.Finish();
        EXPECT_EQ(reader.Reason(), c.Reason) << c.Name;
    }
    // No Finish here: a newline-ended line is enough for Reason, and the 1000 characters are cut
    // to MaxReasonLength.
    TGameEndReader longReason;
    longReason.Feed("Game ended: " + QByteArray(1000, 'r') + "\n");
    EXPECT_EQ(longReason.Reason().size(), TGameEndReader::MaxReasonLength);
}

} // namespace
