// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TObjectSortedList: a list of object pointers kept in the order of a comparison function
// fixed at construction, with binary-search insertion and look-up.
//
// Ownership: an owning list destroys an item when it is deleted from the list (Delete,
// Clear, destruction); Extract and ExtractAt hand the item back without destroying it.
// Equal items: Add puts a new item directly in front of the equal item its search probes;
// IndexOf returns whichever equal item the search probes first.
#include <functional>
#include <utility>
#include <vector>

template <typename T> class TObjectSortedList {
public:
    // Below zero when A sorts before B, zero when equal, above zero when after.
    using TCompare = std::function<int(const T* A, const T* B)>;
    enum class TNotification { Added, Extracted, Deleted };
    // Called whenever an item is added, extracted or deleted (before an owned item is destroyed).
    using TNotify = std::function<void(T* Item, TNotification Action)>;

    TObjectSortedList(TCompare Compare, bool Owning)
        : compare_(std::move(Compare)), ownsObjects_(Owning)
    {
    }
    TObjectSortedList(const TObjectSortedList&) = delete;
    TObjectSortedList& operator=(const TObjectSortedList&) = delete;
    ~TObjectSortedList() { Clear(); }

    bool OwnsObjects() const { return ownsObjects_; }
    int Count() const { return static_cast<int>(items_.size()); }
    T* Items(int Index) const { return items_.at(static_cast<size_t>(Index)); }
    T* operator[](int Index) const { return Items(Index); }
    void SetNotify(TNotify Handler) { notify_ = std::move(Handler); }

    // Inserts Item at its sorted place and returns its index.
    int Add(T* Item)
    {
        int low = 0;
        int high = Count() - 1;
        int index = 0;
        while (high >= low) {
            index = (low + high) / 2;
            const int c = compare_(Item, items_[static_cast<size_t>(index)]);
            if (c == 0)
                break;
            if (c < 0) {
                high = index - 1;
            } else {
                low = index + 1;
                index = low;
            }
        }
        if (index < Count())
            items_.insert(items_.begin() + index, Item);
        else {
            items_.push_back(Item);
            index = Count() - 1;
        }
        Notify(Item, TNotification::Added);
        return index;
    }

    // Index of an item that compares equal to Item, or -1.
    int IndexOf(const T* Item) const
    {
        return IndexOfKey([&](const T* probe) { return compare_(Item, probe); });
    }

    // The search by a key instead of an item: KeyCompare(Item) is below zero when the key
    // sorts before Item, zero when it matches, above zero when after. Index or -1.
    template <typename TKeyCompare> int IndexOfKey(TKeyCompare KeyCompare) const
    {
        int low = 0;
        int high = Count() - 1;
        while (high >= low) {
            const int index = (low + high) / 2;
            const int c = KeyCompare(items_[static_cast<size_t>(index)]);
            if (c == 0)
                return index;
            if (c < 0)
                high = index - 1;
            else
                low = index + 1;
        }
        return -1;
    }

    // Position of exactly this pointer, or -1 (a linear scan; equal items are not confused).
    int IndexOfPointer(const T* Item) const
    {
        for (int i = 0; i < Count(); ++i)
            if (items_[static_cast<size_t>(i)] == Item)
                return i;
        return -1;
    }

    // Takes out the item IndexOf finds, without destroying it; null when there is none.
    T* Extract(const T* Item) { return ExtractAt(IndexOf(Item)); }

    // Takes out the item at Index without destroying it; null when Index is out of range.
    T* ExtractAt(int Index)
    {
        if (Index < 0 || Index >= Count())
            return nullptr;
        T* item = items_[static_cast<size_t>(Index)];
        items_.erase(items_.begin() + Index);
        Notify(item, TNotification::Extracted);
        return item;
    }

    // Removes the item at Index; an owning list destroys it.
    void Delete(int Index)
    {
        T* item = items_.at(static_cast<size_t>(Index));
        items_.erase(items_.begin() + Index);
        Notify(item, TNotification::Deleted);
        if (ownsObjects_)
            delete item;
    }

    // Deletes every item, from the last to the first.
    void Clear()
    {
        while (!items_.empty())
            Delete(Count() - 1);
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void Notify(T* Item, TNotification Action)
    {
        if (notify_)
            notify_(Item, Action);
    }

    std::vector<T*> items_;
    TCompare compare_;
    bool ownsObjects_;
    TNotify notify_;
};
