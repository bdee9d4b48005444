/*
 * Runs DataFolder against real temporary directories: whole-file writes and reads, listings,
 * moves, name checks, and then the process-wide persistent folder with its clean-up at start.
 * Results are checked twice where it matters, through DataFolder and directly on the disk, so that
 * stray files show up. Log lines are counted too, because a missing file should pass quietly while
 * a refused name or a failed write should warn. The tests fork children for a failing write and
 * for a dead process number, and they put back the environment, the persistent folder and the
 * log's echo, which later tests share.
 */
#include "platform/services/DataFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/services/TempFolder.h"

namespace tb {
namespace {

using tb::testing::ReadFile;
using tb::testing::TempFolder;
using tb::testing::WriteFile;
namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEchoToStderr(false); }
    void TearDown() override { Log::SetEchoToStderr(true); }

    // Must stay declared before folder, whose initialiser reads its path.
    TempFolder temp;
    DataFolder folder{temp.Path()};
};

TEST_F(DataFolderTest, WritesReadsAndReplacesWholeFiles) {
    // The zero bytes and the newline would be lost or changed if the data were treated as a C
    // string or as text.
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x00, 0x00, 0xFF, 0x0A};
    EXPECT_TRUE(folder.WriteAllBytes("Ball.png", png));
    EXPECT_EQ(folder.ReadAllBytes("Ball.png"), png);
    EXPECT_TRUE(folder.WriteAllBytes("Ball.png", Bytes("newer")));
    EXPECT_EQ(folder.ReadAllBytes("Ball.png"), Bytes("newer"));
    EXPECT_TRUE(folder.WriteAllBytes("empty.png", {}));
    // An empty file gives an empty vector, which is not the nullopt of a missing one.
    EXPECT_EQ(folder.ReadAllBytes("empty.png"), std::vector<std::uint8_t>{});
    std::vector<std::uint8_t> big(3'000'000);
    // The i / 977 term keeps blocks from looking alike: byte 0 is 0 but byte 1024 is 1, so swapped
    // or repeated blocks would show.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 31 + i / 977);
    EXPECT_TRUE(folder.WriteAllBytes("big.png", big));
    EXPECT_EQ(folder.ReadAllBytes("big.png"), big);
    // Nothing but the files themselves is left in the folder.
    EXPECT_EQ(temp.Entries(), (std::vector<std::string>{"Ball.png", "big.png", "empty.png"}));
}

