/*
 * Fills and runs a level-select row: which buttons and locks are open, where the row stands, and
 * each tile's record and medal. OnEnable sets everything up when the panel is shown; after that
 * Update handles the arrow keys and opens further buttons as the stored progress rises. The
 * classic_ flag picks the progress key and record mode, so both panels share all of this code. The
 * derived classes add just their static instance, through which the main menu reaches nextBtn and
 * the shines.
 */
#include "menus/level_panels.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "menus/main_menu.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "play/level_targets.h"
#include "progress/keys.h"
#include "progress/records.h"

namespace sw {

namespace {

// An empty entry or an object without a Button is skipped, so the level list may have gaps.
void setInteractable(Obj o, bool on) {
    if (GameObject* g = o.get())
        if (Button* b = g->get<Button>()) b->interactable = on;
}

// Scroll offsets of the row of level buttons, in the content's local units.
bool contentOffset(int p, float& x) {
    // The first matching range wins: progress 9 fails the tests for 4 and 7 and gets -1150. From
    // 13 up, x is left untouched and the caller must not use it.
    if (p <= 4)
        x = 0;
    else if (p <= 7)
        x = -750;
    else if (p <= 10)
        x = -1150;
    else if (p <= 12)
        x = -1400;
    else
        return false;  // the row already shows the last levels
    return true;
}

}  // namespace

int LevelsPanelBase::levelCount() const {
    return classic_ ? keys::kClassicLevels : keys::kChallengingLevels;
}

int LevelsPanelBase::progressKeyValue() const {
    // Update compares this value from frame to frame to notice a change.
    return prefs::getInt(classic_ ? keys::kLevels : keys::kLevels2);
}

int LevelsPanelBase::progress() const {
    return classic_ ? keys::unlockedClassic() : keys::unlockedChallenging();
}

void LevelsPanelBase::HideShines() {
    for (Obj s : shines) s.SetActive(false);
}

// Only ever hides: a lock, once gone, stays gone.
void LevelsPanelBase::UpdateLevels() {
    // Lock k belongs to level k + 1, since level 0 has none: progress 3 hides locks 0 to 2, while
    // Update opens buttons 1 to 3.
    const int p = progress();
    const int n = std::min(p, static_cast<int>(lockedImg.size()));
    for (int k = 0; k < n; ++k) lockedImg[static_cast<std::size_t>(k)].SetActive(false);
}

void LevelsPanelBase::ContentPosition() {
    float x = 0;
    // Without an offset the row stays where it was, rather than jumping back to the start.
    if (!contentOffset(progress(), x)) return;
    if (GameObject* c = Content.get()) c->transform.setLocalPosition({x, 0, 0});
}

void LevelsPanelBase::ShowRecords() {
    const std::string_view mode = classic_ ? records::kClassic : records::kChallenging;
    for (std::size_t i = 0; i < bestTxt.size(); ++i) {
        const int level = static_cast<int>(i);
        const std::optional<int> best = records::bestTime(mode, level);
        // A level without a stored time shows dashes; its star count is written either way.
        if (Text* t = bestTxt[i].get()) t->setText(best ? records::formatTime(*best) : "--:--");
        if (i < starsTxt.size())
            if (Text* t = starsTxt[i].get())
                t->setText(std::to_string(records::bestStars(mode, level)));
    }
    ShowMedals(mode);
}

// A stored medal outside the known ones counts as none.
void LevelsPanelBase::ShowMedals(std::string_view mode) {
    // Indexed by medal value; slot 0 gathers the levels without a medal and is not printed.
    std::array<int, 5> won{};
    // The longer list sets the total, so a level with only an icon or only a time label still
    // counts.
    const int levels = static_cast<int>(std::max(medalImg.size(), bestTxt.size()));
    for (int level = 0; level < levels; ++level) {
        int m = prefs::getInt(keys::medalKey(mode, level));
        if (m < 0 || m > static_cast<int>(Medal::Author)) m = 0;
        ++won[static_cast<std::size_t>(m)];
        // The medal is already counted here; only the icon is left out.
        if (static_cast<std::size_t>(level) >= medalImg.size()) continue;
        if (Image* icon = medalImg[static_cast<std::size_t>(level)].get()) {
            icon->color = medalColor(static_cast<Medal>(m));
            icon->gameObject().SetActive(m > 0);
        }
    }
    if (Text* t = medalsTxt.get()) {
        // Author medals are gold ones too; the total counts each level's best once.
        const int any = won[1] + won[2] + won[3] + won[4];
        // With 10 levels and won = {4, 3, 2, 1, 0} this reads "Medals 6 of 10: 1 gold, 2 silver, 3
        // bronze".
        t->setText("Medals " + std::to_string(any) + " of " + std::to_string(levels) + ": " +
                   std::to_string(won[3] + won[4]) + " gold, " + std::to_string(won[2]) +
                   " silver, " + std::to_string(won[1]) + " bronze");
    }
}

// A step never pushes the row further out than it is: the automatic offsets may stand past
// the range a player scrolls in, and the first step back comes from there.
void LevelsPanelBase::ScrollBy(float dx) {
    GameObject* c = Content.get();
    if (!c) return;
    glm::vec3 at = c->transform.localPosition();
    // From -100 a step of +150 stops at 0. From -1600, past scrollMin, a step of -150 stays at
    // -1600 and one of +150 gives -1450.
    at.x = std::clamp(at.x + dx, std::min(scrollMin, at.x), std::max(0.0f, at.x));
    c->transform.setLocalPosition(at);
}

Routine LevelsPanelBase::HideLoading() {
    // The loading cover stays for 3 seconds in all, with the interstitial requested after the
    // first.
    co_await WaitScaled{1.0};
    if (MainMenu* m = MainMenu::instance.get()) m->ShowInterstitial();
    co_await WaitScaled{2.0};
    loading.SetActive(false);
}

void LevelsPanelBase::OnEnable() {
    HideShines();
    // Stays off until the menu's SelectLevel or SelectLevel_2nd_Mode records a pick.
    if (Button* b = nextBtn.get()) b->interactable = false;
    loading.SetActive(true);
    StartCoroutine(HideLoading());
    ContentPosition();
    // Update only ever switches buttons on, so closing them has to happen here. Level 0 is opened
    // at once, the others by the next Update.
    for (Obj l : levels) setInteractable(l, false);
    if (!levels.empty()) setInteractable(levels[0], true);
    UpdateLevels();
    ShowRecords();
}

void LevelsPanelBase::Update() {
    if (input::pressed(Key::Left)) ScrollBy(scrollStep);
    if (input::pressed(Key::Right)) ScrollBy(-scrollStep);
    const int raw = progressKeyValue();
    // seen_ forces the first read, because a stored 0 would equal the initial seenRaw_ and look
    // unchanged.
    if (!seen_ || raw != seenRaw_) {
        seenRaw_ = raw;
        seenP_ = progress();
        seen_ = true;
    }
    // Progress may exceed the number of buttons: 20 with 13 buttons gives 12. An empty list gives
    // -1 and the loop does not run.
    const int last = std::min(seenP_, static_cast<int>(levels.size()) - 1);
    for (int i = 1; i <= last; ++i) setInteractable(levels[static_cast<std::size_t>(i)], true);
}

// &C::levels has the base class in its type, because the member is inherited; the casts turn it
// into a member pointer of C.
template <class C>
void LevelsPanelBase::describeCommon(Describe<C>& d) {
    // Members of the shared base, seen as members of the panel class.
    d.field("levels", static_cast<std::vector<Obj> C::*>(&C::levels))
        .field("lockedImg", static_cast<std::vector<Obj> C::*>(&C::lockedImg))
        .field("shines", static_cast<std::vector<Obj> C::*>(&C::shines))
        .field("Content", static_cast<Obj C::*>(&C::Content))
        .field("nextBtn", static_cast<Ref<Button> C::*>(&C::nextBtn))
        .field("loading", static_cast<Obj C::*>(&C::loading))
        .handler("UpdateLevels", &C::UpdateLevels)
        .handler("HideShines", &C::HideShines)
        .handler("ContentPosition", &C::ContentPosition)
        .field("bestTxt", static_cast<std::vector<Ref<Text>> C::*>(&C::bestTxt))
        .field("starsTxt", static_cast<std::vector<Ref<Text>> C::*>(&C::starsTxt))
        .field("medalImg", static_cast<std::vector<Ref<Image>> C::*>(&C::medalImg))
        .field("medalsTxt", static_cast<Ref<Text> C::*>(&C::medalsTxt))
        .handler("ShowRecords", &C::ShowRecords)
        .slot("instance", &C::instance);
}

void Classic_LevelsPanel::Start() { instance = gameObject().ref<Classic_LevelsPanel>(); }
void Classic_LevelsPanel::describe(Describe<Classic_LevelsPanel>& d) { describeCommon(d); }

void Challenging_LevelsPanel::Start() { instance = gameObject().ref<Challenging_LevelsPanel>(); }
void Challenging_LevelsPanel::describe(Describe<Challenging_LevelsPanel>& d) { describeCommon(d); }

}  // namespace sw
