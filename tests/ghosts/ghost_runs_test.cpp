// Ghosts and replays in play: classic level 3 (two checkpoints on the way) driven by the
// autopilot with a real data folder. Each run waits a given time at the start line before the
// autopilot takes over, which makes it slower by that much.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/replay.h"
#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/prefs.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "play/ghost_file.h"
#include "play/ghost_run.h"
#include "play/replay_view.h"
#include "progress/keys.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kLevel = 2;  // classic level 3
// The ghost keeps its times as the run's frames showed them, the best time is on the level
// clock: the two are less than a physics step apart.
constexpr double kShownWithin = ghost::kStepMs;

std::string readBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

struct Played {
    int exitCode = 0;
    std::string message;
    int runMs = 0, medal = 0, gapMs = 0, ghostMs = 0;
    bool ghostLoaded = false, newGhost = false;
    std::string gapText, medalText, nextText;
};

class GhostRuns : public ::testing::Test {
  protected:
    fs::path ghostFile() const { return dir_.path() / "ghosts" / "classic_3.ghost"; }
    fs::path lastReplay() const { return dir_.path() / "replays" / "last_classic_3.replay"; }
    int storedMedal() const { return prefs::getInt(keys::medalKey("classic", kLevel)); }

    // One play of the level in a new session on the same data folder, as a relaunch would.
    // `midway` runs two seconds after the autopilot takes over. `end` is where the player
    // leaves: by default once the completion (prize, records, medal) has been saved.
    Played play(double waitAtStart, const std::string& midway = "",
                const std::string& end = "wait until active GamePlay.completeEffect timeout 10\n") {
        timeline().clear();
        session_.reset();
        SessionOptions o;
        o.dataDir = dir_.path();
        session_ = std::make_unique<Session>(o);
        std::string text =
            "seed 4\nprefs set policy 1\nlaunch\nset MainMenu.mode1 true\n"
            "set MainMenu.levelNum " + std::to_string(kLevel) + "\nload \"gameplay 1\"\n"
            "wait until state Playing timeout 20\n"
            "wait " + std::to_string(waitAtStart) + "\n"
            "drive autopilot\nwait 2\n" + midway +
            "wait until state Complete timeout 300\n" + end;
        RunResult r = runScript(parseScript(text, "ghost_run.txt"), *session_);
        Played out{r.exitCode, r.message};
        if (GhostRun* g = GhostRun::instance.get()) {
            out.runMs = g->runMs;
            out.medal = g->medal;
            out.gapMs = g->gapMs;
            out.ghostMs = g->ghostMs;
            out.ghostLoaded = g->ghostLoaded;
            out.newGhost = g->newGhost;
            out.gapText = g->gapText;
            if (Text* t = g->medalTxt.get()) out.medalText = t->text;
            if (Text* t = g->nextTargetTxt.get()) out.nextText = t->text;
        }
        return out;
    }

    // The classic level select after a relaunch: its medals total, and level 3's tile showing
    // a medal. Empty when it shows both; else what the script found.
    std::string levelSelectShows(const std::string& total) {
        session_.reset();
        SessionOptions o;
        o.dataDir = dir_.path();
        session_ = std::make_unique<Session>(o);
        RunResult r = runScript(
            parseScript("seed 4\nlaunch\nwait until scene \"mainmenu\" timeout 30\nframes 1\n"
                        "press MainMenu.OnPlayBtnClick\npress MainMenu.Select_Mode1\nframes 1\n"
                        "expect text Classic_LevelsPanel.medalsTxt == \"" + total + "\"\n"
                        "expect active Classic_LevelsPanel.medalImg[2]\n"
                        "expect inactive Classic_LevelsPanel.medalImg[1]\n",
                        "level_select.txt"),
            *session_);
        return r.exitCode == 0 ? std::string() : r.message;
    }

    ghost::Recording storedGhost() const {
        ghost::Decoded d = ghost::decode(readBytes(ghostFile()), 0);
        EXPECT_EQ(d.problem, ghost::Problem::None) << d.why;
        return d.recording;
    }

    TempDir dir_;
    std::unique_ptr<Session> session_;
};

