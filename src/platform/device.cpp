/*
 * Holds the device settings and clock as process-wide state. The clock never reads the system
 * time: it moves only as seconds are added to its base, which keeps runs repeatable. Quality
 * changes, accepted addresses and quit requests are also recorded on the timeline.
 */
#include "platform/device.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/timeline.h"

namespace sw::device {
namespace {
int g_memory = 4096;
int g_quality = 0;
bool g_neverSleep = false;
std::function<void(const std::string&)> g_opener;
LocalTime g_base{1798797600000000, 0};  // 2027-01-01 10:00 UTC, a fixed day for headless runs
double g_elapsed = 0;
}  // namespace

int memoryMB() { return g_memory; }
void setMemoryMB(int mb) { g_memory = mb; }
int qualityLevel() { return g_quality; }
void setQualityLevel(int level) {
    g_quality = level;
    timeline().add("device", "quality " + std::to_string(level));
}
void setNeverSleep(bool on) { g_neverSleep = on; }
bool neverSleep() { return g_neverSleep; }

bool isWebAddress(std::string_view url) {
    auto starts = [&](std::string_view p) {
        if (url.size() <= p.size()) return false;
        for (std::size_t i = 0; i < p.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!starts("http://") && !starts("https://")) return false;
    // Refuses spaces, control characters and DEL. Without the cast, bytes above 0x7f could compare
    // as negative where char is signed and be refused too.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool openURL(std::string_view url) {
    if (!isWebAddress(url)) {
        logError("refused to open \"" + std::string(url) + "\": only http and https addresses");
        return false;
    }
    timeline().add("url", url);
    if (g_opener) g_opener(std::string(url));
    return true;
}
void setUrlOpener(std::function<void(const std::string&)> opener) { g_opener = std::move(opener); }

void quit() {
    timeline().add("app", "quit");
    // Only asks the engine to stop; with no engine the timeline entry is the sole effect.
    if (Engine* e = Engine::current()) e->requestQuit();
}

LocalTime now() {
    LocalTime t = g_base;
    // Rounds the running total, not each addition, so rounding errors do not pile up: 0.0166667 s
    // reads as 16667 microseconds.
    t.unixMicros += static_cast<std::int64_t>(std::llround(g_elapsed * 1e6));
    return t;
}
void setClockBase(LocalTime base) {
    g_base = base;
    g_elapsed = 0;
}
void addElapsed(double realSeconds) { g_elapsed += realSeconds; }
void advanceClock(double seconds) { g_elapsed += seconds; }

}  // namespace sw::device
