/*
 * Keeps one status for the whole process: the standing problem and the latest notice, each as text
 * ready for warning() to return. A problem hides the notice without erasing it, so the notice
 * shows again once saved() clears the problem. Reports go through tell(), which writes to the echo
 * stream and to the log.
 */
#include "platform/storage_status.h"

#include "platform/timeline.h"

namespace sw::storage {
namespace {

struct Status {
    std::string problem, notice;
    std::FILE* echo = stderr;
};

Status& status() {
    static Status s;
    return s;
}

void tell(std::string_view detail, bool error = true) {
    Status& s = status();
    std::string line = "stuntway: ";
    line += detail;
    if (s.echo) {
        std::fputs(line.c_str(), s.echo);
        std::fputc('\n', s.echo);
        std::fflush(s.echo);
    }
    if (error)
        logError(detail);
    else
        logDebug(detail);
}

}  // namespace

void problem(std::string_view strip, std::string_view detail) {
    Status& s = status();
    std::string text = "Progress is not being saved: ";
    text += strip;
    // Only the strip is compared: the same strip with a different detail counts as the same
    // problem and is not told again.
    if (text == s.problem) return;  // one line per problem, not one per failed write
    s.problem = std::move(text);
    tell(detail);
}

void saved() {
    Status& s = status();
    if (s.problem.empty()) return;
    s.problem.clear();
    tell("prefs: progress is being saved again", false);
}

void notice(std::string_view strip, std::string_view detail) {
    status().notice = strip;
    tell(detail);
}

std::string warning() {
    const Status& s = status();
    return s.problem.empty() ? s.notice : s.problem;
}

bool saving() { return status().problem.empty(); }

void reset() {
    Status& s = status();
    s.problem.clear();
    s.notice.clear();
}

void echoTo(std::FILE* out) { status().echo = out; }

}  // namespace sw::storage