TEST_F(GhostRuns, TheGhostAndTheMedalFollowTheBestRun) {
    Played first = play(3);
    ASSERT_EQ(first.exitCode, 0) << first.message;
    EXPECT_FALSE(first.ghostLoaded);
    EXPECT_TRUE(first.newGhost);
    ASSERT_TRUE(fs::exists(ghostFile()));
    EXPECT_NEAR(storedGhost().finishMs, first.runMs, kShownWithin);
    EXPECT_EQ(readBytes(lastReplay()), readBytes(ghostFile()));
    EXPECT_EQ(first.medal, static_cast<int>(Medal::Silver));
    EXPECT_EQ(storedMedal(), first.medal);
    EXPECT_EQ(first.medalText, "Silver medal");
    EXPECT_EQ(first.nextText, "Next: gold in 41.50 s");
    // Saved from the result panel: a replay of its own, beside the last one.
    GhostRun::instance->OnSaveReplay();
    EXPECT_EQ(readBytes(dir_.path() / "replays" / "classic_3_1.replay"), readBytes(lastReplay()));
    EXPECT_EQ(levelSelectShows("Medals 1 of 15: 0 gold, 1 silver, 0 bronze"), "");

    // Three seconds more at the start: behind the ghost by about that at each checkpoint.
    const std::string firstGhost = readBytes(ghostFile());
    Played slower = play(6, "expect active GhostRun.ghostCar\n");
    ASSERT_EQ(slower.exitCode, 0) << slower.message;
    EXPECT_GT(slower.runMs, first.runMs);
    EXPECT_TRUE(slower.ghostLoaded);
    EXPECT_NEAR(slower.ghostMs, first.runMs, kShownWithin);
    EXPECT_FALSE(slower.newGhost);
    EXPECT_NEAR(slower.gapMs, slower.runMs - first.runMs, 2 * kShownWithin);
    EXPECT_EQ(slower.gapText[0], '+');
    EXPECT_EQ(readBytes(ghostFile()), firstGhost);
    EXPECT_NE(readBytes(lastReplay()), firstGhost) << "the last replay is the last run's";
    EXPECT_EQ(storedMedal(), static_cast<int>(Medal::Silver));
    EXPECT_EQ(levelSelectShows("Medals 1 of 15: 0 gold, 1 silver, 0 bronze"), "");

    Played faster = play(0);
    ASSERT_EQ(faster.exitCode, 0) << faster.message;
    EXPECT_LT(faster.runMs, first.runMs);
    EXPECT_TRUE(faster.newGhost);
    EXPECT_EQ(faster.gapText[0], '-');
    EXPECT_NEAR(storedGhost().finishMs, faster.runMs, kShownWithin);
    EXPECT_EQ(faster.medal, static_cast<int>(Medal::Gold));
    EXPECT_EQ(storedMedal(), faster.medal);
    EXPECT_EQ(faster.nextText, "Next: author in 39.88 s");
    EXPECT_EQ(levelSelectShows("Medals 1 of 15: 1 gold, 0 silver, 0 bronze"), "");

    // A slower run never takes a medal away.
    ASSERT_EQ(play(6).exitCode, 0);
    EXPECT_EQ(storedMedal(), static_cast<int>(Medal::Gold));
}

// A player who quits during the finish celebration has no best time stored; the run must not
// become the ghost either, or the ghost would race a record the level select never shows.
TEST_F(GhostRuns, ARunLeftBeforeItsCompletionIsSavedIsNoGhost) {
    Played left = play(0, "", "frames 1\n");
    ASSERT_EQ(left.exitCode, 0) << left.message;
    EXPECT_FALSE(left.newGhost);
    EXPECT_FALSE(fs::exists(ghostFile()));
    EXPECT_FALSE(prefs::store()->hasKey(keys::bestTimeKey("classic", kLevel)));
    EXPECT_TRUE(fs::exists(lastReplay())) << "the last run is kept as a replay all the same";

    Played stayed = play(3);
    ASSERT_EQ(stayed.exitCode, 0) << stayed.message;
    EXPECT_TRUE(stayed.newGhost);
    EXPECT_NEAR(storedGhost().finishMs, stayed.runMs, kShownWithin);
    EXPECT_EQ(prefs::getInt(keys::bestTimeKey("classic", kLevel)), stayed.runMs);
}

