// The engine's lists of live renderers, cameras and widgets, which the window walks instead of
// every object: each must hold exactly the components that are enabled on an active object,
// through every way an object comes, goes, hides or moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace sw::test {
namespace {

// Gives two independent answers to the same question: listed() reads the list the engine keeps up
// to date, and scanned() works it out afresh from the objects and their components. Both return
// sorted names and keep duplicates, so two objects of the same name must show up twice in each.
class LiveLists : public EngineTest {
  protected:
    // The names of the objects whose renderers are listed, sorted (the list has no order).
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (const MeshRenderer* r : MeshRenderer::live(e)) out.push_back(r->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    }
    // What the list should be: every live renderer, found the slow way.
    std::vector<std::string> scanned() const {
        std::vector<std::string> out;
        e.forEachObject([&](const GameObject& o) {
            for (const auto& c : o.components())
                if (auto* r = dynamic_cast<const MeshRenderer*>(c.get()); r && r->isLive())
                    out.push_back(o.name);
        });
        std::sort(out.begin(), out.end());
        return out;
    }
    GameObject& drawn(const char* name, Obj parent = {}) {
        GameObject& o = e.create(name, parent);
        o.add<MeshRenderer>();
        return o;
    }
};

// The steps build on one another: each starts from the state the last one left, so moving or
// dropping one changes what the later ones should expect.
TEST_F(LiveLists, FollowEveryChangeOfLiveness) {
    GameObject& root = drawn("root");
    GameObject& child = drawn("child", root.id());
    GameObject& grandchild = drawn("grandchild", child.id());
    GameObject& other = drawn("other");
    // Filled by one step and used by a later one, so it lives outside both lambdas, which capture
    // it by reference.
    Obj copy;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // The grandchild's renderer stays disabled from the sixth step on, so it is missing from every
    // later list, and so is its copy. Once the copy is shown there are two entries named "child",
    // because only the top object of a copy gets "(Clone)" added to its name.
    const std::vector<Step> steps = {
        {"created", [] {}, {"child", "grandchild", "other", "root"}},
        {"parent hidden hides the subtree", [&] { root.SetActive(false); }, {"other"}},
        {"child hidden under a hidden parent", [&] { child.SetActive(false); }, {"other"}},
        {"parent shown, child still hidden", [&] { root.SetActive(true); }, {"other", "root"}},
        {"child shown", [&] { child.SetActive(true); }, {"child", "grandchild", "other", "root"}},
        {"renderer disabled",
         [&] { grandchild.get<MeshRenderer>()->setEnabled(false); },
         {"child", "other", "root"}},
        {"moved under a hidden object",
         [&] {
             // Hidden before the move, so that the change of parent alone has to take the child
             // off the list.
             other.SetActive(false);
             child.transform.setParent(other.id(), false);
         },
         {"root"}},
        {"copied while hidden",
         [&] { copy = e.instantiate(other.id(), glm::vec3(0), glm::quat(1, 0, 0, 0)); },
         {"root"}},
        {"original shown",
         [&] { other.SetActive(true); },
         {"child", "other", "root"}},
        {"copy shown",
         [&] { copy.SetActive(true); },
         {"child", "child", "other", "other(Clone)", "root"}},
        {"destroyed at the end of the frame",
         [&] {
             // The frame is needed because destroy takes effect only when it ends.
             e.destroy(other.id());
             frame();
         },
         {"child", "other(Clone)", "root"}},
    };
    // Compares after each step, so a failure names the first change the list missed and not just a
    // wrong final state.
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(listed(), s.expected) << s.what;
        EXPECT_EQ(listed(), scanned()) << s.what;
    }
}

TEST_F(LiveLists, CamerasAndWidgetsAreListedLikeRenderers) {
    GameObject& cam = e.create("cam");
    Camera& c = cam.add<Camera>();
    GameObject& panel = e.create("panel");
    UiRect& rect = panel.add<UiRect>();
    // With a single live camera and a single live widget the order cannot matter, so the lists are
    // compared directly by pointer.
    EXPECT_EQ(Camera::live(e), std::vector<Camera*>{&c});
    EXPECT_EQ(UiRect::live(e), std::vector<UiRect*>{&rect});
    cam.SetActive(false);
    panel.SetActive(false);
    EXPECT_TRUE(Camera::live(e).empty());
    EXPECT_TRUE(UiRect::live(e).empty());
}

// Uses plain TEST and makes its own engines, since it has to choose when each one goes down.
// Unique pointers allow the first to be destroyed while the second still stands, and the second's
// list must not notice.
TEST(LiveListsOfEngines, EachEngineHasItsOwnAndAnEngineGoingDownLeavesNone) {
    auto first = std::make_unique<Engine>();
    first->create("a").add<MeshRenderer>();
    // A relaunch makes the next engine while the last one still stands.
    auto second = std::make_unique<Engine>();
    second->create("b").add<MeshRenderer>();
    second->create("c").add<MeshRenderer>();
    EXPECT_EQ(MeshRenderer::live(*first).size(), 1u);
    EXPECT_EQ(MeshRenderer::live(*second).size(), 2u);
    first.reset();
    std::vector<std::string> left;
    for (const MeshRenderer* r : MeshRenderer::live(*second)) left.push_back(r->gameObject().name);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"b", "c"}));
    second.reset();
    // An engine made after the others are gone must begin with an empty list and inherit nothing
    // from them.
    Engine third;
    EXPECT_TRUE(MeshRenderer::live(third).empty());
}

}  // namespace
}  // namespace sw::test
