// A hand-built gameplay scene for the level-play tests: the controller with every panel, label
// and image as plain objects, seven cars, a chase camera, a ground box, optional intro cameras,
// all level roots of both modes, and helpers to send trigger callbacks and to run frames.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "app/session.h"
#include "content/car_data.h"
#include "menus/main_menu.h"
#include "menus/store.h"
#include "physics/bullet_world.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "play/continue_ring.h"
#include "play/gameplay.h"
#include "play/starting_cams.h"
#include "progress/scene_names.h"
#include "track/checkpoints.h"

namespace sw::test {

// Builds a gameplay scene in code and gives tests the means to drive it and read the outcome.
// PlayTest::SetUp resets the shared statics, launches a session and registers buildPlayScene as
// the gameplay scene's builder. load() stores the options, and the engine's scene load then calls
// the builder, which wires the controller and fills the PlayScene handles. Tests step frames or
// send trigger callbacks, then look at the controller, the active car, the handles and the
// timeline. The controller and car accessors need a loaded scene, and options changed after a load
// take effect only at the next one.
struct SceneOptions {
    bool intro = false;        // a StartingCams object with three 2-second shots
    bool continueRing = true;  // the continue panel drains its ring
    bool physics = false;      // Bullet steps the scene and the cars are the shipped ones
    bool ground = true;        // a wide ground box around the origin
};

// Handles to what the builder made, replaced as a whole at each load. Those of parts switched off
// in SceneOptions stay empty: intro, the three cams and fade without the intro, ground without the
// ground box.
struct PlayScene {
    Obj controller, timerDisplay, chaseCam, intro, cam1, cam2, cam3, fade, ground, finish;
    std::vector<Obj> cars, levels1, levels2;
};

// A hidden panel filling the 1280 x 720 reference screen, centred at 640, 360. Being traced puts
// its showing in the timeline, where tests count entries such as "FadeOut shown".
inline GameObject& panel(Engine& e, const char* name, Obj parent = {}) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(glm::vec2{640, 360}, glm::vec2{1280, 720}, "panel");
    o.traced = true;
    o.SetActive(false);
    return o;
}

// The object's name matters: the timeline's audio entries begin with it, as in "IntroVoice plays
// three".
inline Ref<AudioSource> source(Engine& e, const char* name, Obj parent) {
    GameObject& o = e.create(name, parent);
    o.add<AudioSource>();
    return o.ref<AudioSource>();
}

// A plain car for tests that don't need the shipped handling: one box, a rigid body and four wheel
// positions, with +z forward and +x to the right. It starts hidden, and car() finds a car only
// once one is active.
inline GameObject& makeCar(Engine& e, const std::string& name) {
    GameObject& car = e.create(name);
    car.tag = "Player";
    car.transform.setPosition({0, 1, 0});
    auto& rb = car.add<RigidBody>();
    rb.mass = 1200;
    // Keeps the body simulated even while the car stands still.
    rb.canSleep = false;
    car.add<BoxCollider>(glm::vec3{0, 0.3f, 0}, glm::vec3{1.8f, 0.8f, 4.0f});
    auto& cc = car.add<CarController>();
    cc.wheels[CarController::FL].position = {-0.8f, -0.1f, 1.3f};
    cc.wheels[CarController::FR].position = {0.8f, -0.1f, 1.3f};
    cc.wheels[CarController::RR].position = {0.8f, -0.1f, -1.3f};
    cc.wheels[CarController::RL].position = {-0.8f, -0.1f, -1.3f};
    cc.wheels[CarController::FL].front = cc.wheels[CarController::FR].front = true;
    car.SetActive(false);
    return car;
}

