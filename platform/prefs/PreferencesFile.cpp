#include "platform/prefs/PreferencesFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace us {
namespace {

namespace fs = std::filesystem;

// "USPR" in the file header, so that another program's database is told apart from ours.
constexpr int32_t kApplicationId = 0x55535052;
constexpr int kSchemaVersion = 1;
// STRICT and the CHECK keep every row's value of the type its row says.
constexpr std::string_view kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value ANY, "
    "CHECK ((type = 0 AND typeof(value) = 'integer') OR (type = 1 AND typeof(value) IN ('real', 'null')) "
    "OR (type = 2 AND typeof(value) = 'text'))) STRICT, WITHOUT ROWID";
// A second copy of the game holds the write lock for well under a millisecond per save;
// waiting longer than this would stall a frame for nothing.
constexpr int kBusyTimeoutMs = 50;
// WAL pages after which the background connection copies the WAL into the database.
constexpr int kCheckpointFrames = 64;
// A passive checkpoint never catches up with saves that come faster than it syncs; the
// WAL is then never reset and grows without end. Past this many pages (4 MB) the
// background connection holds off this process's saves while it copies the last few
// pages and starts the WAL afresh. The game's saves are far sparser.
constexpr int kWalFrameLimit = 1024;
// A reset WAL is cut back to this size only when it grew past it. Cutting it back at every
// reset (to a size below what a run of saves fills) made the background connection truncate
// the file while the frame thread appended to it: the truncation holds the file's lock while
// it drops cached pages, and the following sync commits the file system journal, so a save
// now and then waited several milliseconds. A WAL that keeps its size is rewritten in place.
constexpr int kWalSizeLimit = 16 * 1024 * 1024;

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Runs `sql` and collects the first column of every row as text.
int Query(sqlite3* db, std::string_view sql, std::vector<std::string>& rows, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &st, nullptr);
    while (rc == SQLITE_OK) {
        int step = sqlite3_step(st);
        if (step == SQLITE_ROW) {
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            rows.emplace_back(text ? std::string(text, size_t(sqlite3_column_bytes(st, 0))) : std::string());
        } else {
            rc = step == SQLITE_DONE ? SQLITE_OK : step;
            break;
        }
    }
    if (rc != SQLITE_OK) error = ErrorOf(db);
    sqlite3_finalize(st);
    return rc;
}

int Exec(sqlite3* db, const char* sql, std::string& error) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) error = ErrorOf(db);
    return rc;
}

// Why the store cannot be used, in words for the player.
std::string PlainReason(int rc, sqlite3* db) {
    int err = db ? sqlite3_system_errno(db) : 0;
    int primary = rc & 0xff;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT || rc == SQLITE_IOERR_SHMSIZE)
        return "the disk is full";
    if (primary == SQLITE_READONLY || err == EROFS || err == EACCES || err == EPERM)
        return "the data folder cannot be written to";
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return "another copy of the game holds the store";
    std::string message = db ? ErrorOf(db) : sqlite3_errstr(rc);
    return message.empty() ? "error " + std::to_string(rc) : message;
}

// A URI for an immutable read of `path`: SQLite takes the file as it stands, without
// locking it or making its WAL or shared-memory files.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    for (char c : (ec ? fs::path(path) : absolute).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri + "?mode=ro&immutable=1";
}

bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

enum class Verdict { Valid, Empty, NotAStore, Unreadable };
struct Validation {
    Verdict verdict;
    std::string reason;
    int rc = SQLITE_OK;  // SQLite's code when Unreadable
};

