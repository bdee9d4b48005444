#include "platform/services/SqlitePreferenceStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/DataSync.h"

namespace tb {
namespace {

constexpr const char* kLastsOneRun = "preferences last only until the game closes";

// Codes that mean the file itself is bad, as opposed to the disk being busy,
// full, read-only or failing: only these make us move the file aside.
bool IsDamage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool PathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string JoinPath(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

// `path` as an SQLite file URI, with the characters a URI gives a meaning
// to escaped.
std::string FileUri(const std::string& path) {
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789abcdef";
            uri += '%';
            uri += kHex[(c >> 4) & 0xf];
            uri += kHex[c & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}

// Runs one statement to the end; the first column of its first row goes to
// `firstRow` when given.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

int Run(sqlite3* db, const char* sql, std::string* firstRow = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool first = true;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (first && firstRow) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            *firstRow = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::string& folder) : path_(JoinPath(folder, kFileName)) {
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }

    std::string reason;
    OpenResult result = TryOpen(reason);
    if (result == OpenResult::Ok) return;
    Close();
    values_.clear();

    // A file that is there but may not be written (a read-only folder or
    // file) still holds the player's coins and unlocks: show them.
    if (result == OpenResult::Failed && PathExists(path_)) {
        std::string readReason;
        result = TryOpenReadOnly(readReason);
        if (result == OpenResult::Ok) {
            readOnly_ = true;
            Log::Warning("Preferences: " + path_ + " can only be read (" + reason + "); changes will not be kept");
            return;
        }
        Close();
        values_.clear();
        if (result == OpenResult::Damaged) reason = readReason;
    }

    if (result == OpenResult::Failed) {
        Log::Error("Preferences: could not open " + path_ + " (" + reason + "); " + kLastsOneRun);
        return;
    }

    const std::string damage = "Preferences: " + path_ + " is damaged (" + reason + ")";
    if (!MoveAside()) {
        Log::Error(damage + " and could not be moved aside (" + std::strerror(errno) + "); " + kLastsOneRun);
        return;
    }
    std::string freshReason;
    if (TryOpen(freshReason) == OpenResult::Ok) {
        Log::Error(damage + "; moved it to " + movedAside_ + " and started with empty preferences");
        return;
    }
    Close();
    values_.clear();
    Log::Error(damage + "; moved it to " + movedAside_ + " but could not create a fresh store (" + freshReason +
               "); " + kLastsOneRun);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    // The last chance for values a failed write left in memory.
    std::string error;
    if (upsert_ && !unsaved_.empty() && !Write({}, error)) {
        Log::Error("Preferences: closing " + path_ + " with values it could not store (" + error + ")");
    }
    Close();
}

bool SqlitePreferenceStore::Connect(const std::string& name, int flags, std::string& reason) {
    const int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process holding the file (a second copy of the game) gets a
    // moment to finish before we give up.
    sqlite3_busy_timeout(db_, 2000);
    // Closing must not checkpoint a file we are about to move aside: that
    // would write into the damaged file and delete its log. Turned back on
    // once the file has proved sound.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpen(std::string& reason) {
    if (!Connect(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason)) return OpenResult::Failed;
    // SQLite opens a write-protected file for reading without a word.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is write-protected";
        return OpenResult::Failed;
    }
    const OpenResult read = Load(reason);
    if (read != OpenResult::Ok) return read;

    const auto fail = [&](int code) {
        reason = sqlite3_errmsg(db_);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    // WAL (on disk; a page's store keeps a rollback journal, see DataSync.h):
    // a commit is one append to the log, and a process killed at any
    // point leaves either the old or the new value, never a broken file.
    // synchronous=NORMAL hands every commit to the operating system before
    // the set returns, which is what survives the process being killed; only
    // a power cut can lose the last sets, and the file stays whole even then.
    // FULL would add an fsync to every coin collected: about 250 us a set
    // instead of 30 us on the machine this was measured on, far more on
    // phone flash.
    int rc;
    std::string mode;
    const std::string wanted = DataSync::PreferenceJournalMode();
    if ((rc = Run(db_, ("PRAGMA journal_mode=" + wanted).c_str(), &mode)) != SQLITE_OK) return fail(rc);
    if (!EqualNoCase(mode, wanted))
        Log::Warning("Preferences: " + path_ + " runs in journal mode " + mode + ", not " + wanted);
    if ((rc = Run(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);

    rc = Run(db_,
             "CREATE TABLE IF NOT EXISTS prefs ("
             "key TEXT PRIMARY KEY NOT NULL, "
             "value INTEGER NOT NULL CHECK (value BETWEEN -2147483648 AND 2147483647)"
             ") STRICT, WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc);

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpenReadOnly(std::string& reason) {
    // Reading a WAL database takes its index file (-shm): a killed run left
    // one to read; after a clean close there is none and none can be made, so
    // the file is read as it stands (immutable), which is then all there is.
    OpenResult result = OpenResult::Failed;
    for (const char* how : {"mode=ro", "immutable=1"}) {
        Close();
        values_.clear();
        if (!Connect(FileUri(path_) + "?" + how, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason)) continue;
        result = Load(reason);
        if (result != OpenResult::Failed) return result;
    }
    return result;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Load(std::string& reason) {
    const auto fail = [&](int code) {
        reason = sqlite3_errmsg(db_);
        return IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    // Everything here only reads, so a damaged or foreign file is moved aside
    // exactly as found.
    int rc;
    std::string check;
    if ((rc = Run(db_, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        reason = "integrity check: " + check;
        return OpenResult::Damaged;
    }

    // Our file holds one table, prefs (key primary, value), or nothing yet.
    // Anything else is another program's database or another shape of the
    // table: as good as damaged, and never to be written into.
    std::string others;
    rc = Run(db_,
             "SELECT group_concat(type || ' ' || name, ', ') FROM sqlite_schema "
             "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND NOT (type = 'table' AND name = 'prefs')",
             &others);
    if (rc != SQLITE_OK) return fail(rc);
    if (!others.empty()) {
        reason = "not a preference store: it holds " + others;
        return OpenResult::Damaged;
    }
    std::string columns;
    rc = Run(db_,
             "SELECT group_concat(name || iif(pk, ' (primary key)', ''), ', ') FROM pragma_table_info('prefs')",
             &columns);
    if (rc != SQLITE_OK) return fail(rc);
    if (columns.empty()) return OpenResult::Ok;
    if (columns != "key (primary key), value") {
        reason = "table prefs is not the game's: it has " + columns;
        return OpenResult::Damaged;
    }

    // A table we cannot read as (key, value) is as good as damaged.
    const auto unreadable = [&](int code) {
        reason = std::string("table prefs is unreadable: ") + sqlite3_errmsg(db_);
        return (code & 0xff) == SQLITE_ERROR || IsDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };
    sqlite3_stmt* select = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &select, nullptr);
    if (rc != SQLITE_OK) return unreadable(rc);
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        const sqlite3_int64 value = sqlite3_column_int64(select, 1);
        if (sqlite3_column_type(select, 1) != SQLITE_INTEGER || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max()) {
            Log::Warning("Preferences: ignoring the stored value of \"" + key + "\" (not a 32-bit integer)");
            continue;
        }
        values_[std::move(key)] = static_cast<int>(value);
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return unreadable(rc);
    return OpenResult::Ok;
}

bool SqlitePreferenceStore::MoveAside() {
    // The first free number, so earlier damaged copies are kept for a look.
    for (int n = 1; n <= 1000; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        if (PathExists(aside) || PathExists(aside + "-wal")) continue;
        if (std::rename(path_.c_str(), aside.c_str()) != 0) return false;
        // The log and its index belong to the damaged file: a fresh database
        // must never replay them. An empty log is only what reading the file
        // made, not part of what was found.
        const std::string wal = path_ + "-wal";
        struct stat st;
        if (::lstat(wal.c_str(), &st) == 0 &&
            (st.st_size == 0 || std::rename(wal.c_str(), (aside + "-wal").c_str()) != 0)) {
            ::unlink(wal.c_str());
        }
        ::unlink((path_ + "-shm").c_str());
        ::unlink((path_ + "-journal").c_str());
        movedAside_ = aside;
        return true;
    }
    errno = EEXIST;
    return false;
}

void SqlitePreferenceStore::Close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int SqlitePreferenceStore::GetInt(std::string_view key) {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

void SqlitePreferenceStore::Remember(std::string_view key, int value) {
    const auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
}

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    Remember(key, value);
    // Without a file to write, the opening said once that changes last this run.
    if (!upsert_) return;

    const PreferenceWrite write{key, value};
    std::string error;
    if (!Write({&write, 1}, error)) {
        unsaved_.emplace(key);
        Log::Error("Preferences: could not store \"" + std::string(key) + "\" in " + path_ + " (" + error +
                   "); it is kept until the game closes");
    }
}

bool SqlitePreferenceStore::SetInts(std::span<const PreferenceWrite> writes) {
    if (writes.empty()) return true;
    std::string error = readOnly_ ? "the file can only be read" : "no file is open";
    if (!upsert_ || !Write(writes, error)) {
        std::string keys;
        for (const PreferenceWrite& w : writes) keys += (keys.empty() ? "\"" : ", \"") + std::string(w.key) + "\"";
        Log::Warning("Preferences: could not store " + keys + " in " + path_ + " (" + error + "); none of them changed");
        return false;
    }
    for (const PreferenceWrite& w : writes) Remember(w.key, w.value);
    return true;
}

int SqlitePreferenceStore::Upsert(std::string_view key, int value) {
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool SqlitePreferenceStore::Write(std::span<const PreferenceWrite> writes, std::string& error) {
    // Values a failed write left in memory go first, so the new ones win.
    std::vector<PreferenceWrite> withUnsaved;
    if (!unsaved_.empty()) {
        for (const std::string& key : unsaved_) withUnsaved.push_back({key, values_.find(key)->second});
        withUnsaved.insert(withUnsaved.end(), writes.begin(), writes.end());
        writes = withUnsaved;
    }
    if (writes.empty()) return true;

    // One statement is a transaction of its own; more take an explicit one,
    // so the log gets all of them in one commit or none.
    const bool alone = writes.size() == 1;
    int rc = alone ? SQLITE_OK : Run(db_, "BEGIN IMMEDIATE");
    for (std::size_t i = 0; rc == SQLITE_OK && i < writes.size(); ++i) rc = Upsert(writes[i].key, writes[i].value);
    if (rc == SQLITE_OK && !alone) rc = Run(db_, "COMMIT");
    if (rc == SQLITE_OK) {
        DataSync::AfterDurableWrite();
        if (!unsaved_.empty()) {
            Log::Info("Preferences: stored the values kept since a failed write in " + path_);
            unsaved_.clear();
        }
        return true;
    }
    error = sqlite3_errmsg(db_);
    // Some failures (a full disk among them) end the transaction by
    // themselves; any other leaves it open for us to undo.
    if (!sqlite3_get_autocommit(db_)) Run(db_, "ROLLBACK");
    return false;
}

}  // namespace tb
