#include "store/open_prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

#include "platform/storage_status.h"
#include "platform/timeline.h"
#include "store/sqlite_store.h"

namespace sw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "prefs.sqlite3";
// SQLite finds these by appending to the database's name, so they move with it.
constexpr std::array<const char*, 3> kSideFiles = {"-wal", "-shm", "-journal"};

// The one wall-clock read in the store: it only names a moved-aside file.
std::int64_t wallClockSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string stamp(std::int64_t unixSeconds) {
    const auto t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    char buf[32];
    if (!gmtime_r(&t, &tm) || std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm) == 0)
        return std::to_string(unixSeconds);
    return buf;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    out += suffix;
    return out;
}

// A name that neither the moved file nor any of its side files would overwrite.
fs::path freeName(const fs::path& dir, const std::string& base) {
    for (int n = 1;; ++n) {
        fs::path candidate = dir / (n == 1 ? base : base + "-" + std::to_string(n));
        bool taken = present(candidate);
        for (const char* side : kSideFiles) taken = taken || present(withSuffix(candidate, side));
        if (!taken) return candidate;
    }
}

// Moves the file and its side files; a side file left behind would be replayed into the
// fresh database, so any failure here means the fresh file must not be opened.
std::string moveAside(const fs::path& file, const fs::path& target) {
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) return "cannot move " + file.string() + " to " + target.string() + ": " + ec.message();
    for (const char* side : kSideFiles) {
        const fs::path from = withSuffix(file, side);
        if (!present(from)) continue;
        const fs::path to = withSuffix(target, side);
        fs::rename(from, to, ec);
        if (ec) return "cannot move " + from.string() + " to " + to.string() + ": " + ec.message();
    }
    return {};
}

std::string ensureDir(const fs::path& dir) {
    std::error_code ec;
    const auto st = fs::status(dir, ec);
    if (fs::is_directory(st)) return {};
    if (fs::exists(st)) return dir.string() + " exists and is not a folder";
    if (dir.has_parent_path()) {
        fs::create_directories(dir.parent_path(), ec);
        if (ec) return "cannot create " + dir.parent_path().string() + ": " + ec.message();
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create " + dir.string() + ": " + std::generic_category().message(errno);
    ::chmod(dir.c_str(), 0700);  // exactly, whatever the umask
    // The new folder's own name must survive a power loss, or the first saves go with it.
    const fs::path parent = dir.has_parent_path() ? dir.parent_path() : fs::path(".");
    if (int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return {};
}

// Saving is impossible: the player is told, and the run goes on in memory, from the file's own
// progress when it can still be read.
std::unique_ptr<PrefStore> notSaving(const fs::path& file, const std::string& strip,
                                     const std::string& why, bool readFile) {
    storage::problem(strip, "prefs: " + why +
                                "; this run keeps its progress in memory and saves nothing");
    const std::string reason = "progress is not being saved (" + why + ")";
    if (readFile && present(file)) {
        auto opened = SqliteStore::openToRead(file, reason);
        if (opened.store) return std::move(opened.store);
    }
    auto store = SqliteStore::memoryOnly(reason);
    if (!store) logError("prefs: not even an in-memory store opens");
    return store;
}

}  // namespace

std::unique_ptr<PrefStore> openPrefStore(const fs::path& dataDir) {
    return openPrefStore(dataDir, wallClockSeconds());
}

std::unique_ptr<PrefStore> openPrefStore(const fs::path& dataDir, std::int64_t unixSeconds) {
    const fs::path file = dataDir / kFileName;
    if (std::string err = ensureDir(dataDir); !err.empty())
        return notSaving(file, "the data folder cannot be used", err, false);

    auto opened = SqliteStore::open(file);
    if (opened.store) return std::move(opened.store);
    if (opened.error == SqliteStore::OpenError::InUse)
        return notSaving(file, "the file is in use",
                         file.string() + " is held by another process (" + opened.reason + ")",
                         false);
    // Only a file SQLite itself calls damaged goes aside; any other trouble leaves it untouched.
    if (opened.error != SqliteStore::OpenError::Damaged)
        return notSaving(file, savingProblem(opened.code),
                         "cannot use " + file.string() + " (" + opened.reason + ")", true);

    const fs::path target = freeName(dataDir, std::string(kFileName) + ".corrupt-" + stamp(unixSeconds));
    if (std::string err = moveAside(file, target); !err.empty())
        return notSaving(file, "the file is damaged",
                         file.string() + " cannot be used (" + opened.reason + ") and " + err,
                         false);
    storage::notice("saved progress was damaged; it was set aside as " +
                        target.filename().string() + " and a fresh start made",
                    "prefs: " + file.string() + " cannot be used (" + opened.reason +
                        "); moved it to " + target.string() + " and started a fresh store");

    auto fresh = SqliteStore::open(file);
    if (fresh.store) return std::move(fresh.store);
    return notSaving(file, savingProblem(fresh.code),
                     "a fresh " + file.string() + " cannot be opened either (" + fresh.reason + ")",
                     false);
}

}  // namespace sw
