#pragma once
// What the benchmark programs share around Google Benchmark:
//   BenchTimes        the console report that also keeps each case's time
//   OnCommandLine     whether the command line sets an option
//   MinTimes          minimum times that give way to one on the command line
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

// The console report of Google Benchmark that also keeps each case's real
// time, by the case's own name: what comes before the library's "/min_time:",
// "/iterations:", "/repeats:", "/real_time" or "/manual_time". With
// repetitions the fastest counts: on a machine that others share, the slower
// repetitions measure the others. Summaries that set figures side by side
// read them from here.
class BenchTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0) continue;
            std::string name = run.benchmark_name();
            for (const char* tail : {"/min_time:", "/min_warmup_time:", "/iterations:", "/repeats:", "/real_time",
                                     "/manual_time"})
                name = name.substr(0, name.find(tail));
            const Figures f{run.GetAdjustedRealTime(), run.real_accumulated_time / double(run.iterations)};
            const auto [it, fresh] = figures_.try_emplace(name, f);
            if (!fresh && f.seconds < it->second.seconds) it->second = f;
            times_[name] = it->second.time;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The case's time in its own unit, 0 when it did not run or failed.
    double Time(const std::string& name) const {
        auto it = figures_.find(name);
        return it == figures_.end() ? 0.0 : it->second.time;
    }
    // The same in seconds, for cases of different units side by side.
    double Seconds(const std::string& name) const {
        auto it = figures_.find(name);
        return it == figures_.end() ? 0.0 : it->second.seconds;
    }
    // Every case's time in its own unit, by name.
    const std::map<std::string, double>& Times() const { return times_; }

private:
    struct Figures {
        double time;
        double seconds;
    };
    std::map<std::string, Figures> figures_;
    std::map<std::string, double> times_;
};

// True when the command line sets `option` ("--benchmark_min_time", ...).
inline bool OnCommandLine(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).starts_with(option)) return true;
    return false;
}

// A --benchmark_min_time on the command line (a quick smoke run, or a longer
// one) wins over the minimum times a program sets, which Google Benchmark
// would otherwise keep.
class MinTimes {
public:
    MinTimes(int argc, char** argv) : given_(::OnCommandLine(argc, argv, "--benchmark_min_time")) {}
    // The case with at least `seconds` of runs, unless the command line says otherwise.
    benchmark::internal::Benchmark* AtLeast(benchmark::internal::Benchmark* b, double seconds) const {
        return given_ ? b : b->MinTime(seconds);
    }
    bool Given() const { return given_; }

private:
    bool given_;
};
