/*
 * Turns the JSON car list into checked CarData and builds a drivable car object from one entry.
 * Both ways of reading go through readCars() and readCar(), where the first bad value stops the
 * whole load with an error naming its place in the file; asCarError() gives that error its own
 * type. buildCar() does not check again: it divides by the stiffness and fills four wheel slots,
 * relying on what the reader has enforced.
 */
#include "content/car_data.h"

#include <algorithm>

#include "content/json_reader.h"
#include "content/paths.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace sw {
namespace {
using data::at;
using data::Json;
// The list must have exactly this many entries; adding or removing a car in the file means
// changing this too.
constexpr std::size_t kCarCount = 7;

// Reads the entry j; p is its path in the document and serves only the error messages. Values are
// checked in the order they are read, and those that depend on each other, such as wheel
// positions, at the end.
CarData readCar(const data::JsonReader& r, const Json& j, const std::string& p) {
    auto positive = [&](const Json& obj, const std::string& path, const char* key) {
        return r.positive(r.need(obj, path, key), at(path, key));
    };
    CarData c;
    c.name = r.text(r.need(j, p, "name"), at(p, "name"));
    if (c.name.empty()) r.fail(at(p, "name"), "empty name");
    const std::string cp = at(p, "color");
    const Json& color = r.need(j, p, "color");
    c.color = r.vec3(color, cp);
    // vec3() has already read the three components, so they can be indexed here.
    for (std::size_t i = 0; i < 3; ++i) r.within(color[i], at(cp, i), 0, 1);
    c.mass = positive(j, p, "mass");
    c.engineForce = positive(j, p, "engineForce");
    c.brakeForce = positive(j, p, "brakeForce");
    c.topSpeed = positive(j, p, "topSpeed");
    c.grip = positive(j, p, "grip");
    const std::string sp = at(p, "suspension");
    const Json& s = r.need(j, p, "suspension");
    // Stiffness is per kilogram of car, since the mass drops out of the sag at rest, 9.81 / (4 *
    // stiffness). That sag may use at most 0.8 of the rest length: with a rest length of 0.3 the
    // limit is 0.24, so a stiffness of 30 passes (0.082) and one of 10 is refused (0.245).
    c.stiffness = positive(s, sp, "stiffness");
    c.damping = positive(s, sp, "damping");
    c.restLength = positive(s, sp, "restLength");
    const std::string stp = at(p, "steering");
    const Json& st = r.need(j, p, "steering");
    c.steerAngle = positive(st, stp, "angle");
    if (c.steerAngle > 60) r.fail(at(stp, "angle"), "expected at most 60 degrees");
    c.highSpeedSteerAngle = positive(st, stp, "highSpeedAngle");
    const std::string chp = at(p, "chassis");
    const Json& size = r.need(r.need(j, p, "chassis"), chp, "size");
    c.chassis = r.vec3(size, at(chp, "size"));
    for (std::size_t i = 0; i < 3; ++i) r.positive(size[i], at(at(chp, "size"), i));
    c.wheelRadius = positive(j, p, "wheelRadius");
    c.model = r.text(r.need(j, p, "model"), at(p, "model"));
    // modelNode() joins file and node with '#', so a '#' in the file name would make the result
    // ambiguous.
    if (c.model.empty() || c.model.find('#') != std::string::npos)
        r.fail(at(p, "model"), "expected a model file name");
    const std::string wp = at(p, "wheels");
    const Json& wheels = r.array(r.need(j, p, "wheels"), wp);
    // The loop below indexes the JSON by the size of c.wheels, so the counts must agree first.
    if (wheels.size() != c.wheels.size())
        r.fail(wp, "expected 4 wheels (FL, FR, RR, RL), found " + std::to_string(wheels.size()));
    for (std::size_t i = 0; i < c.wheels.size(); ++i) {
        c.wheels[i] = r.vec3(wheels[i], at(wp, i));
        // Component 1 is y: a wheel's centre must lie above the car's origin.
        r.positive(wheels[i][1], at(at(wp, i), 1));
        // Left wheels on the left, front wheels ahead of the rear ones.
        if ((i == 0 || i == 3) != (c.wheels[i].x < 0))
            r.fail(at(wp, i), i == 0 || i == 3 ? "a left wheel must have x < 0"
                                               : "a right wheel must have x > 0");
    }
    // Compares the rearmost front wheel with the foremost rear one, so all four are covered:
    // fronts at z 1.4 and 1.3 with rears at -1.2 and -1.3 pass as 1.3 > -1.2.
    if (std::min(c.wheels[0].z, c.wheels[1].z) <= std::max(c.wheels[2].z, c.wheels[3].z))
        r.fail(wp, "the front wheels (FL, FR) must be ahead of the rear ones (RR, RL)");
    // The springs must hold the car up within their travel.
    if (9.81f / (4 * c.stiffness) > 0.8f * c.restLength)
        r.fail(at(sp, "stiffness"), "too soft for the rest length: the car would sit on its stops");
    return c;
}

std::vector<CarData> readCars(const data::JsonReader& r, const Json& j) {
    const Json& cars = r.array(r.need(j, "", "cars"), "cars");
    if (cars.size() != kCarCount)
        r.fail("cars", "expected " + std::to_string(kCarCount) + " cars, found " +
                           std::to_string(cars.size()));
    std::vector<CarData> out;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        out.push_back(readCar(r, cars[i], at("cars", i)));
        // A car's index is its position in the file, from 0, so reordering the file renumbers the
        // cars.
        out.back().index = static_cast<int>(i);
    }
    return out;
}

