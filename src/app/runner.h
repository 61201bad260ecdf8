// Runs a session script against a Session. Exit codes: 0 every expect held, 1 an expect failed
// (the line, what was expected, what was found), 2 a script or data error (file, line, reason).
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/script.h"
#include "app/session.h"

namespace sw {

struct RunResult {
    int exitCode = 0;
    std::string message;  // the failure or error, empty on success
};

RunResult runScript(const Script& script, Session& session);

// Evaluates one condition (the words from `first`); `found` describes the actual value.
// Events and toasts count from the running game's launch, log lines from the start of the run.
// Throws ScriptError for a condition that cannot be evaluated, NotInScene when the class it
// names has no instance in the running scene.
bool evaluateCondition(const ScriptLine& line, std::size_t first, Session& session,
                       const std::string& file, std::string& found);

// The class a condition names has no instance in the running scene (yet): an error for
// `expect`, a condition that does not hold yet for `wait until`, since the scene it lives
// in may still be loading.
struct NotInScene : ScriptError {
    NotInScene(const std::string& file, int line, const std::string& why)
        : ScriptError(file, line, why), reason(why) {}
    std::string reason;
};

// The language's commands and conditions, in the order the README lists them: the name (a
// command's word, a condition's first words) and the usage (its forms, one a line, as the
// README writes them and error messages quote them).
struct ScriptWordInfo {
    std::string_view name;
    std::string_view usage;
};
std::vector<ScriptWordInfo> scriptCommands();
std::vector<ScriptWordInfo> scriptConditions();
// A usage's forms for a message: "`wait S` or `wait until CONDITION [timeout S]`".
std::string usageText(std::string_view usage);

// "30h", "5m", "2s" or plain seconds; nothing for anything else.
std::optional<double> parseDuration(const std::string& word);
// The same for a word of `line`; throws ScriptError when it is not a duration.
double durationOf(const std::string& word, const std::string& file, int line);

// `wait until CONDITION [timeout D]`: the line cut to `wait until CONDITION`, and the timeout
// (120 s unless given). Throws ScriptError for a timeout that is not a duration.
struct UntilWait {
    ScriptLine condition;
    double timeout = 120;
};
UntilWait parseWaitUntil(const ScriptLine& line, const std::string& file);

// The line's words from `from` on, as written (texts in quotes), for messages.
std::string scriptWords(const ScriptLine& line, std::size_t from);

}  // namespace sw
