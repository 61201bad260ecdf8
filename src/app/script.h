// Session scripts: the game's own automated play-test language. One command per line, `#`
// starts a comment, words separated by spaces, texts in double quotes.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

struct ScriptLine {
    int number = 0;                   // 1-based line in the file
    std::vector<std::string> words;   // texts keep their quotes stripped, see `quoted`
    std::vector<bool> quoted;         // whether each word was written as a "text"
};

struct Script {
    std::string file;
    std::vector<ScriptLine> lines;
};

// An error in the script itself (exit 2), naming file and line.
struct ScriptError : std::runtime_error {
    ScriptError(const std::string& file, int line, const std::string& reason)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + reason) {}
};

// Splits into words; throws ScriptError on an unterminated text or an unknown command.
Script parseScript(const std::string& text, const std::string& fileName);
Script loadScript(const std::filesystem::path& path);

}  // namespace sw
