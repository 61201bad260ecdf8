#include "sdk/analytics_sinks.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/timeline.h"

namespace sw {

std::string analyticsJsonLine(double realSeconds, std::string_view name) {
    // Milliseconds, like the timeline, so both read the same for one run.
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%.3f", realSeconds);
    std::string line = "{\"t\": ";
    line += stamp;
    line += ", \"name\": ";
    line += nlohmann::json(std::string(name))
                .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    line += '}';
    return line;
}

JsonlFileSink::JsonlFileSink(std::filesystem::path path)
    : path_(std::move(path)), out_(path_, std::ios::out | std::ios::app) {
    if (!out_) reportFailure();
}

void JsonlFileSink::write(double realSeconds, std::string_view name) {
    if (!out_) return;
    out_ << analyticsJsonLine(realSeconds, name) << '\n';
    out_.flush();
    if (!out_) reportFailure();
}

void JsonlFileSink::reportFailure() {
    if (reported_) return;
    reported_ = true;
    logError("analytics: cannot write " + path_.string());
}

}  // namespace sw
