/*
 * Appends stamped lines to a bounded queue and records some texts in sets that the queue's
 * trimming does not touch. contains() and count() walk the queue, so they forget lines that were
 * dropped, while sentSinceLaunch() and logged() ask the sets. logDebug() and logError() end in
 * add() on the one journal that timeline() returns.
 */
#include "platform/timeline.h"

#include <cstdio>

namespace sw {
namespace {
std::string keyOf(std::string_view kind, std::string_view text) {
    std::string k(kind);
    k += ' ';
    k += text;
    return k;
}
}  // namespace

void Timeline::add(std::string_view kind, std::string_view text) {
    entries_.push_back({now_, std::string(kind), std::string(text)});
    // The 4097th line pushes out the oldest. The new one stays at the back, where the echo below
    // reads it.
    if (entries_.size() > kKept) entries_.pop_front();
    // Only the event and toast set restarts here: kept lines and log texts carry over from one
    // launch to the next.
    if (kind == "app" && text == "launch") sinceLaunch_.clear();
    if (kind == "event" || kind == "toast") {
        sinceLaunch_.insert(keyOf(kind, text));
    } else if (kind == "log" && !logTexts_.contains(text)) {
        logTexts_.emplace(text);
    }
    if (echo_) {
        std::string line = format(entries_.back());
        std::fputs(line.c_str(), echo_);
        std::fputc('\n', echo_);
        std::fflush(echo_);
    }
}

bool Timeline::contains(std::string_view kind, std::string_view part, bool exact) const {
    for (const auto& e : entries_) {
        if (e.kind != kind) continue;
        if (exact ? e.text == part : e.text.find(part) != std::string::npos) return true;
    }
    return false;
}

std::size_t Timeline::count(std::string_view kind, std::string_view text) const {
    std::size_t n = 0;
    for (const auto& e : entries_)
        if (e.kind == kind && e.text == text) ++n;
    return n;
}

bool Timeline::sentSinceLaunch(std::string_view kind, std::string_view text) const {
    return sinceLaunch_.contains(keyOf(kind, text));
}

bool Timeline::logged(std::string_view part) const {
    // A part can sit anywhere in a text, so the set's order is no help and the distinct texts are
    // scanned.
    for (const auto& t : logTexts_)
        if (t.find(part) != std::string::npos) return true;
    return false;
}

void Timeline::clear() {
    entries_.clear();
    sinceLaunch_.clear();
    logTexts_.clear();
}

std::string Timeline::format(const TimelineEntry& e) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "[%9.3f] ", e.time);
    std::string out = stamp;
    out += e.kind;
    out += ' ';
    out += e.text;
    return out;
}

Timeline& timeline() {
    static Timeline t;
    return t;
}

void logDebug(std::string_view text) { timeline().add("log", text); }
void logError(std::string_view text) {
    std::string line = "error: ";
    line += text;
    timeline().add("log", line);
}

}  // namespace sw
