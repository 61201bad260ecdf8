// The cars' models: the files are the generator's output, every car's wheel nodes are where its
// physics wheels are, and a damaged file is an error naming it, never a crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/car_data.h"
#include "front/model_file.h"
#include "front/model_library.h"
#include "generator_check.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/vehicle.h"

namespace sw {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks the car models from three sides: the shipped files against their generator, each file
// against the car built from the same data, and the loader against files damaged on purpose. The
// geometry test loads every car's model, builds the car in an engine and compares wheel nodes with
// the controller's wheels. The damage cases each edit a copy of one shipped model in a temporary
// folder, then load it through ModelLibrary, where preload throws and node returns null for the
// same bad file.
const fs::path kData = fs::path(STUNTWAY_SOURCE_DIR) / "data";

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parsed on the first call and kept for the whole run, so the references handed out stay valid.
const std::vector<CarData>& cars() {
    static const std::vector<CarData> c = loadCars(kData / "cars.json");
    return c;
}

TEST(CarModels, TheShippedFilesAreWhatTheGeneratorWrites) {
    test::expectGeneratorOutput("make_models.py", "data/models or data/cars.json");
}

// What is drawn is what drives: each wheel node sits at the car's wheel centre at rest, the
// physics wheel hangs under it by the spring's sag, and the tyre's size is the wheel radius.
TEST(CarModels, WheelNodesAreThePhysicsWheels) {
    // Two cars naming the same file collapse into one entry, which the size check after the loop
    // notices.
    std::set<std::string> files;
    for (const CarData& car : cars()) {
        SCOPED_TRACE(car.name);
        files.insert(car.model);
        Model m = loadModel(kData / car.model, car.model);
        const ModelNode* body = m.find("body");
        ASSERT_NE(body, nullptr);
        // The entries of triangles are vertices, each with its own position, so the bound counts
        // vertices and not faces.
        EXPECT_GT(body->triangles.size(), 300u) << "a body with windows, lights and bumpers";

        Engine engine;
        Obj id = buildCar(engine, car);
        const CarController* ctl = id->get<CarController>();
        ASSERT_NE(ctl, nullptr);
        // Each of the four springs carries a quarter of the weight, with stiffness taken per unit
        // of mass: a stiffness of 25 gives 9.81 / 100, a sag of about 0.098.
        const float sag = 9.81f / (4.0f * car.stiffness);
        for (std::size_t i = 0; i < kWheelNodes.size(); ++i) {
            SCOPED_TRACE(kWheelNodes[i]);
            const ModelNode* wheel = m.find(kWheelNodes[i]);
            ASSERT_NE(wheel, nullptr);
            // Column 3 of the node's matrix is its translation.
            const glm::vec3 centre(wheel->local[3]);
            EXPECT_NEAR(glm::distance(centre, car.wheels[i]), 0, 1e-4f);
            const glm::vec3 physics = ctl->wheels[i].position;
            EXPECT_NEAR(glm::distance(physics + glm::vec3(0, sag, 0), centre), 0, 1e-4f);
            const GameObject* drawn = ctl->wheels[i].model.get();
            ASSERT_NE(drawn, nullptr);
            // The drawn wheel is named as file, then #, then node, the same form
            // ModelLibrary::node looks up.
            EXPECT_EQ(drawn->get<MeshRenderer>()->model, car.model + "#" + kWheelNodes[i]);
            // The tyre turns about x: its reach in y and z is the wheel radius, its width small.
            glm::vec3 lo(1e9f), hi(-1e9f);
            // The bounds start inside out, so the first vertex sets both. Positions are in the
            // wheel's own space, without its local matrix, so they measure from the hub.
            for (const auto& v : wheel->triangles) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
            }
            EXPECT_NEAR(hi.y, car.wheelRadius, 0.01f);
            EXPECT_NEAR(-lo.y, car.wheelRadius, 0.02f);
            EXPECT_LT(hi.x - lo.x, 0.4f);
        }
    }
    EXPECT_EQ(files.size(), cars().size()) << "each car has a model of its own";
}

// A shipped model with one edit, written where the loader reads it.
struct Damage {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(std::string& text)> edit;
    const char* says;  // part of the message after the file's name
};

// The result is still well-formed JSON, so the loader gets past parsing and has to find the fault
// in the content itself.
void editJson(std::string& text, const std::function<void(json&)>& f) {
    json j = json::parse(text);
    f(j);
    text = j.dump();
}

