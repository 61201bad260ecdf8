/*
 * Reads a list of named conditions, watches them frame by frame, and writes a PNG of the back
 * buffer when one has held long enough. The constructor fills `shots_` and `where_` and then opens
 * the report; `due` advances the timers and names a shot that is ready; `take` saves the picture
 * and logs it. `due` marks the shot as taken before a picture exists, so its caller has to call
 * `take` for that name while the frame is still in the back buffer.
 */
#include "front/shots.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "front/png_writer.h"
#include "front/renderer.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace sw {

namespace {
ShotListError listError(const std::string& file, int line, const std::string& reason) {
    return ShotListError(file + ":" + std::to_string(line) + ": " + reason);
}

// The object of that name, or "ROOT/NAME": the one of that name under the object named ROOT
// (levels of one mode share piece names under their roots).
const GameObject* named(const Engine& engine, const std::string& path) {
    // The first slash splits the path, so "A/B/C" looks for an object named "B/C" somewhere under
    // "A", at whatever depth.
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) return engine.get(engine.findByName(path));
    const std::string root = path.substr(0, slash), name = path.substr(slash + 1);
    const GameObject* found = nullptr;
    // The callback cannot stop the walk, so the test of `found` keeps the first match and lets
    // later ones pass.
    engine.forEachObject([&](const GameObject& o) {
        if (found || o.name != name) return;
        for (Obj up = o.transform.parent(); up; up = up->transform.parent())
            if (up->name == root) {
                found = &o;
                return;
            }
    });
    return found;
}

// Where a scene object's origin lands in the picture, seen through the camera the renderer
// drew with, as a rect of no size; none behind the camera or without one.
std::optional<std::array<float, 4>> seenAt(const Engine& engine, const std::string& object,
                                           int width, int height) {
    const GameObject* o = named(engine, object);
    const Camera* cam = activeCamera(engine);
    if (!o || !cam || width <= 0 || height <= 0) return std::nullopt;
    const Transform& ct = cam->transform();
    glm::vec3 eye = ct.position();
    glm::quat rot = ct.rotation();
    glm::mat4 view = glm::lookAtLH(eye, eye + rot * glm::vec3(0, 0, 1), rot * glm::vec3(0, 1, 0));
    glm::vec4 p = view * glm::vec4(o->transform.position(), 1);
    // The left-handed view has +z in front of the camera, so this also keeps the divisions by p.z
    // below from meeting zero.
    if (p.z <= 0) return std::nullopt;
    float fov = std::clamp(cam->fieldOfView, 5.0f, 150.0f);
    // The field of view is vertical. At 90 degrees f is 1, so a point with p.y equal to p.z gives
    // y = 0, the top row.
    float f = 1 / std::tan(glm::radians(fov) / 2);
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    float x = (f / aspect * p.x / p.z * 0.5f + 0.5f) * static_cast<float>(width);
    float y = (0.5f - f * p.y / p.z * 0.5f) * static_cast<float>(height);
    return std::array<float, 4>{x, y, x, y};
}
}  // namespace

Shots::Shots(const std::filesystem::path& list, const Condition& condition)
    : folder_(list.parent_path()), file_(list.string()) {
    std::ifstream in(list);
    if (!in) throw listError(file_, 0, "cannot read the screenshot list");
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        std::istringstream words(text);
        Shot s;
        std::string seconds;
        if (!(words >> s.name) || s.name[0] == '#') continue;
        if (s.name == "where") {
            std::string object;
            // Takes the rest of the line, so an object name may contain spaces.
            std::getline(words >> std::ws, object);
            if (object.empty()) throw listError(file_, number, "expected `where OBJECT`");
            where_.push_back(object);
            continue;
        }
        // The name becomes a file name in the list's folder, so path separators and dots are
        // refused.
        if (s.name.find_first_of("/\\.") != std::string::npos)
            throw listError(file_, number, "a shot name is a plain word");
        if (!(words >> seconds)) throw listError(file_, number, "expected NAME SECONDS CONDITION");
        char* end = nullptr;
        s.hold = std::strtod(seconds.c_str(), &end);
        // The whole word has to be a number: "0.5s" stops at the "s" and is refused.
        if (end != seconds.c_str() + seconds.size() || s.hold < 0)
            throw listError(file_, number, "\"" + seconds + "\" is not a number of seconds");
        std::string rest;
        std::getline(words, rest);
        try {
            s.holds = condition(rest, file_, number);
        } catch (const std::exception& e) {
            // Whatever the condition parser throws reaches the caller as a ShotListError.
            throw ShotListError(e.what());
        }
        shots_.push_back(std::move(s));
    }
    // Opened after the list has parsed, so a bad list leaves the earlier report as it was.
    report_ = std::fopen((folder_ / "shots_report.txt").string().c_str(), "w");
}

Shots::~Shots() {
    if (report_) std::fclose(report_);
}

std::optional<std::string> Shots::due(double dt) {
    for (Shot& s : shots_) {
        if (s.taken) continue;
        const bool holds = s.holds();
        // One frame without the condition starts the count again from zero.
        s.held = holds ? s.held + dt : 0;
        // The small margin absorbs rounding: ten steps of 0.1 add up to just under 1.0 and still
        // satisfy a hold of 1.
        if (holds && s.held + 1e-9 >= s.hold) {
            s.taken = true;
            return s.name;
        }
    }
    return std::nullopt;
}

void Shots::take(const std::string& name, int width, int height, const Engine& engine,
                 const Locate& locate) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 3);
    // Rows are packed tightly in `rows`; with GL's default alignment of 4, a 5 pixel row of 15
    // bytes would take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; PNG wants the top first.
    std::vector<std::uint8_t> rgb(rows.size());
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    for (int y = 0; y < height; ++y)
        std::copy_n(rows.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                    rgb.data() + static_cast<std::size_t>(y) * row);
    bool ok = png::writeRgb(folder_ / (name + ".png"), width, height, rgb);
    if (report_) {
        std::fprintf(report_, "shot %s %s scene=\"%s\" frame=%llu size=%dx%d\n", name.c_str(),
                     ok ? "ok" : "unwritten", engine.activeSceneName().c_str(),
                     static_cast<unsigned long long>(engine.frameCount()), width, height);
        for (const std::string& object : where_) {
            auto r = locate(object);
            // Widgets come first; the 3D scene is asked when no widget has that name.
            if (!r) r = seenAt(engine, object, width, height);
            if (r)
                std::fprintf(report_, "where %s %.0f %.0f %.0f %.0f\n", object.c_str(),
                             static_cast<double>((*r)[0]), static_cast<double>((*r)[1]),
                             static_cast<double>((*r)[2]), static_cast<double>((*r)[3]));
        }
        // Flushed at once so that a test can read the report while the game still runs.
        std::fflush(report_);
    }
}

// An empty list counts as all taken.
bool Shots::allTaken() const {
    for (const Shot& s : shots_)
        if (!s.taken) return false;
    return true;
}

void Shots::note(const std::string& line) {
    if (!report_) return;
    std::fprintf(report_, "%s\n", line.c_str());
    std::fflush(report_);
}

}  // namespace sw
