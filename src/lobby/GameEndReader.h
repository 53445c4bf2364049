// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a game copy's standard error for the line the game writes when its window closes for
// a reason the player should see:
//
//   Game ended: TEXT
//
// Bounded: at most MaxLineBytes of an unfinished line are kept (the rest of an over-long line
// is skipped), and TEXT is cut to MaxReasonLength characters. The last such line wins.
#include <QByteArray>
#include <QString>

class TGameEndReader {
public:
    static constexpr qsizetype MaxLineBytes = 4096;
    static constexpr qsizetype MaxReasonLength = 200;

    // Takes the next bytes of the stream.
    void Feed(const QByteArray& Bytes);
    // The stream ended: an unfinished last line counts too.
    void Finish();
    // TEXT of the last "Game ended:" line, or empty when there was none.
    QString Reason() const { return reason_; }

private:
    void TakeLine(const QByteArray& Line);

    QByteArray partial_;
    bool skipping_ = false; // inside a line that outgrew MaxLineBytes
    QString reason_;
};
