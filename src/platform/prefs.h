// The preference store as the game sees it: text keys mapped to integers or texts.
// An absent key (or one holding the other type) reads 0 or the empty text. A write is seen by
// every later read at once, and is durable when it returns, unless it is inside a batch: then it
// is saved, with every other write of the batch, when the outermost batch ends. A write that
// cannot be saved stays in memory and is tried again with the next save. The backend (SQLite)
// lives in src/store/.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sw {

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual int getInt(std::string_view key) = 0;
    virtual std::string getString(std::string_view key) = 0;
    virtual bool hasKey(std::string_view key) = 0;
    // Each returns false when the write was refused or could not be saved; saveError() says why.
    // Inside a batch the saving comes at its end, so true only means the write was taken.
    virtual bool setInt(std::string_view key, int value) = 0;
    virtual bool setString(std::string_view key, std::string_view value) = 0;
    virtual bool deleteKey(std::string_view key) = 0;
    // Batches nest; only the outermost end saves. endBatch returns false when that save failed.
    virtual void beginBatch() = 0;
    virtual bool endBatch() = 0;
    virtual std::string saveError() const = 0;
};

namespace prefs {

// The store the game reads and writes; set once by the app (or a test) before the game runs.
void install(std::unique_ptr<PrefStore> store);
PrefStore* store();

int getInt(std::string_view key);
void setInt(std::string_view key, int value);
std::string getString(std::string_view key);
void setString(std::string_view key, std::string_view value);
void deleteKey(std::string_view key);

// A stored value used as an index is outside input: out of [lo, hi] gives a log line naming
// the key and the nearest valid value, never an out-of-range index.
int getIndex(std::string_view key, int lo, int hi);

// One game action that writes several keys: every write inside the scope is saved together, in
// one transaction at the end of the outermost scope, or none is. Reads inside see the writes.
// The timeline shows each write when it is made; a save that fails adds a "failed" line for each.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    PrefStore* store_;
};

}  // namespace prefs
}  // namespace sw
