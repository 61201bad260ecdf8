// The level controller's life: creation, the level set-up from the play selection, the state
// and the per-frame work (continue watch, speed label, mode-2 countdown).
#include "play/gameplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "menus/main_menu.h"
#include "menus/settings_panel.h"
#include "menus/store.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/timeline.h"
#include "platform/vehicle.h"
#include "play/gameplay_util.h"
#include "play/level_targets.h"
#include "progress/keys.h"
#include "progress/scene_names.h"

namespace sw {
using play_detail::levelName;
using play_detail::liveAds;

namespace {

// Seconds allowed per challenging level; any index past the table (or below it) gets 300.
constexpr std::array<float, 11> kTimeLimits{90, 90, 120, 120, 150, 200, 200, 230, 230, 270, 270};
constexpr float kDefaultTimeLimit = 300;

// Below this the continue ring counts as empty.
constexpr float kRingEmpty = 0.005f;

}  // namespace

void GamePlay::Awake() {
    instance = gameObject().ref<GamePlay>();
    state = game_state::Start;
    timeline().add("state", stateName(state));

    // The vehicle package cannot call game code; it reaches this level through these. A Ref
    // reads missing once the scene is gone, so a stale hook does nothing.
    Ref<GamePlay> self = instance;
    auto& h = vehicles::hooks();
    h.playCollisionClip = [self] {
        if (auto* g = self.get()) g->PlayCollisionClip();
    };
    h.playNitroClip = [self] {
        if (auto* g = self.get()) g->PlayNitroClip();
    };
    h.setBoostEffect = [self](bool shown) {
        if (auto* g = self.get()) g->boostEffect.SetActive(shown);
    };
    h.levelComplete = [self] {
        auto* g = self.get();
        return g && g->state == game_state::Complete;
    };
    // The player's car tunes its drag in this level, and only while the level is there.
    h.dragTuning = [self] { return self.get() != nullptr; };
}

void GamePlay::Start() {
    device::setNeverSleep(true);
    respamCount = 0;
    // A boost still running when the last level was left never reached its end; it must not
    // carry full throttle and a raised top speed into this one.
    vehicles::BoostFlags::boost = false;
    vehicles::BoostFlags::camFov = false;
    scene = scenes::activeName();
    if (auto* c = rccCanvas.get()) c->renderMode = RenderMode::ScreenSpaceOverlay;

    Obj timerDisplay = timerTxt ? timerTxt->transform().parent() : Obj{};
    if (MainMenu::mode1) {
        FireBaseEvents(levelName("mode1_level", MainMenu::levelNum));
        activateLevel(levels, MainMenu::levelNum, "levels");
        timerDisplay.SetActive(false);
        if (!skybox.empty()) render::setSkybox(skybox[0]);
    } else if (MainMenu::mode2) {
        if (skybox.size() > 1) render::setSkybox(skybox[1]);
        FireBaseEvents(levelName("mode2_level", MainMenu::levelNum2));
        activateLevel(levels_2nd_Mode, MainMenu::levelNum2, "levels_2nd_Mode");
        timerDisplay.SetActive(true);
        Time_Allocator();
    }

    Music.SetActive(false);
    gametime::setTimeScale(1);

    std::string control = prefs::getString(keys::kControl);
    if (control == "btn")
        vehicles::settings().mobileController = vehicles::MobileController::TouchScreen;
    else if (control == "tilt")
        vehicles::settings().mobileController = vehicles::MobileController::Gyro;
    applyStoredSteering();

    activateCar();
    startHud();
    HideRect();
    if (auto* a = liveAds()) a->ShowBannerAd();
    BannerBg.SetActive(true);
}

// The selection comes from the menu, scripts or an older build: an index the scene has no
// level for must not read past the list.
void GamePlay::activateLevel(const std::vector<Obj>& roots, int index, const char* what) {
    if (roots.empty()) {
        logDebug(std::string(what) + ": the scene has no level roots, none activated");
        return;
    }
    int last = static_cast<int>(roots.size()) - 1;
    int use = std::clamp(index, 0, last);
    if (use != index)
        logDebug(std::string(what) + ": level index " + std::to_string(index) +
                 " out of range 0.." + std::to_string(last) + ", using " + std::to_string(use));
    activeLevel_ = roots[static_cast<std::size_t>(use)];
    playedLevel_ = use;
    if (fillLevel) fillLevel(activeLevel_);
    activeLevel_.SetActive(true);
}

void GamePlay::activateCar() {
    int index = MainMenu::FreeTry ? Store_Script::CarNum : keys::currentCar();
    if (players.empty()) {
        logDebug("players: the scene has no cars, none activated");
        return;
    }
    int last = static_cast<int>(players.size()) - 1;
    int use = std::clamp(index, 0, last);
    if (use != index)
        logDebug("players: car index " + std::to_string(index) + " out of range 0.." +
                 std::to_string(last) + ", using " + std::to_string(use));
    Obj car = players[static_cast<std::size_t>(use)];
    car.SetActive(true);
    _rcc = {};
    if (GameObject* o = car.get())
        if (auto* c = o->getInChildren<CarController>()) _rcc = Ref<CarController>{c->obj(), c};
    syncControl(_rcc.get());
}

void GamePlay::setState(game_state s) {
    if (state != s) {
        state = s;
        timeline().add("state", stateName(s));
        // With the timeline's own entry, so the run's frame clock starts where it shows.
        if (s == game_state::Playing && playingSince < 0) playingSince = gametime::time();
    }
    syncControl(_rcc.get());
}

void GamePlay::syncControl(CarController* car) {
    if (car) car->canControl = state == game_state::Playing;
}

// A level that names its own limit keeps it; the table is for those that do not.
void GamePlay::Time_Allocator() {
    if (GameObject* root = activeLevel_.get())
        if (const auto* t = root->get<LevelTargets>(); t && t->timeLimit > 0) {
            time = t->timeLimit;
            return;
        }
    int i = MainMenu::levelNum2;
    time = i >= 0 && i < static_cast<int>(kTimeLimits.size())
               ? kTimeLimits[static_cast<std::size_t>(i)]
               : kDefaultTimeLimit;
}

void GamePlay::Update() {
    // `state` is also written from scripts; keep the car's control in step with it. The car
    // found here stays good all frame: objects are destroyed at its end.
    CarController* car = _rcc.get();
    syncControl(car);
    pauseKeys();
    car = _rcc.get();

    if (auto* ring = continueImg.get();
        ring && ring->fillAmount <= kRingEmpty && state == game_state::Playing)
        OnFail();

    if (state == game_state::Playing) {
        showSpeed(car);
        showHud(car);
    }

    if (!MainMenu::mode2) return;
    if (startTime && time > 1) time -= gametime::deltaTime();
    minutes = std::floor(time / 60);
    seconds = std::floor(time - minutes * 60);
    showTime();
    if (!once && time < 1) {
        OnFail();
        once = true;
    }
}

void GamePlay::FixedUpdate() {
    if (state != game_state::Playing) return;
    ++runSteps;
    recoverFlip();
}

void GamePlay::showSpeed(const CarController* car) {
    Text* label = Speed.get();
    if (!car || !label) return;
    char buf[48];
    // "0" pattern: whole number, halves away from zero, never "-0".
    std::snprintf(buf, sizeof buf, "%.0f", std::round(static_cast<double>(car->speed)) + 0.0);
    label->setText(buf);
}

void GamePlay::showTime() {
    Text* label = timerTxt.get();
    if (!label) return;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.0f:%02.0f", static_cast<double>(minutes),
                  static_cast<double>(seconds));
    label->setText(buf);
}

Routine GamePlay::LoadYourAsyncScene() {
    homeLoad_ = scenes::loadAsync(kMainMenuScene);
    while (!homeLoad_->isDone) co_await NextFrame{};
}

}  // namespace sw
