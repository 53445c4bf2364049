// SPDX-License-Identifier: GPL-3.0-or-later
// Your-turn attention: the desktop notification reaches a fake notification service on a
// private session bus started for the test; repeated and non-move states raise nothing.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include "game/ScrivHostSession.h"
#include "ui/logic/TurnAttention.h"

// Records every Notify call and answers with increasing ids.
class TFakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // One recorded Notify call, keeping only the fields the tests check; ReplacesId is what the
    // caller sent, so 0 means a fresh notification and a nonzero value names the one being
    // replaced.
    struct TCall {
        uint ReplacesId;
        QString Summary;
        QString Body;
    };
    QList<TCall> Calls;

public slots:
    // The slot is exported over D-Bus through ExportAllSlots in StartService, and its argument
    // list follows the Notifications interface's Notify method so that calls from the code under
    // test are dispatched here; the unused arguments are cast to void only to silence warnings.
    uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout)
    {
        (void)app, (void)icon, (void)actions, (void)hints, (void)timeout;
        Calls.append({replacesId, summary, body});
        // The answer is the call count plus 40, so the first call gets id 41 and the second gets
        // 42; the first test waits for 41 and then expects the second call to replace 41.
        return static_cast<uint>(Calls.size()) + 40;
    }
};

class TurnAttentionTest : public ::testing::Test {
protected:
    // Each test gets its own bus: a dbus-daemon child kept in the foreground by --nofork, so that
    // TearDown can kill it, and printing its address on standard output. Without the executable
    // the whole test is skipped rather than failed.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed; the notification path is not tested";
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        ASSERT_TRUE(daemon_.waitForStarted());
        // The address is the daemon's first output line, so it is read only once a whole line is
        // available.
        ASSERT_TRUE(ProcessEventsUntil([&] { return daemon_.canReadLine(); }, 20000));
        address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        ASSERT_FALSE(address_.isEmpty());
    }
    // Both named connections are dropped before the daemon dies; Qt keeps a connection cached
    // under its name, and without this the next test's Bus calls would get back a connection to
    // the dead daemon.
    void TearDown() override
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("player"));
        if (daemon_.state() != QProcess::NotRunning) {
            daemon_.kill();
            daemon_.waitForFinished();
        }
    }
    // Named connection to this test's private daemon; within one test the same name yields the
    // same connection, so both objects in a loop pass share "player".
    QDBusConnection Bus(const QString& name)
    {
        return QDBusConnection::connectToBus(address_, name);
    }
    // The fake is put at the standard object path and takes the well-known service name, so any
    // Notify sent to that name on this bus lands in fake.Calls.
    void StartService(TFakeNotifications& fake)
    {
        QDBusConnection service = Bus(QStringLiteral("service"));
        ASSERT_TRUE(service.isConnected());
        ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                           QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    QProcess daemon_;
    QString address_;
};

TEST_F(TurnAttentionTest, InactiveWindowGetsOneNotificationPerPromptReplacingTheLast)
{
    TFakeNotifications fake;
    StartService(fake);
    QWidget window; // never shown, so never the active window
    TTurnAttention attention(&window, Bus(QStringLiteral("player")));

    // Another player's state is not a move prompt, so the only notification expected comes from
    // the next line.
    attention.StateChanged(stOtherChoosesLetter, QStringLiteral("Hana is choosing a letter"));
    attention.StateChanged(stChooseLetter, QStringLiteral("Choose a letter"));
    // The Notify call is answered asynchronously; waiting until the object stores id 41 proves the
    // reply from the fake has been received.
    ASSERT_TRUE(ProcessEventsUntil([&] { return attention.NotificationId() == 41; }, 20000));
    ASSERT_EQ(fake.Calls.size(), 1);
    EXPECT_EQ(fake.Calls[0].Body, QStringLiteral("Choose a letter"));
    EXPECT_EQ(fake.Calls[0].ReplacesId, 0u);

    // The same prompt again raises nothing; the next prompt replaces the notification.
    attention.StateChanged(stChooseLetter, QStringLiteral("Choose a letter"));
    // A repeated identical state is ignored, so the second Notify must come from this new prompt.
    attention.StateChanged(stPlaceLetter, QStringLiteral("Place the letter E"));
    ASSERT_TRUE(ProcessEventsUntil([&] { return fake.Calls.size() == 2; }, 20000));
    EXPECT_EQ(fake.Calls[1].Body, QStringLiteral("Place the letter E"));
    EXPECT_EQ(fake.Calls[1].ReplacesId, 41u);
    // Two alerts for the two distinct prompts; the repeat at the line before is not counted.
    EXPECT_EQ(attention.AlertCount(), 2);
}

TEST_F(TurnAttentionTest, OnlyMovePromptsRaiseAttentionAndTheOptionTurnsItOff)
{
    struct TCase {
        TClientDisplayState State;
        bool Raises;
    };
    // Raises is true only for the states in which the local player must act.
    const TCase cases[] = {
        {stChooseForbidden, true}, {stOtherChoosesForbidden, false},
        {stChooseLetter, true},    {stOtherChoosesLetter, false},
        {stPlaceLetter, true},     {stLetterPlaced, false},
        {stPlaceFreeLetter, true}, {stLooking, false},
        {stGameOver, false},       {stGameStarted, false},
    };
    QWidget window;
    for (const TCase& c : cases) {
        // A fresh object for each case, so AlertCount starts at zero and no state left from the
        // previous case can suppress the alert.
        TTurnAttention on(&window, Bus(QStringLiteral("player")));
        on.StateChanged(c.State, QStringLiteral("prompt"));
        EXPECT_EQ(on.AlertCount(), c.Raises ? 1 : 0) << static_cast<int>(c.State);
        TTurnAttention off(&window, Bus(QStringLiteral("player")));
        // Turned off before any state arrives, so not even a move prompt counts.
        off.SetEnabled(false);
        off.StateChanged(c.State, QStringLiteral("prompt"));
        EXPECT_EQ(off.AlertCount(), 0) << static_cast<int>(c.State);
    }
}

TEST_F(TurnAttentionTest, NoNotificationServiceIsQuietlyNothing)
{
    QWidget window;
    // A bus without the service, and no bus at all: the alert is raised, nothing blocks.
    TTurnAttention privateBus(&window, Bus(QStringLiteral("player")));
    // A connection opened under a name that was never connected is not connected at all, so this
    // object has no bus to send on.
    TTurnAttention noBus(&window, QDBusConnection(QStringLiteral("none")));
    for (TTurnAttention* attention : {&privateBus, &noBus}) {
        attention->StateChanged(stChooseForbidden, QStringLiteral("Choose the Forbidden Letter"));
        attention->StateChanged(stPlaceLetter, QStringLiteral("Place the letter E"));
        // Both prompts are counted even though no Notify can be delivered, and neither object
        // blocks waiting for a service.
        EXPECT_EQ(attention->AlertCount(), 2);
    }
}

#include "TurnAttentionTest.moc"