inline void buildPlayScene(Engine& e, PlayScene& s, const SceneOptions& opt) {
    // A second load in the same test may find the manager still there, so it is made only when
    // there is none; tests reach it through the one static Instance.
    if (!AdsManager::Instance) {
        GameObject& ads = e.create("AdsManager");
        GameObject& cover = e.create("AdLoadingCanvas", ads.id());
        cover.traced = true;
        cover.SetActive(false);
        ads.add<AdsManager>().AdLoadingCanvas = cover.id();
    }
    GameObject& g = e.create("GamePlay");
    s.controller = g.id();
    GamePlay& gp = g.add<GamePlay>();

    gp.gamePlayPanel = panel(e, "GamePlayPanel").id();
    gp.pausePanel = panel(e, "PausePanel").id();
    gp.completePanel = panel(e, "CompletePanel").id();
    gp.failPanel = panel(e, "FailPanel").id();
    GameObject& cont = panel(e, "ContinuePanel");
    gp.continuePanel = cont.id();
    GameObject& ring = e.create("ContinueRingImg", cont.id());
    ring.add<Image>().radial = true;
    gp.continueImg = ring.ref<Image>();
    // Without this component the ring image is still wired to the controller, but ContinueRing
    // does not drain it, so a test can hold the continue panel open.
    if (opt.continueRing) cont.add<ContinueRing>();
    gp.completeEffect = panel(e, "CompleteEffect").id();
    gp.CompletedTxt = panel(e, "CompletedTxt").id();

    GameObject& hud = e.create("Hud");
    GameObject& timer = e.create("TimerDisplay", hud.id());
    timer.traced = true;
    s.timerDisplay = timer.id();
    // The label must stay a child of TimerDisplay: the HUD tests reach the countdown's group
    // through the label's parent and give that parent its rectangle.
    GameObject& timerTxt = e.create("TimerTxt", timer.id());
    timerTxt.add<Text>("0:00");
    gp.timerTxt = timerTxt.ref<Text>();
    GameObject& speed = e.create("Speed", hud.id());
    speed.add<Text>("0");
    gp.Speed = speed.ref<Text>();
    // As a child of the complete effect, the label is hidden and shown along with it.
    GameObject& cash = e.create("CompleteCashTxt", gp.completeEffect);
    cash.add<Text>();
    gp.completeCashTxt = cash.ref<Text>();
    for (int i = 0; i < 2; ++i) {
        GameObject& life = e.create("Life" + std::to_string(i), hud.id());
        life.traced = true;
        gp.livesImgs.push_back(life.id());
    }
    GameObject& canvas = e.create("RccCanvas");
    canvas.add<Canvas>().renderMode = RenderMode::WorldSpace;
    gp.rccCanvas = canvas.ref<Canvas>();

    auto inactive = [&e](const char* name) {
        GameObject& o = e.create(name);
        o.traced = true;
        o.SetActive(false);
        return o.id();
    };
    gp.StarsEffect = inactive("StarsEffect");
    gp.finishCam = inactive("FinishCam");
    gp.victorySound = inactive("VictorySound");
    gp.boostEffect = inactive("BoostEffect");
    gp.BannerBg = inactive("BannerBg");
    gp.RectBG = e.create("RectBG").id();
    GameObject& skip = e.create("SkipBtn");
    skip.add<Button>();
    skip.traced = true;
    gp.skipBtn = skip.id();
    GameObject& music = e.create("Music");
    auto& ms = music.add<AudioSource>();
    ms.clip = AudioClip{"music"};
    ms.loop = true;
    // Activating the object is what starts the clip, so it has to begin inactive; the intro tests
    // look for "Music starts music" once the hand-over has switched it on.
    ms.playOnEnable = true;
    music.SetActive(false);
    music.traced = true;
    gp.Music = music.id();

    gp.BtnClickSource = source(e, "BtnClickSource", g.id());
    gp.NitroSource = source(e, "NitroSource", g.id());
    gp.CollisionSource = source(e, "CollisionSource", g.id());
    gp.BtnClip = {"click"};
    gp.NitroClip = {"nitro"};
    gp.CollisionClip = {"crash"};
    gp.SavePosClip = {"savepos"};
    gp.skybox = {render::addMaterial({.name = "sky_classic"}),
                 render::addMaterial({.name = "sky_challenge"})};

    // The level roots are empty and hidden; they let a test see which level was switched on
    // without loading any track.
    for (int i = 0; i < 15; ++i) {
        GameObject& l = e.create("Classic" + std::to_string(i));
        l.traced = true;
        l.SetActive(false);
        s.levels1.push_back(l.id());
    }
    for (int i = 0; i < 10; ++i) {
        GameObject& l = e.create("Challenge" + std::to_string(i));
        l.traced = true;
        l.SetActive(false);
        s.levels2.push_back(l.id());
    }
    gp.levels = s.levels1;
    gp.levels_2nd_Mode = s.levels2;

    if (opt.ground) {
        GameObject& ground = e.create("Ground");
        // A box 1 m high centred at -0.5 has its top at y = 0, the height that the cars' start and
        // the trigger positions are set against. It reaches 200 m from the origin along x and z.
        ground.transform.setPosition({0, -0.5f, 0});
        ground.add<BoxCollider>(glm::vec3{0}, glm::vec3{400, 1, 400});
        s.ground = ground.id();
    }
    // Only a tagged position: it has no collider, so a car reaching it triggers nothing.
    // finishVolume() makes the kind that does.
    GameObject& finish = e.create("FinishMark");
    finish.tag = "Finish";
    finish.transform.setPosition({3, 2, 120});
    s.finish = finish.id();

    // Both kinds of car fill the same seven places, so a car number picks the same index either
    // way. shippedCars() must hold at least seven entries.
    for (int i = 0; i < 7; ++i) {
        if (opt.physics) {
            Obj car = buildCar(e, shippedCars()[static_cast<std::size_t>(i)]);
            car.SetActive(false);
            s.cars.push_back(car);
        } else {
            s.cars.push_back(makeCar(e, "Car" + std::to_string(i)).id());
        }
    }
    gp.players = s.cars;

    GameObject& cam = e.create("ChaseCamera");
    cam.add<Camera>();
    cam.add<ChaseCamera>();
    cam.traced = true;
    // The camera is left active here, so an intro test that finds it hidden after the first frame
    // sees a change made since the build.
    s.chaseCam = cam.id();

    if (opt.intro) {
        GameObject& intro = e.create("Intro");
        intro.traced = true;
        s.intro = intro.id();
        auto& sc = intro.add<StartingCams>();
        // The cameras hang under the intro object, so deactivating that one object takes all three
        // off the screen, which the skip test relies on. Each starts hidden, and the sequence has
        // to switch it on.
        auto cut = [&e, &intro](const char* name) {
            GameObject& c = e.create(name, intro.id());
            c.add<Camera>().depth = 5;
            c.traced = true;
            c.SetActive(false);
            return c.id();
        };
        s.cam1 = sc.cam1 = cut("IntroCam1");
        s.cam2 = sc.cam2 = cut("IntroCam2");
        s.cam3 = sc.cam3 = cut("IntroCam3");
        GameObject& fade = e.create("FadeOut", intro.id());
        fade.traced = true;
        s.fade = sc.FadeOut = fade.id();
        sc.Src = source(e, "IntroVoice", intro.id());
        // Two seconds a shot puts the cuts at 2 and 4 s and the hand-over at 6 s, the times
        // written into the intro tests; change them together.
        sc.time1 = sc.time2 = sc.time3 = 2;
        sc.three = {"three"};
        sc.two = {"two"};
        sc.one = {"one"};
        sc.go = {"go"};
    }
}

