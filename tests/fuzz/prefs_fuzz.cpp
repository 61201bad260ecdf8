// Whatever bytes sit in prefs.sqlite3, opening the store gives a store that reads and saves:
// the file as it is, or a fresh one with the damaged file moved aside.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"

namespace {
namespace fs = std::filesystem;

// Removed at exit; a plain buffer, so it outlives every static destructor.
char g_dir[512];

const fs::path& dir() {
    static const fs::path d = [] {
        // Every write is synced: on a memory file system that costs nothing.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        const std::string tmpl = (base / "stuntway-fuzz-prefs-XXXXXX").string();
        if (tmpl.size() >= sizeof g_dir) std::abort();
        tmpl.copy(g_dir, tmpl.size());
        if (!::mkdtemp(g_dir)) std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(g_dir, ignored);
        });
        return fs::path(g_dir);
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The journal keeps every log line; dropping them keeps runs from looking like leaks.
    sw::timeline().clear();
    const fs::path& d = dir();
    for (const auto& e : fs::directory_iterator(d)) fs::remove_all(e.path());
    {
        std::ofstream f(d / "prefs.sqlite3", std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = sw::openPrefStore(d, 0);
    if (!store) __builtin_trap();
    const int before = store->getInt("cash");
    (void)store->getString("control");
    const int after = before < INT_MAX ? before + 1 : before;
    store->setInt("cash", after);
    if (store->getInt("cash") != after) __builtin_trap();
    store->setString("control", "btn");
    if (store->getString("control") != "btn") __builtin_trap();
    return 0;
}
