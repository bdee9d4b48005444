#pragma once
// What both modes of squeeze-replay share: the command line they read
// (`--option VALUE` pairs, `--set NAME=VALUE` for a setting, `--help` or `-h`
// for the usage) and the positions file they write.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec3.hpp>

struct ReplayUsage {
    const char* usage;      // the "usage: ..." line, ending in a newline
    std::string settings;   // the setting names --help lists
    std::string_view flag;  // a lone flag that chose the mode and is passed over ("" for none)
};

// Writes "squeeze-replay: PROBLEM" and the usage to stderr; returns the exit code 2.
int ReplayUsageProblem(const ReplayUsage& usage, const std::string& problem);

// A handler returns the problem with what it was given, empty when it takes it.
using ReplayOptionHandler = std::function<std::string(std::string_view option, std::string_view value)>;
using ReplaySetHandler = std::function<std::string(std::string_view name, float value)>;

// Reads the pairs in order, each `--set` split and given to `set` once its value
// is a finite number, any other pair to `option`. Stops at the first problem or
// at --help; returns nothing when the whole line read, else the exit code
// (0 after the usage on stdout, 2 after a problem).
std::optional<int> ReadReplayOptions(int argc, char** argv, const ReplayUsage& usage,
                                     const ReplayOptionHandler& option, const ReplaySetHandler& set);

// Adds one `x y z` line of the positions file (%.9g: a float reads back exactly).
void AppendPosition(std::string& text, const glm::vec3& p);

// Writes `text` as the file at `path`; returns 0, or 1 after "squeeze-replay:
// cannot write PATH" on stderr.
int WritePositions(const std::string& path, const std::string& text);