class PlayTest : public ::testing::Test {
  protected:
    // Each test has its own fixture and session, but these statics outlive both, so a mode, level,
    // car or boost flag left by one test would leak into the next. An override must call this
    // first.
    void SetUp() override {
        MainMenu::mode1 = MainMenu::mode2 = MainMenu::isNext = MainMenu::FreeTry = false;
        MainMenu::levelNum = MainMenu::levelNum2 = 0;
        Store_Script::CarNum = 0;
        GamePlay::respamCount = 0;
        vehicles::BoostFlags::boost = vehicles::BoostFlags::camFov = false;
        session.launch();
        vehicles::reset();
        Engine& e = session.engine();
        // The builder runs at every load and reads options at that moment. Starting from an empty
        // PlayScene matters because the builder appends to the lists: a second load would
        // otherwise hand the controller 14 cars, the first seven from the old scene.
        e.registerScene(kGameplayScene, [this](Engine& en) {
            scene = PlayScene{};
            buildPlayScene(en, scene, options);
        });
        // Gives code that leaves for the main menu a scene to load, without building the real
        // menu.
        e.registerScene(kMainMenuScene, [](Engine& en) { en.create("MenuStub"); });
    }

    // Builds the level and runs its first frame (the set-up).
    void load(SceneOptions o = {}) {
        options = o;
        // A physics world is made once and kept for the rest of the test, so later loads reuse it
        // instead of adding a second one.
        if (o.physics && !session.engine().physics())
            bullet = std::make_unique<BulletWorld>(session.engine());
        // Cleared before the load, not after, so entries from the build and the first frame
        // remain, such as the intro's first voice line.
        timeline().clear();
        session.engine().loadNow(kGameplayScene);
        frame();
    }

