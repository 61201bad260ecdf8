// Level files from any text: either a level that builds, or a std::runtime_error naming the
// file and the JSON path. Anything else (another exception, a crash, a sanitizer report) is a
// fault of the loader.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "content/level_loader.h"
#include "content/register.h"
#include "platform/engine.h"
#include "platform/timeline.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sw::timeline().clear();  // log lines would pile up and look like leaks
    static const bool registered = (sw::registerGameClasses(), true);
    (void)registered;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<const sw::level::LevelData> level;
    try {
        level = sw::parseLevel(text, "fuzz.json");
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).rfind("fuzz.json", 0) != 0) __builtin_trap();  // unnamed source
        return 0;
    }
    // What parsed must build: the build cannot meet a data error.
    sw::Engine engine;
    sw::Obj root = sw::buildLevel(engine, *level, "Level");
    if (!root) __builtin_trap();
    root.SetActive(true);
    engine.runFrame(1.0 / 60);
    return 0;
}
