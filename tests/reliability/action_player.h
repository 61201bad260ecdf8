// A player for kill and power-loss tests: a child process that plays the real game on a data
// folder (purchases, daily claims, level completions, rewarded-video rewards) and reports on a
// pipe, around each action, the progress before it and what the action must leave; and what
// the parent needs to check that every action is whole or absent afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "menus/daily_rewards.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "play/gameplay.h"
#include "progress/keys.h"
#include "reliability/integrity_check.h"

namespace sw::test::actions {

namespace fs = std::filesystem;

// The progress the actions touch. LastRewardTime is a text: it travels as a hash of it.
inline const std::array<std::string, 11> kKeys = {
    keys::kCash,     keys::kLevels,     keys::kCurrentPlayer, keys::carKey(1),
    keys::carKey(2), keys::carKey(3),   keys::carKey(4),      keys::carKey(5),
    keys::carKey(6), keys::kLastReward, keys::kLastRewardTime};
// Index of kLastRewardTime in kKeys. Player also addresses the list by literal position: 0 cash, 1
// levels, 2 current player, 2 + c for car c (3 to 8), 9 last reward. Reordering kKeys means
// changing all of these.
constexpr std::size_t kTimeKey = 10;
using Progress = std::array<std::int32_t, kKeys.size()>;

enum class Kind : std::int32_t { Begin, Done };
// The order matters: playForever() draws a value below Reset, so anything placed before it becomes
// a random pick, while Reset is reached only through purchase().
enum class Action : std::int32_t {
    Purchase,
    Claim,
    Completion,
    MenuReward,
    StoreReward,
    Reset,
    Count
};
// Indexed by Action, so it follows the enum's order; Count has no name.
inline const char* const kActionNames[] = {"purchase",    "claim",        "completion",
                                           "menu reward", "store reward", "reset"};

// What one key must read once the action is through.
struct Want {
    // Same is the default, so a value-initialised Want demands an unchanged key and an action
    // lists only what it moves. lo and hi, both inclusive, are read for Range alone.
    enum Mode : std::int32_t { Same, Range, Changed } mode = Same;
    std::int32_t lo = 0, hi = 0;
};

// Sent as raw bytes, so it must stay free of pointers and owning members, and both ends of the
// pipe must be built with the same layout.
struct Msg {
    Kind kind;
    Action action;
    Progress progress;  // Begin: before the action; Done: after it
    std::array<Want, kKeys.size()> after;
};
// A pipe write of at most PIPE_BUF bytes is atomic, so a kill cannot leave half a report. With 11
// keys a message takes 4 + 4 + 44 + 132 = 184 bytes.
static_assert(sizeof(Msg) <= PIPE_BUF, "one report must reach the pipe whole");

inline std::int32_t textHash(const std::string& s) {
    if (s.empty()) return 0;
    std::uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    // The low bit is forced on, so a non-empty text never hashes to 0, the value kept for an empty
    // or unset one.
    return static_cast<std::int32_t>(h | 1);
}

inline Progress read(PrefStore& s) {
    Progress p{};
    for (std::size_t k = 0; k < kKeys.size(); ++k)
        p[k] = k == kTimeKey ? textHash(s.getString(kKeys[k])) : s.getInt(kKeys[k]);
    return p;
}

inline bool fulfils(const Progress& now, const Progress& before,
                    const std::array<Want, kKeys.size()>& want) {
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const Want& w = want[k];
        // Range looks only at the new value, while Same and Changed compare it with `before`; the
        // caller must pass the progress from the same Begin report as the wants.
        const bool ok = w.mode == Want::Same    ? now[k] == before[k]
                        : w.mode == Want::Range ? now[k] >= w.lo && now[k] <= w.hi
                                                : now[k] != before[k];
        if (!ok) return false;
    }
    return true;
}

inline std::string show(const Progress& p) {
    std::string out;
    for (std::size_t k = 0; k < kKeys.size(); ++k)
        out += kKeys[k] + "=" + std::to_string(p[k]) + " ";
    return out;
}

// ------------------------------------------------------------------ the child

class Player {
  public:
    // `afterOpen` runs once the store is open, before the game starts.
    Player(const fs::path& dir, int fd, std::uint32_t seed, int start,
           const std::function<void()>& afterOpen = {})
        : fd_(fd), rng_(seed), session_(options(dir, seed)) {
        if (afterOpen) afterOpen();
        // Each start a day and a bit after the last, so the calendar has a gift to give.
        device::setClockBase(
            {1798797600000000 + static_cast<std::int64_t>(start) * 25 * 3600000000LL, 0});
        // The clock base is already set, so the launched game sees the new day: start 2 runs 50
        // hours after start 0. The actions press MainMenu members, so the constructor returns only
        // once that scene is up.
        script(
            "prefs set policy 1\nprefs set once 1\nlaunch\nwait until scene \"mainmenu\" timeout "
            "30\nframes 2\n");
    }

