// Runs a session script against a Session. Exit codes: 0 every expect held, 1 an expect failed
// (the line, what was expected, what was found), 2 a script or data error (file, line, reason).
#pragma once

#include <iosfwd>
#include <string>

#include "app/script.h"
#include "app/session.h"

namespace sw {

struct RunResult {
    int exitCode = 0;
    std::string message;  // the failure or error, empty on success
};

RunResult runScript(const Script& script, Session& session);

// Evaluates one condition (the words after `expect`); `found` describes the actual value.
// Throws ScriptError for a condition that cannot be evaluated.
bool evaluateCondition(const ScriptLine& line, std::size_t first, Session& session,
                       const std::string& file, std::string& found);

}  // namespace sw
