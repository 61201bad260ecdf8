// The seven cars of the store, from data/cars.json, and the builder that turns one into a scene
// object tree: a root tagged "Player" with its rigid body, chassis collider and car controller,
// the body and four wheels drawn from the car's model, and two brake lights (inactive until
// braking).
#pragma once

#include <array>
#include <filesystem>
#include <glm/glm.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/handle.h"

namespace sw {

class Engine;

struct CarData {
    int index = 0;  // place in the store, 0 = the free starter; names its materials
    std::string name;
    glm::vec3 color{1, 1, 1};
    float mass = 1200;          // kg
    float engineForce = 6000;   // N
    float brakeForce = 9000;    // N
    float topSpeed = 160;       // km/h
    float grip = 2.0f;          // tyre friction coefficient
    float stiffness = 40;       // spring acceleration per metre
    float damping = 0.45f;      // share of critical damping
    float restLength = 0.45f;   // m
    float steerAngle = 32;      // degrees at standstill
    float highSpeedSteerAngle = 9;
    glm::vec3 chassis{1.8f, 0.6f, 4.0f};  // width, height, length
    float wheelRadius = 0.36f;
    // The model file under the data folder ("models/hatchback.gltf") and its wheel nodes'
    // centres at rest (FL, FR, RR, RL; car-local, the origin on the ground under the car): the
    // physics wheels are these, so what is drawn is what drives.
    std::string model;
    std::array<glm::vec3, 4> wheels{};
};

// What a renderer draws for one node of a car's model: "models/hatchback.gltf#wheel FL".
std::string modelNode(const CarData& car, const std::string& node);
// The wheel nodes, in the car controller's order.
inline constexpr std::array<const char*, 4> kWheelNodes = {"wheel FL", "wheel FR", "wheel RR",
                                                           "wheel RL"};

struct CarDataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Errors name the file and the JSON path: "cars.json: cars[3].mass: expected a number".
std::vector<CarData> parseCars(std::string_view json, const std::string& fileName);
std::vector<CarData> loadCars(const std::filesystem::path& file);
// data/cars.json of the shipped data folder.
const std::vector<CarData>& shippedCars();

// The car's root object; its origin is on the ground under the car at rest. The root is left
// active: callers hide the cars not driven.
Obj buildCar(Engine& engine, const CarData& car, Obj parent = {});

}  // namespace sw
