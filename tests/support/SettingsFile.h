#pragma once

// The settings database as another program finds it on disk, read with SQLite itself.

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace reliability {

struct SettingsFile {
    // "ok" when SQLite finds the file sound; otherwise its complaint.
    std::string integrity;
    std::map<std::string, double> values;

    std::optional<double> Get(const std::string& key) const {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<double>(found->second);
    }
};

inline SettingsFile ReadSettingsFile(const std::filesystem::path& file) {
    SettingsFile result{"missing", {}};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    result.integrity = sqlite3_step(statement) == SQLITE_ROW
                           ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))
                           : sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &statement, nullptr);
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        result.values[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
            sqlite3_column_double(statement, 1);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// A settings database made by SQLite itself, with the game's table and the rows `inserts` adds.
inline bool WriteSettingsFile(const std::filesystem::path& file, const std::string& inserts) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    const std::string sql =
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value);" + inserts;
    const bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace reliability