    [[noreturn]] void playForever() {
        for (;;) {
            // Reset is 5, so the draw gives 0 to 4. The generator is seeded by the caller, which
            // makes the sequence of draws repeatable for a given seed.
            switch (static_cast<Action>(rng_() % static_cast<unsigned>(Action::Reset))) {
                case Action::Purchase:
                    purchase();
                    break;
                case Action::Claim:
                    claim();
                    break;
                case Action::Completion:
                    completion();
                    break;
                case Action::MenuReward:
                    menuReward();
                    break;
                case Action::StoreReward:
                    storeReward();
                    break;
                default:
                    break;
            }
        }
    }

  private:
    static SessionOptions options(const fs::path& dir, std::uint32_t seed) {
        SessionOptions o;
        o.dataDir = dir;
        o.seed = seed;
        return o;
    }

    void script(const std::string& text) {
        const RunResult r = runScript(parseScript(text, "player"), session_);
        // A failed script step ends the child at once with code 5. The other codes tell the parent
        // what went wrong too: 4 a report not written, 6 no menu, 7 no daily rewards, 8 no
        // gameplay.
        if (r.exitCode != 0) {
            std::fprintf(stderr, "player: %s\n", r.message.c_str());
            ::_exit(5);
        }
    }

    PrefStore& store() { return *prefs::store(); }

    void report(Kind kind, Action action, const std::array<Want, kKeys.size()>& after = {}) {
        // The progress is read from the store at the moment of the report, not remembered from
        // earlier, so a Done report shows what the action really left.
        Msg m{kind, action, read(store()), after};
        if (::write(fd_, &m, sizeof m) != static_cast<ssize_t>(sizeof m)) ::_exit(4);
    }

    // One action: its report before, the action, its report after.
    void act(Action a, const std::array<Want, kKeys.size()>& after,
             const std::function<void()>& body) {
        // Begin has to be in the pipe before the body changes anything. If the child dies inside
        // the body, the parent still holds both the old progress and the wanted one to compare the
        // reopened store with.
        report(Kind::Begin, a, after);
        body();
        report(Kind::Done, a);
    }

    static Want exactly(std::int32_t v) { return {Want::Range, v, v}; }

    void purchase() {
        int car = 0;
        // Picks the lowest-numbered car whose key is 0, that is, not yet owned; car stays 0 when
        // all are owned.
        for (int c = 1; c < keys::kCars && !car; ++c)
            if (prefs::getInt(keys::carKey(c)) == 0) car = c;
        const int cash = prefs::getInt(keys::kCash);
        // Car c costs 5000 * c, so car 3 needs 15000. With nothing left to buy or too little cash,
        // the turn becomes a reset, which makes purchases possible again.
        if (!car || cash < 5000 * car) return resetProgress();
        script("press MainMenu.OnGarageBtnClick\nframes 1\nset Store_Script.num " +
               std::to_string(car) + "\n");
        std::array<Want, kKeys.size()> after{};
        // With 20000 cash and car 3 the wants are cash 5000, current player 3 and index 5 (car 3)
        // equal to 1; the other keys must stay as they are.
        after[0] = exactly(cash - 5000 * car);
        after[2] = exactly(car);
        after[2 + static_cast<std::size_t>(car)] = exactly(1);
        // Only the purchase itself runs between the reports. Entering and leaving the store
        // happens outside, where drain() expects no key to move.
        act(Action::Purchase, after, [&] { Store_Script::instance->onPurchase(); });
        script("press MainMenu.Back_From_store\nframes 1\n");
    }

    // A test's own reset, as one batch: all cars sold back, levels locked, cash topped up.
    void resetProgress() {
        std::array<Want, kKeys.size()> after{};
        after[0] = exactly(1'000'000);
        after[1] = exactly(0);
        after[2] = exactly(0);
        for (std::size_t c = 3; c <= 8; ++c) after[c] = exactly(0);
        act(Action::Reset, after, [] {
            // The batch ends when the lambda returns, before act() reads the store for the Done
            // report.
            prefs::Batch batch;
            prefs::setInt(keys::kCash, 1'000'000);
            prefs::setInt(keys::kLevels, 0);
            prefs::setInt(keys::kCurrentPlayer, 0);
            for (int c = 1; c < keys::kCars; ++c) prefs::setInt(keys::carKey(c), 0);
        });
    }

