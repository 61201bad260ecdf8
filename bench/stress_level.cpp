#include "stress_level.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <system_error>

#include "content/level_loader.h"
#include "content/paths.h"
#include "content/register.h"

namespace sw::bench {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// The road runs along +z in blocks of 30 m; each block holds
//   static (10): the road, the ground either side, a platform, six pillars along the edges;
//   dynamic (2): a crate resting on the platform, one dropped onto the ground across the road;
//   trigger (1): a plain volume across the road, which the car drives through;
//   Update (2): a sign spinning beside the road, a block rising slowly from the ground (a
//   kinematic body).
// Nothing stands on the road, so the autopilot drives the whole length at its set speed.
constexpr int kBlocks = 100;
constexpr float kBlock = 30;   // metres of road per block
constexpr float kRoad = 12;    // road width
constexpr float kGround = 20;  // ground width either side
constexpr float kSpeed = 70;   // km/h, the autopilot's set speed
constexpr int kPillarsPerSide = 3;
static_assert(kStressCounts ==
              StressCounts{kBlocks * (4 + 2 * kPillarsPerSide), kBlocks * 2, kBlocks, kBlocks * 2});

Json v3(float x, float y, float z) { return Json::array({x, y, z}); }

Json box(const std::string& name, Json position, Json size, const char* material) {
    return Json{{"name", name},
                {"position", std::move(position)},
                {"size", std::move(size)},
                {"material", material}};
}

Json behaviour(const char* cls, Json fields) {
    return Json::array({Json{{"class", cls}, {"fields", std::move(fields)}}});
}

void layBlock(Json& objects, int b) {
    const float z = static_cast<float>(b) * kBlock;  // the block's centre
    const std::string n = std::to_string(b);
    // Blocks alternate which side has the platform, so the crates are on both sides.
    const float side = b % 2 ? 1.0f : -1.0f;
    const float groundX = kRoad / 2 + kGround / 2;

    objects.push_back(box("Road" + n, v3(0, -0.5f, z), v3(kRoad, 1, kBlock + 0.2f), "road"));
    objects.push_back(box("GroundW" + n, v3(-groundX, -0.5f, z), v3(kGround, 1, kBlock), "grass"));
    objects.push_back(box("GroundE" + n, v3(groundX, -0.5f, z), v3(kGround, 1, kBlock), "grass"));
    objects.push_back(box("Platform" + n, v3(side * 14, 1, z), v3(4, 2, 4), "prop"));
    for (int i = 0; i < kPillarsPerSide; ++i) {
        const float pz = z - kBlock / 2 + kBlock * (static_cast<float>(i) + 0.5f) / kPillarsPerSide;
        for (float s : {-1.0f, 1.0f}) {
            const std::string name = "Pillar" + n + (s < 0 ? "W" : "E") + std::to_string(i);
            objects.push_back(box(name, v3(s * (kRoad / 2 + 2.5f), 1.5f, pz), v3(1, 3, 1), "prop"));
        }
    }

    const Json body{{"mass", 20}};
    Json resting = box("Crate" + n, v3(side * 14, 2.51f, z), v3(1, 1, 1), "crate");
    resting["body"] = body;
    objects.push_back(resting);
    Json dropped = box("Dropped" + n, v3(-side * 14, 6, z + 3), v3(1, 1, 1), "crate");
    dropped["rotation"] = v3(20, 35, 10);
    dropped["body"] = body;
    objects.push_back(dropped);

    objects.push_back(Json{{"name", "Gate" + n},
                           {"type", "empty"},
                           {"position", v3(0, 2, z + 5)},
                           {"size", v3(kRoad + 2, 4, 2)},
                           {"trigger", true}});

    Json sign = box("Sign" + n, v3(-side * 10, 3, z - 8), v3(2, 1, 0.2f), "prop");
    sign["solid"] = false;
    sign["behaviours"] =
        behaviour("RotateObject", {{"Yaxis", true}, {"IsInUpdate", true}, {"speed", 90}});
    objects.push_back(sign);
    // Slow enough that it is still rising when the car reaches the finish. Kinematic, as a
    // moving platform would be, so Bullet's broadphase keeps it among the moving proxies. A
    // static collider the game moves stays there only while it moves every step: the bare
    // benchmark's extra steps would send it back to the static tree, and both the bare step and
    // the next frame would pay for the move (the frame took twice as long with static blocks).
    Json riser = box("Riser" + n, v3(side * 24, 0.5f, z - 8), v3(3, 1, 3), "prop");
    riser["body"] = Json{{"mass", 50}, {"kinematic", true}};
    riser["behaviours"] =
        behaviour("PlaneScript", {{"distance", 4}, {"speed", 0.01f}, {"isY", true}});
    objects.push_back(riser);
}

Json material(const char* name, Json color, const char* texture) {
    return Json{{"name", name}, {"color", std::move(color)}, {"texture", texture}};
}

// What the parsed level holds, by the kinds StressCounts names.
StressCounts counted(const level::LevelData& level) {
    StressCounts c;
    for (const level::ObjectDef& o : level.objects) {
        // The checkpoint, fail and finish volumes and what the loader adds are not the crowd.
        if (!o.path.starts_with("objects")) continue;
        if (o.collide == level::Collide::Solid && !o.body && o.behaviours.empty()) ++c.staticPieces;
        if (o.body && !o.body->kinematic) ++c.dynamicBodies;
        if (o.collide == level::Collide::Trigger) ++c.triggers;
        c.updaters += static_cast<int>(o.behaviours.size());
    }
    return c;
}

// A temporary folder that goes when the process ends.
struct TempFolder {
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "stuntway-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
        path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
};

void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

fs::path makeDataRoot(const fs::path& into) {
    const fs::path shipped = paths::dataRoot();
    const std::string level = stressLevelJson();
    registerGameClasses();  // the parse looks the behaviours up by class name
    if (const StressCounts c = counted(*parseLevel(level, "stress.json")); c != kStressCounts)
        throw std::runtime_error("the stress level holds " + std::to_string(c.staticPieces) +
                                 " static pieces, " + std::to_string(c.dynamicBodies) +
                                 " dynamic bodies, " + std::to_string(c.triggers) +
                                 " triggers and " + std::to_string(c.updaters) + " updaters");

    // The shipped files as they are, but for classic slot 1.
    fs::copy(shipped, into, fs::copy_options::recursive);
    write(into / "levels" / "stress.json", level);
    const fs::path indexFile = into / "levels" / "index.json";
    std::ifstream in(indexFile);
    Json index = Json::parse(in);
    in.close();
    index["classic"][0] = "stress.json";
    write(indexFile, index.dump(2));
    return into;
}

}  // namespace

