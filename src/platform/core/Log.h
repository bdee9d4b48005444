#pragma once
// The debug log: the game's only report of trouble. Lines go to stderr, to an
// optional log file, and to any capture a test has opened.
#include <string>
#include <string_view>
#include <vector>

namespace tb {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

namespace Log {
// Writes one line at the given level.
void Write(LogLevel level, std::string_view text);
inline void Info(std::string_view text) { Write(LogLevel::Info, text); }
inline void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
inline void Error(std::string_view text) { Write(LogLevel::Error, text); }

// Also appends every line to this file (empty path: stop). Returns false when
// the file cannot be opened.
bool SetFile(const std::string& path);
// Turns the stderr copy on or off (tests keep their output quiet).
void SetEchoToStderr(bool on);
}  // namespace Log

// Records every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // How many lines equal this text at this level.
    int Count(LogLevel level, std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
    void Clear() { lines_.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

}  // namespace tb