    void claim() {
        MainMenu* menu = MainMenu::instance.get();
        if (!menu) ::_exit(6);
        menu->DailyReward.SetActive(true);
        // Runs before the Begin report, so these steps must not touch the keys. Each call moves
        // the clock on by 25 hours, so a later claim finds a new day.
        script("frames 2\nclock advance 25h\napp pause\napp resume\nframes 1\n");
        auto* dr =
            dynamic_cast<calendar::DailyRewards*>(calendar::DailyRewardsCore::_instance.get());
        if (!dr) ::_exit(7);
        // Taken before the claim because the expected cash depends on it. Below 1 there is nothing
        // to claim, and the turn passes without a report.
        const int day = dr->availableReward;
        if (day >= 1) {
            std::array<Want, kKeys.size()> after{};
            after[0] = exactly(prefs::getInt(keys::kCash) + calendar::dailyCash(day));
            after[9] = exactly(day);
            // The text of the new claim time is not predicted here, only that it differs from the
            // old one.
            after[kTimeKey] = {Want::Changed};
            act(Action::Claim, after, [&] { dr->ClaimPrize(); });
        }
        menu->DailyReward.SetActive(false);
    }

    void completion() {
        const int levels = keys::unlockedClassic();
        MainMenu::mode1 = true;
        MainMenu::mode2 = false;
        MainMenu::levelNum = levels;
        script("load \"gameplay 1\"\nframes 3\n");
        GamePlay* gp = GamePlay::instance.get();
        if (!gp) ::_exit(8);
        const int cash = prefs::getInt(keys::kCash);
        std::array<Want, kKeys.size()> after{};
        // The payout is not one fixed number: from 1000 cash, any total from 1700 to 2499 is
        // accepted.
        after[0] = {Want::Range, cash + 700, cash + 1499};
        // Finishing the newest level unlocks one more, up to 14: 13 becomes 14, and at 14 the key
        // keeps its default want, Same.
        if (levels <= 13) after[1] = exactly(levels + 1);
        act(Action::Completion, after, [&] {
            gp->setState(GamePlay::game_state::Complete);
            gp->OnComplete();
            // The wait belongs to the body, so progress written while the finish plays out still
            // falls before the Done report.
            script("wait 7.2\n");
        });
        script("load \"mainmenu\"\nwait until scene \"mainmenu\" timeout 30\nframes 2\n");
    }

    void reward(Action a, const std::string& before, const std::string& afterward) {
        script(before);
        std::array<Want, kKeys.size()> after{};
        // Read after the `before` script and just ahead of Begin. Both rewards press the same
        // button and pay 1000; only the screen they are pressed from differs.
        after[0] = exactly(prefs::getInt(keys::kCash) + 1000);
        act(a, after, [&] { script("press MainMenu.WatchVideo\nwait 2\n"); });
        script(afterward);
    }
    void menuReward() { reward(Action::MenuReward, "frames 1\n", "frames 1\n"); }
    void storeReward() {
        reward(Action::StoreReward, "press MainMenu.OnGarageBtnClick\nframes 1\n",
               "press MainMenu.Back_From_store\nframes 1\n");
    }

    int fd_;
    std::mt19937 rng_;
    Session session_;
};

// A begin without a done means that the last action may have been cut short, so the store may
// match either side of it. reports counts both kinds, actions only the finished ones.
struct Heard {
    std::optional<Msg> begin, done;  // the last action begun, and its end if it came
    int actions = 0, reports = 0;
};

// Reads every whole report available; false at end of file.
inline bool drain(int fd, Heard& h, const Progress& start) {
    for (;;) {
        Msg m{};
        // Writer and reader use the same size, so one read takes one report. EAGAIN, which needs a
        // non-blocking descriptor, means the pipe is empty but still open.
        ssize_t n = ::read(fd, &m, sizeof m);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return true;
        if (n <= 0) return false;
        EXPECT_EQ(n, static_cast<ssize_t>(sizeof m)) << "a torn report";
        ++h.reports;
        if (m.kind == Kind::Begin) {
            // Between actions nothing the actions own changes.
            const Progress& last = h.done ? h.done->progress : start;
            // Compared as text so that a failure prints the keys by name. `last` may refer into
            // h.done, so the reset below must stay after this check.
            EXPECT_EQ(show(m.progress), show(last)) << "progress moved outside an action";
            h.begin = m;
            h.done.reset();
        } else {
            h.done = m;
            ++h.actions;
        }
    }
}

}  // namespace sw::test::actions
