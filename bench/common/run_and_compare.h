#pragma once
// Every benchmark program prints its figure beside a baseline measured in the same run; this runs
// the registered benchmarks and hands back each one's time for that comparison.

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

// Real time per iteration in the benchmark's unit, by benchmark function name with its arguments
// ("BM_Send/10"): the median where a benchmark repeats, else its one run.
class TimesByName {
public:
    std::optional<double> Find(const std::string& name) const {
        auto it = _nanoseconds.find(name);
        return it == _nanoseconds.end() ? std::nullopt : std::optional<double>(it->second);
    }
    // a / b, or nothing when either is missing or b is not positive.
    std::optional<double> Ratio(const std::string& a, const std::string& b) const {
        auto x = Find(a), y = Find(b);
        if (!x || !y || *y <= 0) return std::nullopt;
        return *x / *y;
    }

private:
    friend class Reporter;
    std::map<std::string, double> _nanoseconds;
};

class Reporter : public benchmark::ConsoleReporter {
public:
    explicit Reporter(TimesByName& times) : _times(times) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type != Run::RT_Iteration) continue;
            const std::string& args = run.run_name.args;
            _times._nanoseconds[run.run_name.function_name + (args.empty() ? "" : "/" + args)] =
                run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    TimesByName& _times;
};

// Runs what is registered; false when the command line had arguments the library does not know.
inline bool RunAll(int& argc, char** argv, TimesByName& times) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    Reporter reporter(times);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// RunAll with the repetitions of every case in a random order, so a machine growing busy or quiet
// during the run weighs on each alike; a flag on the command line still wins.
inline bool RunAllInterleaved(int argc, char** argv, TimesByName& times) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    return RunAll(count, args.data(), times);
}

}  // namespace bench
