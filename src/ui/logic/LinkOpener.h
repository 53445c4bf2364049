// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opening a link clicked in the chat view. Web, mail and other addresses go to the system's
// handler at once; an address of a file on this machine ("file:" links, which another player
// may have typed) opens only after the user confirmed the whole address.
#include <functional>

#include <QString>
#include <QUrl>

class QWidget;

// The rule with its two effects handed in: Confirm (shown the whole address) answers whether
// to go on, Open hands the address to the system. Returns whether Open was called.
bool OpenChatLinkWith(const QString& Link, const std::function<bool(const QString&)>& Confirm,
                      const std::function<bool(const QUrl&)>& Open);

// The same with a Yes/No question over Parent and QDesktopServices.
bool OpenChatLink(QWidget* Parent, const QString& Link);
