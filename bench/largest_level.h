// The level the load and frame benchmarks of the largest level play: the shipped level file
// with the most bytes, either mode, or the file STUNTWAY_BENCH_LEVEL names (classic_15.json).
#pragma once

#include <string>

namespace sw::bench {

struct LargestLevel {
    bool classic = true;
    int slot = 0;
    std::string file;
};

const LargestLevel& largestLevel();

// Loads the largest level `loads` times, each from its files as the load benchmark does, and
// nothing else: for a profiler (the loads are measuredLoad's calls).
void profileLoads(long loads);

}  // namespace sw::bench
