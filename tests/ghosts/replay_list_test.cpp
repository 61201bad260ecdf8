// The replays the menus list: each level's last run and the saved ones, newest first, and the
// files in the folder that are not replays this game can play, left out with a log line.
#include "play/replay_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "menus/replays_panel.h"
#include "platform/timeline.h"
#include "play/ghost_file.h"
#include "play/replay_view.h"
#include "progress/records.h"
#include "store/temp_dir.h"

namespace sw::test {
namespace {

namespace fs = std::filesystem;

// Reads through stream buffer iterators, which skip no whitespace, so binary content arrives
// whole. A file that cannot be opened reads as an empty string, which decode reports as damaged.
std::string readBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
// The stream is a temporary, so the file is flushed and closed when the statement ends. Callers
// can then set its time or list it at once.
void writeBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}
// The file's time set `minutesAgo` before now, so that the order does not hang on how fast the
// test wrote them.
void age(const fs::path& p, int minutesAgo) {
    // Call it after the file's last write, since writing again would bring the time back to now.
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::minutes(minutesAgo));
}

// The smallest replay the list accepts: three default poses and a made-up level hash. The hash
// matches no level on purpose or otherwise needed here, because files with it are expected in the
// list all the same.
std::string recording(const std::string& level, int car, std::uint32_t finishMs) {
    ghost::Recording r;
    r.levelHash = 7;
    r.level = level;
    r.car = car;
    r.finishMs = finishMs;
    r.samples.resize(3);
    return ghost::encode(r);
}

// Fills a folder with sound, spoiled and unrelated files of set ages, lists it once, then checks
// the order, the entries' fields and the log lines for what was left out.
TEST(ReplayList, NewestFirstAndWhatCannotBePlayedIsLeftOut) {
    TempDir dir;
    const fs::path replays = dir.path() / "replays";
    const std::string good = recording("classic_2", 3, 61234);
    struct File {
        const char* name;
        std::string bytes;
        int minutesAgo;
        const char* logged;  // the log line's start when it is left out, else nullptr
    };
    std::string otherVersion = good;
    // Byte 4 is where the file keeps its version. The rest stays as it was, so this file differs
    // from a listed one in that byte alone.
    otherVersion[4] = 9;
    // The spoiled files are only a minute old, newer than any sound one, so one that slipped
    // through would head the list and break the order below.
    const File files[] = {
        {"classic_2_1.replay", good, 30, nullptr},
        {"last_classic_2.replay", recording("classic_2", 1, 59000), 5, nullptr},
        {"challenging_4_1.replay", recording("challenging_4", 0, 71000), 60, nullptr},
        // Same time as classic_2_1: the name decides, so the order is always the same.
        {"classic_2_2.replay", recording("classic_2", 2, 60000), 30, nullptr},
        {"classic_2_3.replay", good.substr(0, good.size() - 9), 1, "classic_2_3.replay"},
        {"classic_2_4.replay", otherVersion, 1, "classic_2_4.replay"},
        {"notes.replay", "not a replay at all", 1, "notes.replay"},
        {"empty.replay", "", 1, "empty.replay"},
        {"no_poses.replay",
         [] {
             // Encodes without trouble but holds no poses, so there is nothing to play and it must
             // be left out like a damaged file.
             ghost::Recording r;
             r.level = "classic_1";
             return ghost::encode(r);
         }(),
         1, "no_poses.replay"},
        // Not replays by their names (a write's temporary file among them): passed over.
        {"classic_2_5.replay.tmp", good, 1, nullptr},
        {"readme.txt", good, 1, nullptr},
    };
    for (const File& f : files) {
        writeBytes(replays / f.name, f.bytes);
        age(replays / f.name, f.minutesAgo);
    }
    // A folder with a replay's name must be logged and passed over, without ending the listing of
    // the files around it.
    fs::create_directories(replays / "folder.replay");

    // Cleared so that the log lines checked below can only come from this listing.
    timeline().clear();
    const std::vector<replays::Entry> got = replays::list(dir.path());
    std::vector<std::string> order;
    for (const replays::Entry& e : got) order.push_back(e.file);
    // By age that is 5, 30, 30 and 60 minutes; of the two at 30, classic_2_2 comes first.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "replays/last_classic_2.replay", "replays/classic_2_2.replay",
                         "replays/classic_2_1.replay", "replays/challenging_4_1.replay"}));
    // An assert, because the lines below index up to entry 3.
    ASSERT_EQ(got.size(), 4u);
    // The recordings hold nothing that marks a last run, so the flag has to come from the file's
    // name.
    EXPECT_TRUE(got[0].last);
    EXPECT_FALSE(got[1].last);
    // Entry 2 is classic_2_1, written from `good`, so its level, car and finish must be the ones
    // encoded there.
    EXPECT_EQ(got[2].level, "classic_2");
    EXPECT_EQ(got[2].car, 3);
    EXPECT_EQ(got[2].finishMs, 61234);
    // A later savedAt means a newer file: the one aged 60 minutes compares less than the one aged
    // 30.
    EXPECT_LT(got[3].savedAt, got[2].savedAt);
    for (const File& f : files) {
        // Files without an expected log line are covered by the exact order above, whether listed
        // or passed over.
        if (f.logged) {
            EXPECT_TRUE(timeline().logged(std::string("replays/") + f.logged + ": not listed"))
                << f.name;
        }
    }
    EXPECT_TRUE(timeline().logged("replays/folder.replay: not listed"));
}

