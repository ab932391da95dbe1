/*
 * Puts bad, empty or blocked files where the store belongs and checks what opening, saving and
 * inspecting do with them. Each test works in its own temporary folder: helpers write raw bytes or
 * run SQL on the store's file, then `Preferences` opens that folder and the test checks values,
 * log lines and the files left behind. A store is closed before it is reopened where a test must
 * show that values came from disk. The switches of `FaultVfs` are static, so a test that turns one
 * on also turns it off before it ends.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/TempStoreFolder.h"
#include "tests/platform/prefs/faults/FaultVfs.h"

namespace us {
namespace {

namespace fs = std::filesystem;

// Reads the file byte for byte. A file that cannot be opened gives an empty string, not an error.
std::string Contents(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Goes straight to SQLite, past `Preferences`, to make files that the store itself would not
// write. The assertions only return from this helper, so the caller runs on after a failure.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store with enough rows to span many pages, closed (so the WAL is folded in).
void MakeStore(const TempStoreFolder& dir) {
    auto store = Preferences::Open(dir.path());
    for (int i = 0; i < 300; ++i)
        store->SetString("key" + std::to_string(i), std::string(100, char('a' + i % 26)));
    ASSERT_TRUE(store->Save());
}

// Lists what was renamed out of the way in the folder. A WAL moved along with its store is
// skipped, so one rejected store counts as one entry.
std::vector<fs::path> MovedAside(const TempStoreFolder& dir) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().starts_with("preferences.sqlite.not-a-store-") &&
            !e.path().string().ends_with("-wal"))
            out.push_back(e.path());
    return out;
}

// Each case builds one kind of bad file and names the words its log line must hold. The lambdas
// capture nothing, which lets them convert to the plain function pointer `make`.
TEST(PreferencesFilesTest, AFileThatIsNotAValidStoreIsMovedAsideAndAnEmptyStoreStarts) {
    struct Case {
        const char* what;
        void (*make)(const TempStoreFolder&);
        const char* reason;
    } cases[] = {
        {"garbage",
         [](const TempStoreFolder& d) {
             std::string junk;
             // Gives the same bytes on every run: 0x00, 0xEF, 0xDE and so on. The first byte is
             // zero, so the file cannot start with SQLite's header text.
             for (int i = 0; i < 8192; ++i)
                 junk += char((i * 7919) & 0xff);
             WriteFile(d.StoreFile(), junk);
         },
         "not a database"},
        {"text", [](const TempStoreFolder& d) { WriteFile(d.StoreFile(), "totalFunds=100\n"); },
         "not a database"},
        {"truncated",
         [](const TempStoreFolder& d) {
             MakeStore(d);
             // The first half, header included, stays as it was, so the file still looks like a
             // database but lacks pages that its header counts.
             fs::resize_file(d.StoreFile(), fs::file_size(d.StoreFile()) / 2);
         },
         "malformed"},
        {"damaged pages",
         [](const TempStoreFolder& d) {
             MakeStore(d);
             std::string bytes = Contents(d.StoreFile());
             // Overwrites bytes 4104 to 12287 and leaves the start of the file alone, so the
             // damage lies past the header. The 300 values of 100 bytes make the file longer than
             // that range.
             for (size_t i = 4096 + 8; i < 4096 * 3; ++i)
                 bytes[i] = char(0x5a);
             WriteFile(d.StoreFile(), bytes);
         },
         "malformed"},
        {"another program's database",
         [](const TempStoreFolder& d) {
             Sql(d.StoreFile(), "CREATE TABLE users (id INTEGER PRIMARY KEY, name TEXT)");
         },
         "another program's database"},
        {"wrong schema",
         [](const TempStoreFolder& d) {
             // Unlike the case before it, this file sets an application id and a version, so the
             // complaint moves on from whose file it is to the shape of its table.
             Sql(d.StoreFile(),
                 "PRAGMA application_id = 1431523410; PRAGMA user_version = 1; "
                 "CREATE TABLE prefs (key TEXT, value TEXT)");
         },
         "wrong schema"},
        {"newer schema",
         [](const TempStoreFolder& d) {
             MakeStore(d);
             // Only the version number changes; the rows stay intact. A store of a version this
             // code does not know is still set aside, not read.
             Sql(d.StoreFile(), "PRAGMA user_version = 2");
         },
         "unknown schema version 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempStoreFolder dir;
        c.make(dir);
        // Taken before the open, because the open renames the file. The copy moved aside must
        // match it byte for byte, so nothing the user had is lost.
        std::string original = Contents(dir.StoreFile());

        LogCapture log;
        auto store = Preferences::Open(dir.path());
        EXPECT_TRUE(log.Contains("is not a valid store", LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error))
            << (log.Lines().empty() ? "" : log.Lines()[0].text);
        auto moved = MovedAside(dir);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_EQ(Contents(moved[0].string()), original);

        EXPECT_TRUE(store->IsOpen());
        EXPECT_TRUE(store->Entries().empty());
        store->SetInt("totalFunds", 5);
        ASSERT_TRUE(store->Save());
        // Closes the first store before the next opens. Assignment alone would run `Open` first
        // and have two stores on the file at once.
        store.reset();
        store = Preferences::Open(dir.path());
        EXPECT_EQ(store->GetInt("totalFunds", 0), 5);
        std::vector<std::string> problems;
        EXPECT_TRUE(store->Check(problems));
    }
}

TEST(PreferencesFilesTest, AnEmptyFileIsANewStoreNotAnError) {
    TempStoreFolder dir;
    WriteFile(dir.StoreFile(), "");
    LogCapture log;
    auto store = Preferences::Open(dir.path());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_TRUE(MovedAside(dir).empty());
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Save());
}

TEST(PreferencesFilesTest, AFailedSaveKeepsTheChangesAndTheNextSaveWritesThem) {
    TempStoreFolder dir;
    // Declared before the store, so it is destroyed after it.
    testing::FaultVfs vfs;
    auto store = Preferences::Open(dir.path());
    store->SetInt("kept", 1);
    ASSERT_TRUE(store->Save());

    testing::FaultVfs::full = true;
    store->SetInt("totalFunds", 700);
    store->SetString("big", std::string(20000, 'x'));
    // The pending changes now hold a new key, a large value and a deletion; the failed save must
    // keep all three.
    store->DeleteKey("kept");
    {
        LogCapture log;
        EXPECT_FALSE(store->Save());
        EXPECT_TRUE(log.Contains("Preferences not saved", LogLevel::Error));
        EXPECT_TRUE(log.Contains("next save retries", LogLevel::Error));
    }
    EXPECT_EQ(store->GetInt("totalFunds", 0), 700);
    EXPECT_TRUE(store->HasUnsavedChanges());
    // What another reader of the file sees: the last completed save.
    {
        // The fault is lifted while the second store opens and reads, then put back, so that what
        // it sees depends on the file and not on the simulated full disk.
        testing::FaultVfs::full = false;
        auto other = Preferences::Open(dir.path());
        EXPECT_EQ(other->GetInt("kept", 0), 1);
        EXPECT_FALSE(other->HasKey("totalFunds"));
        testing::FaultVfs::full = true;
    }

    testing::FaultVfs::full = false;
    // Nothing is set again before this save, so what it writes can only be the changes kept from
    // the failed one.
    EXPECT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
    store.reset();
    store = Preferences::Open(dir.path());
    EXPECT_EQ(store->GetInt("totalFunds", 0), 700);
    EXPECT_EQ(store->GetString("big", "").size(), 20000u);
    EXPECT_FALSE(store->HasKey("kept"));
}

TEST(PreferencesFilesTest, AFolderThatCannotBeWrittenLeavesTheStoreInMemoryUntilItCan) {
    TempStoreFolder dir;
    // A file where the store's folder should be: nothing can be made there.
    std::string blocked = (fs::path(dir.path()) / "data").string();
    WriteFile(blocked, "x");
    LogCapture log;
    auto store = Preferences::Open(blocked);
    EXPECT_FALSE(store->IsOpen());
    EXPECT_TRUE(log.Contains("cannot be opened", LogLevel::Error));
    store->SetInt("totalFunds", 9);
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->GetInt("totalFunds", 0), 9);

    // Frees the path. The next save has to make the folder and open the store itself, then write
    // both the value from before the failed save and the one set after it.
    fs::remove(blocked);
    store->SetInt("totalFrags", 3);
    EXPECT_TRUE(store->Save());
    store.reset();
    store = Preferences::Open(blocked);
    EXPECT_EQ(store->GetInt("totalFunds", 0), 9);
    EXPECT_EQ(store->GetInt("totalFrags", 0), 3);
}

TEST(PreferencesFilesTest, InspectReportsWithoutTouchingTheFile) {
    TempStoreFolder dir;
    std::vector<std::string> problems;
    EXPECT_TRUE(Preferences::Inspect(dir.path(), problems));  // absent: a fresh install
    WriteFile(dir.StoreFile(), "not a database at all, honestly");
    EXPECT_FALSE(Preferences::Inspect(dir.path(), problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not a valid store"), std::string::npos);
    // Opening a store would have renamed this file; inspecting it only reports.
    EXPECT_TRUE(MovedAside(dir).empty());
}

}  // namespace
}  // namespace us
