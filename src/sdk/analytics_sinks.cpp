#include "sdk/analytics_sinks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The stream would create the file with the umask's mode; what the player did is theirs alone.
void createOwnerOnly(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;  // there already, or not possible: the stream's open tells
    ::fchmod(fd, 0600);
    ::close(fd);
}

}  // namespace

JsonlFileSink::JsonlFileSink(std::filesystem::path path) : path_(std::move(path)) {
    createOwnerOnly(path_);
    out_.open(path_, std::ios::out | std::ios::app);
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
