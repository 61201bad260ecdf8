/*
 * Turns script text into numbered lines of words, each word paired with a flag saying whether it
 * was quoted. Loading reads the whole file into memory and hands it to the parser, which checks
 * each line's first word against the runner's command list. The first bad line throws ScriptError,
 * so no partial script is returned.
 */
#include "app/script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/runner.h"

namespace sw {
namespace {
bool isCommand(const std::string& word) {
    // Built once, on the first call; the names are string_views, so their text must outlive this
    // list.
    static const std::vector<ScriptWordInfo> commands = scriptCommands();
    return std::any_of(commands.begin(), commands.end(),
                       [&](const ScriptWordInfo& c) { return c.name == word; });
}
}  // namespace

Script parseScript(const std::string& text, const std::string& fileName) {
    Script script;
    script.file = fileName;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are dropped, so errors give the line's position
        // in the file.
        ++number;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        ScriptLine line;
        line.number = number;
        std::size_t i = 0;
        while (i < raw.size()) {
            char c = raw[i];
            if (c == ' ' || c == '\t') {
                ++i;
                continue;
            }
            // Reached only between words: `a #b` gives `a`, but `a#b` stays one word.
            if (c == '#') break;
            if (c == '"') {
                std::size_t end = raw.find('"', i + 1);
                if (end == std::string::npos)
                    throw ScriptError(fileName, number, "unterminated text (missing closing \")");
                // No escapes; `""` gives an empty word that still counts.
                line.words.push_back(raw.substr(i + 1, end - i - 1));
                line.quoted.push_back(true);
                i = end + 1;
                continue;
            }
            std::size_t end = i;
            // A quote also ends a bare word: `x"y z"` gives `x` and `y z`.
            while (end < raw.size() && raw[end] != ' ' && raw[end] != '\t' && raw[end] != '"')
                ++end;
            line.words.push_back(raw.substr(i, end - i));
            line.quoted.push_back(false);
            i = end;
        }
        if (line.words.empty()) continue;
        if (line.quoted[0] || !isCommand(line.words[0]))
            throw ScriptError(fileName, number, "unknown command \"" + line.words[0] + "\"");
        script.lines.push_back(std::move(line));
    }
    return script;
}

Script loadScript(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw ScriptError(path.string(), 0, "cannot read the script file");
    std::ostringstream ss;
    ss << f.rdbuf();
    return parseScript(ss.str(), path.string());
}

}  // namespace sw
