#include "play/level_targets.h"

#include <array>

namespace sw {

std::string_view medalName(Medal m) {
    static constexpr std::array<std::string_view, 5> kNames{"none", "bronze", "silver", "gold",
                                                            "author"};
    auto i = static_cast<std::size_t>(m);
    return i < kNames.size() ? kNames[i] : "none";
}

Medal MedalTimes::medalFor(std::uint32_t ms) const {
    const std::array<std::pair<std::uint32_t, Medal>, 4> best{
        {{author, Medal::Author}, {gold, Medal::Gold}, {silver, Medal::Silver},
         {bronze, Medal::Bronze}}};
    for (auto [limit, medal] : best)
        if (limit > 0 && ms <= limit) return medal;
    return Medal::None;
}

std::uint32_t MedalTimes::nextTarget(Medal m) const {
    const std::array<std::uint32_t, 4> up{bronze, silver, gold, author};
    for (auto i = static_cast<std::size_t>(m); i < up.size(); ++i)
        if (up[i] > 0) return up[i];
    return 0;
}

}  // namespace sw
