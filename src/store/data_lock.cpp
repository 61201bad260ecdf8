/*
 * Construction opens a lock file in the data folder and flocks it; the open descriptor carries the
 * lock until destruction.
 */
#include "store/data_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sw {

DataLock::DataLock(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        if (dir.has_parent_path()) std::filesystem::create_directories(dir.parent_path(), ec);
        // The umask can strip mode bits from mkdir; an existing folder keeps its mode.
        if (::mkdir(dir.c_str(), 0700) == 0) ::chmod(dir.c_str(), 0700);
    }
    const std::filesystem::path file = dir / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int rc = 0;
    while ((rc = ::flock(fd_, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) return;
    // Saved first because close may overwrite errno.
    const int err = errno;
    ::close(fd_);
    fd_ = -1;
    // Any other flock error returns normally with held() false.
    if (err == EWOULDBLOCK) throw DataFolderInUse("another Stuntway is using " + dir.string());
}

DataLock::~DataLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace sw
