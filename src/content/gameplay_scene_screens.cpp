// The gameplay scene's screens: the driving screen, the intro's skip button, the pause, fail,
// continue, celebration and result panels, the finish caption, effects and banner backdrops.
#include <string>

#include "content/gameplay_scene_parts.h"
#include "content/level_start.h"
#include "content/racing_line.h"
#include "content/widgets.h"
#include "play/continue_ring.h"
#include "play/starting_cams.h"

namespace sw::gameplay_scene {
namespace {

using namespace widgets;

// The screens' buttons: a caption calling `fn` on the controller.
GameObject& action(Engine& e, std::string_view name, Obj parent, glm::vec2 center,
                   std::string caption, Ref<GamePlay> gp, void (GamePlay::*fn)(),
                   glm::vec2 size = {320, 64}) {
    return button(e, name, parent, center, size, std::move(caption), "button", call(gp, fn));
}

// A screen-sized panel, hidden until the controller shows it.
GameObject& screen(Engine& e, std::string_view name, Obj parent, std::string style = "panel") {
    return panel(e, name, parent, kScreenCenter, kScreenSize, std::move(style));
}

// The driving screen: hidden during the intro, shown when the player gets the car. Its
// readouts come in groups, top to bottom, that the controller keeps clear of the banner.
void drivingScreen(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    const Obj hud = screen(e, "GamePlayPanel", canvas, "hud").id();
    gp.gamePlayPanel = hud;

    // Positions are screen coordinates, not offsets from the parent: the hearts at x = 70 and 150
    // stand on either side of their group's centre, 110.
    GameObject& lives = rect(e, "Lives", hud, {110, 56}, {180, 72}, "hud");
    for (int i = 0; i < 2; ++i) {
        GameObject& life = image(e, "Life" + std::to_string(i + 1), lives.id(),
                                 {70.0f + 80.0f * static_cast<float>(i), 56}, {64, 64}, "icon",
                                 {0.95f, 0.25f, 0.3f, 1}, "heart");
        life.traced = true;
        gp.livesImgs.push_back(life.id());
    }

    // Shown by the set-up in timed levels only.
    GameObject& timer = rect(e, "TimerDisplay", hud, {640, 56}, {200, 72}, "hud");
    timer.traced = true;
    gp.timerTxt =
        label(e, "TimerTxt", timer.id(), {640, 56}, {180, 64}, "0:00", "title").ref<Text>();

    // Classic levels' clock, between the banner's place and the pause button.
    GameObject& runTime = rect(e, "RunTimeDisplay", hud, {1088, 56}, {148, 56}, "hud");
    gp.runTimeTxt =
        label(e, "RunTimeTxt", runTime.id(), {1088, 56}, {136, 48}, "0:00.00", "heading")
            .ref<Text>();

    GameObject& pause =
        action(e, "PauseBtn", hud, {1220, 56}, "II", ref, &GamePlay::OnPause, {80, 80});

    GameObject& course = rect(e, "CourseDisplay", hud, {240, 130}, {440, 64}, "hidden");
    gp.levelTxt =
        label(e, "LevelTxt", course.id(), {240, 114}, {440, 34}, "", "label left hud").ref<Text>();
    GameObject& bar = rect(e, "ProgressBar", course.id(), {240, 148}, {420, 14}, "bar");
    bar.add<Image>(glm::vec4{0.3f, 0.85f, 0.4f, 1}).fillAmount = 0;
    gp.progressBar = bar.ref<Image>();

    GameObject& speed = rect(e, "SpeedDisplay", hud, {640, 664}, {220, 80}, "hud");
    gp.Speed = label(e, "SpeedTxt", speed.id(), {610, 664}, {140, 72}, "0", "title").ref<Text>();
    label(e, "SpeedUnit", speed.id(), {710, 674}, {70, 40}, "km/h");

    // The groups are listed, not the labels inside them. A readout added outside these six is not
    // kept clear of the banner unless it joins this list.
    gp.hudGroups = {lives.id(), timer.id(), runTime.id(), pause.id(), course.id(), speed.id()};
}

// The skip button sits outside the driving screen: it must show while the intro runs. Each
// level has its own sequence; the one to skip is the live one at the moment of the click.
void skipButton(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    // The Ref is captured by value and resolved at the click, after this function has returned; if
    // the controller is gone, the click does nothing.
    auto skipLiveIntro = [ref] {
        GamePlay* g = ref.get();
        if (!g) return;
        // Both modes are searched because the button does not know which one is being played.
        // Inactive roots are passed over, and an active level whose intro is not live lets the
        // search go on to the next root.
        for (const std::vector<Obj>* roots : {&g->levels, &g->levels_2nd_Mode})
            for (Obj root : *roots) {
                GameObject* level = root.get();
                if (!level || !level->activeInHierarchy()) continue;
                if (auto* intro = level->getInChildren<StartingCams>(); intro && intro->isLive()) {
                    intro->Skip();
                    return;
                }
            }
    };
    GameObject& skip =
        button(e, "SkipBtn", canvas, {1170, 160}, {180, 60}, "Skip", "button", skipLiveIntro);
    skip.traced = true;
    gp.skipBtn = skip.id();
}

// Shared by the pause, fail, continue, celebration and result panels, so a change here moves all
// five headings. The box ends at y = 220 (170 + 50), just where the fail panel's progress text
// begins (245 - 25).
void title(Engine& e, Obj parent, std::string text) {
    label(e, "Title", parent, {640, 170}, {800, 100}, std::move(text), "title");
}

// The buttons are 64 high and 80 apart, which leaves 16 between them. RestartBtn and HomeBtn recur
// in other panels, so a name identifies a button only together with its panel.
void pausePanel(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& p = screen(e, "PausePanel", canvas);
    gp.pausePanel = p.id();
    title(e, p.id(), "Paused");
    action(e, "ResumeBtn", p.id(), {640, 300}, "Resume", ref, &GamePlay::OnResume);
    action(e, "RestartBtn", p.id(), {640, 380}, "Restart", ref, &GamePlay::OnRestart);
    action(e, "HomeBtn", p.id(), {640, 460}, "Home", ref, &GamePlay::OnHome);
    action(e, "ControlBtn", p.id(), {640, 540}, "Switch Controls", ref, &GamePlay::ChangeControl);
}

void failPanel(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& p = screen(e, "FailPanel", canvas);
    gp.failPanel = p.id();
    title(e, p.id(), "Level Failed");
    gp.failProgressTxt =
        label(e, "FailProgressTxt", p.id(), {640, 245}, {600, 50}, "", "heading").ref<Text>();
    action(e, "RestartBtn", p.id(), {640, 320}, "Restart", ref, &GamePlay::OnRestart);
    action(e, "HomeBtn", p.id(), {640, 400}, "Home", ref, &GamePlay::OnHome);
    // WatchVideo is bound here, on the continue panel and on the celebration screen. It takes no
    // argument, so the button does not tell it which offer was accepted; that has to come from the
    // controller's own state.
    action(e, "VideoBtn", p.id(), {640, 500}, "Skip Level (Video)", ref, &GamePlay::WatchVideo,
           {380, 64});
}

// The ring drains by itself while the panel shows; "No Thanks" is the way off when no video
// comes.
void continuePanel(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& p = screen(e, "ContinuePanel", canvas);
    gp.continuePanel = p.id();
    title(e, p.id(), "Continue?");
    GameObject& ring =
        image(e, "ContinueImg", p.id(), {640, 330}, {180, 180}, "ring", {0.2f, 0.85f, 0.35f, 1});
    ring.get<Image>()->radial = true;
    gp.continueImg = ring.ref<Image>();
    // The component sits on the panel, not on the ring image, and works on the same Image that the
    // controller holds in continueImg.
    auto& drain = p.add<ContinueRing>();
    drain.ring = gp.continueImg;
    action(e, "VideoBtn", p.id(), {640, 480}, "Continue (Video)", ref, &GamePlay::WatchVideo,
           {380, 64});
    action(e, "NoThanksBtn", p.id(), {640, 560}, "No Thanks", ref, &GamePlay::OnFail);
}

// Builds three separate steps of a finish: a caption straight on the canvas, which can show with
// no panel open, the celebration screen with the cash won, and the result panel. Each has its own
// entry in the controller, so one can be shown without the others.
void completion(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& caption =
        label(e, "CompletedTxt", canvas, {640, 200}, {900, 120}, "Level Completed!", "title");
    // A label comes out visible, unlike a screen(), so it has to be hidden by hand.
    caption.SetActive(false);
    caption.traced = true;
    gp.CompletedTxt = caption.id();

    GameObject& party = screen(e, "CompleteEffect", canvas);
    gp.completeEffect = party.id();
    title(e, party.id(), "Level Complete!");
    label(e, "CashCaption", party.id(), {640, 270}, {300, 50}, "Cash won");
    gp.completeCashTxt =
        label(e, "CompleteCashTxt", party.id(), {640, 340}, {300, 90}, "0", "title").ref<Text>();
    action(e, "ContinueBtn", party.id(), {640, 460}, "Continue", ref, &GamePlay::completed);
    action(e, "VideoBtn", party.id(), {640, 540}, "+1000 Cash (Video)", ref, &GamePlay::WatchVideo,
           {380, 64});

    GameObject& result = screen(e, "CompletePanel", canvas);
    gp.completePanel = result.id();
    title(e, result.id(), "Well Done");
    gp.resultTimeTxt =
        label(e, "ResultTimeTxt", result.id(), {640, 250}, {400, 56}, "", "heading").ref<Text>();
    gp.resultStarsTxt =
        label(e, "ResultStarsTxt", result.id(), {640, 300}, {400, 40}, "", "label").ref<Text>();
    gp.resultBestTxt =
        label(e, "ResultBestTxt", result.id(), {640, 340}, {400, 40}, "", "label").ref<Text>();
    GameObject& record =
        label(e, "NewRecordTxt", result.id(), {640, 384}, {400, 44}, "New record!", "heading gold");
    // Hidden on its own, since it would otherwise appear whenever the result panel does; it has to
    // be switched on separately through newRecordTxt.
    record.SetActive(false);
    gp.newRecordTxt = record.id();
    // These buttons end at x = 800 (640 + 160), and the replay buttons that buildGhost adds to
    // this panel begin at 830 (960 - 130), so there is little room to widen them.
    action(e, "NextBtn", result.id(), {640, 460}, "Next", ref, &GamePlay::OnNext);
    action(e, "RestartBtn", result.id(), {640, 540}, "Restart", ref, &GamePlay::OnRestart);
    action(e, "HomeBtn", result.id(), {640, 620}, "Home", ref, &GamePlay::OnHome);
}

// Both full-screen effects share the style "effect"; the role set on the UiRect afterwards is what
// tells sparkles from speed streaks, as screen() takes no role.
void effects(Engine& e, GamePlay& gp, Obj canvas) {
    GameObject& stars = screen(e, "StarsEffect", canvas, "effect");
    stars.get<UiRect>()->role = UiRole::Sparkles;
    gp.StarsEffect = stars.id();
    GameObject& boost = screen(e, "BoostEffect", canvas, "effect");
    boost.get<UiRect>()->role = UiRole::SpeedStreaks;
    gp.boostEffect = boost.id();

    // Behind the ads; the ad manager hides them when a banner fails to load.
    GameObject& banner = panel(e, "BannerBg", canvas, {640, 45}, {728, 90}, "bannerspot");
    banner.add<Image>(glm::vec4{0, 0, 0, 0.6f});
    gp.BannerBg = banner.id();
    GameObject& rectBg = panel(e, "RectBG", canvas, {125, 615}, {250, 210}, "rectspot");
    rectBg.add<Image>(glm::vec4{0, 0, 0, 0.6f});
    gp.RectBG = rectBg.id();
}

// The vehicle package's on-screen controls; the render mode is switched by the controller.
void rccCanvas(Engine& e, GamePlay& gp) {
    GameObject& c = canvas(e, "RCCCanvas", {}, 1, "hud");
    gp.rccCanvas = c.ref<Canvas>();
    struct Pedal {
        const char* name;
        float x;
        const char* caption;
        UiRole role;
    };
    // x is a centre: at a width of 140, 100 and 260 leave 20 between the steering pads, and 1020
    // and 1180 leave the same between the pedals.
    static constexpr Pedal kPedals[] = {{"SteerLeft", 100, "<", UiRole::SteerLeft},
                                        {"SteerRight", 260, ">", UiRole::SteerRight},
                                        {"Brake", 1020, "Brake", UiRole::Brake},
                                        {"Gas", 1180, "Gas", UiRole::Gas}};
    for (const Pedal& p : kPedals)
        rect(e, p.name, c.id(), {p.x, 620}, {140, 140}, "control", p.role).add<Text>(p.caption);
}

}  // namespace

// Must run before buildGhost, which hangs the gap label on gp.gamePlayPanel and the medal and
// replay widgets on gp.completePanel, and leaves them out when the panel is not set. The touch
// controls have a canvas of their own because the controller switches its render mode; the other
// screens hang under GameCanvas.
void buildScreens(Engine& e, GamePlay& gp, Ref<GamePlay> ref) {
    // Gives the controller a level's name and course. Only components on the root itself are read,
    // not on its children, and a null root or a missing component leaves the default. A root that
    // levels() created empty therefore yields default facts until fillLevel has built it.
    gp.levelFacts = [](Obj root) {
        GamePlay::LevelFacts facts;
        if (const GameObject* level = root.get()) {
            if (const auto* start = level->get<LevelStart>()) facts.name = start->levelName;
            if (const auto* line = level->get<RacingLine>()) facts.course = line->points;
        }
        return facts;
    };
    rccCanvas(e, gp);
    const Obj root = canvas(e, "GameCanvas", {}, 2, "hud").id();
    drivingScreen(e, gp, ref, root);
    skipButton(e, gp, ref, root);
    pausePanel(e, gp, ref, root);
    failPanel(e, gp, ref, root);
    continuePanel(e, gp, ref, root);
    completion(e, gp, ref, root);
    effects(e, gp, root);
}

}  // namespace sw::gameplay_scene