TEST_F(DataFolderTest, MissingFilesReadAsNothingQuietly) {
    LogCapture log;
    EXPECT_EQ(folder.ReadAllBytes("Duck.png"), std::nullopt);
    EXPECT_FALSE(folder.Exists("Duck.png"));
    EXPECT_FALSE(folder.Delete("Duck.png"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataFolderTest, ExistsAndDeleteSeeOnlyFiles) {
    WriteFile(temp / "Duck.png", "png");
    fs::create_directory(temp / "Folder.png");
    EXPECT_TRUE(folder.Exists("Duck.png"));
    EXPECT_FALSE(folder.Exists("Folder.png"));
    EXPECT_TRUE(folder.Delete("Duck.png"));
    EXPECT_FALSE(folder.Exists("Duck.png"));
    EXPECT_FALSE(fs::exists(temp / "Duck.png"));

    LogCapture log;
    // Unlike a missing file, a folder under that name is worth a log line.
    EXPECT_FALSE(folder.Delete("Folder.png"));
    EXPECT_TRUE(fs::is_directory(temp / "Folder.png"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DataFolderTest, ListsMatchingFilesOfTheFolderOnlySortedByName) {
    for (const char* name : {"b.png", "a.png", "Toy Car.png", "c.PNG", "notes.txt", "png", ".png", "x.png.tmp"}) {
        WriteFile(temp / name, "x");
    }
    fs::create_directory(temp / "dir.png");
    fs::create_directory(temp / "sub");
    WriteFile(temp / "sub/inner.png", "x");
    // The star may match nothing, so ".png" counts, while "png" lacks the dot and "c.PNG" differs
    // in case. Sorting goes by byte value: the dot, then capitals, then small letters.
    EXPECT_EQ(folder.List("*.png"), (std::vector<std::string>{".png", "Toy Car.png", "a.png", "b.png"}));
    EXPECT_EQ(folder.List("*.txt"), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(DataFolderTest, AMissingFolderListsNothingAndIsCreatedByAWrite) {
    DataFolder missing(temp / "later/toybrew");
    LogCapture log;
    EXPECT_FALSE(missing.FolderExists());
    EXPECT_TRUE(missing.List("*.png").empty());
    EXPECT_TRUE(log.Lines().empty());
    // The write creates both missing levels, "later" and "toybrew"; the queries before it must
    // create neither.
    EXPECT_TRUE(missing.WriteAllText("a.png", "x"));
    EXPECT_TRUE(missing.FolderExists());
    EXPECT_EQ(missing.List("*.png"), std::vector<std::string>{"a.png"});
}

TEST_F(DataFolderTest, AFailedWriteLeavesNoFileAndNoTemporaryFile) {
    // A folder already holds the name, so the final rename fails.
    fs::create_directory(temp / "Ball.png");
    LogCapture log;
    EXPECT_FALSE(folder.WriteAllBytes("Ball.png", Bytes("png bytes")));
    // The one entry is the folder made above, so the temporary file was removed after the failed
    // rename.
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"Ball.png"});
    EXPECT_TRUE(fs::is_directory(temp / "Ball.png"));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Warning);
}

TEST_F(DataFolderTest, AWriteCutShortKeepsTheOldFileWhole) {
    WriteFile(temp / "Ball.png", "the old picture");
    // In a child whose files may not grow past 1000 bytes, a long write fails
    // half way through.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Ignoring SIGXFSZ matters: by default it kills the process at the limit, but ignored it lets
    // the write fail with an error that WriteAllBytes can handle. The child leaves through _exit
    // so that it runs neither the fixture's destructors nor the rest of the tests.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Lowers the soft limit only and keeps the hard one as read. The limit ends with the
        // child.
        limit.rlim_cur = 1000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // Success is the wrong outcome here, so the exit code is turned round: 0 means the write
        // reported its failure.
        const bool ok = folder.WriteAllBytes("Ball.png", std::vector<std::uint8_t>(100'000, 7));
        ::_exit(ok ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells a normal exit from death by a signal, for which WEXITSTATUS has no meaning.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short write reported success";
    EXPECT_EQ(ReadFile(temp / "Ball.png"), "the old picture");
    EXPECT_EQ(temp.Entries(), std::vector<std::string>{"Ball.png"});
}

// Takes WithParamInterface rather than TestWithParam, which would bring in ::testing::Test a
// second time beside the one from DataFolderTest.
class DataFolderBadNameTest : public DataFolderTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DataFolderBadNameTest, IsRefusedByEveryOperation) {
    const std::string name = GetParam();
    fs::create_directory(temp / "inner");
    // One level below temp, so that "../outside.png" names a file that really exists and would
    // show any change.
    DataFolder inner(temp / "inner");
    WriteFile(temp / "outside.png", "keep me");

    LogCapture log;
    EXPECT_FALSE(DataFolder::IsValidName(name));
    EXPECT_FALSE(inner.WriteAllBytes(name, Bytes("x")));
    EXPECT_FALSE(inner.WriteAllText(name, "x"));
    EXPECT_EQ(inner.ReadAllBytes(name), std::nullopt);
    EXPECT_FALSE(inner.Exists(name));
    EXPECT_FALSE(inner.Delete(name));
    EXPECT_EQ(inner.PathOf(name), "");
    EXPECT_TRUE(inner.List(name).empty());
    // One warning from each of the seven operations on inner. An operation that warned twice, say
    // a text write passing through the byte write, would break the count.
    EXPECT_EQ(log.Lines().size(), 7u);
    for (const LogLine& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning);

    EXPECT_EQ(ReadFile(temp / "outside.png"), "keep me");
    EXPECT_TRUE(fs::is_empty(temp / "inner"));
}

// The first three name no file at all, and the others contain a slash. Dots inside a longer name
// are allowed, as NamesThatOnlyLookOddAreFine shows.
INSTANTIATE_TEST_SUITE_P(Names, DataFolderBadNameTest,
                         ::testing::Values("", ".", "..", "../outside.png", "sub/x.png", "/etc/passwd", "x/",
                                           "..//outside.png"));

TEST_F(DataFolderTest, SubfoldersTakePlainNamesAndKeepTheirFilesOutOfTheTopListing) {
    LogCapture log;
    std::optional<DataFolder> shots = folder.Subfolder("screenshots");
    ASSERT_TRUE(shots);
    EXPECT_TRUE(shots->WriteAllBytes("menu.png", Bytes("png")));
    EXPECT_TRUE(fs::is_regular_file(temp / "screenshots/menu.png"));
    EXPECT_TRUE(folder.List("*.png").empty());
    for (const char* bad : {"", ".", "..", "a/b", "/tmp"}) EXPECT_FALSE(folder.Subfolder(bad)) << bad;

    // Relative paths resolve one level deep at most, never out of the folder.
    auto inside = DataFolder::Resolve(folder, "screenshots/menu.png");
    // The result is a pair: the folder that holds the file, and the bare name to use in it.
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->first.Exists(inside->second));
    EXPECT_TRUE(DataFolder::Resolve(folder, "Duck.png"));
    // "screenshots/../x.png" would end up inside the folder after all, yet it is refused like the
    // rest.
    for (const char* bad : {"../x.png", "screenshots/../x.png", "a/b/c.png", "screenshots/", "/etc/passwd"})
        EXPECT_FALSE(DataFolder::Resolve(folder, bad)) << bad;
}

TEST_F(DataFolderTest, MovingAFileReplacesTheTargetsAndMissingFilesMoveQuietly) {
    WriteFile(temp / "demo-1-splash.png", "new");
    std::optional<DataFolder> shots = folder.Subfolder("screenshots");
    ASSERT_TRUE(shots);
    ASSERT_TRUE(shots->WriteAllBytes("demo-1-splash.png", Bytes("old")));
    LogCapture log;
    EXPECT_TRUE(folder.MoveTo("demo-1-splash.png", *shots));
    EXPECT_FALSE(folder.Exists("demo-1-splash.png"));
    EXPECT_EQ(shots->ReadAllBytes("demo-1-splash.png"), Bytes("new"));
    // The first move took the source away, so this one returns false, and without a log line.
    EXPECT_FALSE(folder.MoveTo("demo-1-splash.png", *shots));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataFolderTest, NamesThatOnlyLookOddAreFine) {
    for (const char* name : {"..png", ".hidden", "a..b.png", "Toy (2).png", "Würfel.png"}) {
        EXPECT_TRUE(DataFolder::IsValidName(name)) << name;
        EXPECT_TRUE(folder.WriteAllText(name, name)) << name;
        EXPECT_EQ(ReadFile(temp / name), name);
    }
}

// Environment variables changed for one test and put back after.
class ScopedEnv {
public:
    // A null value removes the variable for the scope's lifetime.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copies the old text, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // A variable that was not set before is removed again rather than left empty.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderDefaultTest, FollowsXdgDataHomeOrFallsBackToTheHomeFolder) {
    ScopedEnv home("HOME", "/home/kid");
    {
        // The inner block ends this change before the next one is made. The closing slash must not
        // turn into a double one in the path.
        ScopedEnv xdg("XDG_DATA_HOME", "/data/share/");
        EXPECT_EQ(DataFolder::DefaultPath(), "/data/share/toybrew");
    }
    {
        // A relative value is ignored, just as if the variable were not set.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/share");
        EXPECT_EQ(DataFolder::DefaultPath(), "/home/kid/.local/share/toybrew");
    }
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(DataFolder::DefaultPath(), "/home/kid/.local/share/toybrew");
}

TEST(DataFolderPersistentTest, SetPersistentCreatesTheFolder) {
    TempFolder temp;
    const std::string before = DataFolder::Persistent().Path();
    EXPECT_TRUE(DataFolder::SetPersistent(temp / "data/toybrew/"));
    EXPECT_EQ(DataFolder::Persistent().Path(), temp / "data/toybrew");
    EXPECT_TRUE(fs::is_directory(temp / "data/toybrew"));
    EXPECT_TRUE(DataFolder::Persistent().WriteAllText("Ball.png", "x"));
    EXPECT_EQ(ReadFile(temp / "data/toybrew/Ball.png"), "x");
    // Persistent() returns a reference to the shared folder, so this puts the old one back. The
    // checks above are EXPECTs, since a failing ASSERT would return before reaching it.
    DataFolder::Persistent() = DataFolder(before);
}

TEST(DataFolderPersistentTest, StartUpRemovesOnlyTheTemporaryFilesOfWritesThatWillNeverFinish) {
    Log::SetEchoToStderr(false);
    TempFolder temp;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // Supplies the number of a process that has ended. It has to be waited for as well, since an
    // unreaped child still counts as existing.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string gone = std::to_string(child);
    const std::string own = std::to_string(::getpid());
    // The parent is a process other than this one that can be expected to run throughout the test.
    const std::string running = std::to_string(::getppid());
    const auto tmp = [](const std::string& pid, int n) {
        return ".toybrew-write-" + pid + "-" + std::to_string(n) + ".tmp";
    };
    // A file to plant, how long ago it was last written, and whether the clean-up should remove
    // it.
    struct Entry {
        std::string name;
        int ageSeconds;
        bool stale;
    };
    // Three rules meet here. A dead writer's file goes at any age, a file with our own number goes
    // when old but stays when fresh, and another running process's file stays at 60 seconds but
    // goes at 7200. Names that match only in part stay, however old.
    const Entry files[] = {
        {tmp(gone, 0), 0, true},             // its writer was killed
        {tmp(gone, 12), 5, true},
        {tmp(own, 0), 1800, true},           // from an earlier process that had our number
        {tmp(running, 0), 7200, true},       // older than any write takes
        {".toybrew-write-.tmp", 0, true},
        {tmp(running, 1), 60, false},        // another copy of the game, still writing
        {tmp(own, 1), 0, false},             // one of our own, being written
        {"toybrew-write-" + gone + "-0.tmp", 0, false},
        {tmp(gone, 0) + ".png", 0, false},
        {"Ball.png", 7200, false},
        {"prefs.db", 7200, false},
    };
    const auto now = fs::file_time_type::clock::now();
    for (const Entry& f : files) {
        WriteFile(temp / f.name, "partial");
        // Has to follow the write, which sets the time to the present.
        fs::last_write_time(temp / f.name, now - std::chrono::seconds(f.ageSeconds));
    }
    // Only plain files, and only directly in the folder.
    fs::create_directory(temp / tmp(gone, 1));
    fs::create_directory(temp / "CrossPromotionData");
    WriteFile(temp / ("CrossPromotionData/" + tmp(gone, 2)), "partial");
    WriteFile(temp / "elsewhere", "kept");
    // The link points at a plain file, so a check that followed links would take it for one and
    // remove it.
    fs::create_symlink(temp / "elsewhere", temp / tmp(gone, 3));

    const std::string before = DataFolder::Persistent().Path();
    LogCapture log;
    EXPECT_TRUE(DataFolder::SetPersistent(temp.Path()));
    for (const Entry& f : files) EXPECT_EQ(fs::exists(temp / f.name), !f.stale) << f.name;
    EXPECT_TRUE(fs::is_directory(temp / tmp(gone, 1)));
    EXPECT_TRUE(fs::exists(temp / ("CrossPromotionData/" + tmp(gone, 2))));
    EXPECT_TRUE(fs::is_symlink(temp / tmp(gone, 3)));
    EXPECT_EQ(ReadFile(temp / "elsewhere"), "kept");
    // Five is the number of stale entries in the table, so a new one there changes this text.
    EXPECT_EQ(log.Count(LogLevel::Info,
                        "DataFolder: removed 5 temporary files of interrupted writes from " + temp.Path()),
              1);
    EXPECT_EQ(log.Lines().size(), 1u);

    // Once clean, the next start finds nothing to say.
    log.Clear();
    EXPECT_EQ(DataFolder::Persistent().RemoveStaleTemporaryFiles(), 0);
    EXPECT_TRUE(log.Lines().empty());
    DataFolder::Persistent() = DataFolder(before);
    Log::SetEchoToStderr(true);
}

}  // namespace
}  // namespace tb
