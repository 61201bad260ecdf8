// What SQLite's own check says of a store after a kill or a cut: "ok", or its findings.
#pragma once

#include <sqlite3.h>

#include <string>

namespace sw::test {

inline std::string integrityCheck(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK)
        return sqlite3_errmsg(db);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (!out.empty()) out += "; ";
        out += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace sw::test
