#pragma once
// TPlayerListStandIn: the player list until its own widget takes its place. It keeps names
// only and asks LookUp for a roster entry whenever it paints, so an entry replaced under it
// is never touched.
#include <QListWidget>

#include <functional>
#include <string>

class THalvo7ClientPlayer;

class TPlayerListStandIn : public QListWidget {
    Q_OBJECT
public:
    explicit TPlayerListStandIn(QWidget* parent = nullptr);

    std::function<const THalvo7ClientPlayer*(const std::string& name)> LookUp;

    void Clear();
    void AddOrUpdate(const std::string& name);
    void Remove(const std::string& name);
    void Refresh();
    // The selected player's name, or "".
    std::string SelectedName() const;

private:
    int IndexOf(const std::string& name) const;
};
