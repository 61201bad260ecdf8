/*
 * Runs a playback clock over a recorded run and puts the car, its wheels and the camera where the
 * recording has them at that moment. The clock is at_; timeMs and atEnd are derived from it for
 * readers. Seeking, camera changes and playback all reach the scene through place(), which does
 * nothing until setRecording() has taken a run with poses. The racing line is read once, in Start,
 * so it must be set before then.
 */
#include "play/replay_view.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "menus/main_menu.h"
#include "menus/replays_panel.h"
#include "platform/data_files.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"
#include "progress/scene_names.h"

namespace sw {
namespace {

// The replay list uses the same cap, 8 MiB, so a file it shows is not refused here for its size.
constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;
constexpr float kSpotSpacing = 70;  // m of racing line per trackside camera
constexpr std::size_t kMaxSpots = 12;
constexpr float kSpotAside = 9, kSpotHeight = 4;
constexpr float kChaseBack = 7, kChaseUp = 2.6f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// A run handed over by the level just finished, for a viewer without a data folder.
std::unique_ptr<ghost::Recording>& handed() {
    // Static, so a run handed over before the scene loads is still there when open() asks for it.
    static std::unique_ptr<ghost::Recording> run;
    return run;
}

// The heading without its pitch, so the chase camera does not rise and dip with the nose. A car
// pointing straight up or down has almost no flat part left; the fixed +Z then avoids dividing by
// nearly zero.
glm::vec3 flatForward(const glm::quat& q) {
    glm::vec3 f = q * glm::vec3(0, 0, 1);
    f.y = 0;
    float len = glm::length(f);
    return len > 1e-4f ? f / len : glm::vec3(0, 0, 1);
}

}  // namespace

// Keeps a copy, so the caller's run may go away. A second call before open() replaces the first
// run.
void ReplayView::handOver(const ghost::Recording& run) {
    handed() = std::make_unique<ghost::Recording>(run);
}

ReplayView::Opened ReplayView::open() {
    Opened out;
    if (handed()) {
        out.recording = std::move(*handed());
        // Emptied once taken, so the next open() goes by the file name again.
        handed().reset();
        return out;
    }
    if (file.empty()) {
        out.error = "no replay to watch";
        return out;
    }
    std::filesystem::path p(file);
    // A relative name goes under the data folder; without such a folder it stays relative to the
    // working directory.
    if (p.is_relative() && !datafiles::folder().empty()) p = datafiles::folder() / p;
    auto bytes = datafiles::readWhole(p, kMaxFileBytes);
    if (!bytes) {
        out.error = file + ": cannot read the replay";
        return out;
    }
    ghost::Decoded d = ghost::decode(*bytes, 0);
    if (d.problem != ghost::Problem::None) {
        out.error = file + ": not a replay this game can play (" + d.why + ")";
        return out;
    }
    out.recording = std::move(d.recording);
    return out;
}

void ReplayView::setRecording(ghost::Recording r) {
    rec_ = std::move(r);
    level = rec_.level;
    const auto steps = static_cast<std::uint32_t>(rec_.samples.size()) * ghost::kStepMs;
    // A run with no finish time lasts as long as its samples: their number times kStepMs.
    durationMs = static_cast<int>(rec_.finishMs > 0 ? rec_.finishMs : steps);
    loaded = !rec_.samples.empty();
    // An error set earlier is kept, as it tells more about the cause than the missing poses do.
    if (!loaded && error.empty()) error = "the replay holds no poses";
}

void ReplayView::Start() {
    instance = gameObject().ref<ReplayView>();
    // The spots come before place(), which may already choose among them for the first view.
    spots_ = spotsAlong(line);
    tracksideCount = static_cast<int>(spots_.size());
    place();
}

void ReplayView::Update() {
    if (input::pressed(Key::Escape)) {
        // Leaving ends the frame here, so no other key acts and nothing more is moved.
        OnLeave();
        return;
    }
    if (input::pressed(Key::Space)) OnPlayPause();
    if (input::pressed(Key::Left)) OnSeekBy(-kSeekStepMs);
    if (input::pressed(Key::Right)) OnSeekBy(kSeekStepMs);
    if (input::pressed(Key::Up)) OnFaster();
    if (input::pressed(Key::Down)) OnSlower();
    if (playing && loaded) {
        // Unscaled time, so only the viewer's own speed sets the pace. The clock is a double
        // because the steps are fractions: at speed 0.25 a frame of 16.7 ms adds about 4.2 ms.
        at_ += static_cast<double>(gametime::unscaledDeltaTime()) * 1000.0 * speed;
        if (at_ >= durationMs) {
            // Stops exactly on the end, which is what makes atEnd true and lets OnPlayPause start
            // over.
            at_ = durationMs;
            playing = false;
        }
    }
    atEnd = loaded && at_ >= durationMs;
    timeMs = static_cast<int>(std::lround(at_));
    place();
}

void ReplayView::OnPlayPause() {
    if (!loaded) return;
    // Play at the end starts the run over.
    if (!playing && at_ >= durationMs) seek(0);
    // seek() leaves playing alone, so after a rewind from the end this turns it on.
    playing = !playing;
}

void ReplayView::OnFaster() {
    // Stops at the last speed instead of wrapping: from index 2 (1x) two presses reach 4x and a
    // third changes nothing. speed must follow speedIndex, since Update multiplies by speed.
    speedIndex = std::min(speedIndex + 1, static_cast<int>(kSpeeds.size()) - 1);
    speed = kSpeeds[static_cast<std::size_t>(speedIndex)];
}

void ReplayView::OnSlower() {
    speedIndex = std::max(speedIndex - 1, 0);
    speed = kSpeeds[static_cast<std::size_t>(speedIndex)];
}

// Counts from the exact clock, not from the rounded timeMs.
void ReplayView::OnSeekBy(int ms) { seek(at_ + ms); }
void ReplayView::OnSeekTo(int ms) { seek(ms); }

// Holds the clock within the run: 5000 ms back from 3000 gives 0. The derived values are refreshed
// here too, so a caller reads the new position without waiting for Update.
void ReplayView::seek(double ms) {
    at_ = std::clamp(ms, 0.0, static_cast<double>(durationMs));
    atEnd = loaded && at_ >= durationMs;
    timeMs = static_cast<int>(std::lround(at_));
    place();
}

void ReplayView::OnCamera() {
    // CameraModes is the number of modes, so Orbit (2) wraps round to Chase (0).
    camera = (camera + 1) % CameraModes;
    place();
}

void ReplayView::OnLeave() {
    if (leaveTo.empty()) {
        device::quit();
        return;
    }
    // Back from a level's run: to that mode's level select, where the next run is picked; from
    // the Replays list, the main menu reopens the list instead.
    if (leaveTo == kMainMenuScene && ReplaysPanel::reopenPage < 0) MainMenu::isNext = true;
    scenes::load(leaveTo);
}

// Yaw wraps (350 plus 20 gives 10), while pitch stops at 85 degrees, short of straight overhead,
// where the view would lose its heading. A zoom of 0 or less leaves the distance alone; 0.5 takes
// 12 to 6.
void ReplayView::orbitBy(float yawDegrees, float pitchDegrees, float zoom) {
    orbitYaw_ = std::fmod(orbitYaw_ + yawDegrees, 360.0f);
    orbitPitch_ = std::clamp(orbitPitch_ + pitchDegrees, -5.0f, 85.0f);
    if (zoom > 0) orbitDistance_ = std::clamp(orbitDistance_ * zoom, 4.0f, 60.0f);
    place();
}

void ReplayView::place() {
    if (!loaded) return;
    const ghost::Pose pose = rec_.poseAt(at_);
    if (GameObject* c = car.get())
        c->transform.setPositionAndRotation(pose.position, pose.rotation);
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        GameObject* w = wheels[i].get();
        if (!w) continue;
        const glm::quat steer = glm::angleAxis(pose.steerDegrees[i] * kDegrees, glm::vec3(0, 1, 0));
        const glm::quat spin = glm::angleAxis(pose.spinDegrees[i] * kDegrees, glm::vec3(1, 0, 0));
        // The right-hand factor acts first: the wheel spins about its own axle and is then turned
        // by the steering. Swapped, a steered wheel would roll about the unsteered axle. The
        // position stays at rest; only the rotation comes from the pose.
        w->transform.setLocalPositionAndRotation(wheelRest[i], steer * spin);
    }
    placeCamera(pose);
}

