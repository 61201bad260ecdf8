// Device services: memory size and graphics quality, keep-awake, opening web addresses, quitting,
// and the device clock (local time with its UTC offset) that the daily calendar reads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sw::device {

int memoryMB();
void setMemoryMB(int mb);
int qualityLevel();
void setQualityLevel(int level);
void setNeverSleep(bool on);
bool neverSleep();

// Opens an http or https address in the system browser; anything else is refused with a log
// line. Returns whether it was accepted. The opener is set by the app (headless: none).
bool openURL(std::string_view url);
void setUrlOpener(std::function<void(const std::string&)> opener);
bool isWebAddress(std::string_view url);

void quit();

// Local wall time as the device reports it: microseconds since 1970 (UTC) plus the local offset.
struct LocalTime {
    std::int64_t unixMicros = 0;
    int utcOffsetMinutes = 0;
};
LocalTime now();
// The clock is its base plus real seconds elapsed (fed by the app) plus script advances.
void setClockBase(LocalTime base);
void addElapsed(double realSeconds);
void advanceClock(double seconds);

}  // namespace sw::device
