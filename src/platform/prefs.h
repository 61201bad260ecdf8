// The preference store as the game sees it: text keys mapped to integers or texts.
// An absent key (or one holding the other type) reads 0 or the empty text. Every write is
// durable when it returns. The backend (SQLite) lives in src/store/.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace sw {

class PrefStore {
public:
    virtual ~PrefStore() = default;
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    virtual std::string getString(std::string_view key) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;
    virtual void deleteKey(std::string_view key) = 0;
    virtual bool hasKey(std::string_view key) = 0;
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

}  // namespace prefs
}  // namespace sw
