// SPDX-License-Identifier: GPL-3.0-or-later
#include "util/ObjectSortedList.h"
#include "util/TextUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An item that records its destruction in a shared log.
struct TNamed {
    // The log pointer is optional: with none, the item's destruction goes unrecorded, which suits
    // items the tests build on the stack as search probes.
    TNamed(std::string name, std::vector<std::string>* destroyed = nullptr)
        : Name(std::move(name)), Destroyed(destroyed)
    {
    }
    ~TNamed()
    {
        // Only items given a log report their destruction, so a test can see which items an owning
        // list freed and in what order.
        if (Destroyed)
            Destroyed->push_back(Name);
    }
    std::string Name;
    std::vector<std::string>* Destroyed;
};

// The tests below rely on CompareNames treating case as equal: "B" finds "b", and "BOB" ties with
// "bob".
int CompareByName(const TNamed* a, const TNamed* b)
{
    return CompareNames(a->Name, b->Name);
}

// Walks the list in index order, so one comparison checks both the contents and the sort.
std::vector<std::string> Names(const TObjectSortedList<TNamed>& list)
{
    std::vector<std::string> names;
    for (TNamed* item : list)
        names.push_back(item->Name);
    return names;
}

TEST(ObjectSortedList, AddKeepsCaseInsensitiveOrderAndReturnsIndex)
{
    // The second argument set to true makes the list own its items, as the destruction test below
    // shows, so the raw news here are freed with the list.
    TObjectSortedList<TNamed> list(CompareByName, true);
    EXPECT_EQ(list.Add(new TNamed("bob")), 0);
    // "Anna" sorts before "bob", so it goes in at 0 and pushes bob to 1. Then "carl" lands after
    // both, at 2.
    EXPECT_EQ(list.Add(new TNamed("Anna")), 0);
    EXPECT_EQ(list.Add(new TNamed("carl")), 2);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Anna", "bob", "carl"}));

    // Many insertions in scrambled order stay sorted and every index reported is true.
    TObjectSortedList<TNamed> big(CompareByName, true);
    for (int i = 0; i < 200; ++i) {
        // 37 and 200 share no factor, so i * 37 % 200 visits every value 0..199 exactly once. That
        // gives 200 distinct names, n1000..n1199, all of one length, in scrambled order.
        auto* item = new TNamed("n" + std::to_string(1000 + (i * 37) % 200));
        const int index = big.Add(item);
        // The returned index must point at the very pointer just added, not merely at an equal
        // item.
        ASSERT_EQ(big.Items(index), item);
    }
    // A strict less-than holds only because no name repeats.
    for (int i = 1; i < big.Count(); ++i)
        EXPECT_LT(CompareByName(big[i - 1], big[i]), 0) << "at " << i;
}

TEST(ObjectSortedList, KeySearchFindsWhatIndexOfFinds)
{
    TObjectSortedList<TNamed> list(CompareByName, true);
    // 7 and 50 share no factor, so this inserts n100..n149 once each.
    for (int i = 0; i < 50; ++i)
        list.Add(new TNamed("n" + std::to_string(100 + (i * 7) % 50)));
    // The keys cover the first item, the last one in other case, a middle one, and three absent
    // keys. "n99" sorts after "n149" because '9' > '1', "n150" sorts after everything, and "m"
    // sorts before everything.
    for (const std::string key : {"n100", "N149", "n125", "n99", "n150", "m"}) {
        SCOPED_TRACE(key);
        const TNamed probe(key);
        // The key goes on the left of CompareNames, matching the comparator's order (probe, item),
        // so both searches see the same sign.
        EXPECT_EQ(
            list.IndexOfKey([&](const TNamed* item) { return CompareNames(key, item->Name); }),
            list.IndexOf(&probe));
    }
}

TEST(ObjectSortedList, EqualItemGoesDirectlyInFrontOfProbedEqualItem)
{
    TObjectSortedList<TNamed> list(CompareByName, true);
    list.Add(new TNamed("Anna"));
    TNamed* bob = new TNamed("bob");
    list.Add(bob);
    list.Add(new TNamed("carl"));
    // "BOB" compares equal to "bob".
    TNamed* bigBob = new TNamed("BOB");
    // The search probes the middle item (bob) first and finds it equal.
    EXPECT_EQ(list.Add(bigBob), 1);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Anna", "BOB", "bob", "carl"}));
    EXPECT_EQ(list.Count(), 4);
    // With two equal entries, IndexOf may land on either one, so both 1 and 2 are accepted.
    const TNamed probe("Bob");
    const int found = list.IndexOf(&probe);
    EXPECT_TRUE(found == 1 || found == 2);
}

