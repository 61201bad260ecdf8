// The replay viewer's state, driven the way the window and scripts drive it: a recording made
// here (a straight run down classic level 1's start), opened from a file and from a finished
// level, played, paused, sped up, sought back and forth, and seen through each camera.
#include "play/replay_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/timeline.h"
#include "play/ghost_file.h"
#include "play/ghost_run.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSteps = 500;  // ten seconds

// Ten seconds at 10 m/s along +z, wheels turning; two checkpoints on the way.
ghost::Recording straightRun(const std::string& level = "classic_1", int car = 0) {
    ghost::Recording r;
    r.level = level;
    r.car = car;
    r.finishMs = kSteps * ghost::kStepMs;
    r.checkpointMs = {3000, 7000};
    for (std::uint32_t i = 0; i < kSteps; ++i) {
        ghost::Pose p;
        p.position = {0, 1, 0.2f * static_cast<float>(i)};
        p.spinDegrees = {static_cast<float>(i) * 10, 0, 0, 0};
        r.samples.push_back(ghost::pack(p));
    }
    return r;
}

class ReplayViewing : public ::testing::Test {
  protected:
    void SetUp() override {
        timeline().clear();
        SessionOptions o;
        o.dataDir = dir_.path();
        session_ = std::make_unique<Session>(o);
    }

