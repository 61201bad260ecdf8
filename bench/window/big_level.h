// A level with many times the objects of the largest shipped one, where the main thread's cost
// per object shows: classic 15's objects laid out again and again on a grid beside the course,
// written into a data folder of its own in classic 15's slot.
#pragma once

#include <filesystem>

namespace sw::bench {

// The classic slot the big level takes (0-based), and how many copies of its objects it holds.
inline constexpr int kBigLevelSlot = 14;
inline constexpr int kBigLevelCopies = 64;

// Written once per process into a temporary folder, removed at exit.
const std::filesystem::path& bigLevelDataRoot();

}  // namespace sw::bench
