#pragma once
// The benchmarks' common main: three repetitions by default, or five runs taken in turns with the
// baseline (medians reported), then each hot path's time set against its baseline's from the same
// run, with the goal it is held to.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#ifdef __linux__
#include <sched.h>
#endif

namespace norv::bench {

// A read of a buffer in 8-byte words: the plain baseline of kernels that work on bytes.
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

namespace detail {

#if defined(__x86_64__) || defined(__i386__)
// Four independent 32-byte loads per step, so that the loads and not the adds set the pace.
__attribute__((target("avx2"))) inline std::uint64_t ReadAvx2(const unsigned char* bytes, std::size_t size,
                                                               std::size_t* done)
{
    __m256i a = _mm256_setzero_si256(), b = a, c = a, d = a;
    std::size_t i = 0;
    for (; i + 128 <= size; i += 128) {
        a = _mm256_add_epi64(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i)));
        b = _mm256_add_epi64(b, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 32)));
        c = _mm256_add_epi64(c, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 64)));
        d = _mm256_add_epi64(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + i + 96)));
    }
    const __m256i s = _mm256_add_epi64(_mm256_add_epi64(a, b), _mm256_add_epi64(c, d));
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), s);
    *done = i;
    return lanes[0] + lanes[1] + lanes[2] + lanes[3];
}

inline std::uint64_t ReadSse2(const unsigned char* bytes, std::size_t size, std::size_t* done)
{
    __m128i a = _mm_setzero_si128(), b = a, c = a, d = a;
    std::size_t i = 0;
    for (; i + 64 <= size; i += 64) {
        a = _mm_add_epi64(a, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i)));
        b = _mm_add_epi64(b, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16)));
        c = _mm_add_epi64(c, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 32)));
        d = _mm_add_epi64(d, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 48)));
    }
    const __m128i s = _mm_add_epi64(_mm_add_epi64(a, b), _mm_add_epi64(c, d));
    alignas(16) std::uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), s);
    *done = i;
    return lanes[0] + lanes[1];
}
#endif

} // namespace detail

// A read of a buffer with the widest vector loads the processor has up to AVX2 (32 bytes where it
// has AVX2, 16 with SSE2, else 8-byte words): what any pass over the same bytes cannot beat.
inline std::uint64_t ReadWide(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    std::size_t done = 0;
    const std::uint64_t sum = avx2 ? detail::ReadAvx2(bytes, size, &done) : detail::ReadSse2(bytes, size, &done);
    return sum + ReadWords(bytes + done, size - done);
#else
    return ReadWords(bytes, size);
#endif
}

// What the wide read uses on this processor, for the benchmarks' context lines.
inline const char* WideReadName()
{
#if defined(__x86_64__) || defined(__i386__)
    return __builtin_cpu_supports("avx2") ? "AVX2 32-byte loads" : "SSE2 16-byte loads";
#else
    return "8-byte words";
#endif
}

struct Ratio {
    enum Kind {
        Share,   // the baseline's time over the benchmark's: at least the goal
        Cost,    // the benchmark's time over the baseline's: at most the goal
        PerSecond, // iterations per second of the benchmark alone: at least the goal
        Millis     // milliseconds per iteration of the benchmark alone: at most the goal
    };
    std::string benchmark;
    std::string baseline;
    Kind kind = Share;
    double goal = 0; // 0: printed without a goal
    // Wall-clock time for work that waits on the disk or runs on more than one thread; processor
    // time otherwise, which other processes on the machine disturb less.
    bool wallClock = false;
};

namespace detail {

class Collector : public benchmark::ConsoleReporter {
public:
    // Per iteration, by run name: the median of the repetitions, or of the runs taken in turns.
    double Seconds(const std::string& name, bool wallClock) const
    {
        const auto& medians = wallClock ? wallMedians_ : cpuMedians_;
        if (const auto m = medians.find(name); m != medians.end())
            return m->second;
        const auto& runs = wallClock ? wallRuns_ : cpuRuns_;
        const auto r = runs.find(name);
        if (r == runs.end() || r->second.empty())
            return 0;
        std::vector<double> v = r->second;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // Runs taken in turns name their single repetition; the ratios name the benchmark.
            benchmark::BenchmarkName named = run.run_name;
            named.repetitions.clear();
            const std::string name = named.str();
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (median) {
                cpuMedians_[name] = run.GetAdjustedCPUTime() / unit;
                wallMedians_[name] = run.GetAdjustedRealTime() / unit;
            } else {
                cpuRuns_[name].push_back(run.GetAdjustedCPUTime() / unit);
                wallRuns_[name].push_back(run.GetAdjustedRealTime() / unit);
            }
        }
    }

private:
    std::map<std::string, double> cpuMedians_, wallMedians_;
    std::map<std::string, std::vector<double>> cpuRuns_, wallRuns_;
};