    fs::path write(const std::string& name, const std::string& bytes) {
        fs::path p = dir_.path() / "replays" / name;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    RunResult run(const std::string& text) {
        return runScript(parseScript(text, "replay_view.txt"), *session_);
    }

    // Launched, then the viewer on `file` (under the data folder).
    ReplayView& open(const std::string& file) {
        RunResult r =
            run("launch\nset ReplayView.file \"" + file + "\"\nload \"replay\"\nframes 1\n");
        EXPECT_EQ(r.exitCode, 0) << r.message;
        ReplayView* v = ReplayView::instance.get();
        if (!v) throw std::runtime_error("no viewer");
        return *v;
    }

    glm::vec3 carAt(const ReplayView& v) { return v.car.get()->transform.position(); }

    TempDir dir_;
    std::unique_ptr<Session> session_;
};

TEST_F(ReplayViewing, PlaysPausesChangesSpeedAndSeeksBothWays) {
    write("run.replay", ghost::encode(straightRun()));
    ReplayView& v = open("replays/run.replay");
    ASSERT_TRUE(v.loaded) << v.error;
    EXPECT_EQ(v.level, "classic_1");
    EXPECT_EQ(v.durationMs, 10000);
    EXPECT_TRUE(v.playing);

    ASSERT_EQ(run("wait 1\n").exitCode, 0);
    EXPECT_NEAR(v.timeMs, 1000, 40);
    EXPECT_NEAR(carAt(v).z, v.timeMs / 1000.0f * 10, 0.5f) << "the car is where the run was";

    // Paused, the clock and the car stay.
    ASSERT_EQ(run("press ReplayView.OnPlayPause\nwait 1\n").exitCode, 0);
    EXPECT_FALSE(v.playing);
    const int paused = v.timeMs;
    ASSERT_EQ(run("wait 1\n").exitCode, 0);
    EXPECT_EQ(v.timeMs, paused);

    // Each speed plays at its rate; Up and Down (the game's keys) step through them, and
    // neither goes past the ends.
    struct Case {
        const char* steps;
        float speed;
    };
    const Case speeds[] = {
        {"press ReplayView.OnSlower\npress ReplayView.OnSlower\npress ReplayView.OnSlower\n",
         0.25f},
        {"press ReplayView.OnFaster\n", 0.5f},
        {"press ReplayView.OnFaster\n", 1},
        {"press ReplayView.OnFaster\n", 2},
        {"press ReplayView.OnFaster\npress ReplayView.OnFaster\n", 4},
    };
    for (const Case& c : speeds) {
        ASSERT_EQ(run(std::string("press ReplayView.OnSeekTo 1000\n") + c.steps +
                      "press ReplayView.OnPlayPause\nwait 1\npress ReplayView.OnPlayPause\n")
                      .exitCode,
                  0);
        EXPECT_EQ(v.speed, c.speed);
        EXPECT_NEAR(v.timeMs, 1000 + 1000 * c.speed, 40 * c.speed) << "at " << c.speed << "x";
    }

    // Seeking back and forth puts the car at the recorded pose at once, paused or not.
    for (int ms : {8000, 2000, 9500, 0, 5000}) {
        ASSERT_EQ(run("press ReplayView.OnSeekTo " + std::to_string(ms) + "\n").exitCode, 0);
        EXPECT_EQ(v.timeMs, ms);
        EXPECT_NEAR(carAt(v).z, static_cast<float>(ms) / 100.0f, 0.01f)
            << "after seeking to " << ms;
    }
    ASSERT_EQ(run("press ReplayView.OnSeekBy -7000\n").exitCode, 0);
    EXPECT_EQ(v.timeMs, 0) << "a seek stops at the start";
    ASSERT_EQ(run("press ReplayView.OnSeekTo 99000\n").exitCode, 0);
    EXPECT_EQ(v.timeMs, 10000) << "and at the finish";
    EXPECT_TRUE(v.atEnd);
    // Play at the end starts the run over.
    ASSERT_EQ(run("press ReplayView.OnPlayPause\nframes 1\n").exitCode, 0);
    EXPECT_TRUE(v.playing);
    EXPECT_LT(v.timeMs, 200);
}

TEST_F(ReplayViewing, TheGamesKeysDriveIt) {
    write("run.replay", ghost::encode(straightRun()));
    ReplayView& v = open("replays/run.replay");
    ASSERT_TRUE(v.loaded) << v.error;
    ASSERT_EQ(run("press ReplayView.OnSeekTo 4000\n").exitCode, 0);
    // Scripts tap only Escape and Pause; the others go down for one frame through the game's
    // input, as the window's feed puts them.
    struct Case {
        Key key;
        int timeMs;
        float speed;
        bool playing;
    };
    const Case keys[] = {
        {Key::Space, 4000, 1, false}, {Key::Right, 9000, 1, false}, {Key::Left, 4000, 1, false},
        {Key::Left, 0, 1, false},     {Key::Up, 0, 2, false},       {Key::Down, 0, 1, false},
    };
    for (const Case& c : keys) {
        input::tap(c.key);
        session_->frame();
        EXPECT_EQ(v.timeMs, c.timeMs);
        EXPECT_EQ(v.speed, c.speed);
        EXPECT_EQ(v.playing, c.playing);
    }
    // Escape leaves for the level select.
    ASSERT_EQ(run("key escape\nwait until scene \"mainmenu\" timeout 5\n").exitCode, 0);
}

TEST_F(ReplayViewing, CamerasFollowTheCarAndTracksideOnesSwitchAsItGoes) {
    write("run.replay", ghost::encode(straightRun()));
    ReplayView& v = open("replays/run.replay");
    ASSERT_TRUE(v.loaded) << v.error;
    ASSERT_GT(v.tracksideCount, 1) << "classic 1's racing line places cameras";
    GameObject* lens = v.lens.get();
    ASSERT_NE(lens, nullptr);
    auto looksAtCar = [&] {
        glm::vec3 to = glm::normalize(carAt(v) + glm::vec3(0, 1, 0) - lens->transform.position());
        return glm::dot(to, lens->transform.forward()) > 0.99f;
    };

    ASSERT_EQ(run("press ReplayView.OnPlayPause\npress ReplayView.OnSeekTo 5000\n").exitCode, 0);
    EXPECT_EQ(v.cameraName, "chase");
    EXPECT_TRUE(looksAtCar());
    EXPECT_LT(lens->transform.position().z, carAt(v).z) << "the chase camera is behind";

    ASSERT_EQ(run("press ReplayView.OnCamera\n").exitCode, 0);
    EXPECT_EQ(v.camera, ReplayView::Trackside);
    std::vector<int> used;
    for (int ms = 0; ms <= 10000; ms += 500) {
        ASSERT_EQ(run("press ReplayView.OnSeekTo " + std::to_string(ms) + "\n").exitCode, 0);
        ASSERT_GE(v.trackside, 0);
        EXPECT_EQ(v.trackside, ReplayView::nearestSpot(v.tracksideSpots(), carAt(v)));
        EXPECT_TRUE(looksAtCar()) << "at " << ms;
        if (used.empty() || used.back() != v.trackside) used.push_back(v.trackside);
    }
    EXPECT_GE(used.size(), 2u) << "a 100 m run passes more than one trackside camera";

    ASSERT_EQ(run("press ReplayView.OnCamera\n").exitCode, 0);
    EXPECT_EQ(v.cameraName, "orbit");
    const glm::vec3 before = lens->transform.position();
    v.orbitBy(90, 0);
    EXPECT_GT(glm::length(lens->transform.position() - before), 1.0f) << "the orbit turns";
    EXPECT_TRUE(looksAtCar());
    const float far = glm::length(lens->transform.position() - carAt(v));
    v.orbitBy(0, 0, 2);
    EXPECT_GT(glm::length(lens->transform.position() - carAt(v)), far * 1.5f);
    EXPECT_TRUE(looksAtCar());

    ASSERT_EQ(run("press ReplayView.OnCamera\n").exitCode, 0);
    EXPECT_EQ(v.cameraName, "chase") << "round again";
}

// Whatever the file, the viewer opens and says what is wrong, and leaving still works.
TEST_F(ReplayViewing, AFileItCannotPlayIsNamedNotShown) {
    std::string spoilt = ghost::encode(straightRun());
    spoilt[spoilt.size() / 2] ^= 0x40;
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"damaged.replay", spoilt, "checksum"},
        {"elsewhere.replay", ghost::encode(straightRun("classic_99")), "no level \"classic_99\""},
        {"nolevel.replay", ghost::encode(straightRun("desert_2")), "no level \"desert_2\""},
        {"empty.replay", "", "not a replay"},
    };
    for (const Case& c : cases) {
        write(c.name, c.bytes);
        ReplayView& v = open(std::string("replays/") + c.name);
        EXPECT_FALSE(v.loaded) << c.name;
        EXPECT_NE(v.error.find(c.says), std::string::npos) << c.name << ": " << v.error;
        ASSERT_EQ(
            run("press ReplayView.OnPlayPause\npress ReplayView.OnSeekTo 500\nframes 2\n").exitCode,
            0);
        EXPECT_EQ(v.timeMs, 0);
    }
    ReplayView& missing = open("replays/none.replay");
    EXPECT_NE(missing.error.find("cannot read"), std::string::npos) << missing.error;
    ASSERT_EQ(run("press ReplayView.OnLeave\nwait until scene \"mainmenu\" timeout 5\n").exitCode,
              0);
}