TEST_F(GhostRuns, AGhostThatCannotBeRacedIsIgnoredAndReplacedByTheNextFinish) {
    ASSERT_EQ(play(3).exitCode, 0);
    const std::string good = readBytes(ghostFile());
    struct Case {
        const char* what;
        std::function<std::string()> bytes;
        const char* logLine;
    };
    const Case cases[] = {
        {"damaged", [&] { return good.substr(0, good.size() - 100); }, "damaged"},
        {"another version",
         [&] {
             std::string b = good;
             b[4] = 9;
             return b;
         },
         "from another version"},
        {"another level's content",
         [&] {
             ghost::Decoded d = ghost::decode(good, 0);
             d.recording.levelHash ^= 1;
             return ghost::encode(d.recording);
         },
         "for a level that has changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(ghostFile(), c.bytes());
        Played r = play(6);  // slower than the good ghost: it still replaces the bad one
        ASSERT_EQ(r.exitCode, 0) << r.message;
        EXPECT_TRUE(timeline().logged(std::string("ghost ghosts/classic_3.ghost: ") + c.logLine));
        EXPECT_FALSE(r.ghostLoaded);
        EXPECT_TRUE(r.gapText.empty());
        EXPECT_TRUE(r.newGhost);
        EXPECT_NEAR(storedGhost().finishMs, r.runMs, kShownWithin);
    }
}

TEST_F(GhostRuns, WithTheGhostOffNothingIsRacedButTheBestIsStillKept) {
    ASSERT_EQ(play(3).exitCode, 0);
    prefs::setInt(keys::kGhost, 1);
    Played off = play(6, "expect inactive GhostRun.ghostCar\n");
    ASSERT_EQ(off.exitCode, 0) << off.message;
    EXPECT_TRUE(off.gapText.empty());
    EXPECT_FALSE(off.newGhost) << "a slower run replaced the best with the ghost off";
    Played faster = play(0);
    EXPECT_TRUE(faster.newGhost);
}

TEST_F(GhostRuns, NothingIsWrittenWithoutADataFolder) {
    timeline().clear();
    Session memory({});
    RunResult r = runScript(
        parseScript("seed 4\nprefs set policy 1\nlaunch\nset MainMenu.mode1 true\n"
                    "load \"gameplay 1\"\nwait until state Playing timeout 20\n"
                    "drive autopilot\nwait until state Complete timeout 300\n",
                    "memory.txt"),
        memory);
    ASSERT_EQ(r.exitCode, 0) << r.message;
    EXPECT_FALSE(timeline().contains("file", "saved"));
    ASSERT_NE(GhostRun::instance.get(), nullptr);
    EXPECT_GT(GhostRun::instance->runMs, 0);

    // The result panel's "watch replay" needs no file: the run goes to the viewer as it is,
    // and leaving it goes back to the mode's level select.
    const int finish = GhostRun::instance->recording().finishMs;
    r = runScript(parseScript("wait until active GamePlay.completeEffect timeout 10\n"
                              "press GamePlay.completed\npress GhostRun.OnWatchReplay\n"
                              "wait until scene \"replay\" timeout 5\nframes 1\n"
                              "expect value ReplayView.loaded == true\n"
                              "expect value ReplayView.level == \"classic_1\"\n",
                              "watch.txt"),
                  memory);
    ASSERT_EQ(r.exitCode, 0) << r.message;
    ASSERT_NE(ReplayView::instance.get(), nullptr);
    EXPECT_EQ(ReplayView::instance->durationMs, finish);
    r = runScript(parseScript("press ReplayView.OnLeave\nwait until scene \"mainmenu\" timeout 5\n"
                              "frames 2\nexpect active MainMenu.levelsPanel\n",
                              "leave.txt"),
                  memory);
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

// The run's own timeline says when play began, when each checkpoint rang and when the state
// went to Complete; the replay of that run, played headless, must report the same moments, to
// the frame (the timeline prints milliseconds). An event happens in a physics step, which runs
// inside a frame at 50 steps to 60 frames a second: the level clock alone lands up to a step
// away from the frame that showed it.
TEST_F(GhostRuns, AReplayReportsTheRunsCheckpointAndFinishTimes) {
    ASSERT_EQ(play(0).exitCode, 0);
    double playing = -1, complete = -1;
    std::vector<double> checkpoints;
    for (const TimelineEntry& e : timeline().entries()) {
        if (e.kind == "state" && e.text == "Playing") playing = e.time;
        if (e.kind == "state" && e.text == "Complete") complete = e.time;
        if (playing >= 0 && complete < 0 && e.kind == "audio" &&
            e.text.find("plays checkpoint") != std::string::npos)
            checkpoints.push_back(e.time - playing);
    }
    ASSERT_GE(playing, 0);
    ASSERT_GT(complete, playing);
    ASSERT_EQ(checkpoints.size(), 2u);
    constexpr double kMs = 0.0005;  // the timeline's print

    LoadedReplay replay = loadReplay(lastReplay());
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    EXPECT_TRUE(replay.warning.empty()) << replay.warning;
    const ghost::Recording& r = replay.recording;
    ASSERT_EQ(r.checkpointMs.size(), checkpoints.size());
    // The poses cover the run up to its finish.
    EXPECT_NEAR(static_cast<double>(r.samples.size() * ghost::kStepMs), r.finishMs,
                ghost::kStepMs);

    timeline().clear();
    EXPECT_EQ(playReplayHeadless(lastReplay()), 0);
    std::vector<double> reported;
    double finish = -1;
    for (const TimelineEntry& e : timeline().entries()) {
        if (e.kind != "replay") continue;
        std::istringstream words(e.text);
        std::string what;
        words >> what;
        double n = 0, t = 0;
        if (what == "checkpoint" && words >> n >> t) reported.push_back(t);
        if (what == "finish" && words >> t) finish = t;
    }
    ASSERT_EQ(reported.size(), checkpoints.size());
    for (std::size_t i = 0; i < checkpoints.size(); ++i)
        EXPECT_NEAR(reported[i], checkpoints[i], kMs) << "checkpoint " << i + 1;
    EXPECT_NEAR(finish, complete - playing, kMs);
    EXPECT_EQ(playReplayHeadless(dir_.path() / "prefs.sqlite3"), 2);
}

}  // namespace
}  // namespace sw::test
