// SPDX-License-Identifier: GPL-3.0-or-later
#include "lobby/GameEndReader.h"

namespace {
const QByteArray kPrefix = QByteArrayLiteral("Game ended:");
}

// Feed splits Bytes at each newline, and the bytes before the first newline are added to the line
// left over from the previous call, so a line split across chunks is put back together. For
// example, "Game en" and then "ded: x\n" give one line.
void TGameEndReader::Feed(const QByteArray& Bytes)
{
    qsizetype start = 0;
    while (start < Bytes.size()) {
        const qsizetype end = Bytes.indexOf('\n', start);
        const qsizetype stop = end < 0 ? Bytes.size() : end;
        if (!skipping_) {
            partial_.append(Bytes.constData() + start, stop - start);
            // When the kept part passes MaxLineBytes, the rest of the line up to its newline is
            // dropped and the line is never parsed, even if it began with the prefix.
            if (partial_.size() > MaxLineBytes) {
                partial_.clear();
                skipping_ = true;
            }
        }
        if (end < 0)
            break;
        if (!skipping_)
            TakeLine(partial_);
        partial_.clear();
        // A newline always ends skipping, so the next line is read normally.
        skipping_ = false;
        start = end + 1;
    }
}

void TGameEndReader::Finish()
{
    if (!skipping_ && !partial_.isEmpty())
        TakeLine(partial_);
    partial_.clear();
    skipping_ = false;
}

void TGameEndReader::TakeLine(const QByteArray& Line)
{
    if (!Line.startsWith(kPrefix))
        return;
    QString text = QString::fromUtf8(Line.mid(kPrefix.size())).trimmed();
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    text = text.simplified();
    // For example, 250 characters become the first 199 plus an ellipsis, which makes 200.
    if (text.size() > MaxReasonLength)
        text = text.left(MaxReasonLength - 1) + QChar(0x2026);
    // A prefix with nothing after it leaves any earlier reason in place.
    if (!text.isEmpty())
        reason_ = text;
}
