// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ScrivOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/dialogs/ColourPickerButton.h"
#include "ui/skin/DialogLook.h"

namespace {
// Scales this form's design values with 96 as ScaledDesignValue's second argument.
int Px(int Value)
{
    return ScaledDesignValue(Value, 96);
}
} // namespace

// Each flag compares one preference. Colours is true if either colour changed, and Phrases
// compares the whole set of phrases. Identical inputs give all flags false.
TOptionsChanges CompareOptions(const TScrivPreferences& Before, const TScrivPreferences& After)
{
    TOptionsChanges changes;
    changes.Colours =
        Before.ChatColor != After.ChatColor || Before.ActionColor != After.ActionColor;
    changes.LargeFont = Before.LargeFont != After.LargeFont;
    changes.PlaySounds = Before.PlaySounds != After.PlaySounds;
    changes.Phrases = Before.Phrases != After.Phrases;
    changes.BotTakesSeat = Before.BotTakesSeat != After.BotTakesSeat;
    changes.NotifyMyTurn = Before.NotifyMyTurn != After.NotifyMyTurn;
    return changes;
}

TScrivOptionsForm::TScrivOptionsForm(const TScrivPreferences& Current, bool LargeFont,
                                     QWidget* Parent)
    : QDialog(Parent)
{
    setWindowTitle(QStringLiteral("Scrivel Options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ApplyDialogFont(this, LargeFont);
    setFixedSize(Px(380), Px(431));

    (new QLabel(QStringLiteral("Chat Color"), this))->move(Px(20), Px(20));
    ChatColorButton = new TColourPickerButton(this);
    ChatColorButton->setObjectName(QStringLiteral("ChatColorButton"));
    ChatColorButton->setGeometry(Px(116), Px(16), Px(45), Px(22));
    (new QLabel(QStringLiteral("Action Color"), this))->move(Px(20), Px(44));
    ActionColorButton = new TColourPickerButton(this);
    ActionColorButton->setObjectName(QStringLiteral("ActionColorButton"));
    ActionColorButton->setGeometry(Px(116), Px(40), Px(45), Px(22));
    LargeFontCheckBox = new QCheckBox(QStringLiteral("Large Font"), this);
    LargeFontCheckBox->setObjectName(QStringLiteral("LargeFontCheckBox"));
    LargeFontCheckBox->setGeometry(Px(196), Px(16), Px(121), Px(17));
    PlaySoundsCheckBox = new QCheckBox(QStringLiteral("Play Sounds"), this);
    PlaySoundsCheckBox->setObjectName(QStringLiteral("PlaySoundsCheckBox"));
    PlaySoundsCheckBox->setGeometry(Px(196), Px(40), Px(121), Px(17));
    // Rows are 24 design units apart. Labels sit 4 units lower than their edits to line up the
    // text; phrase 3, for example, has its label at 136 and its edit at 132.
    for (int n = 1; n <= kPhraseCount; ++n) {
        (new QLabel(QStringLiteral("Phrase %1").arg(n), this))->move(Px(20), Px(88 + 24 * (n - 1)));
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Phrase%1Edit").arg(n));
        edit->setGeometry(Px(116), Px(84 + 24 * (n - 1)), Px(248), Px(19));
        PhraseEdits[static_cast<size_t>(n - 1)] = edit;
    }
    (new QLabel(QStringLiteral("When a player leaves:"), this))->move(Px(20), Px(334));
    SeatComboBox = new QComboBox(this);
    SeatComboBox->setObjectName(QStringLiteral("SeatComboBox"));
    // Index 0 means keep the seat and index 1 means a bot plays it. Both the setup below and
    // Preferences() depend on this order.
    SeatComboBox->addItems({QStringLiteral("keep the seat"), QStringLiteral("let a bot play it")});
    SeatComboBox->setToolTip(QStringLiteral("When you host: what happens to the seat of a player "
                                            "who leaves or loses the connection during a game"));
    SeatComboBox->setGeometry(Px(164), Px(330), Px(200), Px(22));
    NotifyCheckBox = new QCheckBox(QStringLiteral("Tell me when it is my turn"), this);
    NotifyCheckBox->setObjectName(QStringLiteral("NotifyCheckBox"));
    NotifyCheckBox->setGeometry(Px(20), Px(360), Px(344), Px(17));
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(Px(114), Px(394), Px(75), Px(25));
    ok->setDefault(true);
    ok->setAutoDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setGeometry(Px(190), Px(394), Px(75), Px(25));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // previous starts null, so the first widget only becomes previous. Each later widget is
    // chained after the one before it.
    QWidget* order[] = {ChatColorButton, ActionColorButton, LargeFontCheckBox, PlaySoundsCheckBox};
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // previous is PlaySoundsCheckBox here, so the first phrase edit follows it in tab order and
    // the edits follow in phrase order.
    for (QLineEdit* edit : PhraseEdits) {
        setTabOrder(previous, edit);
        previous = edit;
    }
    setTabOrder(previous, SeatComboBox);
    setTabOrder(SeatComboBox, NotifyCheckBox);
    setTabOrder(NotifyCheckBox, ok);
    setTabOrder(ok, cancel);
    // StrongFocus lets these widgets take focus by both Tab and click, whatever their default
    // focus policy.
    for (QWidget* w : std::initializer_list<QWidget*>{ChatColorButton, ActionColorButton,
                                                      LargeFontCheckBox, PlaySoundsCheckBox,
                                                      SeatComboBox, NotifyCheckBox, ok, cancel})
        w->setFocusPolicy(Qt::StrongFocus);

    // SetColour emits no ColourChanged, so filling in the current values raises no change signals.
    ChatColorButton->SetColour(Current.ChatColor);
    ActionColorButton->SetColour(Current.ActionColor);
    LargeFontCheckBox->setChecked(Current.LargeFont);
    PlaySoundsCheckBox->setChecked(Current.PlaySounds);
    SeatComboBox->setCurrentIndex(Current.BotTakesSeat ? 1 : 0);
    NotifyCheckBox->setChecked(Current.NotifyMyTurn);
    for (size_t i = 0; i < PhraseEdits.size(); ++i) {
        // Phrases are Latin-1 both ways. When read back, any typed character outside Latin-1
        // becomes '?'.
        PhraseEdits[i]->setText(QString::fromLatin1(
            Current.Phrases[i].data(), static_cast<qsizetype>(Current.Phrases[i].size())));
        PhraseEdits[i]->setCursorPosition(0); // a long phrase shows its beginning
    }
    // The dialog opens with focus on Play Sounds.
    PlaySoundsCheckBox->setFocus();
}

TScrivPreferences TScrivOptionsForm::Preferences() const
{
    TScrivPreferences p;
    p.ChatColor = ChatColorButton->Colour();
    p.ActionColor = ActionColorButton->Colour();
    p.LargeFont = LargeFontCheckBox->isChecked();
    p.PlaySounds = PlaySoundsCheckBox->isChecked();
    // Only index 1 means a bot takes the seat; any other index reads as keep the seat.
    p.BotTakesSeat = SeatComboBox->currentIndex() == 1;
    p.NotifyMyTurn = NotifyCheckBox->isChecked();
    for (size_t i = 0; i < PhraseEdits.size(); ++i)
        p.Phrases[i] = PhraseEdits[i]->text().toLatin1().toStdString();
    return p;
}

TOptionsChanges EditOptions(QWidget* Parent, TScrivPreferences& Preferences,
                            const std::function<void(QDialog*)>& Prepare)
{
    // The form's own font follows the stored LargeFont setting. Ticking Large Font does not
    // restyle the open dialog.
    TScrivOptionsForm form(Preferences, Preferences.LargeFont, Parent);
    // Prepare runs before exec(), so it can act on the form while it is open and modal.
    if (Prepare)
        Prepare(&form);
    // Cancelling returns all-false changes and leaves Preferences untouched.
    if (form.exec() != QDialog::Accepted)
        return {};
    const TScrivPreferences edited = form.Preferences();
    // The comparison must happen before Preferences is overwritten, because it needs the old
    // values.
    const TOptionsChanges changes = CompareOptions(Preferences, edited);
    Preferences = edited;
    return changes;
}
