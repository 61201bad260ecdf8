// One preference write on the SQLite store in a file: its own transaction, WAL, synced
// (synchronous=FULL) before it returns. DiskSync is the floor under it: one page written and
// synced to a file in the same folder, which is what a durable write cannot do without.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "store/sqlite_store.h"

namespace sw::bench {
namespace {

void PrefWrite(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("stuntway-bench-" + std::to_string(::getpid()));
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

void DiskSync(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path file =
        fs::temp_directory_path() / ("stuntway-bench-sync-" + std::to_string(::getpid()));
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create a file in the temp folder");
        return;
    }
    char page[4096] = {};
    for (auto _ : state) {
        if (::pwrite(fd, page, sizeof page, 0) != static_cast<ssize_t>(sizeof page) ||
            ::fdatasync(fd) != 0) {
            state.SkipWithError("write or sync failed");
            break;
        }
    }
    ::close(fd);
    ::unlink(file.c_str());
}
BENCHMARK(DiskSync)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
}  // namespace sw::bench
