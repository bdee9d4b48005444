// data-check DIR: looks at a data folder the way a restarted game would find
// it after a kill, and says whether anything in it is torn. It opens prefs.db
// with SQLite (which replays its write-ahead log as the game would), runs
// PRAGMA integrity_check and prints every stored preference as
// "pref KEY VALUE"; it decodes every PNG, parses every line of every .jsonl
// and checks that sale.pending holds its three lines, in the folder and its subfolders, and prints one
// "torn PATH: WHY" line for each that fails. Exits 0 when nothing is torn,
// 1 when something is, 2 on a bad call.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/Png.h"

namespace fs = std::filesystem;

namespace {

int torn = 0;

void Torn(const fs::path& path, const std::string& why) {
    std::printf("torn %s: %s\n", path.c_str(), why.c_str());
    ++torn;
}

std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void CheckPrefs(const fs::path& path) {
    if (!fs::exists(path)) return;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        Torn(path, std::string("does not open: ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* st = nullptr;
    std::string verdict;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (!verdict.empty()) verdict += "; ";
            verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    if (verdict != "ok") Torn(path, "integrity_check says " + verdict);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW)
            std::printf("pref %s %lld\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        static_cast<long long>(sqlite3_column_int64(st, 1)));
    } else {
        Torn(path, std::string("the prefs table does not read: ") + sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void CheckPng(const fs::path& path) {
    const std::vector<uint8_t> bytes = Bytes(path);
    std::vector<tb::Color32> pixels;
    int w = 0, h = 0;
    if (!tb::Png::Decode(bytes, pixels, w, h)) Torn(path, "does not decode (" + std::to_string(bytes.size()) + " bytes)");
}

void CheckJsonLines(const fs::path& path) {
    const std::vector<uint8_t> bytes = Bytes(path);
    if (!bytes.empty() && bytes.back() != '\n') Torn(path, "ends in a partial line");
    std::string line;
    int number = 0;
    for (uint8_t b : bytes) {
        if (b != '\n') {
            line += char(b);
            continue;
        }
        ++number;
        if (!nlohmann::json::accept(line)) Torn(path, "line " + std::to_string(number) + " is not JSON");
        line.clear();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || !fs::is_directory(argv[1])) {
        std::fprintf(stderr, "usage: data-check DATA_DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    CheckPrefs(dir / "prefs.db");
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        const fs::path& p = e.path();
        if (p.extension() == ".png") {
            CheckPng(p);
        } else if (p.extension() == ".jsonl") {
            CheckJsonLines(p);
        } else if (p.filename() == "sale.pending") {
            // The toy, the balance before and the price, a line each.
            const std::vector<uint8_t> bytes = Bytes(p);
            if (std::count(bytes.begin(), bytes.end(), '\n') != 3 || bytes.back() != '\n') Torn(p, "is not three lines");
        }
    }
    return torn ? 1 : 0;
}
