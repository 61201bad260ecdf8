/*
 * Ranks a run's time against a level's medal times. A target of 0 stands for a medal the level
 * does not offer, and both searches skip it: medalFor goes from the strictest medal down,
 * nextMedal from the weakest remaining one up.
 */
#include "play/level_targets.h"

#include <algorithm>
#include <array>

namespace sw {

std::string_view medalName(Medal m) {
    static constexpr std::array<std::string_view, 5> kNames{"none", "bronze", "silver", "gold",
                                                            "author"};
    auto i = static_cast<std::size_t>(m);
    // A value outside the enum, negative ones included once cast to an unsigned index, reads as
    // "none".
    return i < kNames.size() ? kNames[i] : "none";
}

glm::vec4 medalColor(Medal m) {
    switch (m) {
        case Medal::Bronze: return {0.8f, 0.5f, 0.25f, 1};
        case Medal::Silver: return {0.8f, 0.82f, 0.88f, 1};
        case Medal::Gold: return {1, 0.8f, 0.2f, 1};
        case Medal::Author: return {0.6f, 0.45f, 1, 1};
        default: return {0.5f, 0.5f, 0.5f, 1};
    }
}

Medal MedalTimes::medalFor(std::uint32_t ms) const {
    const std::array<std::pair<std::uint32_t, Medal>, 4> best{
        {{author, Medal::Author}, {gold, Medal::Gold}, {silver, Medal::Silver},
         {bronze, Medal::Bronze}}};
    // Strictest first, so the first match is the best medal: with author 46040 and gold 50000,
    // 46040 ms earns author and 46041 gold.
    for (auto [limit, medal] : best)
        if (limit > 0 && ms <= limit) return medal;
    return Medal::None;
}

std::uint32_t MedalTimes::timeOf(Medal m) const {
    switch (m) {
        case Medal::Bronze: return bronze;
        case Medal::Silver: return silver;
        case Medal::Gold: return gold;
        case Medal::Author: return author;
        default: return 0;
    }
}

Medal MedalTimes::nextMedal(Medal m) const {
    for (int i = std::max(0, static_cast<int>(m)) + 1; i <= static_cast<int>(Medal::Author); ++i)
        if (timeOf(static_cast<Medal>(i)) > 0) return static_cast<Medal>(i);
    return Medal::None;
}

std::uint32_t MedalTimes::nextTarget(Medal m) const { return timeOf(nextMedal(m)); }

}  // namespace sw
