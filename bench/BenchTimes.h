#pragma once
// BenchTimes: the console report of Google Benchmark that also keeps each
// case's real time (its unit), by the case's own name: what comes before the
// library's "/iterations:", "/min_time:", "/real_time" or "/manual_time".
// Summaries that set figures side by side read them from here.
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class BenchTimes : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            std::string name = run.benchmark_name();
            for (const char* tail : {"/iterations:", "/min_time:", "/real_time", "/manual_time"})
                name = name.substr(0, name.find(tail));
            times_[name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The case's time, 0 when it did not run or failed.
    double Time(const std::string& name) const {
        auto it = times_.find(name);
        return it == times_.end() ? 0.0 : it->second;
    }
    const std::map<std::string, double>& Times() const { return times_; }

private:
    std::map<std::string, double> times_;
};
