// The gameplay scene's world: the seven cars of the store, a root for every level of both modes
// (the selected one built), the chase and finish cameras, the controller's audio and the two
// skies.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/car_data.h"
#include "content/gameplay_scene_parts.h"
#include "content/level_loader.h"
#include "menus/main_menu.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "track/brake_lights.h"
#include "track/coins_and_shrink.h"

namespace sw::gameplay_scene {
namespace {

Obj childNamed(const GameObject& o, const char* name) {
    for (Obj c : o.transform.children())
        if (GameObject* g = c.get(); g && g->name == name) return c;
    return {};
}

// Every car carries its brake lights' switch and the coin collector that also lets shrink
// zones act; only the active car's collector starts, so it is the one shrink zones consult.
void equip(Engine& e, GameObject& car, Obj sparkle) {
    auto& lights = car.add<Lights_Handler>();
    for (const char* name : {"brake light L", "brake light R"})
        if (Obj l = childNamed(car, name)) lights.brakeLights.push_back(l);
    auto& coins = car.add<Trigger>();
    coins.particles = sparkle;
    coins.Is_Scale = true;
    GameObject& speaker = e.create("CoinSource", car.id());
    coins.source = Ref<AudioSource>{speaker.id(), &speaker.add<AudioSource>()};
    coins.clip = AudioClip{"coin"};
}

// Store order; all hidden until the controller activates the chosen one.
void cars(Engine& e, GamePlay& gp) {
    // Templates live under a hidden holder: copies come out shown, the originals never draw.
    GameObject& templates = e.create("Templates");
    templates.SetActive(false);
    GameObject& sparkle = e.create("CoinSparkle", templates.id());
    MeshRenderer& r = sparkle.add<MeshRenderer>();
    r.shape = MeshShape::Particles;
    r.size = {1.5f, 1.5f, 1.5f};
    r.material = render::findMaterial("coin sparkle");
    if (!r.material) r.material = render::addMaterial(Material{"coin sparkle", {1, 0.85f, 0.2f, 1}});
    for (const CarData& data : shippedCars()) {
        Obj car = buildCar(e, data);
        equip(e, *car.get(), sparkle.id());
        car.SetActive(false);
        gp.players.push_back(car);
    }
}

// The level the controller's set-up will activate, as it picks it: classic before
// challenging, the index clamped to the slots; none without a mode.
struct Selection {
    bool classic = false;
    int index = -1;
};
Selection selectedLevel(const LevelIndex& index) {
    auto clamped = [](int i, std::size_t slots) {
        return slots ? std::clamp(i, 0, static_cast<int>(slots) - 1) : -1;
    };
    if (MainMenu::mode1) return {true, clamped(MainMenu::levelNum, index.classic.size())};
    if (MainMenu::mode2) return {false, clamped(MainMenu::levelNum2, index.challenging.size())};
    return {};
}

// Level roots are built inactive; their visibility goes on the timeline from here on. Only
// the selected level is built with the scene (building every level was most of a load); the
// other roots stay empty until the controller asks for one, should the selection change
// before the level starts. `waiting` keeps the file of each empty root.
std::vector<Obj> levels(Engine& e, const std::vector<std::string>& files, const char* mode,
                        int selected, std::vector<std::pair<Obj, std::filesystem::path>>& waiting) {
    std::vector<Obj> roots;
    roots.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string name = std::string(mode) + " " + std::to_string(i + 1);
        const std::filesystem::path file = levelsDir() / files[i];
        Obj root;
        if (static_cast<int>(i) == selected) {
            root = loadLevel(e, file, name);
        } else {
            root = e.create(name).id();
            root->SetActive(false);
            waiting.emplace_back(root, file);
        }
        root->traced = true;
        roots.push_back(root);
    }
    return roots;
}

void cameras(Engine& e, GamePlay& gp) {
    GameObject& chase = e.create("ChaseCamera");
    chase.add<Camera>().fieldOfView = 62;
    chase.add<ChaseCamera>();
    chase.traced = true;

    // The controller moves this rig onto the finish spot, which lies in the finish volume
    // where the car stops; the lens looks at the spot from behind and above it.
    GameObject& finish = e.create("FinishCam");
    finish.SetActive(false);
    finish.traced = true;
    GameObject& lens = e.create("FinishCamLens", finish.id());
    lens.transform.setLocalPosition({0, 4, -14});
    lens.transform.setLocalEulerAngles({15, 0, 0});
    Camera& cam = lens.add<Camera>();
    cam.depth = 10;
    cam.fieldOfView = 55;
    gp.finishCam = finish.id();
}

Ref<AudioSource> source(Engine& e, const char* name, Obj parent) {
    GameObject& o = e.create(name, parent);
    return Ref<AudioSource>{o.id(), &o.add<AudioSource>()};
}

// Off at the start: the intro switches the music on with the car's control, the finish the
// victory sound.
Obj playsWhenShown(Engine& e, const char* name, const char* clip, bool loop) {
    GameObject& o = e.create(name);
    o.SetActive(false);
    o.traced = true;
    auto& s = o.add<AudioSource>();
    s.clip = AudioClip{clip};
    s.loop = loop;
    s.playOnEnable = true;
    return o.id();
}

void audio(Engine& e, GamePlay& gp) {
    GameObject& sounds = e.create("Audio");
    gp.BtnClickSource = source(e, "BtnClickSource", sounds.id());
    gp.NitroSource = source(e, "NitroSource", sounds.id());
    gp.CollisionSource = source(e, "CollisionSource", sounds.id());
    gp.BtnClip = AudioClip{"click"};
    gp.NitroClip = AudioClip{"nitro"};
    gp.CollisionClip = AudioClip{"collision"};
    gp.SavePosClip = AudioClip{"checkpoint"};
    gp.Music = playsWhenShown(e, "Music", "music", true);
    gp.victorySound = playsWhenShown(e, "VictorySound", "victory", false);
}

void skies(GamePlay& gp) {
    Material day;
    day.name = "sky_classic";
    day.skyHorizon = {0.75f, 0.85f, 1.0f, 1};
    day.skyZenith = {0.22f, 0.45f, 0.9f, 1};
    Material dusk;
    dusk.name = "sky_challenging";
    dusk.skyHorizon = {1.0f, 0.62f, 0.35f, 1};
    dusk.skyZenith = {0.25f, 0.15f, 0.45f, 1};
    gp.skybox = {render::addMaterial(std::move(day)), render::addMaterial(std::move(dusk))};
}

}  // namespace

void buildWorld(Engine& e, GamePlay& gp) {
    const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
    const Selection selected = selectedLevel(index);
    auto waiting = std::make_shared<std::vector<std::pair<Obj, std::filesystem::path>>>();
    gp.levels = levels(e, index.classic, "Classic", selected.classic ? selected.index : -1,
                       *waiting);
    gp.levels_2nd_Mode = levels(e, index.challenging, "Challenging",
                                selected.classic ? -1 : selected.index, *waiting);
    gp.fillLevel = [&e, waiting](Obj root) {
        auto it = std::find_if(waiting->begin(), waiting->end(),
                               [root](const auto& w) { return w.first == root; });
        GameObject* o = root.get();
        if (it == waiting->end() || !o) return;
        const std::filesystem::path file = it->second;
        waiting->erase(it);
        buildLevelOnto(e, *cachedLevel(file), *o);
    };
    cars(e, gp);
    cameras(e, gp);
    audio(e, gp);
    skies(gp);
}

}  // namespace sw::gameplay_scene