// The car list's errors keep their own type, for the callers that tell them apart.
template <class F>
std::vector<CarData> asCarError(F&& f) {
    // Only DataError is converted, with its text kept; other exceptions pass through unchanged.
    try {
        return f();
    } catch (const data::DataError& e) {
        throw CarDataError(e.what());
    }
}
}  // namespace

// Nothing is opened here: fileName is only what the error messages call the text.
std::vector<CarData> parseCars(std::string_view text, const std::string& fileName) {
    return asCarError([&] {
        data::JsonReader r(fileName);
        return readCars(r, r.parse(text));
    });
}

std::vector<CarData> loadCars(const std::filesystem::path& file) {
    return asCarError([&] {
        // Only where it looked names the whole path; what it found names the file.
        std::string text = data::JsonReader(file.string()).readFile(file);
        data::JsonReader r(file.filename().string());
        return readCars(r, r.parse(text));
    });
}

// For example, model `coupe.glb` and node `body` give `coupe.glb#body`.
std::string modelNode(const CarData& car, const std::string& node) {
    return car.model + "#" + node;
}

const std::vector<CarData>& shippedCars() {
    // Read on the first call and kept until the program ends, so references into it stay good. If
    // loading throws, nothing is kept and the next call tries again.
    static const std::vector<CarData> cars = loadCars(paths::dataRoot() / "cars.json");
    return cars;
}

