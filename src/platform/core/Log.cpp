/*
 * Sends each line in turn to stderr, an append-mode file and the open captures, skipping sinks
 * that are off. The sinks are process-wide state behind one mutex, taken to write, to switch a
 * sink and to open or close a capture. A capture registers its own address while it lives, so
 * writing pushes straight into its lines.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace tb {
namespace {

// The log is written from the main thread in play, but worker threads may
// report too (the squeeze step's errors), so one mutex guards the sinks.
std::mutex& Mutex() {
    static std::mutex m;
    return m;
}
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> c;
    return c;
}
std::FILE*& File() {
    static std::FILE* f = nullptr;
    return f;
}
bool& Echo() {
    static bool echo = true;
    return echo;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    std::lock_guard lock(Mutex());
    // A string_view need not end in a null character, so its length is passed as the precision.
    if (Echo()) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
    if (File()) {
        std::fprintf(File(), "%s%.*s\n", Prefix(level), int(text.size()), text.data());
        // Flushed per line, so lines logged before a crash are not lost in the stdio buffer.
        std::fflush(File());
    }
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
}

bool Log::SetFile(const std::string& path) {
    std::lock_guard lock(Mutex());
    if (File()) std::fclose(File());
    // Without this, an empty path would leave Write using a closed file.
    File() = nullptr;
    if (path.empty()) return true;
    File() = std::fopen(path.c_str(), "a");
    return File() != nullptr;
}

void Log::SetEchoToStderr(bool on) {
    std::lock_guard lock(Mutex());
    Echo() = on;
}

LogCapture::LogCapture() {
    std::lock_guard lock(Mutex());
    Captures().push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(Mutex());
    auto& c = Captures();
    // Removes by address, so captures may close in any order.
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

int LogCapture::Count(LogLevel level, std::string_view text) const {
    return int(std::count_if(lines_.begin(), lines_.end(),
                             [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

}  // namespace tb