// Three ways to have no replays folder: a data folder that lacks it, an empty path for the data
// folder, and a plain file in its place. Each gives an empty list and no exception.
TEST(ReplayList, NoFolderListsNothing) {
    TempDir dir;
    EXPECT_TRUE(replays::list(dir.path()).empty());
    EXPECT_TRUE(replays::list({}).empty());
    writeBytes(dir.path() / "replays", "a file where the folder would be");
    EXPECT_TRUE(replays::list(dir.path()).empty());
}

// The split is at the last underscore, so "big_level_2" becomes "Big_level 2". A name with nothing
// before that underscore, or with no number after it, comes back unchanged, capital and all.
TEST(ReplayList, LevelTitles) {
    const std::pair<const char*, const char*> cases[] = {
        {"classic_3", "Classic 3"},
        {"challenging_10", "Challenging 10"},
        {"classic", "classic"},
        {"classic_", "classic_"},
        {"_3", "_3"},
        {"classic_x", "classic_x"},
        {"big_level_2", "Big_level 2"},
        {"", ""},
    };
    for (const auto& [level, title] : cases) EXPECT_EQ(replays::levelTitle(level), title) << level;
}

// Two runs of classic level 1 saved from the result panel, then the list in the menus: the
// saved and the last runs newest first, a damaged file left out, and Watch opens the viewer on
// the row's own run.
class ReplaysPanelRuns : public ::testing::Test {
  protected:
    // Runs a script in a new session on the same data folder, as a relaunch would. The session
    // stays alive afterwards, so a test can still look at the panels, until the next call replaces
    // it.
    int run(const std::string& text) {
        // The old session has to go first: make_unique alone would build the new one on the same
        // folder while the old one still lived.
        session_.reset();
        SessionOptions o;
        o.dataDir = dir_.path();
        session_ = std::make_unique<Session>(o);
        RunResult r = runScript(parseScript(text, "replays_panel.txt"), *session_);
        // Kept because only the exit code is returned; the tests print it when that is not 0.
        message_ = r.message;
        return r.exitCode;
    }
    // Plays classic level 1 on the autopilot and saves the run from the result panel. Waiting at
    // the start makes the run slower by about that long, which gives two runs that can be told
    // apart. The save is pressed only once the completion effect is active.
    int playAndSave(double waitAtStart) {
        return run(
            "seed 4\nprefs set policy 1\nlaunch\nset MainMenu.mode1 true\n"
            "set MainMenu.levelNum 0\nload \"gameplay 1\"\n"
            "wait until state Playing timeout 20\nwait " +
            std::to_string(waitAtStart) +
            "\ndrive autopilot\nwait until state Complete timeout 300\n"
            "wait until active GamePlay.completeEffect timeout 10\n"
            "press GhostRun.OnSaveReplay\n");
    }
    fs::path replay(const std::string& name) const { return dir_.path() / "replays" / name; }

    TempDir dir_;
    std::unique_ptr<Session> session_;
    std::string message_;
};

