// The command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sw {

struct Options {
    bool headless = false;
    bool demo = false;
    bool timeline = false;
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> replay;
    std::filesystem::path dataDir;
    bool dataDirGiven = false;
    std::uint64_t seed = 1;
    bool help = false;
    bool version = false;
};

// Throws std::invalid_argument with a message for a bad command line.
Options parseOptions(int argc, char** argv);
std::filesystem::path defaultDataDir();
const char* usage();

}  // namespace sw
