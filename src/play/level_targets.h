// On each level root: what a run of the level is measured against. The level loader fills it
// from the level file: the hash of the file's content (a ghost recorded on other content is
// not raced), the medal target times and the time limit.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "platform/object.h"

namespace sw {

enum class Medal : std::int32_t { None = 0, Bronze = 1, Silver = 2, Gold = 3, Author = 4 };
std::string_view medalName(Medal m);  // "none", "bronze" .. "author"
glm::vec4 medalColor(Medal m);        // how icons show it; grey for none

// Target times in ms; 0 where the level sets none.
struct MedalTimes {
    std::uint32_t bronze = 0, silver = 0, gold = 0, author = 0;
    // The best medal a finish in `ms` earns: at or under the medal's time.
    Medal medalFor(std::uint32_t ms) const;
    // The next medal above `m` that the level sets a time for (None when there is none left
    // to chase), and its time (0 then).
    Medal nextMedal(Medal m) const;
    std::uint32_t nextTarget(Medal m) const;
    std::uint32_t timeOf(Medal m) const;
};

class LevelTargets : public Component {
  public:
    std::uint64_t contentHash = 0;
    MedalTimes medals;
    float timeLimit = 0;  // seconds on a challenging level's clock; 0: the game's own table
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<LevelTargets>(*this);
    }
};

}  // namespace sw
