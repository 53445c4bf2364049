// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logic/ChatLinks.h"

#include <gtest/gtest.h>

#include "ui/logic/LinkOpener.h"

namespace {

// Each case pairs one chat line with the text the finder should return; an empty expected text
// means no match.
struct TCase {
    const char* Text;
    const char* Expected;
};

TEST(ChatLinks, FindUrlTakesTheFirstPrefixAndItsRunOfUrlCharacters)
{
    const TCase cases[] = {
        {"see http://example.com/a?b=1 now", "http://example.com/a?b=1"},
        {"Bob: HTTPS://Example.COM/Path", "HTTPS://Example.COM/Path"},
        {"site http://example.com/x(y) here", "http://example.com/x"},
        {"look: www.", ""},
        {"go www.a", "www.a"},
        {"get ftp.example.org/f.zip", "ftp.example.org/f.zip"},
        // The first prefix in the fixed order wins, not the leftmost one.
        {"www.b.com and http://a.com", "http://a.com"},
        // A bare prefix is no link, and the colon rule is not tried then.
        {"news: see 12:30", ""},
        {"http://a.com\nsecond line", "http://a.com"},
        {"http://caf\xe9.com", "http://caf"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        // Without a prefix: the run around the first colon, in lower case.
        {"Meet at 12:30 Today", "12:30"},
        {"Irc:Server.Net", "irc:server.net"},
        {"Bob: no link here", ""},
        {"a:b: trailing", ""},
        {"no colon at all", ""},
        {"", ""},
    };
    // The input is streamed into the failure message so a broken case can be named among the many.
    for (const TCase& c : cases)
        EXPECT_EQ(FindUrl(c.Text), c.Expected) << c.Text;
}

TEST(ChatLinks, FindEmailAndIsEmailAddress)
{
    const TCase cases[] = {
        {"mail John.Doe@Example.com!", "John.Doe@Example.com"},
        {"write to a-b_c@x.y.z please", "a-b_c@x.y.z"},
        {"no dot a@b here", ""},
        {"starts @example.com", ""},
        {"lonely @ sign", ""},
        {"dot first a@.com", ""},
        {"(x@y.z)", "x@y.z"},
        {"nothing", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FindEmail(c.Text), c.Expected) << c.Text;

    const std::pair<const char*, bool> addresses[] = {
        {"a@b.c", true}, {"@b.c", false},   {"a@", false}, {"a@b", false},
        {"a@.b", false}, {"a@b.c@d", true}, {"", false},
    };
    for (const auto& [text, valid] : addresses)
        EXPECT_EQ(IsEmailAddress(text), valid) << text;
}

// MailtoLink adds "mailto:" only to a valid address. It keeps an existing prefix in whatever case
// it was written and returns other text unchanged. LinkOfLine turns a found address into a mailto
// link. "me@host" has no dot, so it gives no link at all.
TEST(ChatLinks, MailtoLinkAndLinkOfLine)
{
    EXPECT_EQ(MailtoLink("a@b.c"), "mailto:a@b.c");
    EXPECT_EQ(MailtoLink("MailTo:a@b.c"), "MailTo:a@b.c");
    EXPECT_EQ(MailtoLink("not an address"), "not an address");
    EXPECT_EQ(LinkOfLine("System: write to me@host.org"), "mailto:me@host.org");
    EXPECT_EQ(LinkOfLine("Bob: me@host"), "");
    EXPECT_EQ(LinkOfLine("Bob: see www.x.org or me@host.org"), "www.x.org");
}

// Each replacement restarts the search at the beginning. So "aabb" loses its middle "ab", leaving
// "ab", which is then removed too, giving "". A replacement that contains the searched text, and
// an empty searched text, instead get a single pass or no change.
TEST(ChatLinks, ReplaceAllSearchesAgainFromTheStart)
{
    struct TReplace {
        const char *Text, *Old, *New, *Expected;
    } cases[] = {
        {"<TIME/> a <TIME/>", "<TIME/>", "12:05", "12:05 a 12:05"},
        {"aabb", "ab", "", ""}, // the removal joins a new occurrence
        {"x", "y", "z", "x"},
        // Replacements that hold the searched text would never end: one pass instead.
        {"ab", "b", "bb", "abb"},
        {"abc", "", "x", "abc"},
    };
    for (const TReplace& c : cases)
        EXPECT_EQ(ReplaceAll(c.Text, c.Old, c.New), c.Expected) << c.Text << " / " << c.Old;
}

TEST(ChatLinks, AddressesHandedToTheSystem)
{
    EXPECT_EQ(LinkToUrl("www.a.com/x").toString(), QStringLiteral("http://www.a.com/x"));
    EXPECT_EQ(LinkToUrl("FTP.a.com").toString(), QStringLiteral("ftp://ftp.a.com"));
    EXPECT_EQ(LinkToUrl("mailto:a@b.c").scheme(), QStringLiteral("mailto"));
    EXPECT_FALSE(LinkNeedsConfirmation(LinkToUrl("http://a.com")));
    EXPECT_FALSE(LinkNeedsConfirmation(LinkToUrl("mailto:a@b.c")));
    EXPECT_TRUE(LinkNeedsConfirmation(LinkToUrl("file:///etc/passwd")));
    EXPECT_TRUE(LinkNeedsConfirmation(LinkToUrl("FILE:/tmp/x")));
}

TEST(ChatLinks, LocalFileLinksOpenOnlyAfterConfirmingTheWholeAddress)
{
    // asked records the address shown to the confirmation callback, and opened records every URL
    // handed to the open callback.
    QString asked;
    std::vector<QUrl> opened;
    auto open = [&opened](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    // The declining confirmation lets the test check that a refused file link never reaches open
    // and makes OpenChatLinkWith return false.
    auto decline = [&asked](const QString& address) {
        asked = address;
        return false;
    };
    EXPECT_FALSE(OpenChatLinkWith(QStringLiteral("file:///home/me/run.sh"), decline, open));
    EXPECT_EQ(asked, QStringLiteral("file:///home/me/run.sh"));
    EXPECT_TRUE(opened.empty());

    // With a confirmation that always agrees, the same file link is opened exactly once.
    EXPECT_TRUE(OpenChatLinkWith(
        QStringLiteral("file:///home/me/run.sh"), [](const QString&) { return true; }, open));
    ASSERT_EQ(opened.size(), 1u);

    asked.clear();
    EXPECT_TRUE(OpenChatLinkWith(QStringLiteral("www.example.com"), decline, open));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(opened.back().toString(), QStringLiteral("http://www.example.com"));
}

} // namespace
