// The replay viewer's state: a recorded run played back on its level from its poses (nothing is
// simulated again), with play/pause, five speeds, seeking anywhere on the run and three
// cameras: behind the car, the trackside camera nearest to it (placed along the racing line),
// and a free orbit around it. The window draws its controls; scripts and keys drive the same
// handlers.
//
// Opened by loading the "replay" scene after `ReplayView::file` names the file (a path under
// the data folder or an absolute one), or after `handOver` gave it a run in memory.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "play/ghost_file.h"
#include "progress/scene_names.h"

namespace sw {

class ReplayView : public Behaviour {
  public:
    enum CameraMode { Chase = 0, Trackside = 1, Orbit = 2, CameraModes = 3 };
    static constexpr std::array<float, 5> kSpeeds = {0.25f, 0.5f, 1, 2, 4};
    static constexpr int kSeekStepMs = 5000;  // Left and Right

    static inline Ref<ReplayView> instance;
    // What the next "replay" scene plays; a run handed over in memory goes first.
    static inline std::string file;
    // Where leaving goes: a scene name, or empty to close the game (opened from the command line).
    static inline std::string leaveTo = kMainMenuScene;

    // A run to watch without a file (no data folder); taken by the next "replay" scene.
    static void handOver(const ghost::Recording& run);
    struct Opened {
        ghost::Recording recording;
        std::string error;  // why it cannot be watched; empty when it can
    };
    // The recording the next "replay" scene shows; the handed-over run is taken once.
    static Opened open();

    // Set up by the scene builder.
    Obj car;                               // the car drawn at the recorded pose
    std::array<Obj, 4> wheels{};           // its wheels: FL, FR, RR, RL
    std::array<glm::vec3, 4> wheelRest{};  // their local positions
    Obj lens;                              // the camera
    std::vector<glm::vec3> line;           // the level's racing line, for the trackside cameras

    // Read by scripts and the window.
    bool loaded = false;
    std::string error;
    std::string level;  // "classic_3"
    bool playing = true;
    int timeMs = 0;      // where playback is
    int durationMs = 0;  // the run's finish
    int speedIndex = 2;  // into kSpeeds
    float speed = 1;
    int camera = Chase;
    int trackside = -1;  // the trackside camera in use, -1 outside that mode
    int tracksideCount = 0;
    std::string cameraName = "chase";
    bool atEnd = false;

    void Start() override;
    void Update() override;

    void OnPlayPause();
    void OnFaster();
    void OnSlower();
    void OnSeekBy(int ms);
    void OnSeekTo(int ms);
    void OnCamera();  // chase, trackside, orbit, chase...
    void OnLeave();
    // The orbit camera: turned and tilted by degrees, moved in or out by a factor.
    void orbitBy(float yawDegrees, float pitchDegrees, float zoom = 1);

    void setRecording(ghost::Recording r);
    const ghost::Recording& recording() const { return rec_; }
    const std::vector<glm::vec3>& tracksideSpots() const { return spots_; }
    // Trackside camera spots along a racing line: one per stretch, beside it and above it.
    static std::vector<glm::vec3> spotsAlong(const std::vector<glm::vec3>& line);
    // The spot nearest to `at`, -1 when there is none.
    static int nearestSpot(const std::vector<glm::vec3>& spots, glm::vec3 at);

    static void describe(Describe<ReplayView>& d);

  private:
    void seek(double ms);
    void place();
    void placeCamera(const ghost::Pose& pose);

    ghost::Recording rec_;
    std::vector<glm::vec3> spots_;
    double at_ = 0;  // ms, between frames
    float orbitYaw_ = 30, orbitPitch_ = 20, orbitDistance_ = 12;
};

}  // namespace sw
