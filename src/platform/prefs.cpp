#include "platform/prefs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/timeline.h"

namespace sw::prefs {
namespace {

struct State {
    std::unique_ptr<PrefStore> store;
    unsigned generation = 0;  // a new store ends the batches open on the old one
    int depth = 0;
    unsigned batchOf = 0;  // the generation the open batch began on
    std::vector<std::string> batchLines;  // the writes of the open batch, as the timeline put them
};

State& state() {
    static State s;
    return s;
}

// Shown when made; outside a batch the save has happened by then, so a failure shows instead.
void record(std::string line, bool ok) {
    State& s = state();
    if (!ok) {
        line += " failed: " + s.store->saveError();
        timeline().add("pref", line);
        return;
    }
    timeline().add("pref", line);
    if (s.depth > 0) s.batchLines.push_back(std::move(line));
}

}  // namespace

void install(std::unique_ptr<PrefStore> store) {
    State& s = state();
    s.store = std::move(store);
    ++s.generation;
    s.depth = 0;
    s.batchLines.clear();
}

PrefStore* store() { return state().store.get(); }

int getInt(std::string_view key) { return store() ? store()->getInt(key) : 0; }

void setInt(std::string_view key, int value) {
    if (!store()) return;
    const bool ok = store()->setInt(key, value);
    std::string line(key);
    line += " = ";
    line += std::to_string(value);
    record(std::move(line), ok);
}

std::string getString(std::string_view key) { return store() ? store()->getString(key) : std::string(); }

void setString(std::string_view key, std::string_view value) {
    if (!store()) return;
    const bool ok = store()->setString(key, value);
    std::string line(key);
    line += " = \"";
    line += value;
    line += '"';
    record(std::move(line), ok);
}

void deleteKey(std::string_view key) {
    if (!store()) return;
    const bool ok = store()->deleteKey(key);
    std::string line(key);
    line += " deleted";
    record(std::move(line), ok);
}

int getIndex(std::string_view key, int lo, int hi) {
    int v = getInt(key);
    if (v >= lo && v <= hi) return v;
    int fixed = std::clamp(v, lo, hi);
    std::string line = "stored \"";
    line += key;
    line += "\" = " + std::to_string(v) + " is out of range " + std::to_string(lo) + ".." +
            std::to_string(hi) + ", using " + std::to_string(fixed);
    logError(line);
    return fixed;
}

Batch::Batch() : store_(store()) {
    if (!store_) return;
    State& s = state();
    if (s.depth++ == 0) s.batchOf = s.generation;
    store_->beginBatch();
}

Batch::~Batch() {
    State& s = state();
    if (!store_ || s.depth == 0 || s.batchOf != s.generation) return;
    const bool saved = s.store->endBatch();
    if (--s.depth > 0) return;
    std::vector<std::string> lines = std::move(s.batchLines);
    s.batchLines.clear();
    if (saved) return;
    // All or nothing: every write of the batch is in memory only, waiting for the next save.
    for (std::string& line : lines) {
        line += " failed: " + s.store->saveError();
        timeline().add("pref", line);
    }
}

}  // namespace sw::prefs
