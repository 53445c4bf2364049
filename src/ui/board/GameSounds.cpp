// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/GameSounds.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

TGameSounds::TGameSounds(QObject* Parent) : QObject(Parent) {}

QSoundEffect* TGameSounds::Effect(const QString& Name)
{
    auto it = effects_.find(Name);
    if (it != effects_.end())
        return it->second;
    QSoundEffect* effect = nullptr;
    const QString path = QStringLiteral(":/sounds/") + Name + QStringLiteral(".wav");
    // Sounds are made on first use, so a window that never plays needs no audio device.
    if (QFile::exists(path)) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
    }
    effects_[Name] = effect;
    return effect;
}

void TGameSounds::Play(const QString& Name)
{
    if (!Enabled)
        return;
    last_ = Name;
    if (QSoundEffect* effect = Effect(Name))
        effect->play();
}
