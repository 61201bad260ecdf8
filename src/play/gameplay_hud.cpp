// The driving screen's readouts beyond speed and lives: the level's name, the progress bar
// along the course, the elapsed time of classic levels and the split time at each checkpoint,
// all placed clear of the banner ad.
#include <algorithm>
#include <cmath>

#include "menus/main_menu.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/vehicle.h"
#include "play/course_progress.h"
#include "play/gameplay.h"
#include "play/gameplay_util.h"
#include "play/hud_layout.h"
#include "progress/records.h"
#include "track/stars.h"

namespace sw {
using play_detail::liveAds;

namespace {

int countIn(const GameObject& o, bool stillOnCourse) {
    int n = 0;
    if (o.get<StarTrigger>()) {
        const auto* box = o.get<BoxCollider>();
        n += !stillOnCourse || (box && box->enabled());
    }
    for (Obj c : o.transform.children())
        if (const GameObject* child = c.get()) n += countIn(*child, stillOnCourse);
    return n;
}

}  // namespace

int GamePlay::runMs() const {
    return static_cast<int>(std::lround(static_cast<double>(runSteps) *
                                        static_cast<double>(gametime::fixedDeltaTime()) * 1000));
}

std::string_view GamePlay::recordMode() const {
    return MainMenu::mode2 && !MainMenu::mode1 ? records::kChallenging : records::kClassic;
}

int GamePlay::countStars(bool stillOnCourse) const {
    const GameObject* level = activeLevel_.get();
    return level ? countIn(*level, stillOnCourse) : 0;
}

int GamePlay::shownMs() const {
    if (playingSince < 0) return 0;
    return static_cast<int>(std::lround((gametime::time() - playingSince) * 1000));
}

void GamePlay::startHud() {
    runSteps = 0;
    playingSince = -1;
    starsTotal = countStars(false);
    starsCollected = 0;
    newRecord = false;
    courseProgress = bestProgress = 0;
    LevelFacts facts = levelFacts ? levelFacts(activeLevel_) : LevelFacts{};
    course_ = CourseLine(facts.course);
    if (Text* t = levelTxt.get()) {
        std::string title = std::to_string(playedLevel_ + 1);
        if (!facts.name.empty()) title += ". " + facts.name;
        t->setText(title);
    }
    // The elapsed time is the classic levels' clock; timed levels show their countdown.
    if (Text* t = runTimeTxt.get()) t->gameObject().SetActive(!MainMenu::mode2);
    placeHud();
}

void GamePlay::showHud(const CarController* car) {
    if (car) {
        courseProgress = course_.progress(car->transform().position());
        bestProgress = std::max(bestProgress, courseProgress);
    }
    if (Image* bar = progressBar.get()) bar->fillAmount = courseProgress;
    if (Text* t = runTimeTxt.get()) t->setText(records::formatTime(runMs()));
    placeHud();
}

// Each group is a rect whose UiRect is where it sits with no banner in the way; it moves as a
// whole, children with it, through its local position. Groups come top to bottom: one pushed
// by the banner pushes the next.
void GamePlay::placeHud() {
    const AdsManager* ads = liveAds();
    const AdPosition at = ads ? ads->BannerAdPosition : AdPosition::Top;
    std::vector<hud::Box>& taken = hudTaken_;
    taken.assign(1, hud::bannerReserve(at, hud::kStandardBanner));
    const hud::Away away = hud::awayFrom(at);
    for (Obj group : hudGroups) {
        GameObject* o = group.get();
        const UiRect* box = o ? o->get<UiRect>() : nullptr;
        if (!box) continue;
        const glm::vec2 c = hud::clearOf(box->center, box->size, taken, away);
        taken.push_back(hud::Box::around(c, box->size));
        const glm::vec2 shift = c - box->center;
        o->transform.setLocalPosition({shift.x, -shift.y, 0});  // local y runs up the screen
    }
}

}  // namespace sw
