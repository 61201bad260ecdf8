// Session scripts from any text: the lines, or a ScriptError naming the file and line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        sw::Script s = sw::parseScript(text, "fuzz.script");
        for (const sw::ScriptLine& line : s.lines)
            if (line.words.empty() || line.words.size() != line.quoted.size() || line.number < 1)
                __builtin_trap();
    } catch (const sw::ScriptError& e) {
        if (std::string(e.what()).rfind("fuzz.script:", 0) != 0) __builtin_trap();
    }
    return 0;
}
