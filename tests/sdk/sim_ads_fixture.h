// A 60 Hz headless clock driving the simulated ads SDK, and a recorder of ad events.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/timeline.h"
#include "sdk/sim_ads.h"

namespace sw::test {

// Runs the simulated ads SDK on a frame counter instead of a real clock, so the timing is the same
// on every run. A step moves the timeline's time forward before it pumps, so journal entries and
// handlers of one frame carry the same time. Handlers added by record append to seen, which tests
// search or clear between phases; they capture the fixture, so a recorded ad must not fire after
// it is gone.
struct Seen {
    double time;
    std::string what;
};

class SimAdsTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    // Leaves frame_ and seen alone, so a test that calls this again midway keeps its clock running
    // and clears seen itself.
    void SetUp() override {
        timeline().clear();
        timeline().setTime(0);
    }

    // Multiplying the frame count avoids the rounding error that adding 1/60 over and over would
    // build up.
    double now() const { return frame_ * kFrame; }

    // One frame: the engine advances real time, then pumps.
    void step() {
        ++frame_;
        timeline().setTime(now());
        sim.pump(now());
    }
    void runFor(double seconds) {
        // Rounds because the division can land just under a whole number; 0.3 s has to give 18
        // frames, not 17.
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) step();
    }

    template <class Ad>
    void record(Ad& ad) {
        ad.OnAdLoaded += [this] { seen.push_back({now(), "loaded"}); };
        ad.OnAdFailedToLoad += [this](const std::string& m) {
            seen.push_back({now(), "failed " + m});
        };
        ad.OnAdOpening += [this] { seen.push_back({now(), "opening"}); };
        ad.OnAdClosed += [this] { seen.push_back({now(), "closed"}); };
        if constexpr (requires { ad.OnUserEarnedReward; }) {
            ad.OnUserEarnedReward += [this](const Reward& r) {
                seen.push_back(
                    {now(), "reward " + std::to_string(static_cast<int>(r.amount)) + " " + r.type});
            };
        }
    }

    std::vector<std::string> whats() const {
        std::vector<std::string> out;
        for (const auto& s : seen) out.push_back(s.what);
        return out;
    }

    // The pointer goes into seen, so it is valid only until the next event or clear.
    const Seen* first(const std::string& what) const {
        for (const auto& s : seen)
            if (s.what == what) return &s;
        return nullptr;
    }

    std::vector<std::string> adLines() const {
        std::vector<std::string> out;
        for (const auto& e : timeline().entries())
            if (e.kind == "ad") out.push_back(e.text);
        return out;
    }

    SimAdsSdk sim;
    std::vector<Seen> seen;
    long frame_ = 0;
};

inline const AdRequest kRequest = AdRequest::Builder().Build();

}  // namespace sw::test