void ReplayView::placeCamera(const ghost::Pose& pose) {
    GameObject* l = lens.get();
    if (!l) return;
    const glm::vec3 target = pose.position + glm::vec3(0, 1, 0);
    glm::vec3 eye;
    float fov = 60;
    // Chosen afresh on each call, so the view cuts to another spot as the car comes nearer to it.
    // A result of -1 falls through to the branches below.
    trackside = camera == Trackside ? nearestSpot(spots_, pose.position) : -1;
    if (trackside >= 0) {
        eye = spots_[static_cast<std::size_t>(trackside)];
        fov = 45;
        cameraName = "trackside " + std::to_string(trackside + 1);
    } else if (camera == Orbit) {
        const float y = orbitYaw_ * kDegrees, p = orbitPitch_ * kDegrees;
        // A point on a sphere round the target, in world axes, so the orbit does not turn with the
        // car. At pitch 20 and distance 12 the eye is about 4.1 above the target and 11.3 away
        // from it on the flat.
        eye = target + orbitDistance_ * glm::vec3(std::cos(p) * std::sin(y), std::sin(p),
                                                  std::cos(p) * std::cos(y));
        cameraName = "orbit";
    } else {
        // A level without a racing line has no trackside cameras: those frames stay behind.
        eye = pose.position - flatForward(pose.rotation) * kChaseBack + glm::vec3(0, kChaseUp, 0);
        cameraName = camera == Trackside ? "trackside (none)" : "chase";
    }
    // The position goes first, because the aim depends on where the camera stands.
    l->transform.setPosition(eye);
    l->transform.lookAt(target);
    if (Camera* cam = l->get<Camera>()) cam->fieldOfView = fov;
}

