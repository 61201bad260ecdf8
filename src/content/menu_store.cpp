// The car store: a small showroom with one display per car (named and coloured after
// data/cars.json), browse arrows, buy and trial buttons, the price label and the play button.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "content/car_data.h"
#include "content/menu_parts.h"
#include "content/widgets.h"
#include "menus/store.h"
#include "platform/render.h"
#include "platform/timeline.h"
#include "progress/keys.h"

namespace sw::menuscene {

namespace {

using namespace widgets;

struct Showroom {
    std::string name;
    glm::vec3 color;
    // Shares of the best car's top speed, grip and engine power; none without the cars file.
    std::optional<std::array<float, 3>> stats;
    std::string model;  // empty: the cars file could not be read, a plain box stands in
    std::array<glm::vec3, 4> wheels{};
};

// The store needs names, colours and stats; without a readable cars file it still opens.
std::array<Showroom, keys::kCars> showroomCars() {
    std::array<Showroom, keys::kCars> out{{{"Pebble", {0.2f, 0.55f, 0.9f}, {}},
                                           {"Dune Runner", {0.95f, 0.6f, 0.1f}, {}},
                                           {"Stinger", {0.95f, 0.85f, 0.1f}, {}},
                                           {"Car 4", {0.8f, 0.2f, 0.2f}, {}},
                                           {"Car 5", {0.3f, 0.8f, 0.4f}, {}},
                                           {"Car 6", {0.6f, 0.3f, 0.85f}, {}},
                                           {"Car 7", {0.9f, 0.9f, 0.9f}, {}}}};
    try {
        const auto& cars = shippedCars();
        float speed = 0, grip = 0, power = 0;
        for (const CarData& car : cars) {
            speed = std::max(speed, car.topSpeed);
            grip = std::max(grip, car.grip);
            power = std::max(power, car.engineForce);
        }
        auto share = [](float v, float best) { return best > 0 ? v / best : 0.0f; };
        for (std::size_t i = 0; i < out.size() && i < cars.size(); ++i)
            out[i] = {
                cars[i].name, cars[i].color,
                std::array<float, 3>{share(cars[i].topSpeed, speed), share(cars[i].grip, grip),
                                     share(cars[i].engineForce, power)},
                cars[i].model, cars[i].wheels};
    } catch (const std::exception& ex) {
        logError(std::string("store: using the built-in car names: ") + ex.what());
    }
    return out;
}

// The car's stats as bars under its name, shown with its display.
void statBars(Engine& e, Obj display, const std::array<float, 3>& stats) {
    static constexpr const char* kNames[] = {"Top speed", "Grip", "Power"};
    GameObject& card = rect(e, "Stats", display, {1040, 260}, {300, 130}, "panel");
    for (int i = 0; i < 3; ++i) {
        const float y = 222 + 38 * static_cast<float>(i);
        label(e, kNames[i], card.id(), {960, y}, {120, 30}, kNames[i], "small left");
        GameObject& bar =
            rect(e, std::string(kNames[i]) + " bar", card.id(), {1100, y}, {150, 14}, "bar");
        bar.add<Image>(glm::vec4{0.3f, 0.8f, 1, 1}).fillAmount = stats[static_cast<std::size_t>(i)];
    }
}

MaterialRef material(const std::string& name, glm::vec4 color) {
    if (MaterialRef m = render::findMaterial(name)) return m;
    return render::addMaterial(Material{name, color});
}

// The car's own model, standing on the turntable as it stands on a road, turned to show its
// face and flank to the camera.
void modelDisplay(Engine& e, GameObject& root, const Showroom& car) {
    MaterialRef look = material("car model", {1, 1, 1, 1});
    auto& body = root.add<MeshRenderer>();
    body.shape = MeshShape::Model;
    body.model = car.model + "#body";
    body.material = look;
    root.transform.setLocalPosition({0, 0.05f, 0});
    root.transform.setLocalEulerAngles({0, 145, 0});
    for (std::size_t i = 0; i < kWheelNodes.size(); ++i) {
        GameObject& w = e.create("wheel", root.id());
        w.transform.setLocalPosition(car.wheels[i]);
        auto& r = w.add<MeshRenderer>();
        r.shape = MeshShape::Model;
        r.model = car.model + "#" + kWheelNodes[i];
        r.material = look;
    }
}

// Without the cars file: a box car in the car's colour.
void boxDisplay(Engine& e, GameObject& root, const Showroom& car, int index) {
    auto& body = root.add<MeshRenderer>();
    body.shape = MeshShape::Box;
    body.size = {1.8f, 0.6f, 4.0f};
    body.material = material("showroom car" + std::to_string(index), glm::vec4(car.color, 1));
    root.transform.setLocalPosition({0, 0.65f, 0});
    root.transform.setLocalEulerAngles({0, 35, 0});

    GameObject& cabin = e.create("cabin", root.id());
    cabin.transform.setLocalPosition({0, 0.5f, -0.3f});
    auto& glass = cabin.add<MeshRenderer>();
    glass.size = {1.5f, 0.5f, 1.9f};
    glass.material = material("showroom glass", {0.15f, 0.2f, 0.25f, 1});

    const glm::vec3 wheels[4] = {
        {-0.9f, -0.3f, 1.3f}, {0.9f, -0.3f, 1.3f}, {0.9f, -0.3f, -1.3f}, {-0.9f, -0.3f, -1.3f}};
    for (const glm::vec3& at : wheels) {
        GameObject& w = e.create("wheel", root.id());
        w.transform.setLocalPosition(at);
        auto& r = w.add<MeshRenderer>();
        r.shape = MeshShape::Wheel;
        r.size = {0.26f, 0.7f, 0.7f};
        r.material = material("showroom tyre", {0.08f, 0.08f, 0.08f, 1});
    }
}

// A car on its turntable spot, with its name over it.
Obj buildDisplay(Engine& e, Obj parent, const Showroom& car, int index) {
    GameObject& root = e.create(car.name, parent);
    root.SetActive(false);
    if (car.model.empty())
        boxDisplay(e, root, car, index);
    else
        modelDisplay(e, root, car);
    label(e, "CarName", root.id(), {640, 185}, {520, 56}, car.name, "label heading");
    if (car.stats) statBars(e, root.id(), *car.stats);
    return root.id();
}

}  // namespace

void buildStore(Context& c) {
    Engine& e = c.e;
    // No backdrop of its own: the showroom camera's view shows through.
    GameObject& root = panel(e, "storePanel", c.canvas, {640, 360}, {1280, 720}, "");
    Store_Script& store = root.add<Store_Script>();
    const Ref<Store_Script> ref = root.ref<Store_Script>();

    label(e, "Title", root.id(), {640, 115}, {600, 70}, "Garage", "title");
    cashLabel(c, root.id(), {1110, 115});

    GameObject& stage = e.create("Showroom", root.id());
    GameObject& cam = e.create("ShowroomCamera", stage.id());
    cam.add<Camera>().fieldOfView = 50;
    cam.transform.setLocalPosition({0, 2.2f, -7.5f});
    cam.transform.lookAt({0, 0.6f, 0});

    const auto cars = showroomCars();
    for (int i = 0; i < keys::kCars; ++i)
        store.players.push_back(buildDisplay(e, stage.id(), cars[static_cast<std::size_t>(i)], i));

    button(e, "PrevBtn", root.id(), {150, 380}, {110, 110}, "", "button round",
           call(ref, &Store_Script::onPrev), "left");
    button(e, "NextBtn", root.id(), {1130, 380}, {110, 110}, "", "button round",
           call(ref, &Store_Script::onNext), "right");

    GameObject& buy = button(e, "BuyBtn", root.id(), {640, 600}, {280, 74}, "Buy", "button gold",
                             call(ref, &Store_Script::onPurchase), "cart");
    // The wallet's coin beside the number, as on every cash label.
    image(e, "PriceIcon", buy.id(), {552, 540}, {34, 34}, "icon", {1, 0.82f, 0.3f, 1}, "cash");
    GameObject& price =
        label(e, "Price", buy.id(), {662, 540}, {160, 46}, "", "label heading left");
    store.buyBtn = buy.id();
    store.price = price.ref<Text>();

    GameObject& trial = button(e, "FreeTryBtn", root.id(), {950, 600}, {260, 74}, "Try it",
                               "button reward", call(c.ref, &MainMenu::WatchVideo2), "video");
    store.FreeTryBtn = trial.id();

    GameObject& start =
        button(e, "StartBtn", root.id(), {640, 600}, {280, 74}, "Play", "button primary",
               call(c.ref, &MainMenu::OnStorePlayBtnClick), "play");
    store.startBtn = start.id();

    button(e, "BackBtn", root.id(), {190, 640}, {200, 64}, "Back", "button danger",
           call(c.ref, &MainMenu::Back_From_store), "back");

    c.menu.storePanel = root.id();
}

}  // namespace sw::menuscene