class DamagedModel : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedModel, IsAnErrorNamingTheFile) {
    std::string text = readText(kData / "models" / "hatchback.gltf");
    // readText gives an empty string for a file it can't open; without this stop, cases such as
    // truncated would pass on an empty text without testing a damaged model.
    ASSERT_FALSE(text.empty());
    GetParam().edit(text);
    // The process id keeps test processes running side by side out of each other's folders.
    const fs::path dir =
        fs::temp_directory_path() / ("stuntway_models_" + std::to_string(::getpid()));
    fs::create_directories(dir / "models");
    {
        // The inner block closes the stream, so the whole text is on disk before the library reads
        // it.
        std::ofstream out(dir / "models" / "hatchback.gltf", std::ios::binary);
        out << text;
    }
    ModelLibrary library(dir);
    try {
        library.preload({"models/hatchback.gltf"});
        // Records the failure without leaving the test, so the late lookups still run and the
        // folder is still removed.
        ADD_FAILURE() << "accepted";
    } catch (const ModelError& e) {
        const std::string msg = e.what();
        // Searching backwards from position 0 can only match at the very start, so the message has
        // to begin with the path as the caller gave it, not the temporary folder.
        EXPECT_EQ(msg.rfind("models/hatchback.gltf: ", 0), 0u) << msg;
        EXPECT_NE(msg.find(GetParam().says), std::string::npos) << msg;
    }
    // Asked for while drawing, the same file is nothing to draw, not a crash.
    ModelLibrary late(dir);
    EXPECT_EQ(late.node("models/hatchback.gltf#body"), nullptr);
    // Asked again because the second lookup comes after a failed load and must give null too.
    EXPECT_EQ(late.node("models/hatchback.gltf#body"), nullptr);
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedModel,
    ::testing::Values(
        Damage{"truncated", [](std::string& t) { t.resize(t.size() / 2); }, "not a glTF model"},
        Damage{"not_json", [](std::string& t) { t = "PK\x03\x04 zip"; }, "not a glTF model"},
        Damage{"empty", [](std::string& t) { t.clear(); }, "not a glTF model"},
        Damage{"accessor_past_its_view",
               [](std::string& t) {
                   // Over a million elements, far more than the view holds, while the view itself
                   // stays intact.
                   editJson(t, [](json& j) { j["accessors"][0]["count"] = 1 << 20; });
               },
               "reads past the end"},
        Damage{"accessor_offset_past_its_view",
               [](std::string& t) {
                   editJson(t, [](json& j) { j["accessors"][1]["byteOffset"] = 1 << 24; });
               },
               "normal accessor 1 reads past the end"},
        Damage{"view_past_the_buffer",
               [](std::string& t) {
                   editJson(t, [](json& j) { j["bufferViews"][2]["byteLength"] = 1 << 26; });
               },
               "runs past the end of the buffer"},
        Damage{
            "child_out_of_range",
            [](std::string& t) { editJson(t, [](json& j) { j["nodes"][0]["children"] = {99}; }); },
            "node 0 has child 99"},
        Damage{"mesh_out_of_range",
               [](std::string& t) { editJson(t, [](json& j) { j["nodes"][0]["mesh"] = 40; }); },
               "names mesh 40"},
        Damage{
            "node_is_its_own_child",
            [](std::string& t) { editJson(t, [](json& j) { j["nodes"][1]["children"] = {1}; }); },
            "nest deeper"},
        Damage{"positions_not_float",
               [](std::string& t) {
                   // 5121 is glTF's code for unsigned bytes.
                   editJson(t, [](json& j) { j["accessors"][0]["componentType"] = 5121; });
               },
               "not float"},
        Damage{"points_not_triangles",
               [](std::string& t) {
                   editJson(t, [](json& j) { j["meshes"][0]["primitives"][0]["mode"] = 0; });
               },
               "triangle"},
        Damage{"index_past_the_vertices",
               [](std::string& t) {
                   editJson(t, [](json& j) {
                       // Index the positions with the first bytes of the buffer read as uint32.
                       j["accessors"].push_back({{"bufferView", 0},
                                                 {"componentType", 5125},
                                                 {"count", 3},
                                                 {"type", "SCALAR"}});
                       // Points at the accessor just appended, the last in the array. The position
                       // floats become huge indices: 1.0f read as uint32 is 1065353216. The count
                       // of 3 makes one whole triangle, so only the index values are at fault.
                       j["meshes"][0]["primitives"][0]["indices"] = j["accessors"].size() - 1;
                   });
               },
               "index"},
        Damage{"two_nodes_one_name",
               [](std::string& t) {
                   // Nodes are looked up by name, so a shared name would leave it unclear which
                   // one is meant.
                   editJson(t, [](json& j) { j["nodes"][1]["name"] = j["nodes"][0]["name"]; });
               },
               "two nodes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CarModels, AMissingFileIsNamed) {
    ModelLibrary library(kData);
    try {
        library.preload({"models/nothing_here.gltf"});
        FAIL() << "accepted";
    } catch (const ModelError& e) {
        EXPECT_EQ(std::string(e.what()), "models/nothing_here.gltf: no such file");
    }
    // The library stays usable after the failed preload: the missing file gives null, and so does
    // an unknown node in a good file.
    EXPECT_EQ(library.node("models/nothing_here.gltf#body"), nullptr);
    EXPECT_EQ(library.node("models/hatchback.gltf#no such node"), nullptr);
    // Loaded on demand without a preload; it shows that the nulls above come from the names and
    // not from a library that finds nothing.
    EXPECT_NE(library.node("models/hatchback.gltf#wheel FL"), nullptr);
}

}  // namespace
}  // namespace sw
