#pragma once

// Engine against reference, side by side. Each pair is run in alternating
// rounds (engine first in even rounds, reference first in odd ones) and the
// figure quoted is the median of the per-round ratios engine / reference, so
// a machine whose speed drifts during the run still gives a fair comparison.
//
// Usage of a benchmark program: the usual Google Benchmark flags, plus
// --rounds=N (default 7) and --time=real|cpu (which time the ratios use;
// real by default, cpu steadier for single-threaded work on a busy machine,
// meaningless for OpenGL unless LP_NUM_THREADS=0 keeps the software renderer
// on the calling thread). --only=REGEX runs just the benchmarks it matches,
// once and without the table, for a profiler to watch one side.
// Each benchmark line is printed as it runs; the ratio table comes last.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace qmbench {

struct sPair {
    std::string label;
    std::string engine;    // benchmark names, matched exactly
    std::string reference;
};

class cLastTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                m_last = (m_cpu ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime()) * timeScale(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    void useCpuTime(bool cpu) { m_cpu = cpu; }
    double takeLast()
    {
        const double t = m_last;
        m_last = -1;
        return t;
    }

private:
    static double timeScale(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond: return 1e-6;
        case benchmark::kMicrosecond: return 1e-3;
        case benchmark::kSecond: return 1e3;
        default: return 1;
        }
    }
    double m_last = -1;
    bool m_cpu = false;
};

inline double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline int runRounds(int argc, char** argv, const std::vector<sPair>& pairs)
{
    int rounds = 7;
    bool cpu = false;
    std::string only;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strcmp(argv[i], "--time=cpu") == 0)
            cpu = true;
        else if (std::strcmp(argv[i], "--time=real") == 0)
            cpu = false;
        else if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = argv[i] + 7;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    cLastTimeReporter reporter;
    reporter.useCpuTime(cpu);
    if (!only.empty()) {
        benchmark::RunSpecifiedBenchmarks(&reporter, only);
        benchmark::Shutdown();
        return 0;
    }
    struct sTimes {
        std::vector<double> engine, reference, ratio;
    };
    std::vector<sTimes> times(pairs.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t p = 0; p < pairs.size(); ++p) {
            double t[2] = {-1, -1};
            for (int k = 0; k < 2; ++k) {
                const bool engine = (k == 0) == (round % 2 == 0);
                const std::string& name = engine ? pairs[p].engine : pairs[p].reference;
                benchmark::RunSpecifiedBenchmarks(&reporter, "^" + name + "$");
                t[engine ? 0 : 1] = reporter.takeLast();
            }
            if (t[0] > 0 && t[1] > 0) {
                times[p].engine.push_back(t[0]);
                times[p].reference.push_back(t[1]);
                times[p].ratio.push_back(t[0] / t[1]);
            }
        }
    }
    std::printf("\n%-34s %12s %12s %8s %8s %8s  (%s time, %d rounds)\n", "engine / reference", "engine ms",
                "ref ms", "ratio", "min", "max", cpu ? "cpu" : "real", rounds);
    for (size_t p = 0; p < pairs.size(); ++p) {
        const sTimes& s = times[p];
        if (s.ratio.empty()) {
            std::printf("%-34s no figures\n", pairs[p].label.c_str());
            continue;
        }
        std::printf("%-34s %12.4f %12.4f %8.3f %8.3f %8.3f\n", pairs[p].label.c_str(), median(s.engine),
                    median(s.reference), median(s.ratio), *std::min_element(s.ratio.begin(), s.ratio.end()),
                    *std::max_element(s.ratio.begin(), s.ratio.end()));
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace qmbench
