// SPDX-License-Identifier: GPL-3.0-or-later
// Bot strength: seeded games among bot levels, played by the rules without a host. Prints,
// per pairing, the win rate of the first level (a win = a strictly higher score than every
// other seat) and the mean scores; then the planners' decision times (p50, p99), the word
// index's build time and memory.
//
//   bench_bots [--games N] [--seed S] [--pairing I]
// N games per pairing (default 100, about two minutes; the figures in docs/GAME.md are from
// --games 1000); --pairing plays only the I-th (0-based). The seats of a pairing rotate so no level
// always sits first.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "game/BotMatch.h"
#include "game/WordCheck.h"
#include "game/WordIndex.h"
#include "game/WordLists.h"
#include "support/BenchStats.h"
#include "util/Random.h"

namespace {

using TClock = std::chrono::steady_clock;

// Decision times are the thread's CPU time: what one core spends, whatever else the machine
// runs at the same time.
double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct TTimes {
    double Start = 0;
    std::vector<double> Ms[3];
};

void Before(void* context)
{
    static_cast<TTimes*>(context)->Start = ThreadCpuMs();
}

void After(void* context, TBotLevel level)
{
    TTimes* times = static_cast<TTimes*>(context);
    times->Ms[static_cast<int>(level)].push_back(ThreadCpuMs() - times->Start);
}

struct TPairing {
    const char* Name;
    std::vector<TBotLevel> Seats; // the first seat's level is the one counted
};

} // namespace

int main(int argc, char** argv)
{
    int games = 100;
    uint32_t seed = 1;
    int only = -1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--games") == 0)
            games = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--seed") == 0)
            seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
        else if (std::strcmp(argv[i], "--pairing") == 0)
            only = std::atoi(argv[i + 1]);
    }
    LoadWordLists();
    const TDictionaryWordCheck check(SCRIVEL_RESOURCES_DIR);
    const auto buildStart = TClock::now();
    const TWordIndex index({&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()});
    const double buildMs =
        std::chrono::duration<double, std::milli>(TClock::now() - buildStart).count();
    const TBotWordLists words{&FiveLetterWords(), &FourLetterWords(), &ThreeLetterWords()};

    using L = TBotLevel;
    const std::vector<TPairing> pairings = {
        {"medium vs easy, 2 seats", {L::Medium, L::Easy}},
        {"hard vs medium, 2 seats", {L::Hard, L::Medium}},
        {"medium vs 2 easy, 3 seats", {L::Medium, L::Easy, L::Easy}},
        {"hard vs medium+2 easy, 4 seats", {L::Hard, L::Medium, L::Easy, L::Easy}},
        {"medium vs 4 easy, 5 seats", {L::Medium, L::Easy, L::Easy, L::Easy, L::Easy}},
        {"hard vs 5 medium, 6 seats",
         {L::Hard, L::Medium, L::Medium, L::Medium, L::Medium, L::Medium}},
    };
    TTimes times;
    const TBotMatchHooks hooks{&Before, &After, &times};
    std::printf("%-36s %7s %8s %9s %9s\n", "pairing", "games", "wins %", "mean 1st", "mean rest");
    const auto runStart = TClock::now();
    for (size_t p = 0; p < pairings.size(); ++p) {
        if (only >= 0 && static_cast<size_t>(only) != p)
            continue;
        const TPairing& pairing = pairings[p];
        const size_t n = pairing.Seats.size();
        int wins = 0;
        double first = 0, rest = 0;
        for (int g = 0; g < games; ++g) {
            // Rotate the seats: the counted level sits at seat g mod n.
            std::vector<L> seats(n);
            const size_t at = static_cast<size_t>(g) % n;
            for (size_t s = 0; s < n; ++s)
                seats[(at + s) % n] = pairing.Seats[s];
            SeedRandom(seed + static_cast<uint32_t>(g) * 7919u);
            const TBotMatchResult r = PlayBotMatch(seats, words, index, check, hooks);
            bool win = true;
            for (size_t s = 0; s < n; ++s)
                if (s != at && r.Scores[s] >= r.Scores[at])
                    win = false;
            wins += win ? 1 : 0;
            first += r.Scores[at];
            for (size_t s = 0; s < n; ++s)
                if (s != at)
                    rest += r.Scores[s];
        }
        std::printf("%-36s %7d %8.1f %9.1f %9.1f\n", pairing.Name, games, 100.0 * wins / games,
                    first / games, rest / (games * static_cast<double>(n - 1)));
        std::fflush(stdout);
    }
    const double runS = std::chrono::duration<double>(TClock::now() - runStart).count();
    std::printf("\n%-8s %10s %12s %12s %12s\n", "level", "decisions", "p50 cpu ms", "p99 cpu ms",
                "max cpu ms");
    for (L level : {L::Easy, L::Medium, L::Hard}) {
        const std::vector<double>& v = times.Ms[static_cast<int>(level)];
        std::printf("%-8s %10zu %12.3f %12.3f %12.3f\n", BotLevelName(level), v.size(),
                    Percentile(v, 0.5), Percentile(v, 0.99),
                    v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
    }
    std::printf("\nword index: %zu words, built in %.1f ms, %.1f MB with its cache\n",
                index.WordCount(), buildMs, static_cast<double>(index.MemoryBytes()) / 1e6);
    std::printf("games played in %.1f s\n", runS);
    return 0;
}
