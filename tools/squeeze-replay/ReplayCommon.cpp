/*
 * Walks a command line and passes its pairs to the caller's two handlers, then later formats
 * positions into one string and writes it out whole. The reader stores nothing itself, so values
 * handed over before a problem stay with the caller.
 */
#include "ReplayCommon.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "softbody/TextFields.h"

int ReplayUsageProblem(const ReplayUsage& usage, const std::string& problem) {
    std::cerr << "squeeze-replay: " << problem << "\n" << usage.usage;
    return 2;
}

std::optional<int> ReadReplayOptions(int argc, char** argv, const ReplayUsage& usage,
                                     const ReplayOptionHandler& option, const ReplaySetHandler& set) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Skipped only where an option name is due; after an option the same word is taken as its
        // value.
        if (!usage.flag.empty() && arg == usage.flag) continue;
        if (arg == "--help" || arg == "-h") {
            std::cout << usage.usage << "settings: " << usage.settings << "\n";
            return 0;
        }
        if (i + 1 >= argc) return ReplayUsageProblem(usage, "missing the value of " + std::string(arg));
        const std::string_view value = argv[++i];
        std::string problem;
        if (arg == "--set") {
            // Splits at the first `=`, so `a=b=1` gives the name `a` and the text `b=1`.
            const std::size_t eq = value.find('=');
            float v = 0.f;
            if (eq == std::string_view::npos || !tb::TextFields::ParseFloat(value.substr(eq + 1), v))
                return ReplayUsageProblem(usage, "--set needs NAME=VALUE with a finite number");
            problem = set(value.substr(0, eq), v);
        } else {
            problem = option(arg, value);
        }
        if (!problem.empty()) return ReplayUsageProblem(usage, problem);
    }
    return std::nullopt;
}

void AppendPosition(std::string& text, const glm::vec3& p) {
    // Three floats at nine digits take at most about 15 characters each, so a line fits easily.
    char line[128];
    std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", double(p.x), double(p.y), double(p.z));
    text += line;
}

int WritePositions(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Pushes buffered text out first, so the one test below catches a failed open, write or flush.
    out.flush();
    if (!out) {
        std::cerr << "squeeze-replay: cannot write " << path << "\n";
        return 1;
    }
    return 0;
}
