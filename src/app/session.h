// One run of the game as a process would have it, and the things around it that outlive a
// launch: the data folder (preference store, analytics file), the device clock, the simulated
// ads settings and the timeline. `launch` starts the game afresh at its first scene, as a new
// process would: every static back to its initial value, data kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/engine.h"
#include "platform/physics.h"
#include "sdk/sim_ads.h"
#include "sdk/sim_analytics.h"

namespace sw {

class Autopilot;
class KeyDriver;
class CarController;
class DataLock;
class RacingLine;

struct SessionOptions {
    std::filesystem::path dataDir;  // empty: an in-memory store and no analytics file
    std::uint64_t seed = 1;
    bool echoTimeline = false;
    double frameRate = 60;
    bool playerClosesAds = false;  // the window: the player closes full-screen ads
};

// Human: the autopilot's human setting (slower, late and a little unsteady; seeded).
enum class DriveMode { Off, Autopilot, Offtrack, Manual, Keys, Human };

class Session {
public:
    // Throws DataFolderInUse (its text the message for the player) when another game has the
    // data folder; nothing is written then.
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void setSeed(std::uint64_t seed) { options_.seed = seed; }
    std::uint64_t seed() const { return options_.seed; }
    void launch();
    bool launched() const { return engine_ != nullptr; }
    Engine& engine() { return *engine_; }

    // One frame of `realDt` seconds (headless: 1 / frame rate): the drive's input for it, then
    // the engine's frame.
    void frame(double realDt) {
        drive(realDt);
        advance(realDt);
    }
    void frame() { frame(1.0 / options_.frameRate); }
    // What stands in for the player's hands: the drive mode's input for the coming frame.
    void drive(double realDt);
    // The engine's frame of `realDt` seconds with the input as it stands.
    void advance(double realDt);
    double frameSeconds() const { return 1.0 / options_.frameRate; }

    // Outlive launches, as the device and the network would.
    AdFill& fill(AdUnitKind kind) { return fills_[static_cast<int>(kind)]; }
    void setRewardedOutcome(RewardedOutcome o);
    SimAdsSdk* ads() { return ads_; }
    SimAppAnalytics* analytics() { return analytics_; }

    void setDrive(DriveMode mode, float throttle = 0, float steer = 0, float brake = 0);
    // The human driver's wander comes from `seed`; each setDrive(Human) starts it afresh.
    void setHumanSeed(std::uint64_t seed) { humanSeed_ = seed; }
    DriveMode driveMode() const { return drive_; }

private:
    void shutdown();
    const RacingLine* activeLine();

    SessionOptions options_;
    std::unique_ptr<DataLock> lock_;  // the data folder is this run's alone
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<PhysicsBackend> physics_;
    std::unique_ptr<Autopilot> autopilot_;
    std::unique_ptr<KeyDriver> keys_;  // DriveMode::Keys: the autopilot on keys
    Ref<RacingLine> line_;  // the active level's racing line, as handed to the autopilot
    SimAdsSdk* ads_ = nullptr;               // owned by the ads installation
    SimAppAnalytics* analytics_ = nullptr;   // owned by the analytics installation
    AdFill fills_[4] = {AdFill::Fill, AdFill::Fill, AdFill::Fill, AdFill::Fill};
    RewardedOutcome outcome_ = RewardedOutcome::Watch;
    DriveMode drive_ = DriveMode::Off;
    float throttle_ = 0, steer_ = 0, brake_ = 0;
    std::uint64_t humanSeed_ = 1;
    bool humanFresh_ = false;  // the human setting is yet to be handed to the autopilot
    double clock_ = 0;  // timeline seconds across launches
};

}  // namespace sw
