// A SQLite VFS for tests, over the default one, that can make the disk misbehave:
// - failWrites: every write returns this code (SQLITE_FULL: a full disk);
// - readOnly: the database file opens read-only, as on a read-only mount;
// - denyOpen: the database file cannot be opened at all (permission denied);
// - holdUnsynced: writes stay in memory until their file is synced, as in a page cache;
//   crash() then puts a random subset of what was never synced on disk, as a power loss
//   would, and the caller ends the process without closing anything; cutPowerAfter() does
//   both by itself at the n-th write, sync or truncate, which never happens.
// Installed as the default VFS while a ShimVfs::Use is alive.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace sw::test {

// SQLite talks to the shim's File, which passes each call on to the default VFS's own file stored
// right behind it. Faults, open files and the random generator are static, so one set serves the
// whole process.
class ShimVfs {
  public:
    struct Faults {
        // Truncates fail with this code as well; syncs do not look at it.
        int failWrites = 0;
        bool readOnly = false;
        bool denyOpen = false;
        // Switch it off only when nothing is held: a direct write would be covered by older held
        // data at the next read and overwritten by it at the next flush.
        bool holdUnsynced = false;
        long cutAfter = 0;  // > 0: operations left before the power cut
    };
    static Faults& faults() {
        static Faults f;
        return f;
    }

    // Both ends reset the faults, so a test starts without the settings of the one before.
    class Use {
      public:
        Use() {
            faults() = {};
            // Evaluating vfs() calls real() before the shim is registered, so real() finds the
            // original default. Found any later, it would be the shim itself, forwarding to itself
            // without end.
            sqlite3_vfs_register(vfs(), 1);
        }
        ~Use() {
            faults() = {};
            sqlite3_vfs_unregister(vfs());
            // After the default VFS is unregistered SQLite picks some other one, so the original
            // is made the default again explicitly.
            sqlite3_vfs_register(real(), 1);
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
    };

    static constexpr int kPowerCut = 77;  // the exit code of a process whose power was cut

    // The seed fixes which held writes survive, so a run can be repeated. Without holdUnsynced
    // nothing is held, and the cut merely ends the process between two operations.
    static void cutPowerAfter(long operations, std::uint32_t seed) {
        faults().cutAfter = operations;
        cutRng().seed(seed);
    }

    // Every unsynced write of every open file reaches the disk or is lost, each by a coin toss
    // (`keep` is the chance it reaches it).
    static void crash(std::mt19937& rng, double keep = 0.5) {
        // With keep at 0 all held writes are lost and at 1 all are written. Survivors go out in
        // their original order, straight to the real file, so they neither count as operations nor
        // meet failWrites.
        std::bernoulli_distribution coin(keep);
        for (File* f : open())
            for (const Pending& p : f->pending)
                if (coin(rng))
                    f->real()->pMethods->xWrite(f->real(), p.data.data(),
                                                static_cast<int>(p.data.size()), p.offset);
        // Lost writes are forgotten too, or a later sync or close would still bring them to disk.
        for (File* f : open()) f->pending.clear();
    }

    // Unsynced writes still held, over all files.
    static std::size_t unsynced() {
        std::size_t n = 0;
        for (File* f : open()) n += f->pending.size();
        return n;
    }

  private:
    // One held xWrite call. The bytes are copied because SQLite's buffer is only good during the
    // call.
    struct Pending {
        sqlite3_int64 offset;
        std::string data;
    };
    // SQLite allocates szOsFile bytes per file: this struct first, then the real VFS's file, which
    // this + 1 points to. base must stay the first member, since self() casts SQLite's pointer
    // straight to File.
    struct File {
        sqlite3_file base;
        std::vector<Pending> pending;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };

    static std::mt19937& cutRng() {
        static std::mt19937 r;
        return r;
    }
    // Runs before the operation it counts: with cutAfter at 3, two operations are carried out and
    // the third cuts the power instead. At 0 the counter is off.
    static void tick() {
        if (faults().cutAfter > 0 && --faults().cutAfter == 0) {
            // _exit skips destructors and exit handlers, so no store is closed and no held write
            // is flushed after the crash.
            crash(cutRng());
            ::_exit(kPowerCut);
        }
    }

    static sqlite3_vfs* real() {
        static sqlite3_vfs* r = sqlite3_vfs_find(nullptr);
        return r;
    }
    static std::vector<File*>& open() {
        static std::vector<File*> files;
        return files;
    }
    static File* self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }

    // Writes go out in the order they were made, so the later of two overlapping ones wins. On an
    // error the whole list is kept, and the next flush starts again from its first entry.
    static int flush(File* f) {
        for (const Pending& p : f->pending) {
            int rc = f->real()->pMethods->xWrite(f->real(), p.data.data(),
                                                 static_cast<int>(p.data.size()), p.offset);
            if (rc != SQLITE_OK) return rc;
        }
        f->pending.clear();
        return SQLITE_OK;
    }

