// SPDX-License-Identifier: GPL-3.0-or-later
// The chat entry leaves Ctrl+X to the window's Exit and cuts with Shift+Delete.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QVBoxLayout>

#include "ui/social/ChatEntry.h"

// A window-level QAction owns Ctrl+X here, so the test checks that the key leaves the entry's
// selected text alone and triggers that action once, while Shift+Delete cuts the selection to the
// clipboard without firing it.
TEST(ChatEntry, CtrlXReachesTheWindowAndShiftDeleteCuts)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* entry = new TChatEntry;
    layout->addWidget(entry);
    int exits = 0;
    auto* exitAction = new QAction(QStringLiteral("E&xit"), &window);
    exitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    window.addAction(exitAction);
    QObject::connect(exitAction, &QAction::triggered, [&exits] { ++exits; });
    window.show();
    // The window is made active and pending events are processed before any key is sent, so the
    // window's Ctrl+X shortcut is in effect when the entry has focus.
    QApplication::setActiveWindow(&window);
    entry->setFocus();
    QCoreApplication::processEvents();

    entry->setText(QStringLiteral("hello"));
    entry->selectAll();
    QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(entry->text(), QStringLiteral("hello"));

    QTest::keyClick(entry, Qt::Key_Delete, Qt::ShiftModifier);
    // The count stays at one because Shift+Delete must not reach the Exit action.
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(entry->text().isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
}
