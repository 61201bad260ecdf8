// The session's journal: everything observable the game does, stamped with real seconds since
// launch. Headless tests and the demo read it; `--timeline` echoes it as it is written.
// Lines print as `[   12.340] kind text`. Kinds: scene, panel, state, event, ad, toast, pref,
// audio, log (and a few more the engine adds, such as timescale).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

struct TimelineEntry {
    double time = 0;
    std::string kind;
    std::string text;
};

class Timeline {
public:
    // Real seconds since launch; the engine advances it once per frame.
    void setTime(double realSeconds) { now_ = realSeconds; }
    double time() const { return now_; }

    void echoTo(std::FILE* out) { echo_ = out; }
    void add(std::string_view kind, std::string_view text);

    const std::vector<TimelineEntry>& entries() const { return entries_; }
    // True when some entry of this kind contains `part` (the whole text when `exact`).
    bool contains(std::string_view kind, std::string_view part, bool exact = false) const;
    std::size_t count(std::string_view kind, std::string_view text) const;
    static std::string format(const TimelineEntry& e);
    void clear() { entries_.clear(); }

private:
    double now_ = 0;
    std::FILE* echo_ = nullptr;
    std::vector<TimelineEntry> entries_;
};

// The journal of the running game (one per process; tests may clear it).
Timeline& timeline();

// Debug log lines: on the timeline as kind "log".
void logDebug(std::string_view text);
void logError(std::string_view text);

}  // namespace sw
