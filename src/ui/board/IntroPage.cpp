// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/IntroPage.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTextBrowser>

#include "ui/skin/ImageButton.h"
#include "ui/skin/ScreenScale.h"
#include "ui/skin/ScrivSkin.h"
#include "util/ScrivelVersion.h"

namespace {

// Rules documents larger than this are not shown (a corrupt file costs bounded memory).
constexpr qint64 MaxRulesBytes = 4 * 1024 * 1024;

QPoint SkinPoint(QPoint P)
{
    // Each axis of a skin coordinate is scaled to screen pixels on its own.
    return QPoint(ScaleToScreen(P.x()), ScaleToScreen(P.y()));
}

} // namespace

TIntroPage::TIntroPage(const TScrivSkin& Skin, QWidget* Parent) : QWidget(Parent), skin_(Skin)
{
    // Every widget is a child of the page. Their geometry is set only by ApplySkin.
    logo_ = new QLabel(this);
    logo_->setAccessibleName(QStringLiteral("Scrivel"));
    rules_ = new QTextBrowser(this);
    rules_->setReadOnly(true);
    rules_->setOpenExternalLinks(true);
    rules_->setAccessibleName(QStringLiteral("Rules"));
    start_ = new TImageButton(this);
    start_->setText(QStringLiteral("Start Game"));
    start_->setAccessibleName(QStringLiteral("Start Game"));
    // The hidden label serves only as the store that VersionText reads.
    version_ = new QLabel(QString::fromLatin1(kScrivelVersion), this);
    version_->hide();
}

QString TIntroPage::VersionText() const
{
    return version_->text();
}

void TIntroPage::ApplySkin()
{
    const QPixmap logo = skin_.ShownPixmap(TSkinPicture::Logo);
    logo_->setPixmap(logo);
    // The logo is sized from its device-independent size, so a high-DPI pixmap is not shown at
    // double size.
    logo_->setGeometry(QRect(SkinPoint(skin_.LogoPos()), logo.deviceIndependentSize().toSize()));
    const QRect r = skin_.RulesBounds();
    // Without a valid rules box in the skin, the design box (30, 120, 457 x 230) is scaled to the
    // screen.
    if (r.isValid())
        rules_->setGeometry(QRect(SkinPoint(r.topLeft()),
                                  QSize(ScaleToScreen(r.width()), ScaleToScreen(r.height()))));
    else
        rules_->setGeometry(DesignToScreen(30), DesignToScreen(120), DesignToScreen(457),
                            DesignToScreen(230));
    const TButtonFaces faces = skin_.StartGameFaces();
    start_->SetFaces(faces.Normal, faces.Hover, faces.Pressed);
    QSize size = faces.Normal.deviceIndependentSize().toSize();
    // When the skin has no Start face, the button falls back to a 246 x 74 design size.
    if (size.isEmpty())
        size = QSize(DesignToScreen(246), DesignToScreen(74));
    start_->setGeometry(QRect(SkinPoint(skin_.IntroStartPos()), size));
}

void TIntroPage::LoadRules(const QString& Path)
{
    // Cleared first, so a failed load leaves only the version line appended below.
    rules_->clear();
    QFile file(Path);
    // A file that cannot be opened, or is over 4 MiB, is never read.
    if (file.open(QIODevice::ReadOnly) && file.size() <= MaxRulesBytes) {
        const QByteArray bytes = file.readAll();
        const QString text = QString::fromUtf8(bytes);
        // A document whose first non-blank character is '<' is taken as HTML; anything else is
        // shown as plain text.
        if (text.trimmed().startsWith(QLatin1Char('<')))
            rules_->setHtml(text);
        else
            rules_->setPlainText(text);
    }
    // A blank paragraph sets the version line apart from the rules in both cases.
    rules_->append(QString());
    rules_->append(QStringLiteral("Scrivel v") + VersionText());
    // Appending moves the view to the end, so both the scroll bar and the cursor are sent back to
    // the top.
    rules_->verticalScrollBar()->setValue(0);
    rules_->moveCursor(QTextCursor::Start);
}
