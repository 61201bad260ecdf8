#include "app/session.h"

#include "content/register.h"
#include "content/scenes.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/timeline.h"
#include "platform/toast.h"
#include "sdk/analytics_sinks.h"
#include "store/open_prefs.h"
#include "store/sqlite_store.h"

namespace sw {

Session::Session(SessionOptions options) : options_(std::move(options)) {
    if (options_.echoTimeline) timeline().echoTo(stdout);
    if (options_.dataDir.empty())
        prefs::install(SqliteStore::open(":memory:").store);
    else
        prefs::install(openPrefStore(options_.dataDir));
    registerGameClasses();
}

Session::~Session() {
    shutdown();
    prefs::install(nullptr);
    timeline().echoTo(nullptr);
}

void Session::shutdown() {
    if (!engine_) return;
    if (engine_) clock_ += engine_->realtime();
    engine_.reset();
    physics_.reset();
    ads::install(nullptr);
    analytics::installApp(nullptr);
    analytics::installGame(nullptr);
    ads_ = nullptr;
    analytics_ = nullptr;
}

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

    engine_ = std::make_unique<Engine>();
    engine_->setTimelineOffset(clock_);
    timeline().setTime(clock_);
    timeline().add("app", "launch");

    auto sdk = std::make_unique<SimAdsSdk>();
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

    registerScenes(*engine_);
    engine_->loadNow(kFirstScene);
}

void Session::setDrive(DriveMode mode, float throttle, float steer, float brake) {
    drive_ = mode;
    throttle_ = throttle;
    steer_ = steer;
    brake_ = brake;
}

void Session::applyDrive(double /*dt*/) {}

void Session::frame(double realDt) {
    if (!engine_) return;
    applyDrive(realDt);
    engine_->runFrame(realDt);
    device::addElapsed(realDt);
    input::endFrame();
}

}  // namespace sw
