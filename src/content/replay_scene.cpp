// "replay": a recorded run's level as it is shipped, its car drawn as the store draws it, and a
// camera; the replay viewer moves both from the recorded poses. Nothing drives or collides.
#include "content/car_data.h"
#include "content/level_loader.h"
#include "content/racing_line.h"
#include "content/scenes.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/replay_view.h"

namespace sw {
namespace {

// The level file of a replay's level name ("classic_3"); empty when the game has none such.
std::string levelFileOf(const std::string& level) {
    const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
    const auto cut = level.rfind('_');
    if (cut == std::string::npos) return {};
    const std::string mode = level.substr(0, cut);
    const std::vector<std::string>* files = mode == "classic"       ? &index.classic
                                            : mode == "challenging" ? &index.challenging
                                                                    : nullptr;
    const std::string digits = level.substr(cut + 1);
    if (!files || digits.empty() || digits.size() > 4) return {};
    std::size_t n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return {};
        n = n * 10 + static_cast<std::size_t>(c - '0');
    }
    if (n < 1 || n > files->size()) return {};
    return (*files)[n - 1];
}

void sky(bool classic) {
    Material m;
    m.name = classic ? "sky_classic" : "sky_challenging";
    if (MaterialRef known = render::findMaterial(m.name)) {
        render::setSkybox(known);
        return;
    }
    m.skyHorizon = classic ? glm::vec4{0.75f, 0.85f, 1.0f, 1} : glm::vec4{1.0f, 0.62f, 0.35f, 1};
    m.skyZenith = classic ? glm::vec4{0.22f, 0.45f, 0.9f, 1} : glm::vec4{0.25f, 0.15f, 0.45f, 1};
    render::setSkybox(render::addMaterial(std::move(m)));
}

// The car's body and wheels from its model, at rest: no body, collider or controller.
void carLook(Engine& e, const CarData& car, ReplayView& view) {
    MaterialRef look = render::findMaterial("car model");
    if (!look) look = render::addMaterial(Material{"car model", {1, 1, 1, 1}});
    GameObject& root = e.create("ReplayCar");
    auto part = [&](const char* name, glm::vec3 at) -> Obj {
        GameObject& p = e.create(name, root.id());
        p.transform.setLocalPosition(at);
        auto& r = p.add<MeshRenderer>();
        r.shape = MeshShape::Model;
        r.model = modelNode(car, name);
        r.material = look;
        return p.id();
    };
    part("body", {0, 0, 0});
    for (std::size_t i = 0; i < kWheelNodes.size(); ++i) {
        view.wheels[i] = part(kWheelNodes[i], car.wheels[i]);
        view.wheelRest[i] = car.wheels[i];
    }
    view.car = root.id();
}

}  // namespace

void buildReplayScene(Engine& engine) {
    GameObject& holder = engine.create("ReplayView");
    ReplayView& view = holder.add<ReplayView>();
    GameObject& lens = engine.create("ReplayCamera");
    lens.add<Camera>().fieldOfView = 60;
    view.lens = lens.id();

    ReplayView::Opened opened = ReplayView::open();
    if (!opened.error.empty()) {
        view.error = opened.error;
        sky(true);
        return;
    }
    const std::string file = levelFileOf(opened.recording.level);
    if (file.empty()) {
        view.error = "no level \"" + opened.recording.level + "\" in this game";
        sky(true);
        return;
    }
    sky(opened.recording.level.rfind("classic", 0) == 0);
    Obj root = loadLevel(engine, levelsDir() / file, "Replay " + opened.recording.level);
    if (const auto* line = root->get<RacingLine>()) view.line = line->points;
    root.SetActive(true);

    // A car on trial (-1) or one this game no longer sells is shown as the starting car.
    const std::vector<CarData>& cars = shippedCars();
    const int car = opened.recording.car;
    const std::size_t pick =
        car >= 0 && static_cast<std::size_t>(car) < cars.size() ? static_cast<std::size_t>(car) : 0;
    carLook(engine, cars[pick], view);
    view.setRecording(std::move(opened.recording));
}

}  // namespace sw
