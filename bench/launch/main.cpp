// launch-bench: how long the game takes to start, as a person launching it
// waits for it, process and all.
//
//   launch/to-main           toybrew --help: the process starts, loads its
//                            libraries, reaches main, prints and exits
//   launch/first-menu-frame  headless, straight into the main menu (no
//                            splash and its wait): main, the data folder and
//                            preferences, the GL context, the menu built and
//                            its first frame drawn, then the exit
// Each launch is a fresh process with a fresh data folder, timed from spawn to
// exit, so the menu figure holds the exit too: the first frame is on screen
// sooner than it says. The goal for the menu is under half a second. The
// game binary is the toybrew beside this program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTimes.h"

extern char** environ;

namespace {

std::string g_toybrew;

struct Launch {
    double seconds = 0;
    long peakKb = 0;
    int code = -1;
};

// Runs the game with `args`, its output thrown away, and waits for it.
Launch Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(g_toybrew.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, 2, "/dev/null", O_WRONLY, 0);
    Launch l;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, g_toybrew.c_str(), &io, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) l.code = WEXITSTATUS(status);
        l.peakKb = usage.ru_maxrss;
    }
    l.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&io);
    return l;
}

void Time(benchmark::State& state, const std::vector<std::string>& args, bool freshData) {
    const std::string data =
        (std::filesystem::temp_directory_path() / ("toybrew-launch-bench-" + std::to_string(::getpid()))).string();
    long peakKb = 0;
    for (auto _ : state) {
        std::vector<std::string> a = args;
        if (freshData) {
            std::filesystem::remove_all(data);
            a.insert(a.end(), {"--data-dir", data});
        }
        const Launch l = Spawn(a);
        if (l.code != 0) {
            state.SkipWithError(("toybrew exited with " + std::to_string(l.code)).c_str());
            break;
        }
        state.SetIterationTime(l.seconds);
        peakKb = std::max(peakKb, l.peakKb);
    }
    std::filesystem::remove_all(data);
    state.counters["peak_rss_MB"] = double(peakKb) / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    g_toybrew = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "toybrew").string();
    if (access(g_toybrew.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "launch-bench: no game binary at %s\n", g_toybrew.c_str());
        return 1;
    }
    const int launches = std::getenv("TB_BENCH_SMOKE") ? 1 : 8;
    auto add = [&](const std::string& name, std::vector<std::string> args, bool freshData) {
        benchmark::RegisterBenchmark(name.c_str(), [args, freshData](benchmark::State& s) { Time(s, args, freshData); })
            ->Iterations(launches)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("launch/to-main", {"--help"}, false);
    for (const char* size : {"540x1170", "1080x2340"}) {
        const std::string s = size;
        const std::string w = s.substr(0, s.find('x')), h = s.substr(s.find('x') + 1);
        add("launch/first-menu-frame/" + s,
            {"--headless", "--width", w, "--height", h, "--scene", "MainMenu", "--quit-after", "0"}, true);
    }
    benchmark::Initialize(&argc, argv);
    BenchTimes reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double toMain = reporter.Time("launch/to-main");
    std::printf("\nLaunch, spawn to exit (goal for the menu: under 500 ms):\n");
    std::printf("%-36s %8.1f ms\n", "launch/to-main", toMain);
    for (const auto& [name, ms] : reporter.Times()) {
        if (name == "launch/to-main") continue;
        std::printf("%-36s %8.1f ms  (%.1f ms after main)  %s\n", name.c_str(), ms, ms - toMain,
                    ms < 500 ? "ok" : "OVER");
    }
    return 0;
}