TEST_F(ReplaysPanelRuns, TheListShowsTheRunsNewestFirstAndWatchOpensTheOneChosen) {
    ASSERT_EQ(playAndSave(0), 0) << message_;
    ASSERT_EQ(playAndSave(2), 0) << message_;
    // A hash of 0 reads the file without tying it to a level's content.
    const ghost::Recording first =
        ghost::decode(readBytes(replay("classic_1_1.replay")), 0).recording;
    const ghost::Recording second =
        ghost::decode(readBytes(replay("classic_1_2.replay")), 0).recording;
    // The second run waited two seconds more, so a gap of over one second is certain enough to
    // tell the runs apart by their times in the row and in the viewer.
    ASSERT_GT(second.finishMs, first.finishMs + 1000);
    // The last run's file and the second save hold the same bytes, so in the list only their names
    // and ages differ.
    EXPECT_EQ(readBytes(replay("last_classic_1.replay")), readBytes(replay("classic_1_2.replay")));
    // These ages put classic_1_2 first, the last run second and classic_1_1 at the bottom, in row
    // 2.
    age(replay("classic_1_1.replay"), 60);
    age(replay("last_classic_1.replay"), 10);
    age(replay("classic_1_2.replay"), 5);
    // Newer than all of them, and damaged.
    const std::string bytes = readBytes(replay("classic_1_1.replay"));
    // Half a file has lost its checksum along with its later poses. Being written just now, it
    // would take row 0 if the list let it in.
    writeBytes(replay("classic_1_3.replay"), bytes.substr(0, bytes.size() / 2));

    // Three sound files fill rows 0 to 2, so row 3 is the first hidden one. The damaged file shows
    // up only in the log.
    ASSERT_EQ(run("seed 4\nlaunch\nwait until scene \"mainmenu\" timeout 30\nframes 1\n"
                  "press MainMenu.OnReplaysBtnClick\nframes 1\n"
                  "expect active MainMenu.replaysPanel\n"
                  "expect inactive MainMenu.mainPanel\n"
                  "expect value ReplaysPanel.count == 3\n"
                  "expect value ReplaysPanel.listed == \"replays/classic_1_2.replay, "
                  "replays/last_classic_1.replay, replays/classic_1_1.replay\"\n"
                  "expect active ReplaysPanel.rows[2]\n"
                  "expect inactive ReplaysPanel.rows[3]\n"
                  "expect inactive ReplaysPanel.emptyTxt\n"
                  "expect log \"replays/classic_1_3.replay: not listed\"\n"
                  "expect text ReplaysPanel.pageTxt == \"Page 1 of 1\"\n"),
              0)
        << message_;
    // The panel belongs to the session that `run` left open, so it must be read before the next
    // `run` call.
    ReplaysPanel* panel = ReplaysPanel::instance.get();
    ASSERT_NE(panel, nullptr);
    // A page has six rows whatever the number of replays; the check also guards the indexing
    // below.
    ASSERT_EQ(panel->rowTxt.size(), 6u);
    const std::string row = panel->rowTxt[2]->text;
    // rfind from position 0 can only match at the start, so this asks whether the row begins with
    // the level's title.
    EXPECT_EQ(row.rfind("Classic 1    ", 0), 0u) << row;
    // The first run's own time in row 2 ties the row to its file, as both runs are of the same
    // level.
    EXPECT_NE(row.find(records::formatTime(static_cast<int>(first.finishMs))), std::string::npos)
        << row;
    EXPECT_NE(row.find("saved"), std::string::npos) << row;
    EXPECT_NE(panel->rowTxt[1]->text.find("last run"), std::string::npos);

    // The oldest row: the first run, in the viewer.
    ASSERT_EQ(run("seed 4\nlaunch\nwait until scene \"mainmenu\" timeout 30\nframes 1\n"
                  "press MainMenu.OnReplaysBtnClick\nframes 1\n"
                  "press ReplaysPanel.OnWatch 2\nframes 2\n"
                  "expect scene \"replay\"\n"
                  "expect value ReplayView.file == \"replays/classic_1_1.replay\"\n"
                  "expect value ReplayView.loaded == true\n"
                  "expect value ReplayView.level == \"classic_1\"\n"
                  "expect value ReplayView.durationMs == " +
                  std::to_string(first.finishMs) +
                  "\n"
                  // Leaving goes back to the menus.
                  "press ReplayView.OnLeave\nwait until scene \"mainmenu\" timeout 10\n"),
              0)
        << message_;
}

