// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The engine driven directly: players are login connections without sockets, and every game
// text the engine sends is recorded per recipient.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTokens.h"
#include "game/ScrivServer.h"
#include "game/ScrivView.h"
#include "game/WordCheck.h"
#include "room/Halvo7GameServerPlayer.h"
#include "transport/WyreLoginServer.h"
#include "util/Random.h"
#include "util/TextUtil.h"

// The token separator: Text puts it between tokens, and Count uses it to check that a prefix is a
// whole first token.
inline const char Sep = '\x01';

// Accepts exactly two words through SameText, so "crane" also matches the grids' upper-case CRANE.
// Only CRANE and CAT can score in these tests, and rows of X form nothing.
class TWords : public IWordCheck {
public:
    bool IsValidWord(std::string_view w) const override
    {
        return SameText(w, "crane") || SameText(w, "cat");
    }
};

// Keeps every log and chat line in order. EngineTest compares whole game logs against log.
class THostView : public IScrivView {
public:
    IWordCheck* WordCheck() override { return &words; }
    void AddHostLogLine(const std::string& t) override { log.push_back(t); }
    void AddChatLine(const std::string& t, TColour) override { chat.push_back(t); }
    TWords words;
    std::vector<std::string> log;
    std::vector<std::string> chat;
};

// Records every game text per recipient name, in order.
class TRecordingEngine : public TScrivServerObject {
public:
    using TScrivServerObject::TScrivServerObject;
    // Keyed by player name. Last, Count and got[...] all use operator[], which inserts an empty
    // entry for a name not yet seen, so a got.empty() check must come before any of them.
    std::map<std::string, std::vector<std::string>> got;

    // A null recipient is skipped; for example, CurrentPlayer is null once a game has ended.
    void Record(THalvo7ServerPlayer* p, const std::string& t)
    {
        if (p)
            got[p->Name()].push_back(t);
    }
    // Every override records the text first and then calls the base send, so the real engine still
    // sends it.
    void SendToPlayer(THalvo7ServerPlayer* p, const std::string& t) override
    {
        Record(p, t);
        TScrivServerObject::SendToPlayer(p, t);
    }
    void SendToAll(const std::string& t) override
    {
        // Records for every roster player, watchers included; SendToPlaying and SendToOthers
        // filter by IsPlaying.
        for (THalvo7ServerPlayer* p : Players)
            Record(p, t);
        TScrivServerObject::SendToAll(t);
    }
    void SendToPlaying(const std::string& t) override
    {
        for (THalvo7ServerPlayer* p : Players)
            if (p->IsPlaying())
                Record(p, t);
        TScrivServerObject::SendToPlaying(t);
    }
    void SendToCurrent(const std::string& t) override
    {
        Record(CurrentPlayer, t);
        TScrivServerObject::SendToCurrent(t);
    }
    void SendToOthers(const std::string& t) override
    {
        for (THalvo7ServerPlayer* p : Players)
            if (p->IsPlaying() && p != CurrentPlayer)
                Record(p, t);
        TScrivServerObject::SendToOthers(t);
    }
    // The last text sent to Name that starts with Word, or "".
    std::string Last(const std::string& name, const std::string& word)
    {
        auto& v = got[name];
        // Walks from the newest text back, so a repeated request gives its latest copy. The match
        // is a plain prefix, so word may span tokens, as in "HV7LOG" + Sep + "Free Letter".
        for (auto it = v.rbegin(); it != v.rend(); ++it)
            if (it->compare(0, word.size(), word) == 0)
                return *it;
        return {};
    }
    size_t Count(const std::string& name, const std::string& word)
    {
        size_t n = 0;
        // A text counts only if word is its entire first token. For word "QCFL", both "QCFL" and
        // "QCFL" + Sep + "Z" count, but "QCFLX" does not.
        for (const auto& t : got[name])
            n += t.compare(0, word.size(), word) == 0 &&
                 (t.size() == word.size() || t[word.size()] == Sep);
        return n;
    }
};

// Puts Sep only between tokens. Text({"QCPL", "E", "1", "1"}) holds three separators, and a single
// token comes back unchanged.
inline std::string Text(std::initializer_list<std::string> tokens)
{
    std::string t;
    for (const std::string& s : tokens)
        t += (t.empty() ? "" : std::string(1, Sep)) + s;
    return t;
}

// A seed whose first Random(n) draw is want.
inline uint32_t SeedDrawing(int n, int want)
{
    // Tries seeds 1, 2, 3 and so on, and returns the first whose first draw equals want. The
    // generator is left after that draw, so callers reseed with the result. The loop never ends if
    // want is outside what Random(n) can return.
    for (uint32_t s = 1;; ++s) {
        SeedRandom(s);
        if (Random(n) == want)
            return s;
    }
}

class EngineTest : public ::testing::Test {
protected:
    // Each test gets a fresh engine, wired to the fixture's view.
    void SetUp() override { engine = std::make_unique<TRecordingEngine>(&view); }
    void TearDown() override
    {
        // The engine only holds raw pointers to the connections, so it is destroyed while they
        // still exist.
        engine.reset();
        connections.clear();
    }

    THalvo7ServerPlayer* Join(const std::string& name, bool watching = false,
                              const std::string& address = "10.0.0.1")
    {
        // The connection has no socket. Its Handle becomes the player name that P, Leave and got
        // use.
        auto c = std::make_unique<TWyreLoginServerConnection>(nullptr);
        c->Handle = name;
        c->RemoteAddress = address;
        c->LoggedIn = true;
        engine->AddPlayer(c.get());
        THalvo7ServerPlayer* p = engine->FindPlayer(c.get());
        // The watch flag is set after AddPlayer, on the roster player it created.
        if (watching)
            p->Flags |= pfJustWatching;
        // The fixture owns the connection until TearDown, so it outlives the engine's player;
        // Leave finds it again by name.
        connections[name] = std::move(c);
        return p;
    }
    THalvo7ServerPlayer* P(const std::string& name) { return engine->FindPlayerByName(name); }
    void Leave(const std::string& name) { engine->RemovePlayer(connections[name].get()); }
    void From(const std::string& name, const std::string& text)
    {
        engine->HandleGameData(P(name), text);
    }
    // Starts A, B, C with B drawn first.
    void StartABC()
    {
        Join("A");
        Join("B");
        Join("C");
        // Reseeding just before StartGame makes the engine's first Random(3) return 1, which is B,
        // the second of A, B, C.
        SeedRandom(SeedDrawing(3, 1));
        engine->StartGame();
    }

    THostView view;
    std::unique_ptr<TRecordingEngine> engine;
    std::map<std::string, std::unique_ptr<TWyreLoginServerConnection>> connections;
};

// Cell k (0..24) of a player's placement order.
struct TCell {
    // Column and row, each 1 to 5.
    int c, r;
};
inline TCell RowMajor(int k)
{
    // k = 0 gives (1, 1), k = 4 gives (5, 1), k = 5 gives (1, 2), and k = 24 gives (5, 5).
    return {k % 5 + 1, k / 5 + 1};
}
inline TCell Reversed(int k)
{
    // Reversed(0) is (5, 5) and Reversed(24) is (1, 1). The two orders meet only at k = 12, the
    // centre (3, 3).
    return RowMajor(24 - k);
}
