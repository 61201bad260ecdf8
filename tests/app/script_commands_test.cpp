// Script commands: press, set, wait, wait until, launch, and the errors each can raise.
#include "app/app_fixture.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/scene.h"

namespace sw::test {
namespace {

// Launches the probe scene before each test, so probe() has a live instance to read and the script
// needs no `launch` of its own.
class CommandTest : public ScriptTest {
  protected:
    void SetUp() override { launchProbe(); }
};

TEST_F(CommandTest, PressCallsHandlersWithNoIntOrTextArgument) {
    // The count starts at 3, Bump adds 1 and Add adds 5, which makes 9. The quoted name must reach
    // Rename as one argument, space included.
    RunResult r = run(
        "press ScriptProbe.Bump\npress ScriptProbe.Add 5\npress ScriptProbe.Rename \"Zed Two\"\n"
        "expect value ScriptProbe.count == 9\nexpect value ScriptProbe.name == \"Zed Two\"");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(CommandTest, PressClicksAShownInteractableButton) {
    // One press goes through a button field and one through an indexed element; both add to the
    // same counter, hence 2.
    RunResult r =
        run("press ScriptProbe.okButton\npress ScriptProbe.buttons[0]\nexpect value "
            "ScriptProbe.clicks == 2");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

struct PressError {
    const char* line;
    // Only a part of the message, looked up with find, so the wording around it can change freely.
    const char* reason;
};
class PressErrorTest : public CommandTest, public ::testing::WithParamInterface<PressError> {};

TEST_P(PressErrorTest, IsAScriptErrorAndClicksNothing) {
    RunResult r = run(std::string("# a comment line\n") + GetParam().line);
    EXPECT_EQ(r.exitCode, 2) << r.message;
    // rfind with position 0 can only match at the start, which makes this a prefix check.
    EXPECT_EQ(r.message.rfind("test.script:2: ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(GetParam().reason), std::string::npos) << r.message;
    // A refused press must leave no effect behind, so the click counter is checked as well as the
    // error.
    EXPECT_EQ(probe().clicks, 0);
}

// The three elements of `buttons` differ: [0] can be pressed, [1] is shown but locked and [2] is
// hidden. The Add cases separate an argument that is absent from one that does not parse.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressErrorTest,
    ::testing::Values(PressError{"press ScriptProbe.lockedButton", "not interactable"},
                      PressError{"press ScriptProbe.hiddenButton", "not shown"},
                      PressError{"press ScriptProbe.buttons[1]", "not interactable"},
                      PressError{"press ScriptProbe.buttons[2]", "not shown"},
                      PressError{"press ScriptProbe.Add", "missing the handler's argument"},
                      PressError{"press ScriptProbe.Add five", "not a whole number"},
                      PressError{"press ScriptProbe.count", "not a scene object field"},
                      PressError{"press ScriptProbe.Nothing", "has no member"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(CommandTest, PressOnAButtonWhosePanelWasHiddenIsAnError) {
    // The button itself is not switched off, only moved under a hidden parent, so the check has to
    // take the parents into account and not just the button's own flag.
    probe().okButton.obj.get()->transform.setParent(probe().hidden);
    RunResult r = run("press ScriptProbe.okButton");
    EXPECT_EQ(r.exitCode, 2) << r.message;
    EXPECT_EQ(probe().clicks, 0);
}

TEST_F(CommandTest, SetWritesStaticsAndFieldsOfEveryPlainType) {
    RunResult r = run(
        "set ScriptProbe.level 9\nset ScriptProbe.unlocked true\nset ScriptProbe.mode \"timed\"\n"
        "set ScriptProbe.gain 0.25\nset ScriptProbe.count -4\n"
        "expect value ScriptProbe.level == 9\nexpect value ScriptProbe.unlocked == true\n"
        "expect value ScriptProbe.mode == \"timed\"\nexpect value ScriptProbe.gain == 0.25\n"
        "expect value ScriptProbe.count == -4");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // Reading the C++ variables directly shows that the script wrote the real storage; the
    // script's own expects could not tell that from a private copy.
    EXPECT_EQ(ScriptProbe::level, 9);
    EXPECT_TRUE(ScriptProbe::unlocked);
    EXPECT_EQ(ScriptProbe::mode, "timed");
    EXPECT_EQ(probe().count, -4) << "a field is written on the live instance";
}

// Uses ScriptTest and not CommandTest, so nothing has been launched: a static belongs to the class
// and can be written and read without an instance.
TEST_F(ScriptTest, SetOnAStaticNeedsNoRunningGame) {
    RunResult r = run("set ScriptProbe.level 3\nexpect value ScriptProbe.level == 3");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

struct SetError {
    const char* line;
    const char* reason;
};
class SetErrorTest : public CommandTest, public ::testing::WithParamInterface<SetError> {};

TEST_P(SetErrorTest, IsAScriptError) {
    RunResult r = run(GetParam().line);
    EXPECT_EQ(r.exitCode, 2) << r.message;
    EXPECT_NE(r.message.find(GetParam().reason), std::string::npos) << r.message;
}

// A whole-number member refuses 1.5 instead of cutting it to 1, and a flag takes true or false but
// not yes. A scene object and a handler are both members, yet neither can be assigned.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetErrorTest,
    ::testing::Values(SetError{"set ScriptProbe.level abc", "expected a whole number"},
                      SetError{"set ScriptProbe.level 1.5", "expected a whole number"},
                      SetError{"set ScriptProbe.unlocked yes", "expected true or false"},
                      SetError{"set ScriptProbe.gain fast", "expected a number"},
                      SetError{"set ScriptProbe.panel 3", "cannot be set"},
                      SetError{"set ScriptProbe.Bump 1", "is a handler"},
                      SetError{"set ScriptProbe.level", "missing a value"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(CommandTest, WaitRunsFramesForRealSeconds) {
    int before = probe().ticks;
    RunResult r = run("wait 0.5\nwait 2s");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // The two waits add up to 2.5 s, and at 60 frames a second that is 150 ticks. The unit may be
    // left out: 0.5 and 2s are both read as seconds.
    EXPECT_EQ(probe().ticks - before, 150);
}

TEST_F(CommandTest, WaitUntilRunsFramesUntilTheConditionHolds) {
    int before = probe().ticks;
    RunResult r =
        run("wait until value ScriptProbe.ticks >= " + std::to_string(before + 30) + " timeout 5");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // An exact count, not a minimum: the wait must stop on the very frame that makes the condition
    // true.
    EXPECT_EQ(probe().ticks, before + 30);
    r = run("wait until scene \"probe\"");
    EXPECT_EQ(r.exitCode, 0) << "a condition that holds already runs no frame";
    EXPECT_EQ(probe().ticks, before + 30);
}

// Loads the probe scene a number of frames after it is created, as a menu's button would.
class DelayedLoad : public Behaviour {
  public:
    int framesLeft = 10;
    void Update() override {
        // The decrement comes first, so the load happens in the tenth Update. Later calls go below
        // zero and do not ask for it again.
        if (--framesLeft == 0) scenes::load(kProbeScene);
    }
};

class LoadingTest : public ScriptTest {
  protected:
    // Starts without the probe scene: it is registered under its name but loaded only when
    // DelayedLoad's countdown ends. The loader object is kept across scene loads, so a scene
    // change meanwhile does not end the countdown.
    void SetUp() override {
        session->launch();
        session->engine().registerScene(kProbeScene, buildProbeScene);
        GameObject& o = session->engine().create("Loader");
        o.dontDestroyOnLoad();
        o.add<DelayedLoad>();
    }
};

TEST_F(LoadingTest, WaitUntilWaitsForTheClassToArrive) {
    // No ScriptProbe exists for the first frames, and the wait has to treat that as not yet true
    // instead of an error. Ten frames are about 0.17 s, far inside the 5 s allowed.
    RunResult r = run("wait until value ScriptProbe.count == 3 timeout 5\nexpect scene \"probe\"");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(LoadingTest, WaitUntilTimesOutNamingTheMissingClass) {
    // 0.05 s is 3 frames, fewer than the 10 the loader needs, so the wait ends before the probe
    // scene can arrive. A timeout is a failed expectation, exit 1, even though the class was
    // missing.
    RunResult r = run("wait until state Playing timeout 0.05");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(
        r.message,
        "test.script:1: waited 0.05 s for state Playing, found no GamePlay in the running scene");
}

TEST_F(LoadingTest, ExpectOnAClassNotInTheSceneIsAScriptError) {
    // `expect` looks once and does not wait, so here the absent class makes the condition
    // impossible to evaluate: exit 2, where the timed-out wait above gives 1.
    RunResult r = run("expect value ScriptProbe.count == 3");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message, "test.script:1: no ScriptProbe in the running scene");
    r = run("wait until value ScriptProbe.nothing == 3 timeout 5");
    EXPECT_EQ(r.exitCode, 2) << "a misspelt member is still an error at once";
}

struct TimeoutCase {
    const char* wait;
    const char* message;
    // Ticks the wait must use up: the timeout in seconds times 60, so 0.5 s gives 30 and 2 s gives
    // 120.
    int frames;
};
class WaitTimeoutTest : public CommandTest, public ::testing::WithParamInterface<TimeoutCase> {};

TEST_P(WaitTimeoutTest, FailsWithWhatItWaitedForAndWhatItFound) {
    int before = probe().ticks;
    RunResult r = run(std::string("\n") + GetParam().wait);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.message, GetParam().message);
    EXPECT_EQ(probe().ticks - before, GetParam().frames);
}

// The last case writes no timeout and so pins the default of 120 s, which is 7200 frames. The
// message prints the limit in one form however it was written: `2s` comes out as `2 s`.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaitTimeoutTest,
    ::testing::Values(
        TimeoutCase{"wait until value ScriptProbe.count == 99 timeout 0.5",
                    "test.script:2: waited 0.5 s for value ScriptProbe.count == 99, found 3", 30},
        TimeoutCase{
            "wait until text ScriptProbe.label == \"Stop\" timeout 2s",
            "test.script:2: waited 2 s for text ScriptProbe.label == \"Stop\", found \"Go!\"", 120},
        TimeoutCase{"wait until scene \"mainmenu\"",
                    "test.script:2: waited 120 s for scene \"mainmenu\", found scene \"probe\"",
                    7200}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(CommandTest, LaterLaunchResetsStaticsAndKeepsData) {
    // The statics are moved off their defaults first, so finding 0 and "classic" after `launch`
    // shows a reset. The prefs stand for saved data and must survive the same launch.
    RunResult r =
        run("set ScriptProbe.level 7\nset ScriptProbe.mode \"timed\"\nprefs set cash 55\n"
            "prefs set control \"tilt\"\nlaunch\n"
            "expect value ScriptProbe.level == 0\nexpect value ScriptProbe.mode == \"classic\"\n"
            "expect pref cash == 55\nexpect pref control == \"tilt\"");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(CommandTest, KeyEscapeIsOneFrameOfTheBackKey) {
    RunResult r =
        run("key escape\nwait 0.1\nexpect value ScriptProbe.escapes == 1\n"
            "expect value ScriptProbe.escapeHeld == 1\nkey space");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message.rfind("test.script:5: unknown key", 0), 0u) << r.message;
}

TEST_F(CommandTest, ClockAdvanceMovesTheDeviceClock) {
    auto before = device::now().unixMicros;
    RunResult r = run("clock advance 30h\nclock advance 5m\nclock advance 2s");
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // 30 h, 5 min and 2 s are 108302 s, or 108302000000 microseconds. That does not fit in 32
    // bits, so the LL suffixes matter. The match is exact, so the commands may add no other time
    // to the clock.
    EXPECT_EQ(device::now().unixMicros - before, (30LL * 3600 + 5 * 60 + 2) * 1000000LL);
    r = run("clock advance soon");
    EXPECT_EQ(r.exitCode, 2);
}

struct CommandError {
    const char* line;
    const char* reason;
};
class CommandErrorTest : public CommandTest, public ::testing::WithParamInterface<CommandError> {};

TEST_P(CommandErrorTest, IsAScriptError) {
    RunResult r = run(GetParam().line);
    EXPECT_EQ(r.exitCode, 2) << r.message;
    EXPECT_EQ(r.message.rfind("test.script:1: ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(GetParam().reason), std::string::npos) << r.message;
}

// Covers one slip for each command: a wrong type, an unknown word, a value out of range. Some
// reasons are the correct form itself, so `prefs get` is answered with `prefs set` and `app sleep`
// with `app pause`.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandErrorTest,
    ::testing::Values(CommandError{"prefs set cash 12.5", "not a whole number"},
                      CommandError{"prefs get cash", "prefs set"},
                      CommandError{"load \"nowhere\"", "no scene named"},
                      CommandError{"ads banner maybe", "expected fill, nofill or fail"},
                      CommandError{"ads popup fill", "unknown ad unit"},
                      CommandError{"drive throttle 2 steer 0 brake 0", "not a number in"},
                      CommandError{"drive sideways", "unknown drive mode"},
                      CommandError{"app sleep", "app pause"},
                      CommandError{"seed -1", "whole number"},
                      CommandError{"wait soon", "not a duration"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ScriptTest, UnknownCommandNamesTheFileAndLine) {
    try {
        parseScript("launch\n\nfrobnicate now\n", "levels/a.script");
        FAIL() << "no error for an unknown command";
    } catch (const ScriptError& e) {
        EXPECT_STREQ(e.what(), "levels/a.script:3: unknown command \"frobnicate\"");
    }
}

TEST_F(ScriptTest, UnterminatedTextNamesTheFileAndLine) {
    try {
        parseScript("expect text A.b == \"open", "x.script");
        FAIL() << "no error for an unterminated text";
    } catch (const ScriptError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("x.script:1: unterminated text", 0), 0u) << e.what();
    }
}

TEST_F(ScriptTest, ParserSplitsWordsTextsAndComments) {
    Script s = parseScript(
        "  # only a comment\r\npress  MainMenu.SelectLevel\t3 # trailing\r\n"
        "prefs set name \"two words\"\n\n",
        "p.script");
    // Two lines remain out of the input: the comment line and the blank one are dropped but keep
    // their place in the numbering, so the first command is number 2. Runs of spaces, tabs and the
    // carriage return all separate or end words without becoming part of them.
    ASSERT_EQ(s.lines.size(), 2u);
    EXPECT_EQ(s.lines[0].number, 2);
    EXPECT_EQ(s.lines[0].words, (std::vector<std::string>{"press", "MainMenu.SelectLevel", "3"}));
    EXPECT_EQ(s.lines[1].number, 3);
    EXPECT_EQ(s.lines[1].words, (std::vector<std::string>{"prefs", "set", "name", "two words"}));
    // Runs parallel to `words`, one flag for each, so later code can tell a quoted text from a
    // bare word once the quotes are gone.
    EXPECT_EQ(s.lines[1].quoted, (std::vector<bool>{false, false, false, true}));
}

TEST_F(ScriptTest, MissingScriptFileIsAScriptError) {
    // A file that cannot be opened raises the same exception type as a bad line, so a caller needs
    // one handler for both.
    EXPECT_THROW(loadScript("/nonexistent/folder/none.script"), ScriptError);
}

}  // namespace
}  // namespace sw::test