Validation Validate(sqlite3* db, bool full) {
    std::vector<std::string> rows;
    std::string error;
    int rc = Query(db, full ? "PRAGMA integrity_check" : "PRAGMA quick_check", rows, error);
    if (IsDamage(rc)) return {Verdict::NotAStore, error, rc};
    if (rc != SQLITE_OK) return {Verdict::Unreadable, error, rc};
    if (rows.size() != 1 || rows[0] != "ok")
        return {Verdict::NotAStore, "damaged: " + (rows.empty() ? std::string("no check result") : rows[0])};

    std::vector<std::string> appId, version, schema;
    if (Query(db, "PRAGMA application_id", appId, error) != SQLITE_OK ||
        Query(db, "PRAGMA user_version", version, error) != SQLITE_OK ||
        Query(db, "SELECT type || ' ' || name || ' ' || ifnull(sql, '') FROM sqlite_schema", schema, error) !=
            SQLITE_OK)
        return {Verdict::Unreadable, error, SQLITE_ERROR};
    if (appId.size() != 1 || version.size() != 1) return {Verdict::Unreadable, "no file header"};
    if (appId[0] == "0" && version[0] == "0" && schema.empty()) return {Verdict::Empty, ""};
    if (appId[0] != std::to_string(kApplicationId)) return {Verdict::NotAStore, "another program's database"};
    if (version[0] != std::to_string(kSchemaVersion))
        return {Verdict::NotAStore, "unknown schema version " + version[0]};
    if (schema.size() != 1 || schema[0] != "table prefs " + std::string(kCreateTable))
        return {Verdict::NotAStore, "wrong schema"};
    return {Verdict::Valid, ""};
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file (with its WAL) to a free "<path>.not-a-store-<time>[-n]" name.
bool MoveAside(const std::string& path, std::string& moved, std::string& error) {
    std::string base = path + ".not-a-store-" + Timestamp();
    moved = base;
    std::error_code ec;
    for (int n = 1; fs::exists(moved, ec) && n < 1000; ++n)
        moved = base + "-" + std::to_string(n);
    fs::rename(path, moved, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    if (fs::exists(path + "-wal", ec)) fs::rename(path + "-wal", moved + "-wal", ec);
    fs::remove(path + "-shm", ec);
    return true;
}

int LoadRows(sqlite3* db, PreferencesFile::Values& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    int skipped = 0;
    while (rc == SQLITE_OK) {
        int step = sqlite3_step(st);
        if (step != SQLITE_ROW) {
            rc = step == SQLITE_DONE ? SQLITE_OK : step;
            break;
        }
        auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(st, 0)));
        int type = sqlite3_column_int(st, 1);
        int storage = sqlite3_column_type(st, 2);
        if (type == int(PrefType::Int) && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                out[key] = int32_t(v);
                continue;
            }
        } else if (type == int(PrefType::Float) && (storage == SQLITE_FLOAT || storage == SQLITE_NULL)) {
            // SQLite keeps a NaN as NULL.
            out[key] = storage == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                              : float(sqlite3_column_double(st, 2));
            continue;
        } else if (type == int(PrefType::String) && storage == SQLITE_TEXT) {
            auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            out[key] = std::string(s ? s : "", size_t(sqlite3_column_bytes(st, 2)));
            continue;
        }
        ++skipped;
    }
    if (rc != SQLITE_OK) error = ErrorOf(db);
    sqlite3_finalize(st);
    if (skipped > 0)
        Log::Warning("Preferences: skipped " + std::to_string(skipped) + " rows of the wrong type");
    return rc;
}

}  // namespace

PreferencesFile::PreferencesFile(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

PreferencesFile::~PreferencesFile() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (checkpointer_.joinable()) checkpointer_.join();
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    if (db_) {
        // Leaves the database file whole and the WAL empty for the next start.
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(db_);
    }
}

