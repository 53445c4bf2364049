// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TBackgroundPanel: the window's client area, painted with the skin's background picture;
// the panels on it are transparent so the picture shows through.
#include <QWidget>

class TScrivSkin;

class TBackgroundPanel : public QWidget {
    Q_OBJECT
public:
    explicit TBackgroundPanel(const TScrivSkin& Skin, QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    const TScrivSkin& skin_;
};
