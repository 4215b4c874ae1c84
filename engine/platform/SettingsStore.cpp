#include "engine/platform/SettingsStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <ctime>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace engine {
namespace fs = std::filesystem;

namespace detail {

// A prepared statement, finalized with its owner.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3* db, const char* sql, int& rc) {
        rc = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    ~SqliteStatement() { sqlite3_finalize(statement_); }
    SqliteStatement(SqliteStatement&& other) noexcept
        : statement_(std::exchange(other.statement_, nullptr)) {}
    SqliteStatement& operator=(SqliteStatement&& other) noexcept {
        std::swap(statement_, other.statement_);
        return *this;
    }

    sqlite3_stmt* Get() const { return statement_; }

    // Runs the statement to its end; true when it finished without error.
    bool Run() {
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            rc = sqlite3_step(statement_);
        }
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace detail

namespace {

using detail::SqliteStatement;

bool IsFileDamage(int rc) {
    switch (rc & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:  // our own statements only fail this way on a foreign schema
            return true;
        default:
            return false;
    }
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

fs::path WithSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += suffix;
    return result;
}

// "settings.db.damaged-20250101-120000", with a counter when that name is taken.
fs::path AsideName(const fs::path& file) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    fs::path candidate = base;
    for (int counter = 1; fs::exists(candidate) || fs::exists(WithSuffix(candidate, "-wal"));
         ++counter) {
        candidate = base + "-" + std::to_string(counter);
    }
    return candidate;
}

// Makes the folder when it is missing; true when files can be made in it.
bool WritableFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    return !error && fs::is_directory(folder, error) && ::access(folder.c_str(), W_OK) == 0;
}

// No file yet (nor trouble looking for one), in a folder that can take it.
bool NothingSavedYet(const fs::path& file) {
    std::error_code error;
    return !fs::exists(file, error) && !error && WritableFolder(file.parent_path());
}

std::unique_ptr<SettingsStore>& DefaultStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

}  // namespace

struct SettingsStore::Statements {
    SqliteStatement begin, commit, rollback, upsert, remove, removeAll;
};

struct SettingsStore::OpenResult {
    int rc = SQLITE_OK;
    std::string message;

    bool Ok() const { return rc == SQLITE_OK; }
};

SettingsStore::SettingsStore(fs::path databaseFile) : databaseFile_(std::move(databaseFile)) {
    // Nothing saved yet: the first change makes the file. A run that saves nothing (a first
    // start that only looks) then writes, and waits for the disk, not at all. A folder that
    // will not take the file is opened at once all the same, so that the trouble is reported
    // at the start.
    if (NothingSavedYet(databaseFile_)) {
        fileMade_ = false;
        return;
    }
    Open();
}

SettingsStore::~SettingsStore() {
    Close();
}

SettingsStore& SettingsStore::Default() {
    std::unique_ptr<SettingsStore>& store = DefaultStore();
    if (!store) {
        store = std::make_unique<SettingsStore>(fs::path(Application::PersistentDataPath()) /
                                                kFileName);
    }
    return *store;
}

void SettingsStore::CloseDefault() {
    DefaultStore().reset();
}

// ---- Reading --------------------------------------------------------------------------------

template <class T>
const T* SettingsStore::Find(std::string_view key) const {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : std::get_if<T>(&found->second);
}

int SettingsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* value = Find<int>(key);
    return value ? *value : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const {
    return entries_.find(key) != entries_.end();
}

// ---- Changing -------------------------------------------------------------------------------

void SettingsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void SettingsStore::DeleteKey(std::string_view key) {
    if (const auto found = entries_.find(key); found != entries_.end()) {
        entries_.erase(found);
    }
    MarkChanged(key);
}

void SettingsStore::DeleteAll() {
    entries_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
    Commit();
}

void SettingsStore::Save() {
    if (!AllChangesWritten()) {
        Commit();
    }
}

template <class T>
void SettingsStore::Set(std::string_view key, T value) {
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    MarkChanged(key);
}