PreferencesFile::Opened PreferencesFile::Open(const std::string& path, bool readIfUnwritable) {
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) {
        // SQLite would wait for ever on a FIFO in the store's place, and a folder or a device
        // is no store to move aside either.
        Log::Error("Preferences store " + path + " cannot be opened: it is not a file");
        Opened none;
        none.problem = "the store " + path + " is not a file";
        return none;
    }
    if (!exists) {
        // A new store is made as a file of its own: a link left in its place, or in the place
        // of its WAL or shared memory, is replaced, never written through.
        for (const char* companion : {"-wal", "-shm", "-journal"})
            if (fs::is_symlink(fs::symlink_status(path + companion, ec))) fs::remove(path + companion, ec);
        Files::CreateIfMissing(path);  // when it cannot, opening the store below says why
    }
    sqlite3* db = nullptr;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    // Every failure short of damage still reads what the file holds, so that a session on a
    // read-only folder or a full disk shows the saved progress and never takes defaults for it.
    auto cannot = [&](const std::string& what, int rc) {
        std::string why = PlainReason(rc, db);
        Log::Error("Preferences store " + path + " " + what + ": " + why);
        sqlite3_close_v2(db);
        if (readIfUnwritable) return ReadInstead(path, why);
        Opened none;
        none.problem = why;
        return none;
    };
    int rc = sqlite3_open_v2(path.c_str(), &db, exists ? flags : flags | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) return cannot("cannot be opened", rc);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);

    Opened out;
    Validation v = exists ? Validate(db, false) : Validation{Verdict::Empty, "", SQLITE_OK};
    if (v.verdict == Verdict::Unreadable) return cannot("cannot be read", v.rc);
    if (v.verdict == Verdict::NotAStore) {
        sqlite3_close_v2(db);
        db = nullptr;
        std::string moved, error;
        if (!MoveAside(path, moved, error)) {
            Log::Error("Preferences store " + path + " is not a valid store (" + v.reason +
                       ") and cannot be moved aside: " + error);
            out.problem = "the saved progress is damaged and cannot be moved aside (" + error + ")";
            return out;
        }
        Log::Error("Preferences store " + path + " is not a valid store (" + v.reason + "); moved it to " +
                   moved + " and starting with an empty store");
        rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return cannot("cannot be created", rc);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        sqlite3_extended_result_codes(db, 1);
        v.verdict = Verdict::Empty;
    }

    // Durability: in WAL mode a save is one transaction appended to the WAL, and recovery
    // ignores every frame after the last complete, checksummed commit, so a kill at any
    // moment leaves the state of the last completed save. With synchronous NORMAL the WAL
    // is not synced at each commit, only before a checkpoint copies it into the database:
    // a killed process still loses nothing (the OS holds what was written) and a power
    // loss can at worst roll back the last saves, never mix them. FULL would add an fsync
    // to every save on the frame thread for that last case alone.
    std::string error;
    std::vector<std::string> mode;
    if ((rc = Query(db, "PRAGMA journal_mode = WAL", mode, error)) != SQLITE_OK)
        return cannot("cannot be set up", rc);
    if (mode.empty() || mode[0] != "wal") return cannot("cannot be set up", SQLITE_READONLY);
    if ((rc = Exec(db, "PRAGMA synchronous = NORMAL", error)) != SQLITE_OK ||
        (rc = Exec(db, ("PRAGMA journal_size_limit = " + std::to_string(kWalSizeLimit)).c_str(), error)) !=
            SQLITE_OK)
        return cannot("cannot be set up", rc);
    if (v.verdict == Verdict::Empty) {
        // IF NOT EXISTS: a second copy of the game may be making the same file right now.
        std::string init = "BEGIN IMMEDIATE; " + std::string(kCreateTable) +
                           "; PRAGMA application_id = " + std::to_string(kApplicationId) +
                           "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; COMMIT;";
        init.insert(init.find("CREATE TABLE") + 12, " IF NOT EXISTS");
        if ((rc = Exec(db, init.c_str(), error)) != SQLITE_OK) return cannot("cannot be created", rc);
        out.created = true;
    }
    if ((rc = LoadRows(db, out.values, error)) != SQLITE_OK) return cannot("cannot be read", rc);
    out.read = true;
    // Start-up is the moment to fold a WAL left by the last run into the database.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);

    out.file.reset(new PreferencesFile(path, db));
    if (!out.file->Prepare(error)) {
        Log::Error("Preferences store " + path + " cannot be used: " + error);
        out.file.reset();
        out.problem = error;
    } else {
        out.file->StartCheckpointer();
    }
    return out;
}

