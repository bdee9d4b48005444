// squeeze-replay --cache CACHE --script SCRIPT --out OUT [--set NAME=VALUE]... [--workers N]
// squeeze-replay --classic ...: the classic squeezer instead (ClassicReplay.cpp).
//
// Sets a squeeze simulation up on the cache (settings at their defaults unless --set),
// plays the touch script on it and writes the mesh positions after the last frame to
// OUT, one `x y z` line per mesh vertex (%.9g). stdout gets `frame F passes P` per
// frame; the debug log goes to stderr. Exit codes: 0 done, 1 a file could not be
// opened or written, 2 bad arguments, a cache with no entries, or a malformed cache
// or script line (reported with its line number).
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>

#include "ClassicReplay.h"
#include "ReplayCommon.h"
#include "platform/core/JobSystem.h"
#include "softbody/SqueezeScript.h"
#include "softbody/SqueezeSimulation.h"
#include "softbody/TextFields.h"
#include "softbody/VertexCacheFile.h"

namespace {

// More threads than this is a typing slip, not a machine: each one costs a stack.
constexpr std::int32_t kMaxWorkers = 256;

constexpr const char* kUsage =
    "usage: squeeze-replay --cache CACHE --script SCRIPT --out OUT [--set NAME=VALUE]... [--workers N]\n";

int Usage(const std::string& problem) { return ReplayUsageProblem({kUsage, {}, {}}, problem); }

std::string SettingNames() {
    std::string names;
    for (std::string_view n : tb::SqueezerSettings::Names()) {
        if (!names.empty()) names += ", ";
        names += n;
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--classic") return RunClassicReplay(argc, argv);
    std::string cachePath;
    std::string scriptPath;
    std::string outPath;
    int workers = 0;
    tb::SqueezerSettings settings;
    const ReplayUsage usage{kUsage, SettingNames(), ""};
    const auto option = [&](std::string_view arg, std::string_view value) -> std::string {
        if (arg == "--cache") {
            cachePath = value;
        } else if (arg == "--script") {
            scriptPath = value;
        } else if (arg == "--out") {
            outPath = value;
        } else if (arg == "--workers") {
            std::int32_t n = 0;
            if (!tb::TextFields::ParseInt32(value, n) || n < 1 || n > kMaxWorkers)
                return "--workers needs a count from 1 to " + std::to_string(kMaxWorkers);
            workers = n;
        } else {
            return "unknown option " + std::string(arg);
        }
        return {};
    };
    const auto set = [&](std::string_view name, float v) -> std::string {
        if (settings.Set(name, v)) return {};
        return "unknown setting " + std::string(name) + " (known: " + SettingNames() + ")";
    };
    if (const auto exitCode = ReadReplayOptions(argc, argv, usage, option, set)) return *exitCode;
    if (cachePath.empty() || scriptPath.empty() || outPath.empty()) {
        return Usage("--cache, --script and --out are required");
    }

    tb::TextFileError error;
    std::ifstream cacheFile(cachePath);
    if (!cacheFile) {
        std::cerr << "squeeze-replay: cannot open " << cachePath << "\n";
        return 1;
    }
    tb::VertexCacheFile cache;
    if (!tb::VertexCacheFile::Read(cacheFile, cache, error)) {
        std::cerr << cachePath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    if (cache.entries.empty()) {
        std::cerr << cachePath << ": the cache has no entries, so there is nothing to squeeze\n";
        return 2;
    }
    std::ifstream scriptFile(scriptPath);
    if (!scriptFile) {
        std::cerr << "squeeze-replay: cannot open " << scriptPath << "\n";
        return 1;
    }
    tb::SqueezeScript script;
    if (!tb::SqueezeScript::Parse(scriptFile, script, error)) {
        std::cerr << scriptPath << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }

    std::unique_ptr<tb::JobSystem> ownPool;
    if (workers > 0) ownPool = std::make_unique<tb::JobSystem>(workers);
    tb::JobSystem& jobs = ownPool ? *ownPool : tb::JobSystem::Default();

    tb::SqueezeSimulation simulation(std::move(cache.entries), cache.meshVertices, settings, script.dt0, jobs);
    script.Run(simulation, std::cout);

    std::string text;
    for (const glm::vec3& p : simulation.VerticesPositions()) AppendPosition(text, p);
    return WritePositions(outPath, text);
}