    // The flush needs the real file still open, and f must leave the open list before it is
    // destroyed, or crash() would follow a dead pointer. Only the destructor is called, because
    // the memory belongs to SQLite.
    static int xClose(sqlite3_file* pf) {
        File* f = self(pf);
        flush(f);  // a closed file's data reaches the disk in the end
        auto& files = open();
        files.erase(std::remove(files.begin(), files.end(), f), files.end());
        int rc = f->real()->pMethods->xClose(f->real());
        f->~File();
        return rc;
    }
    static int xRead(sqlite3_file* pf, void* buf, int n, sqlite3_int64 off) {
        File* f = self(pf);
        int rc = f->real()->pMethods->xRead(f->real(), buf, n, off);
        // A short read is no error yet, since the missing end may be among the held writes.
        if (f->pending.empty() || (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)) return rc;
        sqlite3_int64 size = 0;
        xFileSize(pf, &size);
        // Lays the held bytes over what the disk returned, oldest first. Reading 100 bytes at 0
        // with 80 bytes held at 60 gives lo 60 and hi 100, so the first 40 held bytes go to buf +
        // 60.
        for (const Pending& p : f->pending) {
            const sqlite3_int64 lo = std::max(off, p.offset);
            const sqlite3_int64 hi =
                std::min(off + n, p.offset + static_cast<sqlite3_int64>(p.data.size()));
            if (lo < hi)
                std::memcpy(static_cast<char*>(buf) + (lo - off), p.data.data() + (lo - p.offset),
                            static_cast<std::size_t>(hi - lo));
        }
        // size counts held writes, so a read that was short on disk succeeds if they reach its
        // end.
        return off + n <= size ? SQLITE_OK : SQLITE_IOERR_SHORT_READ;
    }
    static int xWrite(sqlite3_file* pf, const void* buf, int n, sqlite3_int64 off) {
        tick();
        // A failing write returns before it is held, so it cannot reach the disk later.
        if (faults().failWrites) return faults().failWrites;
        File* f = self(pf);
        if (!faults().holdUnsynced) return f->real()->pMethods->xWrite(f->real(), buf, n, off);
        f->pending.push_back(
            {off, std::string(static_cast<const char*>(buf), static_cast<std::size_t>(n))});
        return SQLITE_OK;
    }
    static int xTruncate(sqlite3_file* pf, sqlite3_int64 size) {
        tick();
        if (faults().failWrites) return faults().failWrites;
        File* f = self(pf);
        // Held writes go first; one beyond the new end would otherwise make the file grow again
        // when flushed. A truncate thus puts them on disk without a sync.
        if (int rc = flush(f); rc != SQLITE_OK) return rc;
        return f->real()->pMethods->xTruncate(f->real(), size);
    }
    // Counts as an operation even when nothing is held. The flush comes before the real sync, so
    // that the sync covers the flushed bytes.
    static int xSync(sqlite3_file* pf, int flags) {
        tick();
        File* f = self(pf);
        if (int rc = flush(f); rc != SQLITE_OK) return rc;
        return f->real()->pMethods->xSync(f->real(), flags);
    }
    // SQLite must see the size as if held writes were on disk: with 4096 real bytes and 4096 held
    // at 8192, the result is 12288.
    static int xFileSize(sqlite3_file* pf, sqlite3_int64* size) {
        File* f = self(pf);
        int rc = f->real()->pMethods->xFileSize(f->real(), size);
        for (const Pending& p : f->pending)
            *size = std::max(*size, p.offset + static_cast<sqlite3_int64>(p.data.size()));
        return rc;
    }
    // Locks are taken on the real file, so connections that do not use the shim see them too.
    static int xLock(sqlite3_file* f, int l) {
        return self(f)->real()->pMethods->xLock(self(f)->real(), l);
    }
    static int xUnlock(sqlite3_file* f, int l) {
        return self(f)->real()->pMethods->xUnlock(self(f)->real(), l);
    }
    static int xCheckReservedLock(sqlite3_file* f, int* out) {
        return self(f)->real()->pMethods->xCheckReservedLock(self(f)->real(), out);
    }
    static int xFileControl(sqlite3_file* f, int op, void* arg) {
        return self(f)->real()->pMethods->xFileControl(self(f)->real(), op, arg);
    }
    static int xSectorSize(sqlite3_file* f) {
        return self(f)->real()->pMethods->xSectorSize(self(f)->real());
    }
    static int xDeviceCharacteristics(sqlite3_file* f) {
        return self(f)->real()->pMethods->xDeviceCharacteristics(self(f)->real());
    }
    // The shared memory calls of WAL mode go straight through: they are not held, not counted and
    // not failed.
    static int xShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return self(f)->real()->pMethods->xShmMap(self(f)->real(), page, size, extend, out);
    }
    static int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return self(f)->real()->pMethods->xShmLock(self(f)->real(), offset, n, flags);
    }
    static void xShmBarrier(sqlite3_file* f) {
        self(f)->real()->pMethods->xShmBarrier(self(f)->real());
    }
    static int xShmUnmap(sqlite3_file* f, int del) {
        return self(f)->real()->pMethods->xShmUnmap(self(f)->real(), del);
    }

    // The table is filled by position, so its entries must keep the order of sqlite3_io_methods.
    // The two nulls at the end are the memory-mapping calls of version 3.
    static const sqlite3_io_methods* methods() {
        // Version 2: no memory-mapped reads, which would go around the held writes.
        static const sqlite3_io_methods m = {
            2,
            xClose,
            xRead,
            xWrite,
            xTruncate,
            xSync,
            xFileSize,
            xLock,
            xUnlock,
            xCheckReservedLock,
            xFileControl,
            xSectorSize,
            xDeviceCharacteristics,
            xShmMap,
            xShmLock,
            xShmBarrier,
            xShmUnmap,
            nullptr,
            nullptr,
        };
        return &m;
    }

    static int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* pf, int flags,
                     int* outFlags) {
        // denyOpen and readOnly apply to the main database alone; journals and WAL files open as
        // asked.
        const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        if (mainDb && faults().denyOpen) return SQLITE_CANTOPEN;
        if (mainDb && faults().readOnly)
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        // Built in the memory SQLite supplies, before the real open fills the part behind it.
        File* f = new (pf) File();
        int rc = real()->xOpen(real(), name, f->real(), flags, outFlags);
        if (rc != SQLITE_OK || !f->real()->pMethods) {
            f->~File();
            // Null methods tell SQLite that there is nothing to close, so xClose does not run on
            // the destroyed File.
            pf->pMethods = nullptr;
            return rc;
        }
        f->base.pMethods = methods();
        open().push_back(f);
        return rc;
    }

    // The calls from here on pass real() as their VFS, because they run the real one's functions.
    // A delete takes effect at once and is not counted towards a power cut.
    static int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
        return real()->xDelete(real(), name, syncDir);
    }
    static int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
        return real()->xAccess(real(), name, flags, out);
    }
    static int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
        return real()->xFullPathname(real(), name, n, out);
    }
    static void* xDlOpen(sqlite3_vfs*, const char* name) { return real()->xDlOpen(real(), name); }
    static void xDlError(sqlite3_vfs*, int n, char* msg) { real()->xDlError(real(), n, msg); }
    // Returns a function pointer, hence the unusual form of the declaration.
    static void (*xDlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
        return real()->xDlSym(real(), h, sym);
    }
    static void xDlClose(sqlite3_vfs*, void* h) { real()->xDlClose(real(), h); }
    static int xRandomness(sqlite3_vfs*, int n, char* out) {
        return real()->xRandomness(real(), n, out);
    }
    static int xSleep(sqlite3_vfs*, int us) { return real()->xSleep(real(), us); }
    static int xCurrentTime(sqlite3_vfs*, double* t) { return real()->xCurrentTime(real(), t); }
    static int xGetLastError(sqlite3_vfs*, int n, char* msg) {
        return real()->xGetLastError(real(), n, msg);
    }
    static int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) {
        return real()->xCurrentTimeInt64(real(), t);
    }

    // Static because SQLite keeps the pointer it is given at registration rather than a copy.
    static sqlite3_vfs* vfs() {
        static sqlite3_vfs v = [] {
            sqlite3_vfs out{};
            // Version 2 is what makes SQLite look at xCurrentTimeInt64.
            out.iVersion = 2;
            // Room for both halves of a file: the shim's File and the real VFS's file behind it.
            out.szOsFile = static_cast<int>(sizeof(File)) + real()->szOsFile;
            out.mxPathname = real()->mxPathname;
            out.zName = "stuntway-test-shim";
            out.xOpen = xOpen;
            out.xDelete = xDelete;
            out.xAccess = xAccess;
            out.xFullPathname = xFullPathname;
            out.xDlOpen = xDlOpen;
            out.xDlError = xDlError;
            out.xDlSym = xDlSym;
            out.xDlClose = xDlClose;
            out.xRandomness = xRandomness;
            out.xSleep = xSleep;
            out.xCurrentTime = xCurrentTime;
            out.xGetLastError = xGetLastError;
            out.xCurrentTimeInt64 = xCurrentTimeInt64;
            return out;
        }();
        return &v;
    }
};

}  // namespace sw::test