// Walks the line and drops a spot each time the distance covered reaches the next mark. For 700 m
// the spacing is 70, giving ten spots from 35 to 665. For 1400 m it widens to about 116.7, so that
// twelve spots cover the whole line. A 50 m line gets one, at its middle.
std::vector<glm::vec3> ReplayView::spotsAlong(const std::vector<glm::vec3>& line) {
    std::vector<glm::vec3> spots;
    if (line.size() < 2) return spots;
    float length = 0;
    for (std::size_t i = 1; i < line.size(); ++i) length += glm::length(line[i] - line[i - 1]);
    // Written as a negation so that a NaN length is turned away as well.
    if (!(length > 0)) return spots;
    const float spacing = std::max(kSpotSpacing, length / static_cast<float>(kMaxSpots));
    // The first a little way in, then every `spacing`, alternating sides.
    float next = std::min(spacing / 2, length / 2), walked = 0;
    for (std::size_t i = 1; i < line.size() && spots.size() < kMaxSpots; ++i) {
        const glm::vec3 a = line[i - 1], b = line[i];
        const float seg = glm::length(b - a);
        // Repeated points have no direction, and dividing by their length would spoil the spot.
        if (!(seg > 1e-4f)) continue;
        const glm::vec3 dir = (b - a) / seg;
        // Up crossed with the direction points sideways on the flat. For a vertical stretch it is
        // zero, so +X stands in.
        glm::vec3 side = glm::cross(glm::vec3(0, 1, 0), dir);
        side = glm::length(side) > 1e-4f ? glm::normalize(side) : glm::vec3(1, 0, 0);
        // One long segment can hold several spots. walked is the distance at its start, so next -
        // walked is how far along it the spot lies.
        while (next <= walked + seg && spots.size() < kMaxSpots) {
            const glm::vec3 on = a + dir * (next - walked);
            const float sign = spots.size() % 2 == 0 ? 1.0f : -1.0f;
            spots.push_back(on + side * (sign * kSpotAside) + glm::vec3(0, kSpotHeight, 0));
            next += spacing;
        }
        walked += seg;
    }
    return spots;
}

// Squared distances give the same order without a root. On a tie the earlier spot stays, and an
// empty list gives -1, which placeCamera treats as having no trackside camera.
int ReplayView::nearestSpot(const std::vector<glm::vec3>& spots, glm::vec3 at) {
    int best = -1;
    float bestD = 0;
    for (std::size_t i = 0; i < spots.size(); ++i) {
        const glm::vec3 d = spots[i] - at;
        const float d2 = glm::dot(d, d);
        if (best < 0 || d2 < bestD) {
            best = static_cast<int>(i);
            bestD = d2;
        }
    }
    return best;
}

// The names are plain strings, so renaming a member does not change the name listed here.
void ReplayView::describe(Describe<ReplayView>& d) {
    d.field("car", &ReplayView::car)
        .field("lens", &ReplayView::lens)
        .field("loaded", &ReplayView::loaded)
        .field("error", &ReplayView::error)
        .field("level", &ReplayView::level)
        .field("playing", &ReplayView::playing)
        .field("timeMs", &ReplayView::timeMs)
        .field("durationMs", &ReplayView::durationMs)
        .field("speedIndex", &ReplayView::speedIndex)
        .field("speed", &ReplayView::speed)
        .field("camera", &ReplayView::camera)
        .field("cameraName", &ReplayView::cameraName)
        .field("trackside", &ReplayView::trackside)
        .field("tracksideCount", &ReplayView::tracksideCount)
        .field("atEnd", &ReplayView::atEnd)
        .handler("OnPlayPause", &ReplayView::OnPlayPause)
        .handler("OnFaster", &ReplayView::OnFaster)
        .handler("OnSlower", &ReplayView::OnSlower)
        .handler("OnSeekBy", &ReplayView::OnSeekBy)
        .handler("OnSeekTo", &ReplayView::OnSeekTo)
        .handler("OnCamera", &ReplayView::OnCamera)
        .handler("OnLeave", &ReplayView::OnLeave)
        .slot("instance", &ReplayView::instance)
        .statik("file", &ReplayView::file, "")
        .statik("leaveTo", &ReplayView::leaveTo, kMainMenuScene);
}

}  // namespace sw