TEST(ObjectSortedList, ExtractOfAbsentOrOutOfRangeReturnsNullAndChangesNothing)
{
    TObjectSortedList<TNamed> list(CompareByName, true);
    list.Add(new TNamed("Anna"));
    list.Add(new TNamed("bob"));
    const TNamed absent("zed");
    EXPECT_EQ(list.IndexOf(&absent), -1);
    EXPECT_EQ(list.Extract(&absent), nullptr);
    // -1 and Count() lie just outside the valid range 0..Count()-1.
    EXPECT_EQ(list.ExtractAt(-1), nullptr);
    EXPECT_EQ(list.ExtractAt(list.Count()), nullptr);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Anna", "bob"}));

    // A non-owning, empty list: here index 0 is already out of range.
    TObjectSortedList<TNamed> empty(CompareByName, false);
    EXPECT_EQ(empty.IndexOf(&absent), -1);
    EXPECT_EQ(empty.ExtractAt(0), nullptr);
}

TEST(ObjectSortedList, OwningListDestroysOnClearLastFirstButNeverOnExtract)
{
    std::vector<std::string> destroyed;
    // Each entry is the item's name and the notification action cast to int.
    std::vector<std::pair<std::string, int>> notified;
    using TNotification = TObjectSortedList<TNamed>::TNotification;
    {
        TObjectSortedList<TNamed> list(CompareByName, true);
        list.SetNotify([&](TNamed* item, TNotification action) {
            notified.emplace_back(item->Name, static_cast<int>(action));
        });
        // The four Adds come first, so notified[0..3] belong to them and the extractions start at
        // notified[4].
        for (const char* name : {"a", "b", "c", "d"})
            list.Add(new TNamed(name, &destroyed));

        // The probe "B" finds "b" because case is ignored.
        const TNamed probe("B");
        TNamed* b = list.Extract(&probe);
        ASSERT_NE(b, nullptr);
        TNamed* d = list.ExtractAt(list.Count() - 1);
        ASSERT_NE(d, nullptr);
        // Extract hands the item back without destroying it, even from an owning list.
        EXPECT_TRUE(destroyed.empty());
        EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
        // The extracted items now belong to the caller. Deleting them logs b and d, so the log is
        // cleared before checking what Clear frees.
        delete b;
        delete d;
        destroyed.clear();

        list.Add(new TNamed("e", &destroyed));
        list.Clear();
        // The list holds a, c, e, and Clear frees them last-first: e, c, a.
        EXPECT_EQ(destroyed, (std::vector<std::string>{"e", "c", "a"}));
        EXPECT_EQ(list.Count(), 0);
    }
    const int extracted = static_cast<int>(TNotification::Extracted);
    const int deleted = static_cast<int>(TNotification::Deleted);
    EXPECT_EQ(notified[4], (std::pair<std::string, int>{"b", extracted}));
    EXPECT_EQ(notified[5], (std::pair<std::string, int>{"d", extracted}));
    // The final notification is the deletion of a, the last item Clear frees. The destructor on
    // the emptied list adds nothing after it.
    EXPECT_EQ(notified.back(), (std::pair<std::string, int>{"a", deleted}));
}

TEST(ObjectSortedList, NonOwningListDestroysNothing)
{
    std::vector<std::string> destroyed;
    // Stack items: a non-owning list must never delete them.
    TNamed a("a", &destroyed);
    TNamed b("b", &destroyed);
    {
        TObjectSortedList<TNamed> list(CompareByName, false);
        list.Add(&b);
        list.Add(&a);
        // After adding b and then a, a sits at 0. Delete removes it without destroying it.
        list.Delete(0);
        list.Clear();
        // a is re-added so that the destructor's own clear also has an item it must leave alive.
        list.Add(&a);
    } // the destructor clears too
    EXPECT_TRUE(destroyed.empty());
}

} // namespace
