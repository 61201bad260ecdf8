/*
 * Records the run being driven and races it against the level's stored ghost. Start names the
 * level, reserves the pose buffer and loads the ghost; FixedUpdate appends a pose per step in
 * play, while Update moves the ghost car. At the end finishCrossed must come first: it sets
 * finished_, which stops the recording and without which keepRun, OnSaveReplay and OnWatchReplay
 * do nothing. Two clocks run side by side: medals are judged on counted physics steps (elapsedMs),
 * ghost gaps on GamePlay::shownMs. overflowed_ marks a run too long for the buffer, and such a run
 * is never written to a file.
 */
#include "play/ghost_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "menus/main_menu.h"
#include "menus/replays_panel.h"
#include "platform/data_files.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/timeline.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "play/replay_view.h"
#include "progress/keys.h"
#include "progress/scene_names.h"

namespace sw {
namespace {

constexpr float kGapShownSeconds = 3;
// A ghost file is a few hundred kilobytes; anything far past the longest run is not one.
constexpr std::size_t kMaxFileBytes = 64 + ghost::kMaxSamples * ghost::kSampleBytes +
                                      ghost::kMaxCheckpoints * 4 + ghost::kMaxNameBytes;

std::string ghostPath(const std::string& level) { return "ghosts/" + level + ".ghost"; }
std::string lastReplayPath(const std::string& level) {
    return "replays/last_" + level + ".replay";
}

// "Gold" for Medal::Gold.
std::string titled(Medal m) {
    std::string s(medalName(m));
    if (!s.empty()) s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

std::string GhostRun::gapString(int ms) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%c%.1f s", ms > 0 ? '+' : '-',
                  static_cast<double>(std::abs(ms)) / 1000.0);
    return buf;
}

void GhostRun::Awake() { instance = gameObject().ref<GhostRun>(); }

void GhostRun::Start() {
    GamePlay* gp = GamePlay::instance.get();
    const std::vector<Obj>* roots = nullptr;
    // With neither mode set, mode_ stays empty and so does run_.level: no ghost is loaded and
    // finishCrossed returns before finishing the run.
    if (MainMenu::mode1) {
        mode_ = "classic";
        index_ = MainMenu::levelNum;
        if (gp) roots = &gp->levels;
    } else if (MainMenu::mode2) {
        mode_ = "challenging";
        index_ = MainMenu::levelNum2;
        if (gp) roots = &gp->levels_2nd_Mode;
    }
    if (roots && !roots->empty()) {
        // The same clamp the level set-up makes, so the ghost is of the level being driven.
        index_ = std::clamp(index_, 0, static_cast<int>(roots->size()) - 1);
        if (GameObject* root = (*roots)[static_cast<std::size_t>(index_)].get())
            if (auto* t = root->get<LevelTargets>()) {
                run_.levelHash = t->contentHash;
                medals_ = t->medals;
            }
    }
    run_.level = mode_.empty() ? std::string() : mode_ + "_" + std::to_string(index_ + 1);
    run_.car = keys::currentCar();
    if (MainMenu::FreeTry) run_.car = -1;  // a car on trial: the replay says so
    // Taken once per level load, so that recording never allocates in play.
    run_.samples.reserve(ghost::kMaxSamples);
    ghostCar.SetActive(false);
    if (Text* t = gapLabel.get()) t->gameObject().SetActive(false);
    if (!run_.level.empty()) loadGhost();
}

void GhostRun::loadGhost() {
    if (datafiles::folder().empty()) return;
    const std::string rel = ghostPath(run_.level);
    auto bytes = datafiles::readWhole(datafiles::folder() / rel, kMaxFileBytes);
    if (!bytes) {
        std::error_code ec;
        if (std::filesystem::exists(datafiles::folder() / rel, ec))
            logDebug("ghost " + rel + ": cannot be read, ignored");
        return;
    }
    ghost::Decoded d = ghost::decode(*bytes, run_.levelHash);
    if (d.problem != ghost::Problem::None) {
        // Indexed by ghost::Problem, so the order must follow the enum: None, Damaged,
        // OtherVersion, LevelChanged.
        static constexpr const char* kWhat[] = {"", "damaged", "from another version",
                                                "for a level that has changed"};
        logDebug("ghost " + rel + ": " + kWhat[static_cast<int>(d.problem)] + " (" + d.why +
                 "), ignored; the next finish replaces it");
        return;
    }
    ghost_ = std::move(d.recording);
    ghostLoaded = true;
    ghostMs = static_cast<int>(ghost_.finishMs);
    // A setting other than 0 leaves the ghost loaded but not raced: it is not drawn and no gap is
    // computed, yet keepRun still compares the finish with it.
    racing_ = keys::setting(keys::kGhost, 0, 0, 1) == 0;
}

void GhostRun::FixedUpdate() {
    GamePlay* gp = GamePlay::instance.get();
    // Steps outside Playing add no pose, so a pause is left out of the recording instead of
    // becoming a stretch of standing still.
    if (!gp || finished_ || gp->state != GamePlay::game_state::Playing) return;
    runMs = elapsedMs();
    CarController* car = gp->_rcc.get();
    if (!car) return;
    // The buffer holds at least kMaxSamples poses, 20 minutes at 50 steps a second. Stopping when
    // it is full keeps push_back from reallocating in the middle of play.
    if (run_.samples.size() == run_.samples.capacity()) {
        overflowed_ = true;
        return;
    }
    run_.samples.push_back(ghost::pack(poseOf(*car)));
}

ghost::Pose GhostRun::poseOf(const CarController& car) {
    ghost::Pose p;
    p.position = car.transform().position();
    p.rotation = car.transform().rotation();
    for (std::size_t i = 0; i < 4; ++i) {
        p.spinDegrees[i] = car.wheels[i].spinDegrees;
        p.steerDegrees[i] = car.wheels[i].steerDegrees;
    }
    return p;
}

// The level's own clock: its fixed steps in play.
int GhostRun::elapsedMs() const {
    const GamePlay* gp = GamePlay::instance.get();
    return gp ? gp->runSteps * static_cast<int>(ghost::kStepMs) : 0;
}

void GhostRun::Update() {
    GamePlay* gp = GamePlay::instance.get();
    if (gapShownFor_ > 0) {
        // Unscaled time, so slowed or stopped game time does not keep the label up longer.
        gapShownFor_ -= gametime::unscaledDeltaTime();
        if (gapShownFor_ <= 0)
            if (Text* t = gapLabel.get()) t->gameObject().SetActive(false);
    }
    if (!gp || !racing_) return;
    // Grows only in Playing; during a pause placeGhost is still called but with the same time, so
    // the ghost stands still.
    if (gp->state == GamePlay::game_state::Playing) playedMs_ += gametime::deltaTime() * 1000.0;
    if (gp->state == GamePlay::game_state::Playing || gp->state == GamePlay::game_state::Pause)
        placeGhost();
}

void GhostRun::placeGhost() {
    GameObject* g = ghostCar.get();
    if (!g) return;
    // The ghost waits at its finish once it is there.
    g->SetActive(true);
    ghost::Pose p = ghost_.poseAt(playedMs_);
    g->transform.setPosition(p.position);
    g->transform.setRotation(p.rotation);
}

void GhostRun::checkpointTaken() {
    GamePlay* gp = GamePlay::instance.get();
    if (!gp || gp->state != GamePlay::game_state::Playing || finished_) return;
    auto at = static_cast<std::uint32_t>(gp->shownMs());
    // Taken before the push, n is this checkpoint's place in the run, and it is compared with the
    // ghost's time at the same place. For the third one n is 2: 31200 ms against the ghost's 30000
    // gives gapMs 1200, shown in red as "+1.2 s". Where the ghost has fewer checkpoints there is
    // no gap to show.
    std::size_t n = run_.checkpointMs.size();
    if (n < ghost::kMaxCheckpoints) run_.checkpointMs.push_back(at);
    checkpoints = static_cast<int>(run_.checkpointMs.size());
    if (!racing_ || n >= ghost_.checkpointMs.size()) return;
    gapMs = static_cast<int>(at) - static_cast<int>(ghost_.checkpointMs[n]);
    gapText = gapString(gapMs);
    if (Text* t = gapLabel.get()) {
        t->setText(gapText);
        t->color = gapMs > 0 ? glm::vec4{1, 0.35f, 0.3f, 1} : glm::vec4{0.35f, 1, 0.45f, 1};
        t->gameObject().SetActive(true);
        gapShownFor_ = kGapShownSeconds;
    }
}

void GhostRun::finishCrossed() {
    if (finished_ || run_.level.empty()) return;
    finished_ = true;
    runMs = elapsedMs();
    const GamePlay* gp = GamePlay::instance.get();
    run_.finishMs = static_cast<std::uint32_t>(gp ? gp->shownMs() : runMs);
    ghostCar.SetActive(false);
    // The medal goes with the best time, on the level clock.
    medal = static_cast<int>(medals_.medalFor(static_cast<std::uint32_t>(runMs)));
    if (racing_) {
        // ghostMs came from an earlier run's finishMs, so both sides are on the shown clock; using
        // runMs here would mix in the step clock, which can differ by up to a step.
        gapMs = static_cast<int>(run_.finishMs) - ghostMs;
        gapText = gapString(gapMs);
    }

    if (datafiles::folder().empty() || overflowed_) return;
    save(lastReplayPath(run_.level), ghost::encode(run_));
}

// Relies on finishCrossed having set finishMs and medal. An equal time keeps the old ghost, since
// only a smaller finishMs replaces it, and the stored medal is likewise only ever raised.
void GhostRun::keepRun() {
    if (!finished_) return;
    // A ghost that could not be used is replaced by this run, as if there were none.
    if (!datafiles::folder().empty() && !overflowed_ &&
        (!ghostLoaded || run_.finishMs < ghost_.finishMs))
        newGhost = save(ghostPath(run_.level), ghost::encode(run_));
    const std::string key = keys::medalKey(mode_, index_);
    // Clamped before it is cast to Medal below, so an out-of-range pref reads as the nearest real
    // medal.
    const int stored = std::clamp(prefs::getInt(key), 0, static_cast<int>(Medal::Author));
    if (medal > stored) prefs::setInt(key, medal);
    const auto won = static_cast<Medal>(medal);
    // Counted from the better of this run's medal and the stored one: with gold stored, a bronze
    // run is shown author as its next target, not silver, if the level sets an author time.
    const Medal next = medals_.nextMedal(std::max(won, static_cast<Medal>(stored)));
    nextTargetMs = static_cast<int>(medals_.timeOf(next));
    if (Image* icon = medalIcon.get()) {
        icon->color = medalColor(won);
        icon->gameObject().SetActive(won != Medal::None);
    }
    if (Text* t = medalTxt.get()) t->setText(won == Medal::None ? "No medal" : titled(won) + " medal");
    if (Text* t = nextTargetTxt.get()) {
        char buf[64];
        // medalName returns a string_view, which need not end in a zero byte, so it is copied into
        // a std::string for %s. An author time of 46040 ms reads "Next: author in 46.04 s".
        std::snprintf(buf, sizeof buf, "Next: %s in %.2f s", std::string(medalName(next)).c_str(),
                      static_cast<double>(nextTargetMs) / 1000.0);
        t->setText(next == Medal::None ? "Every medal won" : buf);
    }
}

bool GhostRun::save(const std::string& relative, const std::string& bytes) {
    std::string why = datafiles::writeAtomically(datafiles::folder() / relative, bytes);
    if (!why.empty()) {
        logError(relative + ": not saved: " + why);
        return false;
    }
    timeline().add("file", relative + " saved");
    return true;
}

void GhostRun::OnSaveReplay() {
    if (!finished_ || overflowed_ || datafiles::folder().empty()) return;
    // The first unused number is taken: with classic_1_1 and classic_1_2 present, the run goes to
    // classic_1_3.replay. With all 9999 taken nothing is saved.
    for (int k = 1; k < 10000; ++k) {
        std::string rel = "replays/" + run_.level + "_" + std::to_string(k) + ".replay";
        std::error_code ec;
        if (std::filesystem::exists(datafiles::folder() / rel, ec)) continue;
        save(rel, ghost::encode(run_));
        return;
    }
}

void GhostRun::OnWatchReplay() {
    if (!finished_ || overflowed_ || run_.samples.empty()) return;
    // Handed over in memory: it plays without a data folder too.
    ReplayView::handOver(run_);
    ReplayView::leaveTo = kMainMenuScene;
    ReplaysPanel::reopenPage = -1;
    scenes::load(kReplayScene);
}

void GhostRun::describe(Describe<GhostRun>& d) {
    // The quoted names are what the members are exposed under; private state such as run_ and
    // racing_ is left out.
    d.field("ghostCar", &GhostRun::ghostCar)
        .field("gapLabel", &GhostRun::gapLabel)
        .field("medalIcon", &GhostRun::medalIcon)
        .field("medalTxt", &GhostRun::medalTxt)
        .field("nextTargetTxt", &GhostRun::nextTargetTxt)
        .field("ghostLoaded", &GhostRun::ghostLoaded)
        .field("ghostMs", &GhostRun::ghostMs)
        .field("gapMs", &GhostRun::gapMs)
        .field("gapText", &GhostRun::gapText)
        .field("checkpoints", &GhostRun::checkpoints)
        .field("runMs", &GhostRun::runMs)
        .field("medal", &GhostRun::medal)
        .field("nextTargetMs", &GhostRun::nextTargetMs)
        .field("newGhost", &GhostRun::newGhost)
        .handler("OnSaveReplay", &GhostRun::OnSaveReplay)
        .handler("OnWatchReplay", &GhostRun::OnWatchReplay);
}

}  // namespace sw
