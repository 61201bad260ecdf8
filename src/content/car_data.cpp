#include "content/car_data.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/paths.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace sw {
namespace {
using nlohmann::json;
constexpr std::size_t kCarCount = 7;

struct Reader {
    std::string file;
    [[noreturn]] void fail(const std::string& path, const std::string& why) const {
        throw CarDataError(file + ": " + path + ": " + why);
    }
    const json& member(const json& j, const std::string& path, const char* key) const {
        if (!j.is_object()) fail(path, "expected an object");
        auto it = j.find(key);
        if (it == j.end()) fail(path + "." + key, "missing");
        return *it;
    }
    float number(const json& j, const std::string& path) const {
        if (!j.is_number()) fail(path, "expected a number");
        double v = j.get<double>();
        if (!std::isfinite(v)) fail(path, "expected a finite number");
        return static_cast<float>(v);
    }
    float positive(const json& obj, const std::string& path, const char* key) const {
        float v = number(member(obj, path, key), path + "." + key);
        if (!(v > 0)) fail(path + "." + key, "expected a positive number");
        return v;
    }
    glm::vec3 vec3(const json& j, const std::string& path, bool positiveOnly) const {
        if (!j.is_array() || j.size() != 3) fail(path, "expected 3 numbers");
        glm::vec3 v;
        for (std::size_t i = 0; i < 3; ++i) {
            v[static_cast<int>(i)] = number(j[i], path + "[" + std::to_string(i) + "]");
            if (positiveOnly && !(v[static_cast<int>(i)] > 0))
                fail(path + "[" + std::to_string(i) + "]", "expected a positive number");
        }
        return v;
    }
};

CarSpec readCar(const Reader& r, const json& j, const std::string& p) {
    CarSpec c;
    const json& name = r.member(j, p, "name");
    if (!name.is_string() || name.get<std::string>().empty()) r.fail(p + ".name", "expected a text");
    c.name = name.get<std::string>();
    c.color = r.vec3(r.member(j, p, "color"), p + ".color", false);
    for (int i = 0; i < 3; ++i)
        if (c.color[i] < 0 || c.color[i] > 1)
            r.fail(p + ".color[" + std::to_string(i) + "]", "expected a number from 0 to 1");
    c.mass = r.positive(j, p, "mass");
    c.engineForce = r.positive(j, p, "engineForce");
    c.brakeForce = r.positive(j, p, "brakeForce");
    c.topSpeed = r.positive(j, p, "topSpeed");
    c.grip = r.positive(j, p, "grip");
    const std::string sp = p + ".suspension";
    const json& s = r.member(j, p, "suspension");
    c.stiffness = r.positive(s, sp, "stiffness");
    c.damping = r.positive(s, sp, "damping");
    c.restLength = r.positive(s, sp, "restLength");
    const std::string stp = p + ".steering";
    const json& st = r.member(j, p, "steering");
    c.steerAngle = r.positive(st, stp, "angle");
    c.highSpeedSteerAngle = r.positive(st, stp, "highSpeedAngle");
    if (c.steerAngle > 60) r.fail(stp + ".angle", "expected at most 60 degrees");
    c.chassis = r.vec3(r.member(r.member(j, p, "chassis"), p + ".chassis", "size"),
                       p + ".chassis.size", true);
    c.wheelRadius = r.positive(j, p, "wheelRadius");
    // The springs must hold the car up within their travel.
    if (9.81f / (4 * c.stiffness) > 0.8f * c.restLength)
        r.fail(sp + ".stiffness", "too soft for the rest length: the car would sit on its stops");
    return c;
}
}  // namespace

std::vector<CarSpec> parseCars(std::string_view text, const std::string& fileName) {
    Reader r{fileName};
    json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) throw CarDataError(fileName + ": not valid JSON");
    const json& cars = r.member(j, "", "cars");
    if (!cars.is_array()) r.fail("cars", "expected an array");
    if (cars.size() != kCarCount)
        r.fail("cars", "expected " + std::to_string(kCarCount) + " cars, found " +
                           std::to_string(cars.size()));
    std::vector<CarSpec> out;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        out.push_back(readCar(r, cars[i], "cars[" + std::to_string(i) + "]"));
        out.back().index = static_cast<int>(i);
    }
    return out;
}

