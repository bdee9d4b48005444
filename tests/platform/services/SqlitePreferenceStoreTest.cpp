/*
 * Tests the preference store that keeps whole numbers in an SQLite file, prefs.db, with real files
 * in a temporary folder. Most tests follow one path: bring the file into some state, open a store
 * on it, then check the values, the log lines and the bytes on disk, often by reopening or through
 * a second connection. Child processes killed in mid-run, damaged files, a full disk and locked
 * permissions supply the bad states. The scopes matter throughout, because a store has to be
 * closed before the next one shows what really reached the file.
 */
#include "platform/services/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/FullDisk.h"
#include "platform/services/ObeyFilePermissions.h"
#include "platform/services/TempFolder.h"

namespace tb {
namespace {

using tb::testing::FullDisk;
using tb::testing::ReadFile;
using tb::testing::TempFolder;
using tb::testing::WriteFile;

// Runs SQL on a file directly, as a tool would.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to go back through its own free, which accepts
    // null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

std::string QueryText(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    // Stays the answer when the statement cannot be prepared or gives no row, so a missing table
    // or key shows up as a failed comparison.
    std::string out = "<error>";
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // Comes before the close, because sqlite3_close refuses to close a connection that still has
    // an open statement.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }

    std::string DbPath() const { return folder / "prefs.db"; }
    TempFolder folder;
};

TEST_F(SqlitePreferenceStoreTest, ValuesComeBackAfterReopeningAndAbsentKeysReadZero) {
    // Pairs that differ just in case or in a space, the ends of the int range, an empty key, a key
    // outside ASCII, and a stored 0, which must still count as present.
    const std::pair<const char*, int> values[] = {
        {"Coin", 1234}, {"coin", -5}, {"bgindex", 0}, {"KeyBall", 1}, {"Key Ball", 2},
        {"min", INT_MIN}, {"max", INT_MAX}, {"", 7}, {"Küche ☂", 9}};
    {
        SqlitePreferenceStore store(folder.Path());
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_EQ(store.GetInt("Coin"), 0);
        EXPECT_FALSE(store.HasKey("Coin"));
        store.SetInt("Coin", 1);  // overwritten below
        for (auto [key, value] : values) store.SetInt(key, value);
        // A key given twice in one write takes its last value.
        const PreferenceWrite together[] = {{"Indi", 5}, {"CategoiNumber", 2}, {"Indi", 1}};
        EXPECT_TRUE(store.SetInts(together));
        EXPECT_EQ(store.GetInt("Indi"), 1);
    }
    // Starts before the store is opened, so the check at the end also covers anything logged while
    // opening a healthy file.
    LogCapture log;
    SqlitePreferenceStore store(folder.Path());
    for (auto [key, value] : values) {
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetInt(key), value) << key;
    }
    EXPECT_EQ(store.GetInt("Indi"), 1);
    EXPECT_EQ(store.GetInt("CategoiNumber"), 2);
    EXPECT_FALSE(store.HasKey("COIN"));
    EXPECT_EQ(store.GetInt("Coin "), 0);
    EXPECT_EQ(store.GetInt("potindex", 3), 3);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SqlitePreferenceStoreTest, KeepsOneRowPerKeyInAWalDatabase) {
    SqlitePreferenceStore store(folder.Path());
    // Fifty sets of one key must replace the row rather than add to it: the table ends with two
    // rows, Coin and Indi, and Coin holds the last value, 49.
    for (int i = 0; i < 50; ++i) store.SetInt("Coin", i);
    store.SetInt("Indi", 1);
    // Read by a second connection while the store is open: the sets are in
    // the file, not in a buffer of ours.
    EXPECT_EQ(QueryText(DbPath(), "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(QueryText(DbPath(), "SELECT count(*) FROM prefs"), "2");
    EXPECT_EQ(QueryText(DbPath(), "SELECT value FROM prefs WHERE key = 'Coin'"), "49");
}

// A child process opens the store and sets "Coin" to 1, 2, 3, ... with a flag
// "Key<i>" after each, reporting every finished pair through a pipe. The parent
// SIGKILLs it once `killAfter` pairs are reported: either while the child waits
// (right after a set) or while it keeps writing (in the middle of one). Pairs
// set one key at a time may be cut between the two; pairs set together never.
struct KillCase {
    const char* name;
    bool keepWriting;
    bool together;
};
class SqlitePreferenceStoreKillTest : public SqlitePreferenceStoreTest,
                                      public ::testing::WithParamInterface<KillCase> {};

// The child reports a number after both of its values are set, so whatever the parent has read
// from the pipe must be found in the file after the kill. The parent opens its own store once the
// child is gone.
TEST_P(SqlitePreferenceStoreKillTest, EveryFinishedSetSurvivesKillNine) {
    constexpr int killAfter = 100;
    const KillCase c = GetParam();
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // Forked before this test opens a store, since an SQLite connection must not be carried across
    // a fork.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        SqlitePreferenceStore store(folder.Path());
        for (int i = 1;; ++i) {
            const std::string key = "Key" + std::to_string(i);
            if (c.together) {
                const PreferenceWrite pair[] = {{"Coin", i}, {key, 1}};
                // _exit ends the child at once; returning would let it carry on as a second copy
                // of the test program.
                if (!store.SetInts(pair)) ::_exit(1);
            } else {
                store.SetInt("Coin", i);
                store.SetInt(key, 1);
            }
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
            // With keepWriting off the child stops after pair 100 and sleeps, so the kill finds it
            // idle and the final value is known exactly.
            if (i >= killAfter && !c.keepWriting) {
                for (;;) ::pause();
            }
        }
    }
    ::close(pipeFds[1]);
    int reported = 0;
    while (reported < killAfter) {
        int i = 0;
        // The parent has closed its own writing end, so if the child dies early this read returns
        // 0 and the test fails instead of waiting forever.
        ASSERT_EQ(::read(pipeFds[0], &i, sizeof i), static_cast<ssize_t>(sizeof i));
        reported = i;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    // Makes sure the child really died from the kill and did not leave earlier through one of its
    // _exit calls.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    LogCapture log;
    SqlitePreferenceStore store(folder.Path());
    // Recovering the log of a killed writer is normal work for the store and must not be reported
    // as damage.
    EXPECT_EQ(log.Lines().size(), 0u);
    const int coin = store.GetInt("Coin");
    if (c.keepWriting) {
        // The child may finish more pairs between its hundredth report and the kill, so just the
        // lower bound is certain.
        EXPECT_GE(coin, killAfter);
    } else {
        EXPECT_EQ(coin, killAfter);
    }
    // With separate sets Coin goes in first, so its own flag may be missing: if Coin reads 137,
    // Key1 to Key136 must exist and Key137 may not. When pairs are set together, Key137 must be
    // there too.
    const int lastWhole = c.together ? coin : coin - 1;
    for (int i = 1; i <= lastWhole; ++i) ASSERT_TRUE(store.HasKey("Key" + std::to_string(i))) << i;
    // The flag for a number is set after Coin or along with it, so no flag can be ahead of Coin.
    EXPECT_FALSE(store.HasKey("Key" + std::to_string(coin + 1)));
}

INSTANTIATE_TEST_SUITE_P(Writers, SqlitePreferenceStoreKillTest,
                         ::testing::Values(KillCase{"RightAfterASet", false, false},
                                           KillCase{"WhileWriting", true, false},
                                           KillCase{"RightAfterAPairSetTogether", false, true},
                                           KillCase{"WhileWritingPairsTogether", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Ways a prefs.db can be damaged on disk.
void ManyKeys(const std::string& folder) {
    // 600 keys of more than 40 characters spread the table over several pages, which gives the
    // damage cases pages to hit beyond the first. The store closes on return, and SQLite then
    // folds the write-ahead log into prefs.db, so the cases can work on that one file.
    SqlitePreferenceStore store(folder);
    for (int i = 0; i < 600; ++i) store.SetInt("Key" + std::string(40, 'x') + std::to_string(i), i);
}

struct DamageCase {
    const char* name;
    // Leaves a damaged, non-empty file at db. It gets the folder as well, for the cases that first
    // fill a real store there.
    std::function<void(const std::string& folder, const std::string& db)> damage;
};
class SqlitePreferenceStoreDamageTest : public SqlitePreferenceStoreTest,
                                        public ::testing::WithParamInterface<DamageCase> {};

// Each case must end the same way: the old file is kept byte for byte under a new name, one error
// line says so, and an empty store that can be written takes its place.
TEST_P(SqlitePreferenceStoreDamageTest, IsMovedAsideAndTheStoreStartsEmpty) {
    GetParam().damage(folder.Path(), DbPath());
    // Read before the store opens the file, so that the copy moved aside can be compared with what
    // was there.
    const std::string damagedBytes = ReadFile(DbPath());
    ASSERT_FALSE(damagedBytes.empty());

    {
        LogCapture log;
        SqlitePreferenceStore store(folder.Path());
        EXPECT_TRUE(store.IsPersistent());
        const std::string aside = DbPath() + ".damaged-1";
        EXPECT_EQ(store.MovedAsidePath(), aside);
        EXPECT_TRUE(ReadFile(aside) == damagedBytes) << "the damaged file was changed";
        EXPECT_FALSE(std::filesystem::exists(aside + "-wal")) << "the damaged file was given a log";
        EXPECT_FALSE(store.HasKey("Coin"));
        // This key exists in the cases built with ManyKeys, so its absence shows that the new
        // store starts empty instead of taking over rows that could still be read.
        EXPECT_FALSE(store.HasKey("Key" + std::string(40, 'x') + "1"));

        ASSERT_EQ(log.Lines().size(), 1u);
        const LogLine& line = log.Lines()[0];
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_TRUE(line.text.starts_with("Preferences: " + DbPath() + " is damaged (")) << line.text;
        EXPECT_TRUE(line.text.ends_with("; moved it to " + aside + " and started with empty preferences"))
            << line.text;
        store.SetInt("Coin", 42);
    }

    // The fresh store is a working store; a second damage takes the next name.
    {
        LogCapture log;
        SqlitePreferenceStore store(folder.Path());
        EXPECT_EQ(store.GetInt("Coin"), 42);
        EXPECT_TRUE(log.Lines().empty());
    }
    // The first damaged copy is still in the folder, so its name is taken and the number goes up
    // instead of the copy being overwritten.
    WriteFile(DbPath(), "garbage again, and long enough to be read as a header..............................");
    SqlitePreferenceStore store(folder.Path());
    EXPECT_EQ(store.MovedAsidePath(), DbPath() + ".damaged-2");
    EXPECT_FALSE(store.HasKey("Coin"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqlitePreferenceStoreDamageTest,
    ::testing::Values(
        DamageCase{"NotADatabase",
                   [](const std::string&, const std::string& db) {
                       std::string text;
                       for (int i = 0; i < 200; ++i) text += "Coin=1000000 and this is not a database\n";
                       WriteFile(db, text);
                   }},
        DamageCase{"HeaderThenGarbage",
                   [](const std::string&, const std::string& db) {
                       // The explicit length keeps the zero byte at the end, which belongs to
                       // SQLite's 16-byte file signature. The file is therefore recognised as a
                       // database at first and fails on what follows.
                       std::string bytes("SQLite format 3\0", 16);
                       for (int i = 0; i < 8192; ++i) bytes.push_back(static_cast<char>((i * 7919) >> 3));
                       WriteFile(db, bytes);
                   }},
        DamageCase{"OverwrittenPage",
                   [](const std::string& folder, const std::string& db) {
                       ManyKeys(folder);
                       std::string bytes = ReadFile(db);
                       ASSERT_GT(bytes.size(), 4u * 4096);
                       // Overwrites 64 bytes from offset 8192, the start of the third 4096-byte
                       // page, where SQLite keeps the page's own header. The first page stays
                       // whole, so the damage shows when the table's contents are looked at, not
                       // in the file header.
                       for (std::size_t i = 2 * 4096; i < 2 * 4096 + 64; ++i) bytes[i] = '\xA5';
                       WriteFile(db, bytes);
                   }},
        DamageCase{"Truncated",
                   [](const std::string& folder, const std::string& db) {
                       ManyKeys(folder);
                       // The header still counts the pages that were cut off.
                       std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2);
                   }},
        DamageCase{"UnreadableTable",
                   [](const std::string&, const std::string& db) {
                       // A sound SQLite file whose prefs table has other column names, so the
                       // values cannot be asked for.
                       Sql(db, "CREATE TABLE prefs (name TEXT, amount INTEGER); INSERT INTO prefs VALUES ('Coin', 5);");
                   }},
        // Files of another shape, in the rollback-journal mode SQLite starts
        // in: opening them as ours would switch them to WAL first.
        DamageCase{"ATableWithoutItsKey",
                   [](const std::string&, const std::string& db) {
                       // The column names match, but key is not a primary key, so nothing in the
                       // table stops a key from having two rows.
                       Sql(db, "CREATE TABLE prefs (key TEXT, value INTEGER); INSERT INTO prefs VALUES ('Coin', 5);");
                   }},
        DamageCase{"ATableWithAnotherColumn",
                   [](const std::string&, const std::string& db) {
                       // The extra column must not be null and has no default, so a row of just
                       // key and value could not be inserted.
                       Sql(db,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY, value INTEGER, note TEXT NOT NULL);"
                           "INSERT INTO prefs VALUES ('Coin', 5, 'x');");
                   }},
        DamageCase{"AnotherProgramsDatabase",
                   [](const std::string&, const std::string& db) {
                       // There is no prefs table here at all. The file belongs to something else
                       // and must be moved whole, not have a table added to it.
                       Sql(db, "CREATE TABLE settings (name TEXT, value TEXT); INSERT INTO settings VALUES ('a', 'b');");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferenceStoreTest, DamagedFileKeepsItsWriteAheadLogBesideIt) {
    // A killed writer leaves its latest sets in prefs.db-wal; they belong
    // with the damaged copy, never in the fresh store.
    ManyKeys(folder.Path());
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kill comes while the store is still open, so its destructor does not run and the set
        // of Coin stays in the log file instead of being folded into prefs.db.
        SqlitePreferenceStore store(folder.Path());
        store.SetInt("Coin", 500);
        ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Both files are read before the store opens, for the comparison at the end. The check that
    // the log is not empty proves that the child left one.
    const std::string wal = ReadFile(DbPath() + "-wal");
    ASSERT_FALSE(wal.empty());
    std::string bytes = ReadFile(DbPath());
    // Damages the start of the fourth page; ManyKeys has made the file long enough to have one.
    for (std::size_t i = 3 * 4096; i < 3 * 4096 + 64; ++i) bytes[i] = '\x5A';
    WriteFile(DbPath(), bytes);

    LogCapture log;
    SqlitePreferenceStore store(folder.Path());
    EXPECT_EQ(store.MovedAsidePath(), DbPath() + ".damaged-1");
    // The 500 is in the old log. Had that log stayed beside the new prefs.db, its contents could
    // have been taken for the new file's.
    EXPECT_FALSE(store.HasKey("Coin"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(ReadFile(DbPath() + ".damaged-1") == bytes);
    EXPECT_TRUE(ReadFile(DbPath() + ".damaged-1-wal") == wal);
}

TEST_F(SqlitePreferenceStoreTest, RowsThatAreNotIntegersAreSkippedWithAWarning) {
    // The table has the expected shape, so the file counts as healthy and stays in place; just the
    // rows are wrong. 1099511627776 is 2^40, too large for 32 bits, and 'abc' cannot be turned
    // into a number, so SQLite keeps it as text even in an INTEGER column.
    Sql(DbPath(),
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "INSERT INTO prefs VALUES ('Coin', 5), ('Huge', 1099511627776), ('Text', 'abc');");
    LogCapture log;
    SqlitePreferenceStore store(folder.Path());
    EXPECT_EQ(store.GetInt("Coin"), 5);
    EXPECT_FALSE(store.HasKey("Huge"));
    EXPECT_FALSE(store.HasKey("Text"));
    EXPECT_EQ(log.Count(LogLevel::Warning, "Preferences: ignoring the stored value of \"Huge\" (not a 32-bit integer)"),
              1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Preferences: ignoring the stored value of \"Text\" (not a 32-bit integer)"),
              1);
    EXPECT_EQ(log.Lines().size(), 2u);
    // An empty path means that no file was moved aside.
    EXPECT_EQ(store.MovedAsidePath(), "");
}

TEST_F(SqlitePreferenceStoreTest, WithoutAnyFileTheStoreStillWorksForThisRun) {
    // The data folder is a file, so nothing can be created in it.
    WriteFile(folder / "blocked", "x");
    LogCapture log;
    SqlitePreferenceStore store(folder / "blocked");
    EXPECT_FALSE(store.IsPersistent());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Lines()[0].text.starts_with("Preferences: could not open " + (folder / "blocked") + "/prefs.db ("))
        << log.Lines()[0].text;
    EXPECT_TRUE(log.Lines()[0].text.ends_with("; preferences last only until the game closes"));
    // A single set still works from memory, unlike the write of several keys below, which promises
    // that its values last.
    store.SetInt("Coin", 3);
    EXPECT_EQ(store.GetInt("Coin"), 3);
    // Nothing it holds lasts, so a write that must last is refused.
    const PreferenceWrite purchase[] = {{"Coin", 1}, {"KeyPotDots", 1}};
    EXPECT_FALSE(store.SetInts(purchase));
    EXPECT_EQ(store.GetInt("Coin"), 3);
    EXPECT_FALSE(store.HasKey("KeyPotDots"));
    EXPECT_EQ(ReadFile(folder / "blocked"), "x");
}

TEST_F(SqlitePreferenceStoreTest, OnAFullDiskAWriteOfSeveralKeysIsRefusedWhole) {
    // Has to come before the store, because SQLite picks its default file layer when a database is
    // opened. Locals are destroyed in reverse order, so the store also closes its files while this
    // layer still exists.
    FullDisk disk;
    SqlitePreferenceStore store(folder.Path());
    store.SetInt("Coin", 500);
    disk.SetFull(true);
    LogCapture log;
    const PreferenceWrite purchase[] = {{"Coin", 350}, {"KeyPotDots", 1}};
    EXPECT_FALSE(store.SetInts(purchase));
    // Shows that the refusal came from the full disk and not from some other failure.
    EXPECT_GT(disk.RefusedWrites(), 0);
    EXPECT_EQ(store.GetInt("Coin"), 500);
    EXPECT_FALSE(store.HasKey("KeyPotDots"));
    // A refused group is dropped, not queued: the caller was told no, so the purchase must not
    // take effect later by itself.
    EXPECT_FALSE(store.HasUnsavedValues());
    EXPECT_EQ(QueryText(DbPath(), "SELECT value FROM prefs WHERE key = 'Coin'"), "500");
    EXPECT_EQ(QueryText(DbPath(), "SELECT count(*) FROM prefs WHERE key = 'KeyPotDots'"), "0");
    EXPECT_EQ(log.Count(LogLevel::Warning, "Preferences: could not store \"Coin\", \"KeyPotDots\" in " + DbPath() +
                                               " (database or disk is full); none of them changed"),
              1);
    EXPECT_EQ(log.Lines().size(), 1u);

    disk.SetFull(false);
    // The same write succeeds once there is room, so the failed attempt has left no open
    // transaction or lock behind.
    EXPECT_TRUE(store.SetInts(purchase));
    EXPECT_EQ(QueryText(DbPath(), "SELECT value FROM prefs WHERE key = 'Coin'"), "350");
    EXPECT_EQ(QueryText(DbPath(), "SELECT value FROM prefs WHERE key = 'KeyPotDots'"), "1");
}

// Values set while the disk is full stay for the run and reach the file with
// the next write that can be made, whichever it is.
struct RetryCase {
    const char* name;
    std::function<void(SqlitePreferenceStore&)> nextWrite;
    // False for closing the store: the values are written as it closes, after the checks inside
    // the block have run.
    bool logsRetry;
};
class SqlitePreferenceStoreRetryTest : public SqlitePreferenceStoreTest,
                                       public ::testing::WithParamInterface<RetryCase> {};

TEST_P(SqlitePreferenceStoreRetryTest, ValuesSetOnAFullDiskAreStoredByTheNextWrite) {
    FullDisk disk;
    {
        // Optional so that emplace can start a fresh capture halfway through. It is declared
        // before the store and so outlives it, which also keeps lines logged during closing inside
        // a capture.
        std::optional<LogCapture> log;
        SqlitePreferenceStore store(folder.Path());
        store.SetInt("Coin", 10);
        disk.SetFull(true);
        log.emplace();
        store.SetInt("Coin", 13);
        store.SetInt("Indi", 1);
        store.SetInt("Coin", 16);
        EXPECT_EQ(store.GetInt("Coin"), 16);
        EXPECT_EQ(store.GetInt("Indi"), 1);
        EXPECT_TRUE(store.HasUnsavedValues());
        // Coin fails twice, for 13 and for 16, and Indi once, which makes the three lines counted
        // below. Each failed single set is reported, even when the key is already waiting.
        EXPECT_EQ(log->Count(LogLevel::Error, "Preferences: could not store \"Coin\" in " + DbPath() +
                                                  " (database or disk is full); it is kept until the game closes"),
                  2);
        EXPECT_EQ(log->Lines().size(), 3u);
        // Memory and file now differ on purpose: the store answers 16 while the file still has the
        // 10 from before the disk filled up.
        EXPECT_EQ(QueryText(DbPath(), "SELECT value FROM prefs WHERE key = 'Coin'"), "10");

        // Still full: a refused write of several keys keeps them waiting.
        const PreferenceWrite pair[] = {{"bgindex", 1}, {"potindex", 1}};
        // The refusal applies to the new pair alone. Coin and Indi were accepted earlier and must
        // still be waiting for a write that works.
        EXPECT_FALSE(store.SetInts(pair));
        EXPECT_TRUE(store.HasUnsavedValues());

        disk.SetFull(false);
        log.emplace();
        GetParam().nextWrite(store);
        if (GetParam().logsRetry) {
            EXPECT_FALSE(store.HasUnsavedValues());
            EXPECT_EQ(log->Count(LogLevel::Info, "Preferences: stored the values kept since a failed write in " + DbPath()),
                      1);
            EXPECT_EQ(log->Lines().size(), 1u);
        }
    }
    LogCapture log;
    SqlitePreferenceStore store(folder.Path());
    // The latest of the waiting values is the one stored: 16, not the 13 set before it.
    EXPECT_EQ(store.GetInt("Coin"), 16);
    EXPECT_EQ(store.GetInt("Indi"), 1);
    EXPECT_TRUE(log.Lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SqlitePreferenceStoreRetryTest,
    ::testing::Values(RetryCase{"ASet", [](SqlitePreferenceStore& s) { s.SetInt("CategoiNumber", 2); }, true},
                      RetryCase{"AWriteOfSeveral",
                                [](SqlitePreferenceStore& s) {
                                    const PreferenceWrite pair[] = {{"CategoiNumber", 2}, {"potindex", 3}};
                                    EXPECT_TRUE(s.SetInts(pair));
                                },
                                true},
                      RetryCase{"ClosingTheStore", [](SqlitePreferenceStore&) {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A prefs.db the game may read but not write: what it holds is shown, and
// changes last only for the run.
struct ReadOnlyCase {
    const char* name;
    // Puts the newest value in the log and not in prefs.db, so showing it depends on reading the
    // log without write access.
    bool killedRun;  // the last run was killed: its log and index files are still there
    bool lockFolder;
    bool lockFile;
};
class SqlitePreferenceStoreReadOnlyTest : public SqlitePreferenceStoreTest,
                                          public ::testing::WithParamInterface<ReadOnlyCase> {};

// The order of steps is what makes this work: fill the store with normal rights, lock the files,
// open a second store under the lowered rights, then unlock and look at what is on disk.
TEST_P(SqlitePreferenceStoreReadOnlyTest, ShowsWhatIsStoredAndSaysOnceThatChangesAreNotKept) {
    const ReadOnlyCase c = GetParam();
    {
        SqlitePreferenceStore store(folder.Path());
        store.SetInt("Coin", 700);
        store.SetInt("KeyPotDots", 1);
    }
    if (c.killedRun) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SqlitePreferenceStore store(folder.Path());
            store.SetInt("Coin", 1234);
            ::raise(SIGKILL);
        }
        ::waitpid(child, nullptr, 0);
        // Confirms that the killed child left its set in the log, which the expected 1234 below
        // depends on.
        ASSERT_FALSE(ReadFile(DbPath() + "-wal").empty());
    }
    // Taken after the child is gone and before the store under test opens, as the reference for
    // the check that prefs.db was not written.
    const std::string bytes = ReadFile(DbPath());
    const int coins = c.killedRun ? 1234 : 700;
    if (c.lockFile) ::chmod(DbPath().c_str(), 0444);
    if (c.lockFolder) ::chmod(folder.Path().c_str(), 0555);
    {
        testing::ObeyFilePermissions obey;
        // Tries what the locks should forbid. If either open succeeds, permission bits have no
        // effect here and the expectations below would mean nothing. An unlocked part is not tried
        // and counts as -1, the same as a refused open.
        const int probe = c.lockFolder ? ::open((folder / "probe").c_str(), O_WRONLY | O_CREAT, 0644) : -1;
        const int probeFile = c.lockFile ? ::open(DbPath().c_str(), O_WRONLY) : -1;
        if (probe >= 0 || probeFile >= 0) {
            // GTEST_SKIP returns from the test, so the probe file and the folder's mode are put
            // right first; a locked folder could not be emptied by its owner afterwards.
            if (probe >= 0) ::close(probe);
            if (probeFile >= 0) ::close(probeFile);
            ::unlink((folder / "probe").c_str());
            ::chmod(folder.Path().c_str(), 0755);
            GTEST_SKIP() << "file permissions are not enforced here";
        }

        LogCapture log;
        SqlitePreferenceStore store(folder.Path());
        // Holds for the writable file in a locked folder as well: SQLite needs to create its log
        // or journal next to the database before it can change it.
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_EQ(store.GetInt("Coin"), coins);
        EXPECT_EQ(store.GetInt("KeyPotDots"), 1);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
        EXPECT_TRUE(log.Lines()[0].text.starts_with("Preferences: " + DbPath() + " can only be read ("))
            << log.Lines()[0].text;
        EXPECT_TRUE(log.Lines()[0].text.ends_with("); changes will not be kept")) << log.Lines()[0].text;

        // Earnings show for the run without a line each; a purchase is refused.
        store.SetInt("Coin", coins + 3);
        EXPECT_EQ(store.GetInt("Coin"), coins + 3);
        // Still the one line from opening: the warning that changes are not kept is not repeated
        // for a single set.
        EXPECT_EQ(log.Lines().size(), 1u);
        const PreferenceWrite purchase[] = {{"Coin", 1}, {"KeyPotStars", 1}};
        // Refused because this write must last, and both keys keep what they had: Coin its value
        // for the run, KeyPotStars its absence.
        EXPECT_FALSE(store.SetInts(purchase));
        EXPECT_FALSE(store.HasKey("KeyPotStars"));
        EXPECT_EQ(log.Count(LogLevel::Warning, "Preferences: could not store \"Coin\", \"KeyPotStars\" in " +
                                                   DbPath() + " (the file can only be read); none of them changed"),
                  1);
    }
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(DbPath().c_str(), 0644);
    // The store is closed by now, so this also covers closing: neither the changed Coin nor the
    // killed run's log was written into the file.
    EXPECT_TRUE(ReadFile(DbPath()) == bytes) << "the store wrote to a file it may not write";
    SqlitePreferenceStore store(folder.Path());
    // With the rights restored the stored amount is back, not the amount plus 3 that was shown
    // during the locked run. For the killed run it again comes from the log, which must therefore
    // have survived.
    EXPECT_EQ(store.GetInt("Coin"), coins);
}

INSTANTIATE_TEST_SUITE_P(Folders, SqlitePreferenceStoreReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"AFolderThatCannotBeWritten", false, true, true},
                                           ReadOnlyCase{"AFolderLeftByAKilledRun", true, true, true},
                                           ReadOnlyCase{"AWriteProtectedFileInAFolderThatCanBeWritten", false, false, true},
                                           ReadOnlyCase{"AWritableFileInAFolderThatCannotBeWritten", false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqlitePreferenceStoreTest, CreatesAMissingDataFolder) {
    // None of the three folders in this path exists yet, so the store has to create the parents
    // too. Reopening proves that the value went to a file there and was not just held in memory.
    const std::string nested = folder / "a/b/toybrew";
    {
        SqlitePreferenceStore store(nested);
        store.SetInt("potindex", 2);
    }
    SqlitePreferenceStore store(nested);
    EXPECT_EQ(store.GetInt("potindex"), 2);
}

}  // namespace
}  // namespace tb
