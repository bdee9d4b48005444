#pragma once
// The preference store on disk: `prefs.db` in the data folder, SQLite in WAL
// mode, one row per key. Every value is also kept in memory, so reads never
// touch the disk; every set is written through before it returns and survives
// the process being killed right after. A write of several keys is one
// transaction of the database.
//
// When the disk refuses a write (full, failing), a single set is kept in
// memory for this run, reported, and written again with the next write that
// reaches the file (or when the store closes); a write of several keys is
// refused whole, changing nothing, so a purchase is never shown as made
// when it is not saved.
//
// A damaged file (not a database, a failed integrity check, an unreadable
// table, another program's database) is moved aside as prefs.db.damaged-<n>
// byte for byte as it was found, reported with one error line, and replaced
// by a fresh empty store, so the game always starts. A file the game may read
// but not write (a read-only folder) is opened to read: its values show, and
// changes last this run. When no file can be opened at all, the store keeps
// values for this run only and says so on the log. Main thread only.
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "platform/services/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tb {

class SqlitePreferenceStore : public PreferenceStore {
public:
    static constexpr const char* kFileName = "prefs.db";

    // Opens or creates `folder`/prefs.db, creating the folder if missing.
    explicit SqlitePreferenceStore(const std::string& folder);
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    using PreferenceStore::GetInt;
    int GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    bool SetInts(std::span<const PreferenceWrite> writes) override;
    bool HasKey(std::string_view key) override;

    const std::string& Path() const { return path_; }
    // False when the store could not open any file and lasts only this run.
    bool IsPersistent() const { return db_ != nullptr; }
    // True when the file could only be opened for reading (a folder or file
    // the game may not write): what it holds is shown, changes last this run.
    bool IsReadOnly() const { return readOnly_; }
    // Where a damaged file was moved when this store opened; empty if none.
    const std::string& MovedAsidePath() const { return movedAside_; }
    // Whether values set this run are waiting in memory for a write that
    // reaches the file.
    bool HasUnsavedValues() const { return !unsaved_.empty(); }

private:
    enum class OpenResult { Ok, Damaged, Failed };

    bool Connect(const std::string& name, int flags, std::string& reason);
    // Opens the file to read and write, creating it when missing.
    OpenResult TryOpen(std::string& reason);
    // Opens an existing file only to read it.
    OpenResult TryOpenReadOnly(std::string& reason);
    // Checks the file and reads every value, changing nothing on disk.
    OpenResult Load(std::string& reason);
    // Writes every value, and every value still unsaved, to the file in one
    // transaction; on failure the file is as it was and `error` says why.
    bool Write(std::span<const PreferenceWrite> writes, std::string& error);
    int Upsert(std::string_view key, int value);
    void Remember(std::string_view key, int value);
    bool MoveAside();
    void Close();

    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::map<std::string, int, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose value in memory is not in the file
    bool readOnly_ = false;
};

}  // namespace tb
