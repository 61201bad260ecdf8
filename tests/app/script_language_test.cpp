// The language as documented: the README's lists of commands and conditions are the runner's
// tables, each usage is quoted by the errors of its command or condition, `print` writes its
// words, and a `wait until` follows the class's live instance when it is replaced mid-wait.
#include <functional>
#include <sstream>

#include "app/app_fixture.h"
#include "platform/scene.h"

namespace sw::test {
namespace {

// The forms written at the head of each "- `form` or `form`: ..." item of the list that follows
// the line starting with `heading` in the README's "Session scripts" section, one item per entry.
std::vector<std::string> readmeList(const std::string& heading) {
    // The README is found from the test data folder: its parent directory holds README.md.
    std::istringstream in(readFile(std::filesystem::path(STUNTWAY_TEST_DATA) / ".." / "README.md"));
    std::string line;
    bool inSection = false, inList = false;
    std::vector<std::string> items;
    while (std::getline(in, line)) {
        // A line counts as a heading only with "## " at its very start, so "### " lines don't end
        // the section. The first such heading after the wanted one stops the reading.
        if (line.rfind("## ", 0) == 0) {
            if (inSection) break;
            inSection = line == "## Session scripts";
            continue;
        }
        if (!inSection) continue;
        // The heading is matched as a prefix, so "Commands" also matches a line that goes on after
        // the word. Items before that line are ignored.
        if (line.rfind(heading, 0) == 0) {
            inList = true;
            continue;
        }
        if (!inList) continue;
        if (line.rfind("- `", 0) == 0) {
            std::string forms;
            // `at` is the index of an opening backtick, 2 for a line starting "- `". For "- `a` or
            // `b`: x" the first close is 4, " or `" follows at 5, so `at` becomes 4 + 5 = 9, the
            // next opening backtick. The item is then "a\nb".
            std::size_t at = 2;
            for (;;) {
                std::size_t close = line.find('`', at + 1);
                if (close == std::string::npos) break;
                if (!forms.empty()) forms += '\n';
                forms += line.substr(at + 1, close - at - 1);
                // Backticks later in the description are not forms: only " or `" straight after a
                // closing backtick carries on. A closing backtick at the end of the line is fine
                // too, since compare accepts a start equal to the length.
                if (line.compare(close + 1, 5, " or `") != 0) break;
                at = close + 5;
            }
            items.push_back(forms);
        } else if (line.empty() && !items.empty()) {
            // A blank line ends the list only once an item was taken, so one between the heading
            // and the first item does no harm. Wrapped lines of an item match neither branch and
            // are skipped.
            break;
        }
    }
    return items;
}

// Keeps the table's order and takes each usage whole, with its forms parted by newlines, which is
// the shape readmeList builds.
std::vector<std::string> usages(const std::vector<ScriptWordInfo>& table) {
    std::vector<std::string> out;
    for (const auto& w : table) out.emplace_back(w.usage);
    return out;
}

TEST(ScriptLanguage, TheReadmeListsEveryCommandAndConditionAsTheRunnerKnowsThem) {
    // Vectors compare in order, so the README must list the items in the order of the table as
    // well as with the same text. A heading that isn't found gives an empty list.
    EXPECT_EQ(readmeList("Commands"), usages(scriptCommands()));
    EXPECT_EQ(readmeList("Conditions"), usages(scriptConditions()));
}

TEST(ScriptLanguage, EveryUsageStartsWithItsName) {
    for (const auto& table : {scriptCommands(), scriptConditions()})
        for (const auto& w : table) {
            std::string_view u = w.usage;
            // Takes one form per turn: the name is checked at its start, then the view moves past
            // the next newline. The last form has no newline and leaves an empty view, which ends
            // the loop.
            while (!u.empty()) {
                EXPECT_EQ(u.substr(0, w.name.size()), w.name) << w.usage;
                std::size_t cut = u.find('\n');
                u = cut == std::string_view::npos ? std::string_view{} : u.substr(cut + 1);
            }
        }
}

// One script line that can't be understood, with the error it must give.
struct UsageCase {
    const char* line;
    const char* message;  // after "test.script:1: "
};
class UsageTest : public ScriptTest, public ::testing::WithParamInterface<UsageCase> {
  protected:
    // The probe scene is up before the line runs, so cases can name members of ScriptProbe.
    void SetUp() override { launchProbe(); }
};

TEST_P(UsageTest, AMisWrittenLineQuotesTheUsageOfWhatItWrote) {
    RunResult r = run(GetParam().line);
    // Exit code 2 stands for a line that is written wrongly; an expectation or wait that merely
    // fails gives 1, as in ReplaceTest. Each script here is a single line, hence the fixed ":1:"
    // in the message.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.message, std::string("test.script:1: ") + GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    ::testing::Values(
        UsageCase{"wait",
                  "missing seconds or until (usage: `wait S` or `wait until CONDITION "
                  "[timeout S]`)"},
        UsageCase{"prefs get cash", "expected prefs set (usage: `prefs set KEY VALUE`)"},
        UsageCase{"app sleep", "expected pause or resume (usage: `app pause|resume`)"},
        UsageCase{"drive throttle 1 steer 0",
                  "missing brake (usage: `drive "
                  "autopilot|keys|off|offtrack` or `drive human [SEED]` or `drive throttle T "
                  "steer S brake B`)"},
        UsageCase{"ads banner",
                  "missing fill, nofill, fail, watch or skip (usage: `ads UNIT "
                  "fill|nofill|fail` or `ads rewarded watch|skip`)"},
        UsageCase{"clock advance", "missing a duration (usage: `clock advance D`)"},
        // Inside a condition, the condition's usage.
        UsageCase{"expect value ScriptProbe.count ==",
                  "missing a value to compare with (usage: `value Class.member OP VALUE`)"},
        UsageCase{"wait until no toast", "missing a toast text (usage: `no toast \"TEXT\"`)"},
        UsageCase{"expect not interactable",
                  "missing Class.field (usage: `not interactable Class.field`)"},
        UsageCase{"expect state Flying",
                  "unknown state \"Flying\" (Start, Playing, Pause, Complete, Fail)"},
        UsageCase{"expect not visible", "unknown condition \"not\""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ScriptTest, PrintWritesItsWordsToStandardOutput) {
    launchProbe();
    ::testing::internal::CaptureStdout();
    RunResult r = run("print lap one \"is done\"\nprint");
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.exitCode, 0) << r.message;
    // The quotes come out as they were written, and a `print` without words still writes its
    // newline, which gives the second "\n" at the end.
    EXPECT_EQ(out, "lap one \"is done\"\n\n");
}

// Runs `act` on the probe scene after a few frames, from an object that outlives the scene.
class Later : public Behaviour {
  public:
    int framesLeft = 5;
    std::function<void()> act;
    void Update() override {
        // The count goes on below zero after the act, so the test for exactly 0 runs it once, on
        // the fifth Update. The negative count then tells how many updates followed.
        if (--framesLeft == 0) act();
    }
};

// One way of changing which probe is live while the wait is running.
struct ReplaceCase {
    const char* name;
    // Done mid-wait to the probe scene: `first` is the probe found when the wait began,
    // `spare` a second probe that sits on an inactive object from the start.
    std::function<void(ScriptProbe& first, ScriptProbe& spare)> replace;
    bool seen;  // whether a wait for count == 42 then holds
};
class ReplaceTest : public ScriptTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ReplaceTest, WaitUntilFollowsTheLiveInstance) {
    launchProbe();
    ScriptProbe& first = probe();
    GameObject& spareObj = session->engine().create("Spare");
    // The object is switched off before the probe is added, so the spare is never live until a
    // case shows it.
    spareObj.SetActive(false);
    ScriptProbe& spare = spareObj.add<ScriptProbe>();
    // Only the spare starts with 42, so the wait can tell which of the two probes is being read.
    spare.count = 42;
    ASSERT_EQ(&probe(), &first) << "a newer inactive one does not win over a live one";
    Later& later = session->engine().create("Later").add<Later>();
    // The lambda holds references to locals of this test. They stay valid because the act runs
    // inside the `run` call below.
    later.act = [&] { GetParam().replace(first, spare); };
    RunResult r = run("wait until value ScriptProbe.count == 42 timeout 0.5");
    // When the wait holds, it ends in the frame of the act and the count is still 0. Otherwise it
    // lasts the full 0.5 s, which is 30 updates: 5 - 30 = -25.
    EXPECT_EQ(later.framesLeft, GetParam().seen ? 0 : -25) << "the act ran mid-wait";
    EXPECT_EQ(r.exitCode, GetParam().seen ? 0 : 1) << r.message;
}

// Together the cases fix the choice: a live probe wins over an inactive one, the newer of two live
// ones wins, and with none live the newest is still read, even on an inactive object.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceTest,
    ::testing::Values(
        ReplaceCase{"destroyed_then_a_new_one",
                    [](ScriptProbe& first, ScriptProbe&) {
                        Destroy(first.obj());
                        // The count is set together with the creation, so the condition already
                        // holds in the frame of the act, as the check on framesLeft needs.
                        Engine::current()->create("Next").add<ScriptProbe>().count = 42;
                    },
                    true},
        ReplaceCase{"deactivated_and_the_spare_shown",
                    [](ScriptProbe& first, ScriptProbe& spare) {
                        first.gameObject().SetActive(false);
                        spare.gameObject().SetActive(true);
                    },
                    true},
        ReplaceCase{"the_spare_shown_is_newer",
                    [](ScriptProbe&, ScriptProbe& spare) { spare.gameObject().SetActive(true); },
                    true},
        ReplaceCase{"disabled_leaves_the_newest_spare",
                    [](ScriptProbe& first, ScriptProbe&) { first.setEnabled(false); }, true},
        ReplaceCase{"destroyed_leaves_the_spare",
                    [](ScriptProbe& first, ScriptProbe&) { Destroy(first.obj()); }, true},
        ReplaceCase{"a_newer_one_created_hidden",
                    [](ScriptProbe&, ScriptProbe&) {
                        GameObject& o = Engine::current()->create("Hidden2");
                        // Hidden before it gets its probe, so this newer one is never live. The
                        // first probe stays the one that is read, and the wait runs out.
                        o.SetActive(false);
                        o.add<ScriptProbe>().count = 42;
                    },
                    false},
        ReplaceCase{"the_first_counts_on",
                    [](ScriptProbe& first, ScriptProbe&) { first.count = 42; }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sw::test