inline void PrintRatios(const Collector& times, const std::vector<Ratio>& ratios)
{
    for (const Ratio& r : ratios) {
        const double b = times.Seconds(r.benchmark, r.wallClock);
        if (b <= 0)
            continue;
        double value = 0;
        const char* what = "";
        if (r.kind == Ratio::PerSecond) {
            value = 1 / b;
            what = "per second";
        } else if (r.kind == Ratio::Millis) {
            value = b * 1000;
            what = "ms";
        } else {
            const double base = times.Seconds(r.baseline, r.wallClock);
            if (base <= 0)
                continue;
            value = r.kind == Ratio::Share ? base / b : b / base;
            what = r.kind == Ratio::Share ? "of the baseline's speed" : "times the baseline's time";
        }
        std::printf("RATIO %-60s %10.3f %s", r.benchmark.c_str(), value, what);
        if (r.kind != Ratio::PerSecond && r.kind != Ratio::Millis)
            std::printf(" (%s)", r.baseline.c_str());
        std::printf(r.wallClock ? ", wall clock" : ", processor time");
        if (r.goal > 0) {
            const bool atMost = r.kind == Ratio::Cost || r.kind == Ratio::Millis;
            const bool met = atMost ? value <= r.goal : value >= r.goal;
            std::printf(", goal %s %g: %s", atMost ? "at most" : "at least", r.goal,
                        met ? "met" : "NOT MET");
        }
        std::printf("\n");
    }
    std::fflush(stdout);
}

#ifdef __linux__
// The processors this process may run on, as it started.
inline const cpu_set_t& Allowed()
{
    static const cpu_set_t allowed = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            CPU_ZERO(&set);
        return set;
    }();
    return allowed;
}

inline bool RunOn(int processor)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0;
}

// Wide reads of a buffer held in the processor's first cache: the shortest of five, in seconds.
inline double ProbeSeconds()
{
    alignas(64) static unsigned char buffer[16384];
    double best = 1e9;
    for (int k = 0; k < 5; ++k) {
        const auto start = std::chrono::steady_clock::now();
        std::uint64_t sum = 0;
        for (int i = 0; i < 64; ++i)
            sum += ReadWide(buffer, sizeof buffer);
        benchmark::DoNotOptimize(sum);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The processor of a turn: -1 until one is chosen.
inline int& TurnProcessor()
{
    static int processor = -1;
    return processor;
}

// Chooses the processor that runs the probe fastest, among those allowed.
inline void ChooseTurnProcessor()
{
    const cpu_set_t& allowed = Allowed();
    double best = 1e9;
    TurnProcessor() = -1;
    for (int p = 0; p < CPU_SETSIZE; ++p) {
        if (!CPU_ISSET(p, &allowed) || !RunOn(p))
            continue;
        if (const double t = ProbeSeconds(); t < best) {
            best = t;
            TurnProcessor() = p;
        }
    }
    sched_setaffinity(0, sizeof allowed, &allowed);
}

// One call of a benchmark function on the turn's processor; the thread may run anywhere allowed
// again after it.
class OnTurnProcessor {
public:
    OnTurnProcessor() { pinned_ = TurnProcessor() >= 0 && RunOn(TurnProcessor()); }
    ~OnTurnProcessor()
    {
        if (pinned_)
            sched_setaffinity(0, sizeof(cpu_set_t), &Allowed());
    }
    OnTurnProcessor(const OnTurnProcessor&) = delete;
    OnTurnProcessor& operator=(const OnTurnProcessor&) = delete;

private:
    bool pinned_ = false;
};
#else
inline void ChooseTurnProcessor() {}
struct OnTurnProcessor {};
#endif

} // namespace detail

// A benchmark and its baseline registered in turns: for the arguments `args` sets, `rounds` runs of
// the baseline, each followed by one of the benchmark, so that both meet the machine as it is at
// the same moments (a neighbour's load that comes and goes then weighs on both alike); each one's
// figure is the median of its runs. Both runs of a turn stay on one processor, the one that ran a
// short probe fastest as the turn began: on a shared machine a processor's core also runs other
// work, which slows computing more than reading, so that a turn on a busy one measures the
// neighbour more than the code. A benchmark whose work runs on several threads (`threaded`) runs
// on every processor allowed, as it would in the program; its baseline stays on the turn's.
inline void InTurns(const char* baseline, void (*base)(benchmark::State&), const char* name,
                    void (*run)(benchmark::State&), const std::function<void(benchmark::internal::Benchmark*)>& args,
                    int rounds = 5, bool threaded = false)
{
    for (int i = 0; i < rounds; ++i) {
        args(benchmark::RegisterBenchmark(baseline, [base](benchmark::State& state) {
                 // Called again while the library sets the iteration count: the last call, which it
                 // reports, chooses for the benchmark after it.
                 detail::ChooseTurnProcessor();
                 const detail::OnTurnProcessor on;
                 base(state);
             })->Repetitions(1));
        args(benchmark::RegisterBenchmark(name, [run, threaded](benchmark::State& state) {
                 if (threaded) {
                     run(state);
                     return;
                 }
                 const detail::OnTurnProcessor on;
                 run(state);
             })->Repetitions(1));
    }
}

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
    benchmark::AddCustomContext("wide read", WideReadName());
    detail::Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    detail::PrintRatios(collector, ratios);
    return 0;
}

} // namespace norv::bench