PreferencesFile::Opened PreferencesFile::ReadInstead(const std::string& path, const std::string& problem) {
    Opened out;
    out.problem = problem;
    Snapshot s = Read(path, false);
    if (s.state == Snapshot::State::Sound) {
        out.values = std::move(s.values);
        out.read = true;
        Log::Warning("Preferences store " + path + " read without writing: " +
                     std::to_string(out.values.size()) + " values; changes stay in memory");
    } else if (s.state != Snapshot::State::Absent) {
        Log::Error("Preferences store " + path + " cannot be read either: " + s.reason);
    }
    return out;
}

PreferencesFile::Snapshot PreferencesFile::Read(const std::string& path, bool thorough) {
    using State = Snapshot::State;
    Snapshot out;
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory) {
            out.state = State::Unreadable;
            out.reason = ec.message();
        }
        return out;
    }
    if (!fs::is_regular_file(status)) {
        out.state = State::Unreadable;
        out.reason = "not a file";
        return out;
    }
    // Without a WAL the database file is the whole store: read it as immutable, which makes
    // and locks nothing beside it. With one, a read-only connection needs the WAL's shared
    // memory, which a read-only folder or a full disk may refuse; exclusive locking reads
    // the WAL into private memory instead; as a last resort the database file alone.
    uintmax_t walSize = fs::file_size(path + "-wal", ec);
    bool wal = !ec && walSize > 0;
    enum class Way { Immutable, Shared, Exclusive };
    std::vector<Way> ways = wal ? std::vector{Way::Shared, Way::Exclusive, Way::Immutable}
                                : std::vector{Way::Immutable, Way::Shared};
    for (Way way : ways) {
        sqlite3* db = nullptr;
        // Exclusive locking needs a write lock on the file, which a read-only handle cannot
        // take; query_only and no checkpoint on close keep that connection from writing.
        int rc = way == Way::Immutable
                     ? sqlite3_open_v2(ImmutableUri(path).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                     : sqlite3_open_v2(path.c_str(), &db,
                                       way == Way::Exclusive ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                                       nullptr);
        Validation v{Verdict::Unreadable, "", rc};
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            sqlite3_extended_result_codes(db, 1);
            std::string error;
            if (way == Way::Exclusive &&
                ((v.rc = sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr)) != SQLITE_OK ||
                 (v.rc = Exec(db, "PRAGMA query_only = 1; PRAGMA locking_mode = EXCLUSIVE", error)) !=
                     SQLITE_OK))
                v.reason = error;
            else
                v = Validate(db, thorough);
            if (v.verdict == Verdict::Valid && (v.rc = LoadRows(db, out.values, v.reason)) != SQLITE_OK)
                v.verdict = Verdict::Unreadable;
        } else {
            v.reason = ErrorOf(db);
        }
        sqlite3_close_v2(db);
        // The database file without its WAL may look damaged when it is not.
        bool partial = wal && way == Way::Immutable;
        if (v.verdict == Verdict::Valid || v.verdict == Verdict::Empty) {
            out.state = State::Sound;
            if (partial)
                Log::Warning("Preferences store " + path +
                             " read without its WAL; the last saves may be missing");
            return out;
        }
        out.values.clear();
        if (v.verdict == Verdict::NotAStore && !partial) {
            out.state = State::Damaged;
            out.reason = v.reason;
            return out;
        }
        if (out.reason.empty()) out.reason = v.reason.empty() ? PlainReason(v.rc, nullptr) : v.reason;
    }
    out.state = State::Unreadable;
    return out;
}

bool PreferencesFile::Inspect(const std::string& path, std::vector<std::string>& problems) {
    Snapshot s = Read(path, true);
    if (s.state == Snapshot::State::Damaged)
        problems.push_back("store " + path + " is not a valid store: " + s.reason);
    else if (s.state == Snapshot::State::Unreadable)
        problems.push_back("store " + path + " cannot be read: " + s.reason);
    return s.state == Snapshot::State::Absent || s.state == Snapshot::State::Sound;
}

