/*
 * Builds, runs and takes down one simulated game at a time, on top of a store, a data folder lock
 * and settings that last as long as the session. launch() clears what an earlier game left, then
 * sets up engine, physics, ads and analytics before the first scene loads. For each frame, drive()
 * gives the player's car its input and advance() runs the engine with it. The autopilot and the
 * racing line it follows are made or found on demand.
 */
#include "app/session.h"

#include "app/autopilot.h"
#include "app/key_driver.h"
#include "content/racing_line.h"
#include "content/register.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/data_files.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/storage_status.h"
#include "platform/render.h"
#include "platform/timeline.h"
#include "platform/toast.h"
#include "platform/vehicle.h"
#include "physics/bullet_world.h"
#include "sdk/analytics_sinks.h"
#include "store/data_lock.h"
#include "store/open_prefs.h"
#include "store/sqlite_store.h"

namespace sw {

Session::Session(SessionOptions options) : options_(std::move(options)) {
    // Before anything is opened: a second game on the folder must not write a byte to it.
    if (!options_.dataDir.empty()) lock_ = std::make_unique<DataLock>(options_.dataDir);
    storage::reset();
    if (options_.echoTimeline) timeline().echoTo(stdout);
    if (options_.dataDir.empty())
        prefs::install(SqliteStore::open(":memory:").store);
    else
        prefs::install(openPrefStore(options_.dataDir));
    datafiles::setFolder(options_.dataDir);
    registerGameClasses();
    vehicles::registerClasses();
}

// The game goes first, while the preference store is still installed. lock_ is a member and is
// destroyed after this body, so the folder stays locked until the store has been uninstalled.
Session::~Session() {
    shutdown();
    datafiles::setFolder({});
    prefs::install(nullptr);
    timeline().echoTo(nullptr);
}

void Session::shutdown() {
    // This makes repeated calls harmless and adds each game's time to clock_ once: after runs of
    // 30 s and 12 s the next launch starts at 42 on the timeline.
    if (!engine_) return;
    // The game's objects (the ad manager among them) go before the SDKs they hold objects of.
    clock_ += engine_->realtime();
    engine_.reset();
    physics_.reset();
    autopilot_.reset();
    keys_.reset();
    line_ = {};
    ads::install(nullptr);
    analytics::installApp(nullptr);
    analytics::installGame(nullptr);
    // The installations owned these two objects, so the plain pointers must not outlast them.
    ads_ = nullptr;
    analytics_ = nullptr;
}

// Kept for later launches, and passed on at once when a game is running.
void Session::setRewardedOutcome(RewardedOutcome o) {
    outcome_ = o;
    if (ads_) ads_->setRewardedOutcome(o);
}

void Session::launch() {
    shutdown();
    // A fresh process: statics, input, toasts, materials and the random source start over.
    Registry::get().resetStatics();
    input::reset();
    toast::clear();
    render::reset();
    random::seed(options_.seed);
    audio::reset();
    vehicles::reset();
    // A drive mode does not carry over a launch; setDrive() has to be called again after it.
    drive_ = DriveMode::Off;

    engine_ = std::make_unique<Engine>();
    physics_ = std::make_unique<BulletWorld>(*engine_);
    engine_->setTimelineOffset(clock_);
    // The time is set before the entry is added, so `launch` is stamped with the seconds of the
    // earlier runs.
    timeline().setTime(clock_);
    timeline().add("app", "launch");

    auto sdk = std::make_unique<SimAdsSdk>();
    // Taken before ownership moves to the installation; it is good until shutdown() uninstalls the
    // SDK.
    ads_ = sdk.get();
    for (int k = 0; k < 4; ++k) ads_->setFill(static_cast<AdUnitKind>(k), fills_[k]);
    ads_->setRewardedOutcome(outcome_);
    ads_->setPlayerCloses(options_.playerClosesAds);
    ads::install(std::move(sdk));
    engine_->addPump(ads_);

    std::unique_ptr<AnalyticsSink> sink;
    if (!options_.dataDir.empty())
        sink = std::make_unique<JsonlFileSink>(options_.dataDir / JsonlFileSink::kFileName);
    auto app = std::make_unique<SimAppAnalytics>(std::move(sink));
    analytics_ = app.get();
    analytics::installApp(std::move(app));
    analytics::installGame(std::make_unique<SimGameAnalytics>());
    engine_->addPump(analytics_);

    // Scenes come last, when everything their objects may call on is installed.
    registerScenes(*engine_);
    engine_->loadNow(kFirstScene);
}

void Session::setDrive(DriveMode mode, float throttle, float steer, float brake) {
    if (keys_ && mode != DriveMode::Keys) {
        // The driver lets go of its keys before it is destroyed.
        keys_->release();
        keys_.reset();
    }
    drive_ = mode;
    // Set on each call with Human, even when that mode is already on, so the driver starts again
    // from humanSeed_.
    humanFresh_ = mode == DriveMode::Human;
    throttle_ = throttle;
    steer_ = steer;
    brake_ = brake;
}

// Returns the cached line while its object lives and is active, and otherwise searches the scene
// for the first active one. The autopilot is given the line's data only when a search finds one,
// so clearing line_ forces it to be handed over again.
const RacingLine* Session::activeLine() {
    const RacingLine* line = line_.get();
    if (!line || !line->gameObject().activeInHierarchy()) {
        line_ = {};
        engine_->forEachObject([&](GameObject& g) {
            // The walk goes on after a find, so later objects are passed over here.
            if (line_.get() || !g.activeInHierarchy()) return;
            if (RacingLine* l = g.get<RacingLine>()) line_ = {g.id(), l};
        });
        line = line_.get();
        if (line && autopilot_) autopilot_->setLine(line->points, line->speeds, line->ups);
    }
    return line;
}

void Session::drive(double dt) {
    if (!engine_) return;
    CarController* car = vehicles::activePlayerVehicle().get();
    if (!car) return;
    switch (drive_) {
        case DriveMode::Off:
            if (car->hasExternalInput()) car->clearExternalInput();
            return;
        case DriveMode::Manual:
            car->setExternalInput(throttle_, steer_, brake_);
            return;
        case DriveMode::Keys:
        case DriveMode::Autopilot:
        case DriveMode::Human:
        case DriveMode::Offtrack: {
            if (!autopilot_) {
                autopilot_ = std::make_unique<Autopilot>();
                // A new autopilot knows neither line nor human setting. Clearing line_ makes
                // activeLine() search and hand the line over, and humanFresh_ does the same for
                // the setting.
                line_ = {};
                humanFresh_ = drive_ == DriveMode::Human;
            }
            if (!activeLine()) return;
            if (drive_ != DriveMode::Human && autopilot_->human()) autopilot_->clearHuman();
            if (humanFresh_) {
                autopilot_->setHuman(humanSeed_);
                humanFresh_ = false;
            }
            autopilot_->setMode(drive_ == DriveMode::Offtrack ? Autopilot::Mode::Offtrack
                                                              : Autopilot::Mode::Follow);
            // Drivers work in game time: a frame of 1/60 s at time scale 0.5 is about 0.0083 s to
            // them, and at scale 0 no time passes.
            const float gameDt = static_cast<float>(dt) * engine_->timeScale();
            if (drive_ == DriveMode::Keys) {
                if (!keys_) keys_ = std::make_unique<KeyDriver>();
                keys_->drive(*autopilot_, *car, gameDt);
            } else {
                autopilot_->drive(*car, gameDt);
            }
            return;
        }
    }
}

void Session::advance(double realDt) {
    if (!engine_) return;
    engine_->runFrame(realDt);
    device::addElapsed(realDt);
    // Input is closed only after the engine's frame, so that frame still sees the keys tapped
    // before it.
    input::endFrame();
}

}  // namespace sw
