#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
namespace detail {
class SqliteStatement;
}

// The player's key-value settings: integer, float and text entries by key, kept in an SQLite
// database (WAL journal). Every change is committed before its setter returns, so a crash loses
// nothing that was acknowledged. Reads come from memory. A store without a file makes it at its
// first change, not before.
//
// The store never fails its caller. A database file that is damaged or is no database is moved
// aside (a time stamp in its name) and the store starts empty. When the disk refuses a write
// (read-only, full) the value stays in memory, where reads find it; the store retries it with
// the next write or Save(). Each such trouble is logged once as an error.
class SettingsStore {
public:
    // Name of the database file inside the persistent data folder.
    static constexpr std::string_view kFileName = "settings.db";

    explicit SettingsStore(std::filesystem::path databaseFile);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The store in Application::PersistentDataPath(), opened on first use.
    static SettingsStore& Default();
    // Closes the default store; the next Default() opens the one of the current data folder.
    static void CloseDefault();

    // A missing key, or an entry of another kind, gives the default.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Every change is already committed; this only retries changes the disk refused earlier.
    void Save();

    const std::filesystem::path& DatabaseFile() const { return databaseFile_; }
    // False while some change lives only in memory.
    bool AllChangesWritten() const { return pending_.empty() && !pendingDeleteAll_; }

private:
    using Value = std::variant<int, float, std::string>;

    struct Statements;

    template <class T>
    const T* Find(std::string_view key) const;
    template <class T>
    void Set(std::string_view key, T value);
    // Writes the change of `key`'s entry (its new value, or its removal).
    void MarkChanged(std::string_view key);

    struct OpenResult;
    void Open();
    void MakeFile();
    OpenResult TryOpen();
    OpenResult CheckIntegrity();
    OpenResult LoadEntries();
    bool MoveDamagedFileAside(const std::string& reason);
    void Close();

    void Commit();
    // The reason when the disk refused the pending changes.
    std::optional<std::string> WritePending();
    detail::SqliteStatement& BindUpsert(const std::string& key, const Value& value);
    detail::SqliteStatement& BindRemove(const std::string& key);
    void ReportWriteFailure(const std::string& reason);

    std::filesystem::path databaseFile_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> statements_;
    std::map<std::string, Value, std::less<>> entries_;
    // Keys whose entry (or its absence) is not yet on disk.
    std::set<std::string, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
    bool writeFailureReported_ = false;
    bool fileMade_ = true;  // false until the first change of a store that had no file
};

}  // namespace engine