bool PreferencesFile::Prepare(std::string& error) {
    const char* upsert =
        "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if (sqlite3_prepare_v3(db_, upsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &remove_,
                           nullptr) != SQLITE_OK) {
        error = ErrorOf(db_);
        return false;
    }
    // Replaces SQLite's automatic checkpoint, which would run inside a save on the frame.
    sqlite3_wal_hook(db_, &PreferencesFile::OnWalCommit, this);
    return true;
}

bool PreferencesFile::Write(bool clearFirst, const Keys& changed, const Values& values, std::string& error) {
    std::lock_guard hold(writeMutex_);
    ++writes_;
    auto fail = [&](int rc) {
        error = PlainReason(rc, db_);
        if (IsDamage(rc)) healthy_ = false;
        sqlite3_reset(upsert_);
        sqlite3_reset(remove_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (clearFirst && (rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc);
    for (const std::string& key : changed) {
        auto it = values.find(key);
        sqlite3_stmt* st = it == values.end() ? remove_ : upsert_;
        // Keys come from code and from content: always bound, never part of the SQL.
        sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (it != values.end()) {
            const PrefValue& v = it->second;
            sqlite3_bind_int(st, 2, int(v.index()));
            if (auto* i = std::get_if<int32_t>(&v)) {
                sqlite3_bind_int(st, 3, *i);
            } else if (auto* f = std::get_if<float>(&v)) {
                sqlite3_bind_double(st, 3, double(*f));
            } else {
                const auto& s = std::get<std::string>(v);
                sqlite3_bind_text(st, 3, s.data(), int(s.size()), SQLITE_STATIC);
            }
        }
        rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

bool PreferencesFile::Check(std::vector<std::string>& problems) {
    size_t before = problems.size();
    Validation v = Validate(db_, true);
    if (v.verdict != Verdict::Valid) problems.push_back("store " + path_ + ": " + v.reason);
    return problems.size() == before;
}

int PreferencesFile::OnWalCommit(void* self, sqlite3*, const char*, int frames) {
    auto* file = static_cast<PreferencesFile*>(self);
    if (frames >= kCheckpointFrames) {
        {
            std::lock_guard lock(file->mutex_);
            file->checkpointDue_ = true;
        }
        file->wake_.notify_one();
    }
    return SQLITE_OK;
}

void PreferencesFile::StartCheckpointer() {
    checkpointer_ = std::thread([this] { CheckpointLoop(); });
}

// A PASSIVE checkpoint on a connection of its own: it never waits for the frame thread's
// saves. After a complete one the next write starts the WAL afresh and, to keep a reordered
// write from damaging the file, syncs the new WAL header; this connection makes that write
// itself (it rewrites the schema version), so that the sync is not paid inside a save.
// The frame thread waits only when it saves during that write, or past kWalFrameLimit.
void PreferencesFile::CheckpointLoop() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    const std::string restart = "PRAGMA user_version = " + std::to_string(kSchemaVersion);
    for (;;) {
        wake_.wait(lock, [this] { return checkpointDue_ || stopping_; });
        if (stopping_) break;
        checkpointDue_ = false;
        lock.unlock();
        if (!db) {
            if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
                    SQLITE_OK ||
                // A connection finds the WAL with its first read; until then its
                // checkpoints do nothing.
                sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) !=
                    SQLITE_OK) {
                sqlite3_close_v2(db);
                db = nullptr;
            }
        }
        uint64_t writesBefore = 0;
        {
            std::lock_guard hold(writeMutex_);
            writesBefore = writes_;
        }
        int walFrames = 0, copied = 0;
        if (db && sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copied) ==
                      SQLITE_OK) {
            std::lock_guard hold(writeMutex_);
            if (walFrames >= kWalFrameLimit && writes_ != writesBefore)
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &walFrames, &copied);
            // Only when no save came in between: otherwise this write would not start
            // the WAL afresh, and would only make the next save reload its pages.
            if (copied == walFrames && (writes_ == writesBefore || walFrames >= kWalFrameLimit))
                sqlite3_exec(db, restart.c_str(), nullptr, nullptr, nullptr);
        }
        lock.lock();
    }
    lock.unlock();
    if (db) sqlite3_close_v2(db);
}

}  // namespace us
