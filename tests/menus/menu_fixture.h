// A whole headless game (splash, consent, menu) on an in-memory store, driven by session
// scripts, with a few C++ helpers for what scripts cannot reach (buttons that are no field of a
// class, timeline order, the device).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/runner.h"
#include "app/script.h"
#include "app/session.h"
#include "menus/main_menu.h"
#include "platform/device.h"
#include "platform/timeline.h"
#include "platform/ui.h"

namespace sw::test {

// 2027-01-01 10:00:00 UTC.
inline constexpr std::int64_t kClockBase = 1798797600000000;

// A player who has accepted the notice and started the menu before, arriving in the menu.
inline constexpr const char* kReturningPlayer = R"(
prefs set policy 1
prefs set once 1
launch
wait until scene "mainmenu" timeout 10
frames 1
)";

#define RUN_SCRIPT(text)                          \
    do {                                          \
        const ::sw::RunResult r_ = runText(text); \
        ASSERT_EQ(r_.exitCode, 0) << r_.message;  \
    } while (0)

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        timeline().clear();
        device::setClockBase({kClockBase, 0});
        device::setMemoryMB(4096);
    }
    void TearDown() override { device::setMemoryMB(4096); }

    RunResult runText(const std::string& text) {
        return runScript(
            parseScript(text, ::testing::UnitTest::GetInstance()->current_test_info()->name()), s);
    }

    GameObject* named(const char* name) {
        Obj o = s.engine().findByName(name);
        return o.get();
    }
    // Clicks a scene button as the player would; false when it cannot be clicked.
    bool click(const char* name) {
        GameObject* g = named(name);
        Button* b = g ? g->get<Button>() : nullptr;
        return b && b->click();
    }
    MainMenu* menu() { return MainMenu::instance.get(); }

    static std::vector<TimelineEntry> entries(const std::string& kind, const std::string& text) {
        std::vector<TimelineEntry> out;
        for (const auto& e : timeline().entries())
            if (e.kind == kind && e.text == text) out.push_back(e);
        return out;
    }
    static std::size_t count(const std::string& kind, const std::string& text) {
        return timeline().count(kind, text);
    }
    // Position of the first entry of that kind and text in the timeline; -1 when none.
    static long indexOf(const std::string& kind, const std::string& text) {
        const auto& es = timeline().entries();
        for (std::size_t i = 0; i < es.size(); ++i)
            if (es[i].kind == kind && es[i].text == text) return static_cast<long>(i);
        return -1;
    }
    static double timeOf(const std::string& kind, const std::string& text) {
        for (const auto& e : timeline().entries())
            if (e.kind == kind && e.text == text) return e.time;
        return -1;
    }

    Session s{SessionOptions{}};
};

}  // namespace sw::test