// A car index the store does not have (a car on trial is -1) shows the starting car.
TEST_F(ReplayViewing, ACarOutsideTheStoreIsShownAsTheFirst) {
    for (int car : {-1, 7, 1 << 20}) {
        write("car.replay", ghost::encode(straightRun("classic_1", car)));
        ReplayView& v = open("replays/car.replay");
        EXPECT_TRUE(v.loaded) << car;
        EXPECT_NE(v.car.get(), nullptr) << car;
    }
}

// Opened from the command line, leaving closes the game.
TEST_F(ReplayViewing, LeavingWhatTheCommandLineOpenedQuits) {
    write("run.replay", ghost::encode(straightRun()));
    open("replays/run.replay");
    ReplayView::leaveTo.clear();
    ASSERT_EQ(run("press ReplayView.OnLeave\n").exitCode, 0);
    EXPECT_TRUE(session_->engine().quitRequested());
}

TEST(TracksideSpots, AlongTheRacingLine) {
    struct Case {
        const char* what;
        std::vector<glm::vec3> line;
        std::size_t spots;
    };
    const Case cases[] = {
        {"no line", {}, 0},
        {"a single point", {{0, 0, 0}}, 0},
        {"points on one spot", {{1, 0, 1}, {1, 0, 1}, {1, 0, 1}}, 0},
        {"a short line: one in the middle", {{0, 0, 0}, {0, 0, 30}}, 1},
        {"350 m: every 70 m", {{0, 0, 0}, {0, 0, 100}, {0, 0, 350}}, 5},
        {"5 km: at most twelve", {{0, 0, 0}, {0, 0, 5000}}, 12},
    };
    for (const Case& c : cases) {
        std::vector<glm::vec3> s = ReplayView::spotsAlong(c.line);
        EXPECT_EQ(s.size(), c.spots) << c.what;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Beside the road on alternating sides, above it, in order along it.
            EXPECT_NEAR(std::abs(s[i].x), 9, 1e-3) << c.what;
            EXPECT_NEAR(s[i].y, 4, 1e-3) << c.what;
            if (i > 0) {
                EXPECT_GT(s[i].z, s[i - 1].z) << c.what;
                EXPECT_LT(s[i].x * s[i - 1].x, 0) << c.what;
            }
        }
    }
    EXPECT_EQ(ReplayView::nearestSpot({}, {0, 0, 0}), -1);
    const std::vector<glm::vec3> spots = {{9, 4, 35}, {-9, 4, 105}, {9, 4, 175}};
    const std::pair<float, int> nearest[] = {{0, 0},   {69, 0},  {71, 1},
                                             {140, 1}, {141, 2}, {900, 2}};
    for (auto [z, want] : nearest)
        EXPECT_EQ(ReplayView::nearestSpot(spots, {0, 0, z}), want) << "at z " << z;
}

}  // namespace
}  // namespace sw::test