// Builds the car under parent and returns the root's id. The root's origin is at ground level: the
// chassis box, the body model and the wheels are all placed upward from it.
Obj buildCar(Engine& engine, const CarData& car, Obj parent) {
    const float r = car.wheelRadius;
    const float w = car.chassis.x, h = car.chassis.y, len = car.chassis.z;
    // Height of the chassis box's underside, at least 0.22: a wheel radius of 0.34 gives 0.255,
    // while one of 0.28 would give 0.21 and is raised to 0.22.
    const float clearance = std::max(0.22f, 0.75f * r);
    // Springs sag by this much under the car's weight; the wheels are placed fully extended.
    const float sag = 9.81f / (4.0f * car.stiffness);

    GameObject& root = engine.create(car.name, parent);
    root.SetActive(false);  // every part in place before anything goes live
    root.tag = "Player";
    Obj id = root.id();

    // The model carries its own colours.
    MaterialRef look = render::findMaterial("car model");
    // Added when no car has done so yet; later cars find it by name and share it.
    if (!look) look = render::addMaterial(Material{"car model", {1, 1, 1, 1}});
    MaterialRef light = render::findMaterial("brake light");
    if (!light) light = render::addMaterial(Material{"brake light", {1, 0.05f, 0.05f, 1}});

    auto& rb = root.add<RigidBody>();
    rb.mass = car.mass;
    rb.drag = 0.01f;
    rb.angularDrag = 0.1f;
    rb.canSleep = false;
    // Low in the box, a tenth of its height above the underside, to resist tipping, and slightly
    // ahead of the middle. With clearance 0.255, height 1.2 and length 4.2 it is at y 0.375 and z
    // 0.21.
    rb.centerOfMass = {0, clearance + 0.1f * h, 0.05f * len};
    // The centre is half the height above the clearance, which puts the underside exactly at it.
    auto& box = root.add<BoxCollider>(glm::vec3(0, clearance + h / 2, 0), car.chassis);
    box.friction = 0.3f;

    // Makes a child of the root with a renderer. The material is taken by value, so moving it in
    // leaves the caller's reference usable for the next part.
    auto part = [&](const char* name, glm::vec3 pos, MeshShape shape, glm::vec3 size,
                    MaterialRef m) -> GameObject& {
        GameObject& o = engine.create(name, id);
        o.transform.setLocalPosition(pos);
        auto& mr = o.add<MeshRenderer>();
        mr.shape = shape;
        mr.size = size;
        mr.material = std::move(m);
        return o;
    };
    part("body", {0, 0, 0}, MeshShape::Model, {1, 1, 1}, look).get<MeshRenderer>()->model =
        modelNode(car, "body");

    auto& controller = root.add<CarController>();
    controller.maxspeed = car.topSpeed;
    controller.engineForce = car.engineForce;
    controller.brakeForce = car.brakeForce;
    controller.handbrakeForce = car.brakeForce;
    controller.grip = car.grip;
    controller.suspensionStiffness = car.stiffness;
    controller.suspensionDamping = car.damping;
    controller.suspensionRestLength = car.restLength;
    controller.wheelRadius = r;
    controller.steerAngle = car.steerAngle;
    controller.highSpeedSteerAngle = car.highSpeedSteerAngle;

    // The model shows the wheels at rest; fully extended they hang lower by the sag.
    for (std::size_t i = 0; i < kWheelNodes.size(); ++i) {
        // With a stiffness of 30 the sag is about 0.082, so a wheel listed at y 0.34 is placed at
        // 0.258, and the car's weight brings it back to 0.34. The controller's slot gets the same
        // point as the visible wheel, so the two agree.
        const glm::vec3 at = car.wheels[i] - glm::vec3(0, sag, 0);
        GameObject& wheel = part(kWheelNodes[i], at, MeshShape::Model, {1, 1, 1}, look);
        wheel.get<MeshRenderer>()->model = modelNode(car, kWheelNodes[i]);
        auto& slot = controller.wheels[i];
        slot.model = wheel.id();
        slot.position = at;
        slot.front = i == CarController::FL || i == CarController::FR;
    }
    for (int side = 0; side < 2; ++side) {
        // Each lamp's centre is 0.25 in from the side: a width of 1.8 gives x = -0.65 and 0.65.
        // The lamp is 0.04 deep and centred 0.02 behind the chassis, so its front face touches the
        // rear of the box.
        float lx = (side == 0 ? -1.0f : 1.0f) * (w / 2 - 0.25f);
        GameObject& l = part(side == 0 ? "brake light L" : "brake light R",
                             {lx, clearance + h * 0.65f, -len / 2 - 0.02f}, MeshShape::Box,
                             {0.32f, 0.12f, 0.04f}, light);
        // Lamps start switched off.
        l.SetActive(false);
    }
    root.SetActive(true);
    return id;
}

}  // namespace sw