// Pressing Watch on a row that shows nothing must leave the player in the menus, and escape then
// closes the empty list.
TEST_F(ReplaysPanelRuns, AnEmptyFolderSaysSoAndBackReturnsToTheMainPanel) {
    ASSERT_EQ(run("seed 4\nprefs set policy 1\nlaunch\nwait until scene \"mainmenu\" timeout 30\n"
                  "frames 1\npress MainMenu.OnReplaysBtnClick\nframes 1\n"
                  "expect value ReplaysPanel.count == 0\n"
                  "expect active ReplaysPanel.emptyTxt\n"
                  "expect inactive ReplaysPanel.rows[0]\n"
                  "expect inactive ReplaysPanel.nextBtn\n"
                  "press ReplaysPanel.OnWatch 0\nframes 1\n"
                  "expect scene \"mainmenu\"\n"
                  "key escape\nframes 1\n"
                  "expect active MainMenu.mainPanel\n"
                  "expect inactive MainMenu.replaysPanel\n"),
              0)
        << message_;
}

// Eight files at six to a page leave two on the second, which is enough to check both ends of the
// paging and the way back from the viewer.
TEST_F(ReplaysPanelRuns, EightReplaysTakeTwoPages) {
    for (int k = 1; k <= 8; ++k) {
        const fs::path p = replay("classic_1_" + std::to_string(k) + ".replay");
        writeBytes(p, recording("classic_1", 0, 30000 + static_cast<std::uint32_t>(k)));
        // A higher number is newer: file 8 is 92 minutes old and file 1 is 99. Page one therefore
        // holds 8 down to 3, and page two holds 2 and 1.
        age(p, 100 - k);
    }
    // Pages count from 0 in `page` but from 1 in the text. The second press of next has nowhere to
    // go and must stay on page 1. Row 0 there is file 2, so Watch has to add the page's offset to
    // the row; without it, it would open file 8.
    ASSERT_EQ(run("seed 4\nprefs set policy 1\nlaunch\nwait until scene \"mainmenu\" timeout 30\n"
                  "frames 1\npress MainMenu.OnReplaysBtnClick\nframes 1\n"
                  "expect value ReplaysPanel.count == 8\n"
                  "expect value ReplaysPanel.pages == 2\n"
                  "expect inactive ReplaysPanel.prevBtn\n"
                  "expect active ReplaysPanel.rows[5]\n"
                  "press ReplaysPanel.OnNextPage\n"
                  "expect value ReplaysPanel.page == 1\n"
                  "expect text ReplaysPanel.pageTxt == \"Page 2 of 2\"\n"
                  "expect active ReplaysPanel.rows[1]\n"
                  "expect inactive ReplaysPanel.rows[2]\n"
                  "expect active ReplaysPanel.prevBtn\n"
                  "expect inactive ReplaysPanel.nextBtn\n"
                  "press ReplaysPanel.OnNextPage\n"
                  "expect value ReplaysPanel.page == 1\n"
                  // The second page's first row is the seventh newest: the second file.
                  "press ReplaysPanel.OnWatch 0\nframes 2\n"
                  "expect value ReplayView.file == \"replays/classic_1_2.replay\"\n"
                  // Leaving comes back to the list, on the page the row was on.
                  "key escape\nwait until scene \"mainmenu\" timeout 10\nframes 1\n"
                  "expect active MainMenu.replaysPanel\n"
                  "expect inactive MainMenu.mainPanel\n"
                  "expect inactive MainMenu.levelsPanel\n"
                  "expect value ReplaysPanel.page == 1\n"
                  "expect text ReplaysPanel.pageTxt == \"Page 2 of 2\"\n"
                  // and the list's own back still goes to the main panel.
                  "key escape\nframes 1\n"
                  "expect active MainMenu.mainPanel\n"
                  "expect inactive MainMenu.replaysPanel\n"
                  // Opened again from the menu, it starts on the first page.
                  "press MainMenu.OnReplaysBtnClick\nframes 1\n"
                  "expect value ReplaysPanel.page == 0\n"),
              0)
        << message_;
}

}  // namespace
}  // namespace sw::test
