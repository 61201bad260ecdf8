// Every condition form a script can test, evaluated against the probe scene, and the ways a
// condition can be written wrong (exit 2 naming the file and line).
#include <cctype>

#include "app/app_fixture.h"
#include "platform/prefs.h"
#include "platform/toast.h"

namespace sw::test {
namespace {

struct ConditionCase {
    // The text after `expect `. The failure message must repeat it unchanged, so its spacing here
    // matters.
    const char* condition;
    bool holds;
};

class ConditionTest : public ScriptTest, public ::testing::WithParamInterface<ConditionCase> {
  protected:
    // The order matters. A launch resets statics and starts a new count of events and toasts, so
    // all of those are set after launchProbe(); the prefs outlive a launch and can come first.
    void SetUp() override {
        prefs::setInt("cash", 1234);
        prefs::setString("control", "tilt");
        launchProbe();
        timeline().add("event", "mode1_level1");
        ShowToast::showToastMessage("Well done");
        logDebug("hello log line");
        session->engine().setTimeScale(0.3f);
        ScriptProbe::level = 4;
        ScriptProbe::gain = 0.7f;
    }
};

TEST_P(ConditionTest, HoldsOrFailsWithWhatWasFound) {
    const ConditionCase& c = GetParam();
    // The same text serves both outcomes: a condition that holds ends with exit 0 and an empty
    // message, one that does not with exit 1.
    RunResult r = run(std::string("expect ") + c.condition);
    if (c.holds) {
        EXPECT_EQ(r.exitCode, 0) << r.message;
        EXPECT_EQ(r.message, "");
    } else {
        EXPECT_EQ(r.exitCode, 1) << r.message;
        // Compares only the start of the message, up to `found `. What was found differs from case
        // to case and is left open here.
        EXPECT_EQ(
            r.message.rfind(std::string("test.script:1: expected ") + c.condition + ", found ", 0),
            0u)
            << r.message;
    }
}

// Most forms appear once true and once false, so a form that always answered the same would be
// caught. With cash at 1234, `<= 1234` holds and `>= 1235` does not, which tests both sides of the
// border. A pref that was never written reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Forms, ConditionTest,
    ::testing::Values(
        ConditionCase{"scene \"probe\"", true}, ConditionCase{"scene \"mainmenu\"", false},
        ConditionCase{"active ScriptProbe.panel", true},
        ConditionCase{"active ScriptProbe.hidden", false},
        ConditionCase{"inactive ScriptProbe.hidden", true},
        ConditionCase{"inactive ScriptProbe.panel", false},
        ConditionCase{"active ScriptProbe.label", true},  // the object of a label field
        ConditionCase{"active ScriptProbe.buttons[0]", true},
        ConditionCase{"inactive ScriptProbe.buttons[2]", true}, ConditionCase{"state Start", true},
        ConditionCase{"state Playing", false}, ConditionCase{"pref cash == 1234", true},
        ConditionCase{"pref cash != 1234", false}, ConditionCase{"pref cash < 1000", false},
        ConditionCase{"pref cash <= 1234", true}, ConditionCase{"pref cash > 1000", true},
        ConditionCase{"pref cash >= 1235", false}, ConditionCase{"pref control == \"tilt\"", true},
        ConditionCase{"pref control == \"btn\"", false},
        ConditionCase{"pref control != \"btn\"", true}, ConditionCase{"pref nothing == 0", true},
        ConditionCase{"value ScriptProbe.count == 3", true},
        ConditionCase{"value ScriptProbe.count > 3", false},
        ConditionCase{"value ScriptProbe.speed == 0.1", true},  // a float field against its literal
        ConditionCase{"value ScriptProbe.speed < 0.2", true},
        ConditionCase{"value ScriptProbe.speed != 0.1", false},
        ConditionCase{"value ScriptProbe.on == true", true},
        ConditionCase{"value ScriptProbe.on == false", false},
        ConditionCase{"value ScriptProbe.name == \"Ace\"", true},
        ConditionCase{"value ScriptProbe.name == \"Bob\"", false},
        ConditionCase{"value ScriptProbe.level == 4", true},  // a static
        ConditionCase{"value ScriptProbe.gain == 0.7", true},
        ConditionCase{"value ScriptProbe.mode == \"classic\"", true},
        ConditionCase{"value ScriptProbe.mover.x == 1.5", true},
        ConditionCase{"value ScriptProbe.mover.y == 2", true},
        ConditionCase{"value ScriptProbe.mover.z == -3", true},
        ConditionCase{"value ScriptProbe.mover.x > 2", false},
        ConditionCase{"text ScriptProbe.label == \"Go!\"", true},
        ConditionCase{"text ScriptProbe.label != \"Go!\"", false},
        ConditionCase{"fill ScriptProbe.bar == 0.25", true},
        ConditionCase{"fill ScriptProbe.bar > 0.5", false},
        ConditionCase{"fill ScriptProbe.bar >= 0.25", true},
        ConditionCase{"interactable ScriptProbe.okButton", true},
        ConditionCase{"interactable ScriptProbe.lockedButton", false},
        ConditionCase{"not interactable ScriptProbe.lockedButton", true},
        ConditionCase{"not interactable ScriptProbe.okButton", false},
        ConditionCase{"interactable ScriptProbe.buttonObj", true},  // the button on a scene object
        ConditionCase{"interactable ScriptProbe.buttons[0]", true},
        ConditionCase{"not interactable ScriptProbe.buttons[1]", true},
        ConditionCase{"event mode1_level1", true}, ConditionCase{"event mode2_level1", false},
        ConditionCase{"no event mode1_level1", false}, ConditionCase{"no event mode2_level1", true},
        ConditionCase{"toast \"Well done\"", true}, ConditionCase{"toast \"Try again\"", false},
        ConditionCase{"no toast \"Well done\"", false},
        ConditionCase{"no toast \"Try again\"", true}, ConditionCase{"timescale == 0.3", true},
        ConditionCase{"timescale > 0", true}, ConditionCase{"timescale >= 1", false},
        ConditionCase{"log \"hello log\"", true}, ConditionCase{"log \"never written\"", false}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so other characters become
        // `_`: the first case is named `0_scene__probe_`. The index keeps names unique, since
        // `pref cash == 1234` and `pref cash != 1234` would otherwise come out the same.
        std::string n = std::to_string(info.index) + "_";
        for (char ch : std::string(info.param.condition))
            n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can hold.
        return n;
    });

// Conditions that cannot be evaluated are script errors, not failed expectations.
struct BadCase {
    // The whole script line, `expect` included, so that a bare `expect` can be a case too.
    const char* line;
    const char* reason;  // a part of the message after "test.script:1: "
};

class BadConditionTest : public ScriptTest, public ::testing::WithParamInterface<BadCase> {
  protected:
    void SetUp() override { launchProbe(); }
};

TEST_P(BadConditionTest, IsExitTwoNamingFileLineAndReason) {
    RunResult r = run(GetParam().line);
    EXPECT_EQ(r.exitCode, 2) << r.message;
    EXPECT_EQ(r.message.rfind("test.script:1: ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find(GetParam().reason), std::string::npos) << r.message;
}

// The cases go through the parts of a condition in turn: the class, the member, the operator, the
// operand and its type, the suffix, the index, and the kind of object a form needs. `label` has
// text but no image and `bar` the reverse, so each is refused by the other's form.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConditionTest,
    ::testing::Values(BadCase{"expect value ScriptProbe.nope == 1", "has no member \"nope\""},
                      BadCase{"expect value Nobody.count == 1", "no class named \"Nobody\""},
                      BadCase{"expect value count == 1", "expected Class.member"},
                      BadCase{"expect value ScriptProbe.count == abc", "is not a number"},
                      BadCase{"expect value ScriptProbe.count ~= 3", "is not a comparison"},
                      BadCase{"expect value ScriptProbe.count ==", "missing"},
                      BadCase{"expect value ScriptProbe.count == true", "with a flag"},
                      BadCase{"expect value ScriptProbe.panel == 1", "with a number"},
                      BadCase{"expect value ScriptProbe.mover.w == 1", "unknown member suffix"},
                      BadCase{"expect active ScriptProbe.buttons[9]", "index out of range"},
                      BadCase{"expect active ScriptProbe.count", "is not a scene object field"},
                      BadCase{"expect text ScriptProbe.bar == \"x\"", "has no label"},
                      BadCase{"expect fill ScriptProbe.label == 1", "has no image"},
                      BadCase{"expect interactable ScriptProbe.panel", "has no button"},
                      BadCase{"expect state Flying", "unknown state"},
                      BadCase{"expect sideways", "unknown condition"},
                      BadCase{"expect", "missing a condition"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// SetUp launches nothing here, so there is no scene to ask about, and the message tells the
// script's author which command to put first.
TEST_F(ScriptTest, ConditionsNeedARunningGame) {
    RunResult r = run("expect scene \"probe\"");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find("`launch` first"), std::string::npos) << r.message;
}

TEST_F(ScriptTest, StateWithoutAGameplayControllerIsAnError) {
    // A plain launch without the probe scene leaves no GamePlay alive. The state name is valid, so
    // the error is about the missing instance and not about the word.
    session->launch();
    RunResult r = run("expect state Playing");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.message.find("no GamePlay"), std::string::npos) << r.message;
}

TEST_F(ScriptTest, StateReadsTheLiveController) {
    launchProbe();
    // The registry finds the instance by name and the cast is unchecked, so the string and the
    // type must name the same class.
    auto* gp = static_cast<GamePlay*>(Registry::get().liveInstance("GamePlay"));
    ASSERT_NE(gp, nullptr);
    // Changed from C++ after the launch, so the script can only pass by reading the instance as it
    // is now, not a value stored at launch.
    gp->state = GamePlay::game_state::Pause;
    EXPECT_EQ(run("expect state Pause").exitCode, 0);
    RunResult r = run("expect state Playing");
    // Playing is a known state that simply does not hold, hence exit 1 and a message giving the
    // state found.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("found state Pause"), std::string::npos) << r.message;
}

TEST_F(ScriptTest, EventsAndToastsCountSinceTheLastLaunchOnly) {
    launchProbe();
    timeline().add("event", "old_event");
    ShowToast::showToastMessage("old toast");
    // Without this first check the `no event` and `no toast` lines below would also pass if
    // neither had ever been recorded.
    EXPECT_EQ(run("expect event old_event\nexpect toast \"old toast\"").exitCode, 0);
    RunResult r = run("launch\nexpect no event old_event\nexpect no toast \"old toast\"");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(ScriptTest, EventsSentBeforeTheScriptButAfterLaunchCount) {
    // A test may launch from C++ and hand over to a script: events since that launch count.
    launchProbe();
    timeline().add("event", "early");
    // Counting starts at the launch, not at the start of a script, so an event added between the
    // two is seen. The second run shows that neither a check nor the end of a script uses it up.
    EXPECT_EQ(run("expect event early").exitCode, 0);
    EXPECT_EQ(run("expect event early").exitCode, 0) << "and again in a later script";
}

TEST_F(ScriptTest, ValueOfAFloatMatchesTheNumberAsWritten) {
    launchProbe();
    // 0.3f widened to double is about 0.300000012, a little above 0.3. Compared that way, == and
    // <= would fail and > would hold, so the comparison has to treat the float and the written
    // number as equal.
    probe().speed = 0.3f;
    EXPECT_EQ(run("expect value ScriptProbe.speed == 0.3").exitCode, 0);
    EXPECT_EQ(run("expect value ScriptProbe.speed <= 0.3").exitCode, 0);
    EXPECT_EQ(run("expect value ScriptProbe.speed >= 0.3").exitCode, 0);
    EXPECT_EQ(run("expect value ScriptProbe.speed < 0.3").exitCode, 1);
    // The tolerance must stay narrow: 0.29999 is still a different, smaller number.
    EXPECT_EQ(run("expect value ScriptProbe.speed > 0.29999").exitCode, 0);
    // An int field takes a literal with a decimal point, and the literal is not cut to a whole
    // number: 3 < 3.5 holds, while 3 < 3 would not.
    EXPECT_EQ(run("expect value ScriptProbe.count == 3.0").exitCode, 0);
    EXPECT_EQ(run("expect value ScriptProbe.count < 3.5").exitCode, 0);
}

}  // namespace
}  // namespace sw::test
