// The stress world: one long straight road for the autopilot, crowded on both sides with what a
// busy level holds (static pieces, dynamic bodies, trigger volumes, spinners and movers), so that
// the engine's cost per object shows against Bullet's. It is written as a level file into a data
// folder of its own, at classic slot 1, and built by the game's own loader and scene.
#pragma once

#include <filesystem>
#include <string>

namespace sw::bench {

// What the stress level holds besides the loader's own start, fail and finish volumes.
struct StressCounts {
    int staticPieces = 0;
    int dynamicBodies = 0;
    int triggers = 0;
    int updaters = 0;  // behaviours with an Update: half spinners, half movers
    bool operator==(const StressCounts&) const = default;
};
inline constexpr StressCounts kStressCounts{1000, 200, 100, 200};

// The level file's text.
std::string stressLevelJson();

// A data folder like the shipped one whose classic slot 1 is the stress level: written once per
// process into a temporary folder, removed at exit.
const std::filesystem::path& stressDataRoot();

}  // namespace sw::bench
