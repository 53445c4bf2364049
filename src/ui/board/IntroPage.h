// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TIntroPage: the Intro page — the logo, the rules document with the version line under it,
// and the start button that only the host sees.
#include <QWidget>

class QLabel;
class QTextBrowser;
class TImageButton;
class TScrivSkin;

class TIntroPage : public QWidget {
    Q_OBJECT
public:
    explicit TIntroPage(const TScrivSkin& Skin, QWidget* Parent = nullptr);

    void ApplySkin();
    // Loads the rules document (HTML, or plain text when it is not HTML); a missing or
    // unreadable file leaves the viewer empty. Then the version line, scrolled to the top.
    void LoadRules(const QString& Path);

    TImageButton* StartButton() const { return start_; }
    QTextBrowser* Rules() const { return rules_; }
    // The program's version text ("1.3.0.22"); the label itself stays hidden.
    QString VersionText() const;

private:
    const TScrivSkin& skin_;
    QLabel* logo_;
    QTextBrowser* rules_;
    TImageButton* start_;
    QLabel* version_;
};
