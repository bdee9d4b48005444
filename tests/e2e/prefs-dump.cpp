// prefs-dump: every stored preference of a data folder, one "KEY VALUE" a
// line in key order, so two runs' end states compare as text.
//
//   prefs-dump DATA_DIR
#include <sqlite3.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs-dump DATA_DIR\n");
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/prefs.db";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prefs-dump: cannot open %s: %s\n", path.c_str(), db ? sqlite3_errmsg(db) : "no memory");
        sqlite3_close(db);
        return 1;
    }
    sqlite3_stmt* rows = nullptr;
    int code = 0;
    if (sqlite3_prepare_v2(db, "SELECT * FROM prefs ORDER BY 1", -1, &rows, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prefs-dump: %s: %s\n", path.c_str(), sqlite3_errmsg(db));
        code = 1;
    } else {
        while (sqlite3_step(rows) == SQLITE_ROW)
            std::printf("%s %lld\n", reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)),
                        static_cast<long long>(sqlite3_column_int64(rows, 1)));
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return code;
}
