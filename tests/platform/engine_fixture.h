// A bare engine and a behaviour that writes each lifecycle call into a shared journal
// ("A.Awake", "A.Update", ...), with optional hooks so a test can act from inside a callback.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace sw::test {

using Journal = std::vector<std::string>;

class Probe : public Behaviour {
  public:
    using Hook = std::function<void(Probe&)>;
    explicit Probe(Journal* journal, bool everyFrame = true)
        : journal_(journal), everyFrame_(everyFrame) {}

    int setting = 0;  // written by scene builders; Awake must already see it
    Hook onAwake, onEnable, onStart, onUpdate, onLateUpdate, onFixedUpdate, onDisable, onDestroy;

    void Awake() override { note("Awake", onAwake); }
    void OnEnable() override { note("OnEnable", onEnable); }
    void Start() override { note("Start", onStart); }
    void Update() override { noteFrame("Update", onUpdate); }
    void FixedUpdate() override { noteFrame("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { noteFrame("LateUpdate", onLateUpdate); }
    void OnDisable() override { note("OnDisable", onDisable); }
    void OnDestroy() override { note("OnDestroy", onDestroy); }

  private:
    void note(const char* what, const Hook& hook) {
        journal_->push_back(gameObject().name + "." + what);
        if (hook) hook(*this);
    }
    void noteFrame(const char* what, const Hook& hook) {
        if (everyFrame_) journal_->push_back(gameObject().name + "." + what);
        if (hook) hook(*this);
    }
    Journal* journal_;
    bool everyFrame_;
};

class EngineTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60;

    void frame(double dt = kFrame) { e.runFrame(dt); }
    void frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) e.runFrame(dt);
    }
    Probe& probe(const char* name, Obj parent = {}) {
        return e.create(name, parent).add<Probe>(&journal);
    }
    Probe& probeOn(GameObject& o) { return o.add<Probe>(&journal); }
    // The journal since the last call, so each step of a test checks only what it caused.
    Journal take() {
        Journal out = std::move(journal);
        journal.clear();
        return out;
    }
    // Only the lines of one object, without physics steps (whose count per frame varies).
    static Journal of(const Journal& j, const std::string& name) {
        Journal out;
        for (auto& l : j)
            if (l.compare(0, name.size() + 1, name + ".") == 0 && l != name + ".FixedUpdate")
                out.push_back(l);
        return out;
    }

    Journal journal;
    Engine e;
};

}  // namespace sw::test
