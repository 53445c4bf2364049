/*
 * Keeps a list of player names, each item storing its name under Qt::UserRole and showing it with
 * a status mark. Refresh asks LookUp for each name's roster entry and rewrites every shown text,
 * so the items hold no pointer to a player.
 */
#include "ui/PlayerListStandIn.h"

#include "room/Halvo7GameClientPlayer.h"
#include "ui/UiText.h"

TPlayerListStandIn::TPlayerListStandIn(QWidget* parent) : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAccessibleName(QStringLiteral("Players"));
}

void TPlayerListStandIn::Clear()
{
    clear();
}

int TPlayerListStandIn::IndexOf(const std::string& name) const
{
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(Qt::UserRole).toString() == Latin1(name))
            return i;
    return -1;
}

void TPlayerListStandIn::AddOrUpdate(const std::string& name)
{
    // A name already listed is not added twice; the list is only refreshed.
    if (IndexOf(name) < 0) {
        auto* entry = new QListWidgetItem(Latin1(name));
        entry->setData(Qt::UserRole, Latin1(name));
        addItem(entry);
    }
    Refresh();
}

void TPlayerListStandIn::Remove(const std::string& name)
{
    const int i = IndexOf(name);
    if (i >= 0)
        delete takeItem(i);
}

void TPlayerListStandIn::Refresh()
{
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* entry = item(i);
        const std::string name = ToLatin1(entry->data(Qt::UserRole).toString());
        // Without LookUp, or for an unknown name, the name is shown with no mark.
        const THalvo7ClientPlayer* player = LookUp ? LookUp(name) : nullptr;
        QString text = Latin1(name);
        // Watching takes precedence over bit 0 of Status, which adds a check mark.
        if (player && player->IsWatching())
            text += QStringLiteral("  (watching)");
        else if (player && (player->Status & 1))
            text += QStringLiteral("  \u2713");
        entry->setText(text);
    }
}

std::string TPlayerListStandIn::SelectedName() const
{
    const QListWidgetItem* entry = currentItem();
    // A current item that is not selected counts as no selection.
    if (!entry || !entry->isSelected())
        return {};
    return ToLatin1(entry->data(Qt::UserRole).toString());
}
