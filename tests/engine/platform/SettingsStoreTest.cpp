#include "engine/platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "tests/support/LogCapture.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("settings-store-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / SettingsStore::kFileName;
        Debug::SetMainThread();
    }

    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder_, fs::perms::owner_all, ignored);
        fs::remove_all(folder_, ignored);
    }

    void WriteFile(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    std::vector<fs::path> FilesStartingWith(const std::string& prefix) const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    // A table whose rows are intact but whose key index names a key no row has: looking a key
    // up then finds the wrong row.
    std::string DatabaseWithDamagedKeyIndex() {
        const fs::path source = folder_ / "index.db";
        sqlite3* db = nullptr;
        sqlite3_open(source.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA page_size=512;"
                     "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value);"
                     "INSERT INTO settings VALUES ('AudioVolum', 1), ('BgmVolum', 2), ('Zoom', 3);",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        std::ifstream in(source, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        // Page 3 holds the key index; the table's own copy of the key (page 2) stays as it was.
        const std::size_t indexPage = 2 * 512;
        const std::size_t key = bytes.find("BgmVolum", indexPage);
        EXPECT_NE(key, std::string::npos);
        bytes[key + 7] = 'n';
        return bytes;
    }

    int ErrorCount() const { return static_cast<int>(log_.Errors().size()); }

    fs::path folder_;
    fs::path file_;
    testsupport::LogCapture log_;
};

TEST_F(SettingsStoreTest, MissingKeysAndOtherKindsGiveTheDefault) {
    SettingsStore store(file_);
    store.SetInt("CurGameLevel", 3);
    store.SetFloat("BgmVolum", 0.25f);
    store.SetString("Name", "中文");

    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    };
    const Case cases[] = {
        {"CurGameLevel", 3, -1.0f, "default"},
        {"BgmVolum", -1, 0.25f, "default"},
        {"Name", -1, -1.0f, "中文"},
        {"Missing", -1, -1.0f, "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(store.GetFloat(c.key, -1.0f), c.asFloat) << c.key;
        EXPECT_EQ(store.GetString(c.key, "default"), c.asString) << c.key;
    }
    EXPECT_TRUE(store.HasKey("BgmVolum"));
    EXPECT_FALSE(store.HasKey("Missing"));
    EXPECT_EQ(store.GetInt("Missing"), 0);
    EXPECT_EQ(store.GetString("Missing"), "");
}

TEST_F(SettingsStoreTest, EverySetIsOnDiskWhenItReturns) {
    SettingsStore store(file_);
    store.SetInt("CurMaxLevel", 7);
    store.SetFloat("GravityValue", 0.1f);
    store.SetString("Text", std::string("a\0b", 3));
    store.SetInt("CurMaxLevel", 8);  // replaces, kind and all
    store.SetFloat("Switch", 1.0f);
    store.SetInt("Switch", 1);

    // A second connection sees the committed values while the first is still open.
    const SettingsStore reader(file_);
    EXPECT_EQ(reader.GetInt("CurMaxLevel"), 8);
    EXPECT_EQ(reader.GetFloat("GravityValue"), 0.1f) << "a float comes back exactly";
    EXPECT_EQ(reader.GetString("Text"), std::string("a\0b", 3));
    EXPECT_EQ(reader.GetInt("Switch"), 1);
    EXPECT_FALSE(reader.HasKey("Other"));
    EXPECT_EQ(ErrorCount(), 0);
}

// A run that saves nothing leaves no file behind (and so waits for no disk); the first change
// makes the file and is on disk when it returns.
TEST_F(SettingsStoreTest, TheFileIsMadeAtTheFirstChange) {
    SettingsStore store(file_);
    EXPECT_EQ(store.GetInt("CurMaxLevel", 1), 1);
    store.Save();
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_TRUE(store.AllChangesWritten());

    store.SetInt("CurMaxLevel", 3);
    EXPECT_TRUE(fs::exists(file_));
    EXPECT_TRUE(store.AllChangesWritten());
    EXPECT_EQ(SettingsStore(file_).GetInt("CurMaxLevel"), 3);
    EXPECT_EQ(ErrorCount(), 0);
}

// Two stores start without a file; the second to write finds the first one's entries and keeps
// its own changes over them, removals included.
TEST_F(SettingsStoreTest, AFileMadeMeanwhileKeepsBothStoresChanges) {
    SettingsStore late(file_);
    {
        SettingsStore early(file_);
        early.SetInt("CurMaxLevel", 5);
        early.SetInt("Shared", 1);
        early.SetInt("Removed", 1);
    }
    late.DeleteKey("Removed");  // makes the late store's file, finding the early one's
    late.SetInt("Shared", 2);
    late.SetFloat("BgmVolum", 0.5f);

    EXPECT_EQ(late.GetInt("CurMaxLevel"), 5);
    EXPECT_EQ(late.GetInt("Shared"), 2);
    EXPECT_FALSE(late.HasKey("Removed"));
    const SettingsStore reader(file_);
    EXPECT_EQ(reader.GetInt("CurMaxLevel"), 5);
    EXPECT_EQ(reader.GetInt("Shared"), 2);
    EXPECT_FALSE(reader.HasKey("Removed"));
    EXPECT_EQ(reader.GetFloat("BgmVolum"), 0.5f);
    EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(SettingsStoreTest, ValuesSurviveReopening) {
    {
        SettingsStore store(file_);
        store.SetInt("IsGuide", 1);
        store.SetFloat("AudioVolum", 0.5f);
        store.SetString("Key with 'quotes'; DROP TABLE settings; --", "value");
    }
    SettingsStore store(file_);
    EXPECT_EQ(store.GetInt("IsGuide"), 1);
    EXPECT_EQ(store.GetFloat("AudioVolum"), 0.5f);
    EXPECT_EQ(store.GetString("Key with 'quotes'; DROP TABLE settings; --"), "value");
}

TEST_F(SettingsStoreTest, DeletionsAreStoredToo) {
    {
        SettingsStore store(file_);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        store.DeleteKey("b");
        store.DeleteKey("never there");
        EXPECT_FALSE(store.HasKey("b"));
    }
    {
        SettingsStore store(file_);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("after", 4);
    }
    SettingsStore store(file_);
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("after"), 4);
    store.Save();
    EXPECT_TRUE(store.AllChangesWritten());
}

TEST_F(SettingsStoreTest, DefaultStoreLivesInThePersistentDataFolder) {
    Application::SetPersistentDataPath(folder_);
    SettingsStore::Default().SetInt("CurMaxLevel", 9);
    SettingsStore::CloseDefault();
    Application::SetPersistentDataPath({});

    EXPECT_EQ(SettingsStore(folder_ / "settings.db").GetInt("CurMaxLevel"), 9);
}

TEST_F(SettingsStoreTest, DatabaseUsesTheWalJournal) {
    SettingsStore store(file_);
    store.SetInt("a", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    std::string damagedHeader = "SQLite format 3";
    damagedHeader += '\0';
    damagedHeader += std::string(4096, '\x7F');
    std::string validThenTruncated;
    {
        SettingsStore store(folder_ / "source.db");
        for (int i = 0; i < 200; ++i) {
            store.SetString("key" + std::to_string(i), std::string(100, 'x'));
        }
    }
    {
        std::ifstream in(folder_ / "source.db", std::ios::binary);
        validThenTruncated.assign(std::istreambuf_iterator<char>(in), {});
        validThenTruncated.resize(validThenTruncated.size() / 2 + 100);
        validThenTruncated[validThenTruncated.size() - 50] ^= 0x55;
    }
    struct Case {
        const char* name;
        std::string content;
    };
    const Case cases[] = {
        {"plain text", "this is not a database at all, just some text that is long enough"},
        {"damaged header", damagedHeader},
        {"truncated database", validThenTruncated},
        {"index out of step with its table", DatabaseWithDamagedKeyIndex()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log_.Clear();
        for (const fs::path& old : FilesStartingWith("settings.db")) {
            fs::remove(old);
        }
        WriteFile(file_, c.content);

        SettingsStore store(file_);
        EXPECT_FALSE(store.HasKey("key1"));
        EXPECT_EQ(store.GetInt("CurGameLevel", 1), 1) << "defaults apply";
        ASSERT_EQ(ErrorCount(), 1);
        EXPECT_NE(log_.Errors()[0].find("damaged"), std::string::npos) << log_.Errors()[0];

        const std::vector<fs::path> aside = FilesStartingWith("settings.db.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.content)
            << "the damaged file is kept as it was";

        store.SetInt("CurGameLevel", 2);
        EXPECT_EQ(SettingsStore(file_).GetInt("CurGameLevel"), 2) << "the new database works";
        EXPECT_EQ(ErrorCount(), 1);
    }
}

TEST_F(SettingsStoreTest, ForeignSchemaCountsAsDamage) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE settings (name TEXT, number INTEGER)", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SettingsStore store(file_);
    store.SetInt("a", 1);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_EQ(FilesStartingWith("settings.db.damaged-").size(), 1u);
    EXPECT_EQ(SettingsStore(file_).GetInt("a"), 1);
}

TEST_F(SettingsStoreTest, EntriesOfUnknownKindAreSkipped) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value);"
                           "INSERT INTO settings VALUES ('blob', x'0102'), ('null', NULL),"
                           " ('huge', 9000000000), ('good', 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    SettingsStore store(file_);
    EXPECT_EQ(store.GetInt("good"), 5);
    EXPECT_FALSE(store.HasKey("blob"));
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(FilesStartingWith("settings.db.damaged-").empty());
}

TEST_F(SettingsStoreTest, UnusableFolderKeepsValuesInMemory) {
    WriteFile(folder_ / "file", "a file where the folder should be");
    SettingsStore store(folder_ / "file" / SettingsStore::kFileName);
    EXPECT_EQ(ErrorCount(), 1) << "the failed open is reported once";

    store.SetInt("CurGameLevel", 4);
    store.SetFloat("BgmVolum", 0.3f);
    store.DeleteKey("nothing");
    EXPECT_EQ(store.GetInt("CurGameLevel"), 4);
    EXPECT_EQ(store.GetFloat("BgmVolum"), 0.3f);
    EXPECT_FALSE(store.AllChangesWritten());
    EXPECT_EQ(ErrorCount(), 1) << "later writes add no more errors";
}

TEST_F(SettingsStoreTest, ReadOnlyFolderKeepsValuesInMemory) {
    {
        SettingsStore store(file_);
        store.SetInt("kept", 1);
    }
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(file_, fs::perms::owner_read);
    if (::access(folder_.c_str(), W_OK) == 0) {
        GTEST_SKIP() << "this user writes to read-only folders";
    }
    SettingsStore store(file_);
    store.SetInt("CurGameLevel", 4);
    store.SetInt("CurGameLevel", 5);
    EXPECT_EQ(store.GetInt("CurGameLevel"), 5);
    EXPECT_EQ(ErrorCount(), 1);
}

// A write that hits the file-size limit fails the way a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(SettingsStoreTest, FullDiskKeepsValuesInMemoryAndWritesThemLater) {
    SettingsStore store(file_);
    store.SetInt("before", 1);
    {
        const FileSizeLimit full(0);
        store.SetInt("CurGameLevel", 6);
        store.SetFloat("BgmVolum", 0.75f);
        store.DeleteKey("before");
        EXPECT_EQ(store.GetInt("CurGameLevel"), 6) << "reads return the value kept in memory";
        EXPECT_FALSE(store.HasKey("before"));
        EXPECT_FALSE(store.AllChangesWritten());
        store.Save();
        EXPECT_EQ(ErrorCount(), 1);
    }
    store.Save();
    EXPECT_TRUE(store.AllChangesWritten());

    const SettingsStore reopened(file_);
    EXPECT_EQ(reopened.GetInt("CurGameLevel"), 6);
    EXPECT_EQ(reopened.GetFloat("BgmVolum"), 0.75f);
    EXPECT_FALSE(reopened.HasKey("before"));
    EXPECT_EQ(ErrorCount(), 1);
}

}  // namespace
}  // namespace engine