void SettingsStore::MarkChanged(std::string_view key) {
    pending_.emplace(key);
    Commit();
}

void SettingsStore::Commit() {
    if (!fileMade_) {
        MakeFile();
    }
    if (!db_) {
        ReportWriteFailure("no database is open");
        return;
    }
    if (const std::optional<std::string> failure = WritePending()) {
        ReportWriteFailure(*failure);
        return;
    }
    pending_.clear();
    pendingDeleteAll_ = false;
    writeFailureReported_ = false;
}

std::optional<std::string> SettingsStore::WritePending() {
    Statements& s = *statements_;
    bool ok = s.begin.Run() && (!pendingDeleteAll_ || s.removeAll.Run());
    for (auto key = pending_.begin(); ok && key != pending_.end(); ++key) {
        const auto entry = entries_.find(*key);
        ok = (entry != entries_.end() ? BindUpsert(*key, entry->second) : BindRemove(*key)).Run();
    }
    ok = ok && s.commit.Run();
    if (ok) {
        return std::nullopt;
    }
    std::string reason = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) {
        s.rollback.Run();
    }
    return reason;
}

SqliteStatement& SettingsStore::BindRemove(const std::string& key) {
    SqliteStatement& statement = statements_->remove;
    sqlite3_bind_text(statement.Get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    return statement;
}

SqliteStatement& SettingsStore::BindUpsert(const std::string& key, const Value& value) {
    sqlite3_stmt* statement = statements_->upsert.Get();
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&value)) {
        sqlite3_bind_int(statement, 2, *number);
    } else if (const float* real = std::get_if<float>(&value)) {
        sqlite3_bind_double(statement, 2, *real);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return statements_->upsert;
}

void SettingsStore::ReportWriteFailure(const std::string& reason) {
    if (writeFailureReported_) {
        return;
    }
    writeFailureReported_ = true;
    Debug::LogError("Settings could not be written to " + databaseFile_.string() + " (" + reason +
                    "); the changes stay in memory and are written when the disk allows");
}

// ---- Opening --------------------------------------------------------------------------------

// Opens (creating) the file, then lays the changes made so far over what it holds: nothing,
// unless another run made the file meanwhile.
void SettingsStore::MakeFile() {
    fileMade_ = true;
    std::map<std::string, Value, std::less<>> changed = std::move(entries_);
    Open();
    if (pendingDeleteAll_) {
        entries_.clear();
    }
    for (const std::string& key : pending_) {
        if (auto found = changed.find(key); found != changed.end()) {
            entries_.insert_or_assign(key, std::move(found->second));
        } else {
            entries_.erase(key);
        }
    }
}

void SettingsStore::Open() {
    std::error_code ignored;  // a folder that cannot be made shows up as the open's own error
    fs::create_directories(databaseFile_.parent_path(), ignored);

    OpenResult result = TryOpen();
    if (result.Ok()) {
        return;
    }
    if (IsFileDamage(result.rc)) {
        Close();
        if (!MoveDamagedFileAside(result.message)) {
            writeFailureReported_ = true;
            return;
        }
        result = TryOpen();
        if (result.Ok()) {
            return;
        }
    }
    Close();
    entries_.clear();
    writeFailureReported_ = true;
    if (Application::IsUnusableDataFolder(databaseFile_.parent_path())) {
        return;
    }
    Debug::LogError("Settings database " + databaseFile_.string() + " cannot be opened (" +
                    result.message + "); settings stay in memory for this run");
}

