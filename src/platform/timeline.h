// The session's journal: everything observable the game does, stamped with real seconds since
// launch. Headless tests and the demo read it; `--timeline` echoes it as it is written.
// Lines print as `[   12.340] kind text`. Kinds: scene, panel, state, event, ad, toast, pref,
// audio, log (and a few more the engine adds, such as timescale).
//
// Memory stays flat however long the game runs: only the latest kKept lines are kept, and what
// session scripts ask about the whole run (an event or toast since the last launch, a log line
// ever) is kept as sets of the distinct texts seen, not as lines.
#pragma once

#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <string_view>

namespace sw {

struct TimelineEntry {
    double time = 0;
    std::string kind;
    std::string text;
};

class Timeline {
  public:
    // Far more than one level play writes, so a test or a script sees a whole level's lines.
    static constexpr std::size_t kKept = 4096;

    // Real seconds since launch; the engine advances it once per frame.
    void setTime(double realSeconds) { now_ = realSeconds; }
    double time() const { return now_; }

    void echoTo(std::FILE* out) { echo_ = out; }
    // An `app launch` line starts a new launch for sentSinceLaunch.
    void add(std::string_view kind, std::string_view text);

    // The latest lines, oldest first: at most kKept.
    const std::deque<TimelineEntry>& entries() const { return entries_; }
    // True when some kept entry of this kind contains `part` (the whole text when `exact`).
    bool contains(std::string_view kind, std::string_view part, bool exact = false) const;
    std::size_t count(std::string_view kind, std::string_view text) const;
    // An `event` or `toast` line with exactly this text since the last launch, kept or not.
    bool sentSinceLaunch(std::string_view kind, std::string_view text) const;
    // A `log` line containing `part` anywhere in the run, kept or not.
    bool logged(std::string_view part) const;
    static std::string format(const TimelineEntry& e);
    void clear();

  private:
    double now_ = 0;
    std::FILE* echo_ = nullptr;
    std::deque<TimelineEntry> entries_;
    std::set<std::string, std::less<>> sinceLaunch_;  // "kind text" of events and toasts
    std::set<std::string, std::less<>> logTexts_;
};

// The journal of the running game (one per process; tests may clear it).
Timeline& timeline();

// Debug log lines: on the timeline as kind "log".
void logDebug(std::string_view text);
void logError(std::string_view text);

}  // namespace sw
