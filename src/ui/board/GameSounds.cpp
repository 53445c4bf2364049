// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/GameSounds.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

TGameSounds::TGameSounds(QObject* parent) : QObject(parent) {}

QSoundEffect* TGameSounds::Effect(const QString& name)
{
    auto it = effects_.find(name);
    if (it != effects_.end())
        return it->second;
    QSoundEffect* effect = nullptr;
    const QString path = QStringLiteral(":/sounds/") + name + QStringLiteral(".wav");
    // Sounds are made on first use, so a window that never plays needs no audio device.
    if (QFile::exists(path)) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc") + path));
    }
    effects_[name] = effect;
    return effect;
}

void TGameSounds::Play(const QString& name)
{
    if (!Enabled)
        return;
    last_ = name;
    if (QSoundEffect* effect = Effect(name))
        effect->play();
}
