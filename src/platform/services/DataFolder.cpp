/*
 * Turns plain names into paths under one folder, and lists, reads, moves, replaces and deletes the
 * files there. A name is checked before it reaches the file system: PathOf answers an empty path
 * for a refused one, and callers stop on that. Both public writes meet in Write, which fills a
 * hidden temporary file and renames it over the target. RemoveStaleTemporaryFiles recognises
 * leftovers by the same prefix, process number and suffix, so the two must change together.
 * Completed writes, moves and deletes end in DataSync::AfterDurableWrite.
 */
#include "platform/services/DataFolder.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/services/DataSync.h"

namespace tb {
namespace {

// Temporary files of writes: a hidden name of our own that no listing
// pattern of the game matches, with the writing process in it.
constexpr std::string_view kTempPrefix = ".toybrew-write-";
constexpr std::string_view kTempSuffix = ".tmp";
// No write takes this long; a file this old is stale whoever made it (its
// process number may since have gone to another program).
constexpr std::time_t kStaleAfterSeconds = 60 * 60;
// When this process started, near enough: a file with our own process number
// that is older was left by an earlier process that had the same number.
const std::time_t kStartedAt = std::time(nullptr);

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The size test keeps the root: "/data//" becomes "/data", but "//" becomes "/" and not an empty
// path. PathOf relies on "/" being the one path that still ends in a slash.
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeFolder() {
    // An unset or empty HOME falls through to the password database and then to the current
    // folder, so the result is never empty.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return ".";
}

// write() until done, through interrupted and partial writes.
bool WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    // Zero bytes succeed without a call, so an empty file can be written. After a partial write
    // the rest follows: 10 bytes with 4 taken leave 6 for the next round.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

DataFolder::DataFolder(std::string path) : path_(WithoutTrailingSlashes(std::move(path))) {}

DataFolder& DataFolder::Persistent() {
    static DataFolder folder(DefaultPath());
    return folder;
}

bool DataFolder::SetPersistent(const std::string& path) {
    // Assigns into the one static object, so references handed out by Persistent() earlier see the
    // new path too.
    Persistent() = DataFolder(path.empty() ? DefaultPath() : path);
    if (Persistent().CreateFolder()) {
        Persistent().RemoveStaleTemporaryFiles();
        return true;
    }
    Log::Error("DataFolder: could not create the data folder " + Persistent().Path() + " (" +
               std::strerror(errno) + ")");
    return false;
}

std::string DataFolder::DefaultPath() {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        return WithoutTrailingSlashes(xdg) + "/toybrew";
    }
    return HomeFolder() + "/.local/share/toybrew";
}

bool DataFolder::IsValidName(std::string_view name) {
    // A zero byte would end the path early at c_str(), and the file opened would not be the one
    // whose name was checked. Other names with leading dots pass.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

bool DataFolder::CheckName(std::string_view name) const {
    if (IsValidName(name)) return true;
    Log::Warning("DataFolder: refusing file name " + Quoted(name) + " (not a plain file name inside " + path_ +
                 ")");
    return false;
}

bool DataFolder::FolderExists() const {
    struct stat st;
    return ::stat(path_.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Success is judged by the folder being there afterwards, not by the error code. On failure the
// reason is left in errno, because callers print it from there.
bool DataFolder::CreateFolder() const {
    std::error_code ec;
    std::filesystem::create_directories(path_, ec);
    if (FolderExists()) return true;
    // With no error code to pass on, ENOTDIR stands in, so that the caller's message still has a
    // reason.
    errno = ec ? ec.value() : ENOTDIR;
    return false;
}

std::optional<DataFolder> DataFolder::Subfolder(std::string_view name) const {
    // Checked before PathOf, whose empty answer would otherwise become the path of a folder.
    if (!CheckName(name)) return std::nullopt;
    return DataFolder(PathOf(name));
}

// Splits at the first slash: "a/b.png" gives the folder "a" in base and the name "b.png". "a/b/c"
// fails because "b/c" still holds a slash, and "/a" and "a/" fail on their empty half.
std::optional<std::pair<DataFolder, std::string>> DataFolder::Resolve(const DataFolder& base, std::string_view path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        if (!IsValidName(path)) return std::nullopt;
        return std::pair{base, std::string(path)};
    }
    const std::string_view sub = path.substr(0, slash), file = path.substr(slash + 1);
    if (!IsValidName(sub) || !IsValidName(file)) return std::nullopt;
    return std::pair{DataFolder(base.PathOf(sub)), std::string(file)};
}

bool DataFolder::MoveTo(std::string_view name, const DataFolder& target) const {
    // Tested first, so that a missing file does not leave a new, empty target folder behind.
    if (!Exists(name)) return false;
    const std::string from = PathOf(name);
    if (!target.CreateFolder()) {
        Log::Warning("DataFolder: could not move " + from + " (cannot create " + target.Path() + ")");
        return false;
    }
    const std::string to = target.PathOf(name);
    if (to.empty()) return false;
    // rename() replaces an existing target in one step but works only within one file system;
    // across two it fails and the source stays.
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Log::Warning("DataFolder: could not move " + from + " to " + to + " (" + std::strerror(errno) + ")");
        return false;
    }
    DataSync::AfterDurableWrite();
    return true;
}

std::string DataFolder::PathOf(std::string_view name) const {
    if (!CheckName(name)) return {};
    // The root already ends in its slash, so "/" and "a" give "/a" rather than "//a".
    return path_ == "/" ? "/" + std::string(name) : path_ + "/" + std::string(name);
}

bool DataFolder::Exists(std::string_view name) const {
    const std::string path = PathOf(name);
    struct stat st;
    // stat() follows links, so a link to a regular file counts; a folder of that name does not.
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> DataFolder::List(std::string_view pattern) const {
    std::vector<std::string> names;
    // The pattern obeys the same rules as a name, so one with a slash lists nothing and gets the
    // warning.
    if (!CheckName(pattern)) return names;
    const std::string glob(pattern);
    std::error_code ec;
    std::filesystem::directory_iterator it(path_, ec);
    if (ec) {
        if (ec != std::errc::no_such_file_or_directory) {
            Log::Warning("DataFolder: could not list " + path_ + " (" + ec.message() + ")");
        }
        return names;
    }
    // A failed increment sets ec and makes the iterator equal to end, so the loop stops and the
    // check after it reports a partial list.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        std::error_code typeError;
        // A separate error code lets one entry that cannot be examined be skipped without looking
        // like a failed listing.
        if (!it->is_regular_file(typeError)) continue;
        std::string name = it->path().filename().string();
        // With flags 0 a leading dot is not special: "*.png" passes over temporary files because
        // of their ending, while "*" would match them.
        if (::fnmatch(glob.c_str(), name.c_str(), 0) == 0) names.push_back(std::move(name));
    }
    if (ec) Log::Warning("DataFolder: could not list all of " + path_ + " (" + ec.message() + ")");
    // Directory order is unspecified. Names compare by character value, so "10.png" comes before
    // "2.png".
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::vector<std::uint8_t>> DataFolder::ReadAllBytes(std::string_view name) const {
    const std::string path = PathOf(name);
    if (path.empty()) return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) Log::Warning("DataFolder: could not read " + path + " (" + std::strerror(errno) + ")");
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    struct stat st;
    // Asks the open descriptor, so the answer holds for the very file being read even if a write
    // renames a new one over the path. A folder can be opened for reading and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Log::Warning("DataFolder: could not read " + path + " (not a file)");
        ::close(fd);
        return std::nullopt;
    }
    // The size is just a reservation; the loop reads to the end, so a file that changes length
    // meanwhile is still handled. An empty file gives an empty vector, not nullopt.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            Log::Warning("DataFolder: could not read " + path + " (" + std::strerror(errno) + ")");
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

bool DataFolder::WriteAllBytes(std::string_view name, std::span<const std::uint8_t> bytes) const {
    return Write(name, bytes.data(), bytes.size());
}

bool DataFolder::WriteAllText(std::string_view name, std::string_view text) const {
    return Write(name, text.data(), text.size());
}

bool DataFolder::Write(std::string_view name, const void* data, std::size_t size) const {
    const std::string path = PathOf(name);
    if (path.empty()) return false;
    const auto fail = [&](const char* step) {
        Log::Warning("DataFolder: could not write " + path + " (" + step + ": " + std::strerror(errno) + ")");
        return false;
    };
    if (!CreateFolder()) return fail("creating the folder");

    // The process number separates running copies and the atomic count separates writes within
    // one, including those on different threads.
    static std::atomic<unsigned> counter{0};
    const std::string temp = path_ + "/" + std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + std::string(kTempSuffix);
    // The file sits beside its target so that the rename stays in one file system. O_EXCL makes an
    // existing file of that name an error instead of overwriting it.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating a temporary file");

    const char* step = nullptr;
    // The order matters: the data is flushed before the rename, or a crash could leave the final
    // name on incomplete contents. The first step that fails is the one reported, and it also
    // prevents the rename.
    if (!WriteFully(fd, static_cast<const std::uint8_t*>(data), size)) {
        step = "writing";
    } else if (::fsync(fd) != 0) {
        step = "flushing";
    }
    if (::close(fd) != 0 && !step) step = "closing";
    if (!step && std::rename(temp.c_str(), path.c_str()) != 0) step = "replacing the file";
    if (step) {
        // unlink() may change errno, which fail() reads for its message.
        const int error = errno;
        ::unlink(temp.c_str());
        errno = error;
        return fail(step);
    }

    // The rename itself reaches the disk with the folder's entry.
    if (const int dir = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    DataSync::AfterDurableWrite();
    return true;
}

bool DataFolder::Delete(std::string_view name) const {
    const std::string path = PathOf(name);
    if (path.empty()) return false;
    if (::unlink(path.c_str()) == 0) {
        DataSync::AfterDurableWrite();
        return true;
    }
    if (errno != ENOENT) Log::Warning("DataFolder: could not delete " + path + " (" + std::strerror(errno) + ")");
    return false;
}

int DataFolder::RemoveStaleTemporaryFiles() const {
    std::error_code ec;
    std::filesystem::directory_iterator it(path_, ec);
    if (ec) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) continue;
        const std::string path = it->path().string();
        struct stat st;
        // lstat() looks at the entry itself, so a link with a matching name is left alone.
        if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;

        // The writer's process number, up to the '-' before the count.
        const char* first = name.data() + kTempPrefix.size();
        // The prefix ends in '-', which the suffix does not contain, so the two cannot overlap and
        // first never passes last. In ".toybrew-write-4242-7.tmp" the range is "4242-7": pid
        // becomes 4242 and digitsEnd stops at the '-'.
        const char* last = name.data() + name.size() - kTempSuffix.size();
        long pid = 0;
        const auto [digitsEnd, error] = std::from_chars(first, last, pid);
        // The number must be positive because kill() takes zero and negative values as process
        // groups, and must survive the cast to pid_t so that the process asked about is the one
        // named. A name that fails counts as stale whatever its age.
        const bool named = error == std::errc() && digitsEnd != first && digitsEnd < last && *digitsEnd == '-' &&
                           pid > 0 && pid == static_cast<pid_t>(pid);
        bool stale = !named || now - st.st_mtime > kStaleAfterSeconds;
        if (!stale && pid == ::getpid()) {
            // Our own process is running by definition, so file age decides: with a start at 1000,
            // a file from 998 goes and one from 999 stays.
            stale = st.st_mtime < kStartedAt - 1;  // a second of slack for coarse file times
        } else if (!stale) {
            // Signal 0 delivers nothing and only tests for the process. Just ESRCH means it is
            // gone; a refusal for lack of permission means it exists, so its file stays.
            stale = ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        if (!stale) continue;
        // ENOENT is passed over quietly, as the file may have vanished since it was listed; it is
        // not counted.
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        } else if (errno != ENOENT) {
            Log::Warning("DataFolder: could not remove " + path + " (" + std::strerror(errno) + ")");
        }
    }
    if (removed > 0) {
        Log::Info("DataFolder: removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                  " of interrupted writes from " + path_);
    }
    return removed;
}

}  // namespace tb