std::string stressLevelJson() {
    const float length = kBlocks * kBlock;
    const float end = length - kBlock / 2;  // where the last block's road ends
    Json objects = Json::array();
    for (int b = 0; b < kBlocks; ++b) layBlock(objects, b);
    Json line = Json::array();
    for (float z = 0; z <= end; z += kBlock)
        line.push_back(Json{{"point", v3(0, 0.6f, z)}, {"speed", kSpeed}});
    return Json{
        {"name", "Stress Test"},
        {"comment", "Written by the benchmark: a long straight road in a crowd of objects."},
        {"materials", Json::array({material("road", {0.23, 0.23, 0.26}, "asphalt"),
                                   material("grass", {0.2, 0.6, 0.25}, "grass"),
                                   material("prop", {0.7, 0.7, 0.75}, "checker"),
                                   material("crate", {0.55, 0.36, 0.2}, "wood")})},
        {"start", {{"position", v3(0, 0.3f, 0)}, {"rotation", v3(0, 0, 0)}}},
        {"objects", std::move(objects)},
        {"checkpoints", Json::array({Json{{"position", v3(0, 0.3f, 0)}, {"size", v3(13, 6, 2)}}})},
        {"fails", Json::array({Json{{"name", "FallBelow"},
                                    {"position", v3(0, -30, length / 2)},
                                    {"size", v3(200, 10, length + 200)}}})},
        {"finish", {{"position", v3(0, 1.5f, end - 45)}, {"size", v3(kRoad, 4, 4)}}},
        {"intro",
         {{"cameras",
           Json::array(
               {Json{{"position", v3(9, 3.5f, 14)}, {"rotation", v3(10, 215, 0)}, {"time", 2}},
                Json{{"position", v3(0, 30, -40)}, {"rotation", v3(25, 0, 0)}, {"time", 2}},
                Json{{"position", v3(0, 3, -14)}, {"rotation", v3(5, 0, 0)}, {"time", 2}}})}}},
        {"racingLine", std::move(line)},
    }
        .dump(1);
}

const fs::path& stressDataRoot() {
    static TempFolder folder;
    static const fs::path root = makeDataRoot(folder.path / "data");
    return root;
}

}  // namespace sw::bench
