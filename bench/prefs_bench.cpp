// One preference write on the SQLite store in a file: its own transaction, WAL, synced
// (synchronous=FULL) before it returns.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/sqlite_store.h"

namespace sw::bench {
namespace {

void PrefWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("stuntway-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        auto opened = SqliteStore::open(dir / "prefs.sqlite3");
        if (!opened.store) {
            state.SkipWithError(opened.reason.c_str());
        } else {
            int cash = 0;
            for (auto _ : state) opened.store->setInt("cash", cash += 25);
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(PrefWrite)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace sw::bench
