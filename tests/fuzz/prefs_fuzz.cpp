// Whatever bytes sit in prefs.sqlite3, opening the store gives a store that reads and saves:
// the file as it is, or a fresh one with the damaged file moved aside.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs.h"
#include "platform/timeline.h"
#include "store/open_prefs.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* kPrefix = "stuntway-fuzz-prefs-";

// libFuzzer may end without running exit handlers, so the folder is named after the process
// and a later run clears the folders of processes that are gone.
const fs::path& dir() {
    static const fs::path d = [] {
        // Every write is synced: on a memory file system that costs nothing.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        for (const auto& e : fs::directory_iterator(base, ec)) {
            const std::string name = e.path().filename().string();
            if (name.rfind(kPrefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                fs::remove_all(e.path(), ec);
        }
        fs::path mine = base / (kPrefix + std::to_string(::getpid()));
        fs::remove_all(mine, ec);
        if (!fs::create_directory(mine, ec)) std::abort();
        return mine;
    }();
    return d;
}

void clear(const fs::path& d) {
    for (const auto& e : fs::directory_iterator(d)) fs::remove_all(e.path());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The journal keeps every log line; dropping them keeps runs from looking like leaks.
    sw::timeline().clear();
    const fs::path& d = dir();
    clear(d);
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
    store.reset();
    clear(d);
    return 0;
}
