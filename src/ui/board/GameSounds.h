// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TGameSounds: the two short sounds of the game, "PenCircle" and "PenScratch", played
// asynchronously from the program's resources. Without an audio device, or with a sound
// missing, nothing is heard and nothing is reported.
#include <QObject>
#include <QString>

#include <map>

class QSoundEffect;

class TGameSounds : public QObject {
    Q_OBJECT
public:
    explicit TGameSounds(QObject* Parent = nullptr);

    bool Enabled = true; // the PlaySounds preference
    // Starts Name's sound when enabled; unknown names play nothing.
    void Play(const QString& Name);
    // The name of the last sound asked for while enabled (tests).
    QString LastPlayed() const { return last_; }

private:
    QSoundEffect* Effect(const QString& Name);

    std::map<QString, QSoundEffect*> effects_;
    QString last_;
};