    void frame() { session.frame(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Real seconds of frames at 60 Hz.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }
    double now() { return session.engine().realtime(); }

    // Neither this nor the car accessors below check for null, so call them only after a load has
    // set up the controller and an active car.
    GamePlay& gp() { return *GamePlay::instance.get(); }
    CarController& car() { return *vehicles::activePlayerVehicle().get(); }
    RigidBody& body() { return *car().rigid(); }
    // Asks for the base type, so it works for the plain car's box and for the shipped cars alike.
    Collider& carCollider() { return *car().gameObject().get<Collider>(); }

    // What the intro's hand-over does, for tests that skip the fly-by.
    void startDriving() {
        gp().setState(GamePlay::game_state::Playing);
        gp().gamePlayPanel.SetActive(true);
        // Lets the countdown run; the intro tests expect the same flag after the hand-over.
        gp().startTime = true;
    }

    // Delivers the callback directly, so the car need not be moved into the volume and no physics
    // world is needed. One call is one callback: a test of staying inside must call stay() once
    // for each step it wants.
    void enter(Obj volume, Collider& who) { session.engine().sendTriggerEnter(*volume.get(), who); }
    void stay(Obj volume, Collider& who) { session.engine().sendTriggerStay(*volume.get(), who); }

    // Starts as not yet taken, with the "taken" child hidden and "untaken" shown. Both children
    // exist before CheckPoint is added, so the component can find them from the outset.
    GameObject& checkpoint(const char* name, glm::vec3 pos, glm::vec3 euler) {
        Engine& e = session.engine();
        GameObject& cp = e.create(name);
        cp.transform.setPosition(pos);
        cp.transform.setEulerAngles(euler);
        cp.add<BoxCollider>(glm::vec3{0}, glm::vec3{8, 4, 1}).isTrigger = true;
        GameObject& taken = e.create("taken", cp.id());
        taken.SetActive(false);
        e.create("untaken", cp.id());
        cp.add<CheckPoint>();
        return cp;
    }
    GameObject& failVolume() {
        GameObject& f = session.engine().create("FailVolume");
        // Far from where the tests put the car, so only the callbacks a test sends reach it.
        f.transform.setPosition({2000, -60, 0});
        // Spans x from 1750 to 2250 and y from -65 to -55, well outside the ground box, which ends
        // at x = 200.
        f.add<BoxCollider>(glm::vec3{0}, glm::vec3{500, 10, 500}).isTrigger = true;
        f.add<Level_Fail>();
        return f;
    }
    // Lies beyond the ground's edge at z = 200, so the car is not resting in it at the start. The
    // name can be changed so that a test can tell several finishes apart.
    GameObject& finishVolume(const char* name = "FinishVolume") {
        Engine& e = session.engine();
        GameObject& f = e.create(name);
        f.transform.setPosition({0, 1, 300});
        f.add<BoxCollider>(glm::vec3{0}, glm::vec3{10, 4, 4}).isTrigger = true;
        GameObject& fx = e.create("FinishFx", f.id());
        fx.SetActive(false);
        f.add<CompleteTrigger>();
        return f;
    }

    static bool logged(const char* kind, const std::string& text) {
        return timeline().contains(kind, text, true);
    }
    static std::size_t count(const char* kind, const std::string& text) {
        return timeline().count(kind, text);
    }
    // rfind from position 0 can match only at the very start, which makes it a prefix test; an
    // empty prefix counts every entry of that kind.
    static std::size_t countStarting(const char* kind, const std::string& prefix) {
        std::size_t n = 0;
        for (const auto& e : timeline().entries())
            if (e.kind == kind && e.text.rfind(prefix, 0) == 0) ++n;
        return n;
    }
    // Timeline seconds of the first entry at or after `from`, or -1.
    static double firstAt(const char* kind, const std::string& text, double from) {
        // The small slack keeps an entry stamped at `from` itself from being missed through
        // rounding. Entries are searched in recorded order, and -1 must be ruled out before the
        // result is used in a subtraction.
        for (const auto& e : timeline().entries())
            if (e.time + 1e-9 >= from && e.kind == kind && e.text == text) return e.time;
        return -1;
    }
    static bool logContains(const std::string& part) { return timeline().contains("log", part); }

    // Must stay declared before bullet: members are destroyed in reverse order, so the physics
    // world, which was given this session's engine, goes first while the engine still exists.
    Session session{SessionOptions{}};
    std::unique_ptr<BulletWorld> bullet;  // when the session brings none
    SceneOptions options;
    PlayScene scene;
};

}  // namespace sw::test