std::vector<CarSpec> loadCars(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw CarDataError(file.string() + ": cannot read the file");
    std::ostringstream ss;
    ss << in.rdbuf();
    return parseCars(ss.str(), file.filename().string());
}

const std::vector<CarSpec>& shippedCars() {
    static const std::vector<CarSpec> cars = loadCars(paths::dataRoot() / "cars.json");
    return cars;
}

Obj buildCar(Engine& engine, const CarSpec& model, Obj parent) {
    const float r = model.wheelRadius;
    const float w = model.chassis.x, h = model.chassis.y, len = model.chassis.z;
    const float clearance = std::max(0.22f, 0.75f * r);
    // Springs sag by this much under the car's weight; the wheels are placed fully extended.
    const float sag = 9.81f / (4.0f * model.stiffness);

    GameObject& root = engine.create(model.name, parent);
    root.SetActive(false);  // every part in place before anything goes live
    root.tag = "Player";
    Obj id = root.id();

    std::string prefix = "car" + std::to_string(model.index);
    MaterialRef paint = render::addMaterial(Material{prefix + " paint", glm::vec4(model.color, 1)});
    MaterialRef glass = render::findMaterial("car glass");
    if (!glass) glass = render::addMaterial(Material{"car glass", {0.15f, 0.2f, 0.25f, 1}});
    MaterialRef tyre = render::findMaterial("car tyre");
    if (!tyre) tyre = render::addMaterial(Material{"car tyre", {0.08f, 0.08f, 0.08f, 1}});
    MaterialRef light = render::findMaterial("brake light");
    if (!light) light = render::addMaterial(Material{"brake light", {1, 0.05f, 0.05f, 1}});

    auto& rb = root.add<RigidBody>();
    rb.mass = model.mass;
    rb.drag = 0.01f;
    rb.angularDrag = 0.1f;
    rb.canSleep = false;
    rb.centerOfMass = {0, clearance + 0.1f * h, 0.05f * len};
    auto& box = root.add<BoxCollider>(glm::vec3(0, clearance + h / 2, 0), model.chassis);
    box.friction = 0.3f;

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
    part("body", {0, clearance + h / 2, 0}, MeshShape::Box, model.chassis, paint);
    part("cabin", {0, clearance + h * 1.35f, -0.08f * len}, MeshShape::Box,
         {w * 0.84f, h * 0.7f, len * 0.45f}, glass);

    auto& car = root.add<CarController>();
    car.maxspeed = model.topSpeed;
    car.engineForce = model.engineForce;
    car.brakeForce = model.brakeForce;
    car.handbrakeForce = model.brakeForce;
    car.grip = model.grip;
    car.suspensionStiffness = model.stiffness;
    car.suspensionDamping = model.damping;
    car.suspensionRestLength = model.restLength;
    car.wheelRadius = r;
    car.steerAngle = model.steerAngle;
    car.highSpeedSteerAngle = model.highSpeedSteerAngle;

    const float x = w / 2 - 0.12f;
    const float zf = len / 2 - r - 0.35f, zr = -(len / 2 - r - 0.3f);
    const float y = r - sag;
    const char* names[4] = {"wheel FL", "wheel FR", "wheel RR", "wheel RL"};
    const glm::vec3 at[4] = {{-x, y, zf}, {x, y, zf}, {x, y, zr}, {-x, y, zr}};
    for (int i = 0; i < 4; ++i) {
        GameObject& wheel = part(names[i], at[i], MeshShape::Wheel, {0.26f, 2 * r, 2 * r}, tyre);
        auto& slot = car.wheels[static_cast<std::size_t>(i)];
        slot.model = wheel.id();
        slot.position = at[i];
        slot.front = i == CarController::FL || i == CarController::FR;
    }
    for (int side = 0; side < 2; ++side) {
        float lx = (side == 0 ? -1.0f : 1.0f) * (w / 2 - 0.25f);
        GameObject& l = part(side == 0 ? "brake light L" : "brake light R",
                             {lx, clearance + h * 0.65f, -len / 2 - 0.02f}, MeshShape::Box,
                             {0.32f, 0.12f, 0.04f}, light);
        l.SetActive(false);
    }
    root.SetActive(true);
    return id;
}

}  // namespace sw
