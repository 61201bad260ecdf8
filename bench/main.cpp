// Google Benchmark's table, then one closing line with the figures the studio tracks:
//   summary: stress frame/bare-step ratio R, level frame/bare-step ratio L, sim/wall S,
//   allocs/frame A
// Goals: R <= 1.10, L <= 3, S >= 2000, A = 0 (README: Benchmarks). A figure whose benchmarks
// did not run reads n/a.
// For profiling, `stuntway-bench --profile-frames=N` plays N measured frames of the stress level
// and exits (`--profile-level-frames=N`: of classic level 1):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrame*'
//       build/stuntway-bench --profile-frames=1000
// (add --toggle-collect='*driverTurn*' to count the autopilot's turns as well).
// `--profile-bare-frames=N` follows each stress frame with the bare Bullet steps of the same
// time, for --toggle-collect='*measuredBareSteps*' (and '*measuredFrame*' for the frames).
// `--profile-load=N` loads the largest level N times from its files, for
// --toggle-collect='*measuredLoad*'.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "alloc_count.h"
#include "largest_level.h"
#include "level_session.h"

namespace {

struct Result {
    double seconds = 0;  // real time per iteration
    std::map<std::string, double> counters;
};

// The console table as usual, keeping each benchmark's figures for the summary: a benchmark run
// in rounds by its aggregates (the median time, the mean of a counter), any other by its run.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    // In colour only on a terminal, so that a log's summary line starts with "summary:".
    SummaryReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            const bool aggregate = r.run_type == Run::RT_Aggregate;
            if (aggregate && r.aggregate_name != "median" && r.aggregate_name != "mean") continue;
            Result& out = results_[r.run_name.function_name][aggregate ? r.aggregate_name : ""];
            out.seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            for (const auto& [name, c] : r.counters) out.counters[name] = c.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> seconds(const std::string& name) const {
        const Result* r = find(name, "median");
        return r ? std::optional<double>(r->seconds) : std::nullopt;
    }
    // The mean over rounds: a count that is not zero in one round is not zero here.
    std::optional<double> counter(const std::string& name, const std::string& c) const {
        const Result* r = find(name, "mean");
        if (!r) return std::nullopt;
        auto it = r->counters.find(c);
        return it == r->counters.end() ? std::nullopt : std::optional<double>(it->second);
    }

  private:
    const Result* find(const std::string& name, const std::string& aggregate) const {
        auto it = results_.find(name);
        if (it == results_.end()) return nullptr;
        auto jt = it->second.find(aggregate);
        if (jt == it->second.end()) jt = it->second.find("");
        return jt == it->second.end() ? nullptr : &jt->second;
    }
    // By benchmark, then by aggregate ("" for a single run).
    std::map<std::string, std::map<std::string, Result>> results_;
};

std::optional<double> ratio(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b || *b <= 0) return std::nullopt;
    return *a / *b;
}

// The larger of the two, or n/a when either is missing: both worlds must reach the goal.
std::optional<double> worse(const std::optional<double>& a, const std::optional<double>& b) {
    if (!a || !b) return std::nullopt;
    return std::max(*a, *b);
}

std::string fixed(const std::optional<double>& v, int digits) {
    if (!v) return "n/a";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, *v);
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    // --profile-frames=N: N measured gameplay frames and nothing else, for a profiler.
    using sw::bench::World;
    struct ProfileFlag {
        std::string_view flag;
        World world;
        bool bare;
    };
    for (const auto& [flag, world, bare] :
         {ProfileFlag{"--profile-frames=", World::Stress, false},
          ProfileFlag{"--profile-level-frames=", World::Level, false},
          ProfileFlag{"--profile-bare-frames=", World::Stress, true}}) {
        if (argc != 2 || !std::string_view(argv[1]).starts_with(flag)) continue;
        const long frames = std::strtol(argv[1] + flag.size(), nullptr, 10);
        if (frames <= 0) {
            std::fprintf(stderr, "%.*s wants a count above 0\n", static_cast<int>(flag.size() - 1),
                         flag.data());
            return 2;
        }
        try {
            sw::bench::profileFrames(frames, world, bare);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    if (constexpr std::string_view flag = "--profile-load=";
        argc == 2 && std::string_view(argv[1]).starts_with(flag)) {
        const long loads = std::strtol(argv[1] + flag.size(), nullptr, 10);
        if (loads <= 0) {
            std::fprintf(stderr, "--profile-load wants a count above 0\n");
            return 2;
        }
        try {
            sw::bench::profileLoads(loads);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    // The frame benchmarks run in rounds; interleaved at random, the rounds of the frame and of
    // the bare step share the machine's slow spells alike. A flag given later wins.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto stress = ratio(reporter.seconds("StressFrame"), reporter.seconds("StressBareStep"));
    const auto level = ratio(reporter.seconds("GameplayFrame"), reporter.seconds("BareStep"));
    const auto allocs = worse(reporter.counter("StressFrame", "allocs/frame"),
                              reporter.counter("GameplayFrame", "allocs/frame"));
    std::printf(
        "summary: stress frame/bare-step ratio %s, level frame/bare-step ratio %s, sim/wall %s, "
        "allocs/frame %s\n",
        fixed(stress, 2).c_str(), fixed(level, 2).c_str(),
        fixed(reporter.counter("ClassicLevelRun", "sim/wall"), 0).c_str(),
        fixed(allocs, 3).c_str());
    return 0;
}
