#pragma once
// The benchmarks' common main: three repetitions by default (medians reported), then each hot
// path's time set against its baseline's from the same run, with the goal it is held to.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace norv::bench {

// A word-wise read of a buffer: what any pass over the same bytes cannot beat by much.
inline std::uint64_t ReadWords(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t a = 0, b = 0, c = 0, d = 0;
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32) {
        std::uint64_t w[4];
        std::memcpy(w, bytes + i, sizeof w);
        a += w[0];
        b += w[1];
        c += w[2];
        d += w[3];
    }
    for (; i < size; ++i)
        a += bytes[i];
    return a + b + c + d;
}

struct Ratio {
    enum Kind {
        Share,   // the baseline's time over the benchmark's: at least the goal
        Cost,    // the benchmark's time over the baseline's: at most the goal
        PerSecond // iterations per second of the benchmark alone: at least the goal
    };
    std::string benchmark;
    std::string baseline;
    Kind kind = Share;
    double goal = 0; // 0: printed without a goal
    // Wall-clock time for work that waits on the disk; processor time otherwise, which other
    // processes on the machine disturb less.
    bool wallClock = false;
};

namespace detail {

class Collector : public benchmark::ConsoleReporter {
public:
    // Per iteration, by run name: the median when repeated.
    std::map<std::string, double> cpuSeconds;
    std::map<std::string, double> wallSeconds;

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string name = run.run_name.str();
            if (median || !cpuSeconds.count(name)) {
                const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                cpuSeconds[name] = run.GetAdjustedCPUTime() / unit;
                wallSeconds[name] = run.GetAdjustedRealTime() / unit;
            }
        }
    }
};

inline void PrintRatios(const Collector& times, const std::vector<Ratio>& ratios)
{
    for (const Ratio& r : ratios) {
        const std::map<std::string, double>& seconds = r.wallClock ? times.wallSeconds : times.cpuSeconds;
        const auto b = seconds.find(r.benchmark);
        if (b == seconds.end() || b->second <= 0)
            continue;
        double value = 0;
        const char* what = "";
        if (r.kind == Ratio::PerSecond) {
            value = 1 / b->second;
            what = "per second";
        } else {
            const auto base = seconds.find(r.baseline);
            if (base == seconds.end() || base->second <= 0)
                continue;
            value = r.kind == Ratio::Share ? base->second / b->second : b->second / base->second;
            what = r.kind == Ratio::Share ? "of the baseline's speed" : "times the baseline's time";
        }
        std::printf("RATIO %-60s %10.3f %s", r.benchmark.c_str(), value, what);
        if (r.kind != Ratio::PerSecond)
            std::printf(" (%s)", r.baseline.c_str());
        std::printf(r.wallClock ? ", wall clock" : ", processor time");
        if (r.goal > 0) {
            const bool met = r.kind == Ratio::Cost ? value <= r.goal : value >= r.goal;
            std::printf(", goal %s %g: %s", r.kind == Ratio::Cost ? "at most" : "at least", r.goal,
                        met ? "met" : "NOT MET");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

} // namespace detail

// Runs the benchmarks selected on the command line and prints the ratios whose benchmarks ran.
inline int RunWithRatios(int argc, char** argv, const std::vector<Ratio>& ratios)
{
    std::vector<char*> args(argv, argv + argc);
    bool repeated = false;
    for (int i = 1; i < argc; ++i)
        repeated = repeated || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    static char repetitions[] = "--benchmark_repetitions=3";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repeated) {
        args.push_back(repetitions);
        args.push_back(aggregates);
    }
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    detail::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    detail::PrintRatios(collector, ratios);
    return 0;
}

} // namespace norv::bench