SettingsStore::OpenResult SettingsStore::TryOpen() {
    entries_.clear();
    int rc = sqlite3_open_v2(databaseFile_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto failure = [&] {
        return OpenResult{rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)};
    };
    if (rc != SQLITE_OK) {
        return failure();
    }
    // The file may come from anywhere: its schema must not be able to run our code or
    // corrupt it further through us.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

    if (OpenResult checked = CheckIntegrity(); !checked.Ok()) {
        return checked;
    }
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value)"}) {
        if ((rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
            return failure();
        }
    }
    if (OpenResult loaded = LoadEntries(); !loaded.Ok()) {
        return loaded;
    }

    statements_ = std::make_unique<Statements>();
    Statements& s = *statements_;
    const std::pair<SqliteStatement*, const char*> statements[] = {
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
        {&s.upsert,
         "INSERT INTO settings (key, value) VALUES (?1, ?2) "
         "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
        {&s.remove, "DELETE FROM settings WHERE key = ?1"},
        {&s.removeAll, "DELETE FROM settings"},
    };
    for (const auto& [statement, sql] : statements) {
        *statement = SqliteStatement(db_, sql, rc);
        if (rc != SQLITE_OK) {
            return failure();
        }
    }
    return {};
}

// Before anything writes to the file, so that a damaged one is moved aside exactly as found.
// The full check, because an index out of step with its table would send key look-ups to the
// wrong rows.
SettingsStore::OpenResult SettingsStore::CheckIntegrity() {
    int rc = SQLITE_OK;
    SqliteStatement check(db_, "PRAGMA integrity_check", rc);
    if (rc != SQLITE_OK) {
        return {rc, sqlite3_errmsg(db_)};
    }
    if ((rc = sqlite3_step(check.Get())) != SQLITE_ROW) {
        return {rc, sqlite3_errmsg(db_)};
    }
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.Get(), 0));
    if (!verdict || std::string_view(verdict) != "ok") {
        return {SQLITE_CORRUPT, verdict ? verdict : "integrity check failed"};
    }
    return {};
}

SettingsStore::OpenResult SettingsStore::LoadEntries() {
    int rc = SQLITE_OK;
    SqliteStatement select(db_, "SELECT key, value FROM settings", rc);
    if (rc != SQLITE_OK) {
        return {rc, sqlite3_errmsg(db_)};
    }
    int unreadable = 0;
    while ((rc = sqlite3_step(select.Get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.Get();
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!keyText) {
            ++unreadable;
            continue;
        }
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                const sqlite3_int64 value = sqlite3_column_int64(row, 1);
                if (std::in_range<int>(value)) {
                    entries_.insert_or_assign(std::move(key), Value(static_cast<int>(value)));
                } else {
                    ++unreadable;
                }
                break;
            }
            case SQLITE_FLOAT:
                entries_.insert_or_assign(std::move(key),
                                          Value(static_cast<float>(sqlite3_column_double(row, 1))));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
                entries_.insert_or_assign(
                    std::move(key), Value(std::string(text, static_cast<std::size_t>(
                                                                sqlite3_column_bytes(row, 1)))));
                break;
            }
            default:
                ++unreadable;
        }
    }
    if (rc != SQLITE_DONE) {
        return {rc, sqlite3_errmsg(db_)};
    }
    if (unreadable > 0) {
        Debug::LogWarning("Settings database " + databaseFile_.string() + ": ignored " +
                          std::to_string(unreadable) +
                          " entries that are no integer, float or text");
    }
    return {};
}

bool SettingsStore::MoveDamagedFileAside(const std::string& reason) {
    const fs::path aside = AsideName(databaseFile_);
    std::error_code error;
    fs::rename(databaseFile_, aside, error);
    if (error) {
        Debug::LogError("Settings database " + databaseFile_.string() + " is damaged (" + reason +
                        ") and cannot be moved aside (" + error.message() +
                        "); settings stay in memory for this run");
        return false;
    }
    // The journal belongs to the damaged file; left behind it would be replayed into the new one.
    for (const char* companion : {"-wal", "-shm"}) {
        std::error_code ignored;
        fs::rename(WithSuffix(databaseFile_, companion), WithSuffix(aside, companion), ignored);
    }
    Debug::LogError("Settings database " + databaseFile_.string() + " is damaged (" + reason +
                    "); moved it to " + aside.string() + " and started with empty settings");
    return true;
}

void SettingsStore::Close() {
    statements_.reset();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

}  // namespace engine
