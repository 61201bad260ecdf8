// Script-runner tests: a temporary data folder, a small scene of widgets and panels with one
// behaviour that scripts reach by name, and a session that runs the game with that scene loaded.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/timeline.h"
#include "platform/ui.h"
#include "play/gameplay.h"
#include "store/temp_dir.h"

namespace sw::test {

// Truncates and writes in binary mode, so the file ends up holding exactly these bytes, with no
// newline translation. The parent folder must already exist, because opening an ofstream does not
// create one.
inline void writeFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Returns the whole file unchanged. A file that cannot be opened gives an empty string, the same
// as an empty file, so check existence separately where the difference matters.
inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// What a script reaches by `ScriptProbe.member`.
class ScriptProbe : public Behaviour {
  public:
    Obj panel, hidden, buttonObj, mover;
    Ref<Button> okButton, lockedButton, hiddenButton;
    std::vector<Ref<Button>> buttons;
    Ref<Text> label;
    Ref<Image> bar;
    int count = 0;
    int ticks = 0;
    int clicks = 0;
    int escapes = 0;     // frames in which the back key went down
    int escapeHeld = 0;  // frames in which it was down
    float speed = 0;
    bool on = false;
    std::string name;

    // Statics belong to the class and not to one probe, so they outlive a scene. The initial
    // values here are repeated in `describe` and the two must be kept the same.
    static inline int level = 0;
    static inline bool unlocked = false;
    static inline std::string mode = "classic";
    static inline float gain = 1;

    void Update() override {
        // The two Escape counters differ in what they count: a key held down over three frames
        // adds 1 to `escapes` but 3 to `escapeHeld`.
        ++ticks;
        if (input::pressed(Key::Escape)) ++escapes;
        if (input::held(Key::Escape)) ++escapeHeld;
    }
    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Rename(std::string n) { name = std::move(n); }

    // Scripts use the quoted names, which the compiler does not check against the members. A new
    // member needs an entry here before it can be reached by name.
    static void describe(Describe<ScriptProbe>& d) {
        d.field("panel", &ScriptProbe::panel)
            .field("hidden", &ScriptProbe::hidden)
            .field("buttonObj", &ScriptProbe::buttonObj)
            .field("mover", &ScriptProbe::mover)
            .field("okButton", &ScriptProbe::okButton)
            .field("lockedButton", &ScriptProbe::lockedButton)
            .field("hiddenButton", &ScriptProbe::hiddenButton)
            .field("buttons", &ScriptProbe::buttons)
            .field("label", &ScriptProbe::label)
            .field("bar", &ScriptProbe::bar)
            .field("count", &ScriptProbe::count)
            .field("ticks", &ScriptProbe::ticks)
            .field("clicks", &ScriptProbe::clicks)
            .field("escapes", &ScriptProbe::escapes)
            .field("escapeHeld", &ScriptProbe::escapeHeld)
            .field("speed", &ScriptProbe::speed)
            .field("on", &ScriptProbe::on)
            .field("name", &ScriptProbe::name)
            .handler("Bump", &ScriptProbe::Bump)
            .handler("Add", &ScriptProbe::Add)
            .handler("Rename", &ScriptProbe::Rename)
            .statik("level", &ScriptProbe::level, 0)
            .statik("unlocked", &ScriptProbe::unlocked, false)
            .statik("mode", &ScriptProbe::mode, "classic")
            .statik("gain", &ScriptProbe::gain, 1.0f);
    }
};

inline Ref<Button> button(Engine& e, const char* name, bool interactable, bool active,
                          int* clicks) {
    GameObject& o = e.create(name);
    Button& b = o.add<Button>();
    b.interactable = interactable;
    // The lambda keeps the bare pointer, so the counter must live as long as the button can be
    // clicked. The probe scene passes its own probe's `clicks`, so the three buttons add to one
    // count.
    b.bind([clicks] { ++*clicks; });
    o.SetActive(active);
    return o.ref<Button>();
}

inline constexpr const char* kProbeScene = "probe";

inline void buildProbeScene(Engine& e) {
    GameObject& root = e.create("Probe");
    ScriptProbe& p = root.add<ScriptProbe>();
    p.panel = e.create("Panel").id();
    GameObject& hidden = e.create("Hidden");
    hidden.SetActive(false);
    p.hidden = hidden.id();
    p.okButton = button(e, "Ok", true, true, &p.clicks);
    p.lockedButton = button(e, "Locked", false, true, &p.clicks);
    p.hiddenButton = button(e, "HiddenButton", true, false, &p.clicks);
    p.buttons = {p.okButton, p.lockedButton, p.hiddenButton};
    // The same object as `okButton`, held as a plain object handle instead of a reference to its
    // Button component.
    p.buttonObj = p.okButton.obj;
    GameObject& label = e.create("Label", p.panel);
    label.add<Text>("Go!");
    p.label = label.ref<Text>();
    GameObject& bar = e.create("Bar", p.panel);
    bar.add<Image>().fillAmount = 0.25f;
    p.bar = bar.ref<Image>();
    GameObject& mover = e.create("Mover");
    mover.transform.setLocalPosition({1.5f, 2, -3});
    p.mover = mover.id();
    p.count = 3;
    // 0.1 has no exact binary form, and as a float it is about 0.1000000015, so it does not equal
    // the double 0.1. The bar's 0.25, by contrast, is exact.
    p.speed = 0.1f;
    p.on = true;
    p.name = "Ace";
    // Never shown, so none of its code runs; `state` reads its initial state.
    GameObject& gp = e.create("GamePlayAsleep");
    // Deactivated before the component is added, so GamePlay never sits on an active object.
    // Swapping the two lines would lose that.
    gp.SetActive(false);
    gp.add<GamePlay>();
}

class ScriptTest : public ::testing::Test {
  protected:
    // Members are built before this body runs, so the timeline is cleared after the Session is
    // constructed but before a test launches it.
    ScriptTest() {
        timeline().clear();
        Registry::get().add<ScriptProbe>("ScriptProbe");
    }

    // Launches the game (a fresh process) and swaps in the probe scene.
    void launchProbe(Session& s) {
        s.launch();
        // Registration has to come before `loadNow`, which finds the scene by this name.
        s.engine().registerScene(kProbeScene, buildProbeScene);
        s.engine().loadNow(kProbeScene);
        s.frame();
    }
    void launchProbe() { launchProbe(*session); }

    RunResult run(const std::string& text) { return run(*session, text); }
    // Static, so a test can run a script against a Session of its own as well as the fixture's.
    static RunResult run(Session& s, const std::string& text) {
        return runScript(parseScript(text, "test.script"), s);
    }
    // Needs a loaded probe scene, since the result is dereferenced unchecked. Fetch it again after
    // another launch or scene load instead of keeping the reference.
    ScriptProbe& probe() {
        return *static_cast<ScriptProbe*>(Registry::get().liveInstance("ScriptProbe"));
    }

    // Built in place, so no Session is copied or moved. A test may reset it to end the session,
    // but must fill it again before using `launchProbe()` or the one-argument `run`, which
    // dereference it.
    std::optional<Session> session{std::in_place, SessionOptions{}};
};

}  // namespace sw::test
