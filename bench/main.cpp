// Google Benchmark's table, then one closing line with the figures the studio tracks:
//   summary: frame/bare-step ratio R, sim/wall S, allocs/frame A
// Targets: R <= 1.15, S >= 500, A = 0. A figure whose benchmark did not run reads n/a.
// For profiling, `stuntway-bench --profile-frames=N` plays N measured frames and exits:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrame*'
//       build/stuntway-bench --profile-frames=1000
// (add --toggle-collect='*driverTurn*' to count the autopilot's turns as well).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "alloc_count.h"
#include "level_session.h"

namespace {

struct Result {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
};

// The console table as usual, keeping each benchmark's last result for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            Result& out = results[r.run_name.function_name];
            out.seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [name, c] : r.counters) out.counters[name] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, Result> results;

    std::optional<double> seconds(const std::string& name) const {
        auto it = results.find(name);
        return it == results.end() ? std::nullopt : std::optional<double>(it->second.seconds);
    }
    std::optional<double> counter(const std::string& name, const std::string& c) const {
        auto it = results.find(name);
        if (it == results.end()) return std::nullopt;
        auto jt = it->second.counters.find(c);
        return jt == it->second.counters.end() ? std::nullopt : std::optional<double>(jt->second);
    }
};

std::string fixed(const std::optional<double>& v, int digits) {
    if (!v) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, *v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // --profile-frames=N: N measured gameplay frames and nothing else, for a profiler.
    constexpr std::string_view kProfile = "--profile-frames=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kProfile)) {
        const long frames = std::strtol(argv[1] + kProfile.size(), nullptr, 10);
        if (frames <= 0) {
            std::fprintf(stderr, "--profile-frames wants a count above 0\n");
            return 2;
        }
        sw::bench::profileFrames(frames);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::optional<double> frame = reporter.seconds("GameplayFrame");
    std::optional<double> bare = reporter.seconds("BareStep");
    std::optional<double> ratio;
    if (frame && bare && *bare > 0) ratio = *frame / *bare;
    std::printf("summary: frame/bare-step ratio %s, sim/wall %s, allocs/frame %s\n",
                fixed(ratio, 2).c_str(),
                fixed(reporter.counter("ClassicLevelRun", "sim/wall"), 0).c_str(),
                fixed(reporter.counter("GameplayFrame", "allocs/frame"), 3).c_str());
    return 0;
}
