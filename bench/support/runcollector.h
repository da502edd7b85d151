// A console reporter that also keeps the real time per iteration of every run (repetition) of each
// benchmark, so that a benchmark can print its ratio lines (ratioline.h) after the runs. Run with
// --benchmark_repetitions=N for N runs of each figure.
#pragma once

#include "bench/support/ratioline.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace benchsupport {

class RunCollector : public benchmark::ConsoleReporter {
public:
    RunCollector()
        : ConsoleReporter(isatty(fileno(stdout)) ? ConsoleReporter::OO_ColorTabular : ConsoleReporter::OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred || r.run_type == Run::RT_Aggregate) continue;
            const double unit = benchmark::GetTimeUnitMultiplier(r.time_unit);
            runs_[r.run_name.function_name].push_back(r.GetAdjustedRealTime() / unit);
            cpu_[r.run_name.function_name].push_back(r.GetAdjustedCPUTime() / unit);
        }
    }

    // Seconds per iteration of the benchmark registered under that name, run by run.
    std::vector<double> secondsOf(const std::string& name) const {
        const auto it = runs_.find(name);
        return it == runs_.end() ? std::vector<double>{} : it->second;
    }

    // The same in CPU time of the benchmark's thread: on a loaded machine the wall times of two
    // sides wait for the processor unequally, their CPU times much less so.
    std::vector<double> cpuSecondsOf(const std::string& name) const {
        const auto it = cpu_.find(name);
        return it == cpu_.end() ? std::vector<double>{} : it->second;
    }

    // The figure's line in real time and, below it, in CPU time; returns whether the real-time
    // median missed the goal.
    bool printBoth(const std::string& figure, const std::string& layer, const std::string& plain, double goal) const {
        const bool miss = printRatioLine({figure, secondsOf(layer), secondsOf(plain), goal});
        printRatioLine({"  CPU time", cpuSecondsOf(layer), cpuSecondsOf(plain), goal});
        return miss;
    }

private:
    std::map<std::string, std::vector<double>> runs_;
    std::map<std::string, std::vector<double>> cpu_;
};

// Runs the registered benchmarks through `collector`: three runs of each, the runs of all of them
// in random turns (so that a change of the machine's load falls on both sides of a figure), unless
// the command line says otherwise.
inline void runWithRepetitions(int& argc, char** argv, RunCollector& collector, int defaultRuns = 3) {
    std::vector<std::string> args(argv, argv + argc);
    auto given = [&args](const char* flag) {
        for (const std::string& a : args)
            if (a.rfind(flag, 0) == 0) return true;
        return false;
    };
    std::string repetitions = "--benchmark_repetitions=";
    repetitions += std::to_string(defaultRuns);
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> all(argv, argv + argc);
    if (!given("--benchmark_repetitions")) all.push_back(repetitions.data());
    if (!given("--benchmark_enable_random_interleaving")) all.push_back(interleaving);
    int n = int(all.size());
    all.push_back(nullptr);
    benchmark::Initialize(&n, all.data());
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::fflush(stdout);
}

}  // namespace benchsupport
