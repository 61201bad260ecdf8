// The data folder belongs to one running game at a time: an advisory lock (flock) on
// DIR/stuntway.lock, held until the lock is destroyed (or the process ends, however it ends).
// Without it two games on one folder each cache the store and overwrite the other's saves.
#pragma once

#include <filesystem>

#include "platform/storage_status.h"

namespace sw {

class DataLock {
  public:
    static constexpr const char* kFileName = "stuntway.lock";

    // Creates the folder (0700) when missing and takes the lock; throws DataFolderInUse when
    // another game holds it. A folder where no lock file can be made (read-only) takes none:
    // nothing can be saved there either, and the store says so.
    explicit DataLock(const std::filesystem::path& dir);
    ~DataLock();
    DataLock(const DataLock&) = delete;
    DataLock& operator=(const DataLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_ = -1;
};

}  // namespace sw
