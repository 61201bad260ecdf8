// A small hand-built world for the track behaviours: an engine with Bullet, a ground box, the
// player's car from the shipped car data, a chase camera, and a gameplay controller with just
// the parts the track objects reach (boost effect, nitro clip, state, car). Frames run at 60 Hz.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/car_data.h"
#include "content/register.h"
#include "menus/main_menu.h"
#include "physics/bullet_world.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "play/gameplay.h"
#include "store/sqlite_store.h"

namespace sw::test {

class TrackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerGameClasses();
        Registry::get().resetStatics();
        vehicles::reset();
        input::reset();
        render::reset();
        audio::reset();
        random::seed(7);
        MainMenu::mode1 = MainMenu::mode2 = false;
        prefs::install(SqliteStore::open(":memory:").store);
        timeline().clear();
        engine = std::make_unique<Engine>();
        physics = std::make_unique<BulletWorld>(*engine);
    }
    void TearDown() override {
        physics.reset();
        engine.reset();
        prefs::install(nullptr);
        input::reset();
    }

    Engine& e() { return *engine; }

    void frame(double dt = 1.0 / 60) {
        engine->runFrame(dt);
        input::endFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Real seconds of 60 Hz frames.
    void run(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }
    double now() const { return engine->realtime(); }

    GameObject& ground(float size = 400) {
        GameObject& g = e().create("Ground");
        g.transform.setPosition({0, -0.5f, 0});
        g.add<BoxCollider>(glm::vec3{0}, glm::vec3{size, 1, size});
        return g;
    }

    // The shipped starter car, standing at `at`, registered as the player's.
    CarController& makeCar(glm::vec3 at = {0, 0, 0}, float headingDeg = 0) {
        Obj id = buildCar(e(), shippedCars().at(0));
        GameObject& car = *id.get();
        car.transform.setPosition(at);
        car.transform.setEulerAngles({0, headingDeg, 0});
        car_ = car.get<CarController>();
        return *car_;
    }
    CarController& car() { return *car_; }
    Collider& carCollider() { return *car().gameObject().get<Collider>(); }

    ChaseCamera& makeCamera() {
        GameObject& o = e().create("ChaseCamera");
        o.add<Camera>();
        return o.add<ChaseCamera>();
    }

    // Just enough of the level controller: state, the car, the boost effect and the nitro clip.
    GamePlay& makeGamePlay() {
        GameObject& g = e().create("GamePlay");
        GamePlay& gp = g.add<GamePlay>();
        GameObject& fx = e().create("BoostEffect");
        fx.SetActive(false);
        gp.boostEffect = fx.id();
        GameObject& nitro = e().create("NitroSource", g.id());
        nitro.add<AudioSource>();
        gp.NitroSource = nitro.ref<AudioSource>();
        gp.NitroClip = {"nitro"};
        gp.BtnClickSource = nitro.ref<AudioSource>();
        gp.BtnClip = {"click"};
        gp.gamePlayPanel = e().create("GamePlayPanel").id();
        gp.pausePanel = e().create("PausePanel").id();
        if (auto* c = vehicles::activePlayerVehicle().get()) gp.players = {c->obj()};
        return gp;
    }
    GamePlay& gp() { return *GamePlay::instance.get(); }
    void playing() { gp().setState(GamePlay::game_state::Playing); }
    // The starter car at `at` on open ground, its chase camera and the level controller, a
    // frame run and the level playing.
    ChaseCamera& driveOnGround(glm::vec3 at = {0, 0, 0}) {
        ground();
        makeCar(at);
        ChaseCamera& cam = makeCamera();
        makeGamePlay();
        frame();
        playing();
        return cam;
    }

    // A trigger box carrying behaviour T.
    template <class T>
    T& volume(const std::string& name, glm::vec3 at, glm::vec3 size = {6, 3, 2}) {
        GameObject& v = e().create(name);
        v.transform.setPosition(at);
        v.add<BoxCollider>(glm::vec3{0}, size).isTrigger = true;
        return v.add<T>();
    }
    // Something that is not the player's car.
    Collider& crate() {
        GameObject& c = e().create("Crate");
        c.tag = "Untagged";
        c.transform.setPosition({-300, 5, -300});
        return c.add<BoxCollider>();
    }

    void enter(Component& volume, Collider& who) { e().sendTriggerEnter(volume.gameObject(), who); }
    void stay(Component& volume, Collider& who) { e().sendTriggerStay(volume.gameObject(), who); }
    void leave(Component& volume, Collider& who) { e().sendTriggerExit(volume.gameObject(), who); }

    static std::size_t count(const char* kind, const std::string& text) {
        return timeline().count(kind, text);
    }

    std::unique_ptr<Engine> engine;
    std::unique_ptr<BulletWorld> physics;
    CarController* car_ = nullptr;
};

// Angle in degrees between two directions.
inline float angleBetween(glm::vec3 a, glm::vec3 b) {
    float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return std::acos(std::clamp(c, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

}  // namespace sw::test
