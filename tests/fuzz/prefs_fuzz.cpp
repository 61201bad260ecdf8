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
#include "store/open_prefs.h"

namespace {
namespace fs = std::filesystem;

const fs::path& dir() {
    static const fs::path d = [] {
        std::string tmpl = (fs::temp_directory_path() / "stuntway-fuzz-prefs-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        return fs::path(tmpl);
    }();
    return d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
