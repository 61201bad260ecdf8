#include "platform/prefs.h"

#include <algorithm>
#include <string>

#include "platform/timeline.h"

namespace sw::prefs {
namespace {
std::unique_ptr<PrefStore>& slot() {
    static std::unique_ptr<PrefStore> s;
    return s;
}
}  // namespace

void install(std::unique_ptr<PrefStore> store) { slot() = std::move(store); }
PrefStore* store() { return slot().get(); }

int getInt(std::string_view key) { return store() ? store()->getInt(key) : 0; }

void setInt(std::string_view key, int value) {
    if (!store()) return;
    store()->setInt(key, value);
    std::string line(key);
    line += " = ";
    line += std::to_string(value);
    timeline().add("pref", line);
}

std::string getString(std::string_view key) { return store() ? store()->getString(key) : std::string(); }

void setString(std::string_view key, std::string_view value) {
    if (!store()) return;
    store()->setString(key, value);
    std::string line(key);
    line += " = \"";
    line += value;
    line += '"';
    timeline().add("pref", line);
}

void deleteKey(std::string_view key) {
    if (!store()) return;
    store()->deleteKey(key);
    std::string line(key);
    line += " deleted";
    timeline().add("pref", line);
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

}  // namespace sw::prefs
