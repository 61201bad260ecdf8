// The gameplay scene's screens: the driving screen, the intro's skip button, the pause, fail,
// continue, celebration and result panels, the finish caption, effects and banner backdrops.
#include "content/gameplay_scene_parts.h"
#include "play/continue_ring.h"
#include "play/starting_cams.h"

namespace sw::gameplay_scene {
namespace {

// The driving screen: hidden during the intro, shown when the player gets the car.
void drivingScreen(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& screen = panel(e, "GamePlayPanel", canvas, "hud");
    gp.gamePlayPanel = screen.id();
    button(e, "PauseBtn", screen.id(), {1220, 56}, "II", ref, &GamePlay::OnPause, {80, 80});

    GameObject& speed = widget(e, "SpeedDisplay", screen.id(), {640, 664}, {220, 80}, "hud");
    GameObject& value = widget(e, "SpeedTxt", speed.id(), {610, 664}, {140, 72}, "title");
    gp.Speed = Ref<Text>{value.id(), &value.add<Text>("0")};
    label(e, "SpeedUnit", speed.id(), {710, 674}, {70, 40}, "km/h");

    // Shown by the set-up in timed levels only.
    GameObject& timer = widget(e, "TimerDisplay", screen.id(), {640, 56}, {200, 72}, "hud");
    timer.traced = true;
    GameObject& timerTxt = widget(e, "TimerTxt", timer.id(), {640, 56}, {180, 64}, "title");
    gp.timerTxt = Ref<Text>{timerTxt.id(), &timerTxt.add<Text>("0:00")};

    GameObject& lives = widget(e, "Lives", screen.id(), {110, 56}, {180, 72}, "hud");
    for (int i = 0; i < 2; ++i) {
        GameObject& life = widget(e, "Life" + std::to_string(i + 1), lives.id(),
                                  {70.0f + 80.0f * static_cast<float>(i), 56}, {64, 64}, "icon");
        life.add<Image>(glm::vec4{0.95f, 0.25f, 0.3f, 1});
        life.traced = true;
        gp.livesImgs.push_back(life.id());
    }
}

// The skip button sits outside the driving screen: it must show while the intro runs. Each
// level has its own sequence; the one to skip is the live one at the moment of the click.
void skipButton(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& skip = widget(e, "SkipBtn", canvas, {1170, 160}, {180, 60}, "button");
    skip.add<Text>("Skip");
    skip.traced = true;
    skip.add<Button>().bind([ref] {
        GamePlay* g = ref.get();
        if (!g) return;
        for (const std::vector<Obj>* roots : {&g->levels, &g->levels_2nd_Mode})
            for (Obj root : *roots) {
                GameObject* level = root.get();
                if (!level || !level->activeInHierarchy()) continue;
                if (auto* intro = level->getInChildren<StartingCams>(); intro && intro->isLive()) {
                    intro->Skip();
                    return;
                }
            }
    });
    gp.skipBtn = skip.id();
}

void title(Engine& e, Obj parent, std::string text) {
    label(e, "Title", parent, {640, 170}, {800, 100}, std::move(text), "title");
}

void pausePanel(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& p = panel(e, "PausePanel", canvas);
    gp.pausePanel = p.id();
    title(e, p.id(), "Paused");
    button(e, "ResumeBtn", p.id(), {640, 300}, "Resume", ref, &GamePlay::OnResume);
    button(e, "RestartBtn", p.id(), {640, 380}, "Restart", ref, &GamePlay::OnRestart);
    button(e, "HomeBtn", p.id(), {640, 460}, "Home", ref, &GamePlay::OnHome);
    button(e, "ControlBtn", p.id(), {640, 540}, "Switch Controls", ref, &GamePlay::ChangeControl);
}

void failPanel(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& p = panel(e, "FailPanel", canvas);
    gp.failPanel = p.id();
    title(e, p.id(), "Level Failed");
    button(e, "RestartBtn", p.id(), {640, 320}, "Restart", ref, &GamePlay::OnRestart);
    button(e, "HomeBtn", p.id(), {640, 400}, "Home", ref, &GamePlay::OnHome);
    button(e, "VideoBtn", p.id(), {640, 500}, "Skip Level (Video)", ref, &GamePlay::WatchVideo,
           {380, 64});
}

// The ring drains by itself while the panel shows; "No Thanks" is the way off when no video
// comes.
void continuePanel(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& p = panel(e, "ContinuePanel", canvas);
    gp.continuePanel = p.id();
    title(e, p.id(), "Continue?");
    GameObject& ring = widget(e, "ContinueImg", p.id(), {640, 330}, {180, 180}, "ring");
    Image& img = ring.add<Image>(glm::vec4{0.2f, 0.85f, 0.35f, 1});
    img.radial = true;
    img.fillAmount = 1;
    gp.continueImg = Ref<Image>{ring.id(), &img};
    auto& drain = p.add<ContinueRing>();
    drain.ring = gp.continueImg;
    button(e, "VideoBtn", p.id(), {640, 480}, "Continue (Video)", ref, &GamePlay::WatchVideo,
           {380, 64});
    button(e, "NoThanksBtn", p.id(), {640, 560}, "No Thanks", ref, &GamePlay::OnFail);
}

void completion(Engine& e, GamePlay& gp, Ref<GamePlay> ref, Obj canvas) {
    GameObject& caption = widget(e, "CompletedTxt", canvas, {640, 200}, {900, 120}, "title");
    caption.add<Text>("Level Completed!");
    caption.SetActive(false);
    caption.traced = true;
    gp.CompletedTxt = caption.id();

    GameObject& party = panel(e, "CompleteEffect", canvas);
    gp.completeEffect = party.id();
    title(e, party.id(), "Level Complete!");
    label(e, "CashCaption", party.id(), {640, 270}, {300, 50}, "Cash won");
    GameObject& cash = widget(e, "CompleteCashTxt", party.id(), {640, 340}, {300, 90}, "title");
    gp.completeCashTxt = Ref<Text>{cash.id(), &cash.add<Text>("0")};
    button(e, "ContinueBtn", party.id(), {640, 460}, "Continue", ref, &GamePlay::completed);
    button(e, "VideoBtn", party.id(), {640, 540}, "+1000 Cash (Video)", ref, &GamePlay::WatchVideo,
           {380, 64});

    GameObject& result = panel(e, "CompletePanel", canvas);
    gp.completePanel = result.id();
    title(e, result.id(), "Well Done");
    button(e, "NextBtn", result.id(), {640, 320}, "Next", ref, &GamePlay::OnNext);
    button(e, "RestartBtn", result.id(), {640, 400}, "Restart", ref, &GamePlay::OnRestart);
    button(e, "HomeBtn", result.id(), {640, 480}, "Home", ref, &GamePlay::OnHome);
}

void effects(Engine& e, GamePlay& gp, Obj canvas) {
    gp.StarsEffect = panel(e, "StarsEffect", canvas, "effect").id();
    gp.boostEffect = panel(e, "BoostEffect", canvas, "effect").id();

    // Behind the ads; the ad manager hides them when a banner fails to load.
    GameObject& banner = panel(e, "BannerBg", canvas, "banner", {640, 45}, {728, 90});
    banner.add<Image>(glm::vec4{0, 0, 0, 0.6f});
    gp.BannerBg = banner.id();
    GameObject& rect = panel(e, "RectBG", canvas, "banner", {125, 615}, {250, 210});
    rect.add<Image>(glm::vec4{0, 0, 0, 0.6f});
    gp.RectBG = rect.id();
}

// The vehicle package's on-screen controls; the render mode is switched by the controller.
void rccCanvas(Engine& e, GamePlay& gp) {
    GameObject& c = widget(e, "RCCCanvas", {}, kScreenCenter, kScreenSize, "hud");
    gp.rccCanvas = Ref<Canvas>{c.id(), &c.add<Canvas>()};
    c.get<Canvas>()->sortOrder = 1;
    widget(e, "SteerLeft", c.id(), {100, 620}, {140, 140}, "control").add<Text>("<");
    widget(e, "SteerRight", c.id(), {260, 620}, {140, 140}, "control").add<Text>(">");
    widget(e, "Brake", c.id(), {1020, 620}, {140, 140}, "control").add<Text>("Brake");
    widget(e, "Gas", c.id(), {1180, 620}, {140, 140}, "control").add<Text>("Gas");
}

}  // namespace

void buildScreens(Engine& e, GamePlay& gp, Ref<GamePlay> ref) {
    rccCanvas(e, gp);
    GameObject& canvas = widget(e, "GameCanvas", {}, kScreenCenter, kScreenSize, "hud");
    canvas.add<Canvas>().sortOrder = 2;
    drivingScreen(e, gp, ref, canvas.id());
    skipButton(e, gp, ref, canvas.id());
    pausePanel(e, gp, ref, canvas.id());
    failPanel(e, gp, ref, canvas.id());
    continuePanel(e, gp, ref, canvas.id());
    completion(e, gp, ref, canvas.id());
    effects(e, gp, canvas.id());
}

}  // namespace sw::gameplay_scene
