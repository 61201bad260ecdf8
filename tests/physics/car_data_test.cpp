/*
 * Checks the shipped car list, the errors raised for broken lists, and the objects built from one
 * entry. The good data comes from testCars(), which loads the shipped file once and shares it. The
 * error cases start from a fresh parse of the same file, spoil one thing in memory and hand the
 * text to parseCars under the name "cars.json", which is why the expected messages start with that
 * name. The last test builds the third car into a plain World and walks the resulting tree.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "car_fixture.h"
#include "platform/render.h"

namespace sw::test {
namespace {
using nlohmann::json;

// Parses the file anew on each call, so an edit made by one case cannot reach the next. If the
// file cannot be opened the text is empty and json::parse throws.
json shippedJson() {
    std::ifstream in(STUNTWAY_SOURCE_DIR "/data/cars.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return json::parse(ss.str());
}

TEST(CarData, SevenDistinctCarsInStoreOrder) {
    const auto& cars = testCars();
    ASSERT_EQ(cars.size(), 7u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < cars.size(); ++i) {
        // The stored index has to match the position, because the fixture picks a car by its
        // position in this list.
        EXPECT_EQ(cars[i].index, static_cast<int>(i));
        names.insert(cars[i].name);
        // The first car has no predecessor. From the second on, top speed must rise strictly,
        // force per mass may stay equal, and the colour need only differ from the neighbour before
        // it, so cars 0 and 2 may share one.
        if (i > 0) {
            EXPECT_GT(cars[i].topSpeed, cars[i - 1].topSpeed) << cars[i].name;
            EXPECT_GE(cars[i].engineForce / cars[i].mass,
                      cars[i - 1].engineForce / cars[i - 1].mass);
            EXPECT_NE(cars[i].color, cars[i - 1].color);
        }
    }
    // The set drops duplicates, so a repeated name would leave fewer than seven.
    EXPECT_EQ(names.size(), 7u);
}

// One way to spoil the list and the exact message it must cause. The name becomes part of the
// test's name, so it has to be unique and hold only letters, digits and underscores.
struct Broken {
    const char* name;
    std::function<void(json&)> edit;
    const char* message;
};

class CarDataErrors : public ::testing::TestWithParam<Broken> {};

// FAIL is reached only when parseCars accepts the spoiled list. The whole message is compared, so
// a change of wording in the parser has to be repeated in the table below.
TEST_P(CarDataErrors, NameTheFileAndThePath) {
    json j = shippedJson();
    GetParam().edit(j);
    try {
        parseCars(j.dump(), "cars.json");
        FAIL() << "accepted";
    } catch (const CarDataError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Paths in the messages count from 0, as the edits do: j["cars"][3]["mass"] is reported as
// cars[3].mass. Wheels are listed FL, FR, RR, RL, so wheels[0] is the front left one.
INSTANTIATE_TEST_SUITE_P(
    Cases, CarDataErrors,
    ::testing::Values(
        Broken{"mass_not_a_number", [](json& j) { j["cars"][3]["mass"] = "heavy"; },
               "cars.json: cars[3].mass: expected a number, found \"heavy\""},
        Broken{"negative_top_speed", [](json& j) { j["cars"][1]["topSpeed"] = -5; },
               "cars.json: cars[1].topSpeed: expected a positive number, found -5"},
        Broken{"no_suspension", [](json& j) { j["cars"][0].erase("suspension"); },
               "cars.json: cars[0].suspension: missing"},
        Broken{"short_chassis", [](json& j) { j["cars"][2]["chassis"]["size"] = {1, 2}; },
               "cars.json: cars[2].chassis.size: expected [x, y, z], found an array"},
        Broken{"colour_out_of_range", [](json& j) { j["cars"][6]["color"][1] = 3; },
               "cars.json: cars[6].color[1]: expected a number from 0 to 1, found 3"},
        Broken{"six_cars", [](json& j) { j["cars"].erase(6); },
               "cars.json: cars: expected 7 cars, found 6"},
        Broken{"cars_not_a_list", [](json& j) { j["cars"] = 3; },
               "cars.json: cars: expected an array, found 3"},
        Broken{"springs_too_soft", [](json& j) { j["cars"][4]["suspension"]["stiffness"] = 2; },
               "cars.json: cars[4].suspension.stiffness: too soft for the rest length: the car "
               "would sit on its stops"},
        Broken{"unnamed", [](json& j) { j["cars"][5]["name"] = ""; },
               "cars.json: cars[5].name: empty name"},
        Broken{"no_model", [](json& j) { j["cars"][1].erase("model"); },
               "cars.json: cars[1].model: missing"},
        Broken{"model_names_a_node", [](json& j) { j["cars"][1]["model"] = "models/a.gltf#body"; },
               "cars.json: cars[1].model: expected a model file name"},
        Broken{"three_wheels", [](json& j) { j["cars"][3]["wheels"].erase(3); },
               "cars.json: cars[3].wheels: expected 4 wheels (FL, FR, RR, RL), found 3"},
        Broken{"wheel_not_a_point", [](json& j) { j["cars"][3]["wheels"][2] = "round"; },
               "cars.json: cars[3].wheels[2]: expected [x, y, z], found \"round\""},
        Broken{"wheel_under_the_ground", [](json& j) { j["cars"][0]["wheels"][1][1] = -0.3; },
               "cars.json: cars[0].wheels[1][1]: expected a positive number, found -0.3"},
        Broken{"left_wheel_on_the_right",
               [](json& j) { j["cars"][0]["wheels"][0][0] = 0.7; },
               "cars.json: cars[0].wheels[0]: a left wheel must have x < 0"},
        Broken{"rear_wheels_ahead",
               [](json& j) {
                   // Each swap stays on one side of the car, FL with RL and FR with RR. The left
                   // and right rule still holds, so the front and rear rule is the one that
                   // reports.
                   std::swap(j["cars"][2]["wheels"][0], j["cars"][2]["wheels"][3]);
                   std::swap(j["cars"][2]["wheels"][1], j["cars"][2]["wheels"][2]);
               },
               "cars.json: cars[2].wheels: the front wheels (FL, FR) must be ahead of the rear "
               "ones (RR, RL)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Cut-off JSON must surface as CarDataError too, not as the JSON library's own exception.
TEST(CarData, UnreadableOrMalformedFiles) {
    EXPECT_THROW(parseCars("{\"cars\": [", "cars.json"), CarDataError);
    try {
        loadCars("/nonexistent/cars.json");
        FAIL();
    } catch (const CarDataError& e) {
        EXPECT_EQ(std::string(e.what()), "/nonexistent/cars.json: cannot read the file");
    }
}

TEST(BuildCar, MakesTheObjectTreeTheGameUses) {
    World w;
    const CarData& model = testCars()[2];
    Obj id = buildCar(*w.engine, model, {});
    GameObject& car = *id.get();
    EXPECT_EQ(car.name, model.name);
    EXPECT_EQ(car.tag, "Player");
    ASSERT_NE(car.get<RigidBody>(), nullptr);
    EXPECT_FLOAT_EQ(car.get<RigidBody>()->mass, model.mass);
    ASSERT_NE(car.get<BoxCollider>(), nullptr);
    EXPECT_EQ(car.get<BoxCollider>()->size, model.chassis);
    auto* ctl = car.get<CarController>();
    ASSERT_NE(ctl, nullptr);
    EXPECT_FLOAT_EQ(ctl->maxspeed, model.topSpeed);
    // The order goes round the car, so the front pair is 0 and 1, which the check i < 2 below
    // relies on.
    const char* wheels[4] = {"wheel FL", "wheel FR", "wheel RR", "wheel RL"};
    for (int i = 0; i < 4; ++i) {
        GameObject* wheel = ctl->wheels[static_cast<std::size_t>(i)].model.get();
        ASSERT_NE(wheel, nullptr);
        EXPECT_EQ(wheel->name, wheels[i]);
        EXPECT_EQ(wheel->get<MeshRenderer>()->shape, MeshShape::Model);
        EXPECT_EQ(wheel->get<MeshRenderer>()->model, model.model + "#" + wheels[i]);
        EXPECT_EQ(ctl->wheels[static_cast<std::size_t>(i)].front, i < 2);
    }
    int lights = 0;
    for (Obj c : car.transform.children()) {
        if (c->name == "brake light L" || c->name == "brake light R") {
            ++lights;
            EXPECT_FALSE(c->activeSelf());
        }
    }
    EXPECT_EQ(lights, 2);
    // The body is drawn from the car's own model, in the model's colours.
    bool body = false;
    for (Obj c : car.transform.children())
        if (c->name == "body") {
            body = true;
            EXPECT_EQ(c->get<MeshRenderer>()->shape, MeshShape::Model);
            EXPECT_EQ(c->get<MeshRenderer>()->model, model.model + "#body");
        }
    // Without this flag a car with no body child would pass, as the loop would simply find nothing
    // to check.
    EXPECT_TRUE(body);
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(vehicles::activePlayerVehicle().get(), ctl);
}

}  // namespace
}  // namespace sw::test
