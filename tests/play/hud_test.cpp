// The driving screen's readouts: progress along the course, and the countdown kept clear of
// the banner wherever it is placed and whatever the window's shape.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "play/course_progress.h"
#include "play/hud_layout.h"
#include "play_fixture.h"

namespace sw::test {
namespace {

TEST(CourseProgress, IsTheShareOfTheCourseBeforeTheNearestSpot) {
    // 100 m north, then 100 m east.
    const std::vector<glm::vec3> line{{0, 0, 0}, {0, 0, 100}, {100, 0, 100}};
    struct Case {
        const char* what;
        glm::vec3 at;
        float progress;
    };
    const Case cases[] = {
        {"at the start", {0, 0, 0}, 0},
        {"behind the start", {0, 0, -30}, 0},
        {"half way up the first leg", {0, 0, 50}, 0.25f},
        {"beside the road", {6, 1, 50}, 0.25f},
        {"at the corner", {0, 0, 100}, 0.5f},
        {"along the second leg", {50, 0, 103}, 0.75f},
        {"at the finish", {100, 0, 100}, 1},
        {"past the finish", {130, 0, 100}, 1},
    };
    for (const Case& c : cases) EXPECT_NEAR(courseProgress(line, c.at), c.progress, 1e-4) << c.what;

    EXPECT_EQ(courseProgress({}, {1, 2, 3}), 0);
    EXPECT_EQ(courseProgress({{4, 0, 4}}, {4, 0, 4}), 0);
    EXPECT_EQ(courseProgress({{4, 0, 4}, {4, 0, 4}}, {9, 0, 9}), 0) << "a line of no length";
}

TEST(CourseProgress, TellsARoadFromTheOneBelowItByHeight) {
    // Out along z at ground level, round and back over the same ground on a bridge 12 m up.
    const std::vector<glm::vec3> line{{0, 0, 0}, {0, 0, 100}, {0, 12, 100}, {0, 12, 0}};
    EXPECT_NEAR(courseProgress(line, {0, 0.5f, 50}), 50.0f / 212, 1e-4);
    EXPECT_NEAR(courseProgress(line, {0, 12.5f, 50}), 162.0f / 212, 1e-4);
}

// Every segment read in turn, nearest first, the earlier of two as near: what CourseLine's
// search by stretches must answer, to the bit.
float everySegment(const std::vector<glm::vec3>& line, glm::vec3 at) {
    if (line.size() < 2) return 0;
    float total = 0, along = 0, bestDist = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < line.size(); ++i) {
        const glm::vec3 a = line[i - 1], ab = line[i] - a;
        const float len2 = glm::dot(ab, ab);
        const float len = std::sqrt(len2);
        const float t = len2 > 0 ? std::clamp(glm::dot(at - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec3 d = a + ab * t - at;
        const float dist = glm::dot(d, d);
        if (dist < bestDist) {
            bestDist = dist;
            along = total + t * len;
        }
        total += len;
    }
    return total > 0 ? std::clamp(along / total, 0.0f, 1.0f) : 0.0f;
}

// A long course that winds, climbs over itself and comes back along its own start, asked as a
// car drives it, jumps back to a checkpoint and is thrown far off: the same answer as reading
// the whole line each time.
TEST(CourseProgress, ALineAskedEveryFrameAnswersAsReadingItWhole) {
    std::vector<glm::vec3> line;
    for (int i = 0; i <= 700; ++i) {
        const float u = static_cast<float>(i) * 0.05f;
        // Three turns of a loose spiral that rises 30 m a turn, then the same ground again.
        line.push_back({300 * std::sin(u) + 2 * u, 30 * u / 6.2832f, 300 * std::cos(u * 0.5f)});
    }
    for (int i = 0; i <= 40; ++i) line.push_back({0, 0, 300 - 15.0f * i});  // back over the start
    line.push_back(line.back());  // a segment of no length
    const CourseLine course(line);
    std::vector<glm::vec3> probes;
    for (std::size_t i = 0; i + 1 < line.size(); i += 3)  // driving it, beside the line
        probes.push_back(glm::mix(line[i], line[i + 1], 0.37f) + glm::vec3(1.5f, 0.8f, -2));
    // Thrown about: up and down between the turns of the spiral, in no order along it.
    for (std::size_t k = 0, i = 0; k < line.size(); ++k, i = (i + 263) % line.size())
        probes.push_back(line[i] + glm::vec3(4, k % 2 ? 14.0f : -9.0f, 3));
    for (float far : {1e3f, -4e3f, 2e4f}) probes.push_back({far, far / 3, -far});
    for (glm::vec3 at : probes) {
        const float want = everySegment(line, at);
        const float got = course.progress(at);
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << "at " << at.x << ", " << at.y << ", " << at.z << ": " << got << " != " << want;
    }
    EXPECT_EQ(course.progress(glm::vec3(std::nanf(""))), 0) << "no number, no progress";
}

// Where the window puts a banner of `size` reference pixels at `position` on a window of
// `w` x `h`, in reference pixels: against the window's edges, while the reference screen is
// scaled to fit and centred.
hud::Box bannerOnWindow(AdPosition position, glm::vec2 size, float w, float h) {
    const float scale = std::min(w / 1280, h / 720);
    const glm::vec2 origin{(w - 1280 * scale) / 2, (h - 720 * scale) / 2};
    glm::vec2 s{std::min(size.x * scale, w), std::min(size.y * scale, h)};
    glm::vec2 at{(w - s.x) / 2, (h - s.y) / 2};
    const bool top = position == AdPosition::Top || position == AdPosition::TopLeft ||
                     position == AdPosition::TopRight;
    const bool bottom = position == AdPosition::Bottom || position == AdPosition::BottomLeft ||
                        position == AdPosition::BottomRight;
    if (top) at.y = 0;
    if (bottom) at.y = h - s.y;
    if (position == AdPosition::TopLeft || position == AdPosition::BottomLeft) at.x = 0;
    if (position == AdPosition::TopRight || position == AdPosition::BottomRight) at.x = w - s.x;
    return {(at - origin) / scale, (at + s - origin) / scale};
}

constexpr AdPosition kPositions[] = {
    AdPosition::Top,        AdPosition::Bottom,      AdPosition::TopLeft, AdPosition::TopRight,
    AdPosition::BottomLeft, AdPosition::BottomRight, AdPosition::Center};
constexpr glm::vec2 kWindows[] = {{1280, 720},  {1024, 768}, {800, 600},  {2560, 1080},
                                  {3440, 1440}, {900, 500},  {720, 1280}, {640, 480}};

class HudPlacement : public PlayTest {
  protected:
    // The countdown and the readout group under it, as the gameplay scene lays them out.
    void addHud() {
        Engine& e = session.engine();
        GameObject& timer = *gp().timerTxt->transform().parent().get();
        timer.add<UiRect>(glm::vec2{640, 56}, glm::vec2{200, 72});
        GameObject& lives = e.create("LivesGroup");
        lives.add<UiRect>(glm::vec2{110, 56}, glm::vec2{180, 72});
        GameObject& course = e.create("CourseGroup");
        course.add<UiRect>(glm::vec2{240, 130}, glm::vec2{440, 64});
        gp().hudGroups = {lives.id(), timer.id(), course.id()};
    }
    // Where a group is drawn now, in reference pixels.
    static hud::Box placed(Obj group) {
        const GameObject& o = *group.get();
        const UiRect& r = *o.get<UiRect>();
        const glm::vec3 lp = o.transform.localPosition();
        return hud::Box::around(r.center + glm::vec2{lp.x, -lp.y}, r.size);
    }
};

TEST_F(HudPlacement, TheCountdownIsClearOfTheBannerAtEveryPositionAndWindowShape) {
    MainMenu::mode2 = true;
    load();
    addHud();
    startDriving();
    for (AdPosition position : kPositions) {
        AdsManager::Instance->BannerAdPosition = position;
        frame();
        const hud::Box countdown = placed(gp().hudGroups[1]);
        for (glm::vec2 window : kWindows) {
            SCOPED_TRACE(testing::Message() << "position " << static_cast<int>(position)
                                            << ", window " << window.x << "x" << window.y);
            EXPECT_FALSE(countdown.overlaps(
                bannerOnWindow(position, hud::kStandardBanner, window.x, window.y)));
        }
        // On the reference screen, and clear of the other readouts.
        EXPECT_GE(countdown.min.y, 0);
        EXPECT_LE(countdown.max.y, 720);
        EXPECT_GE(countdown.min.x, 0);
        EXPECT_LE(countdown.max.x, 1280);
        for (std::size_t i : {0u, 2u})
            EXPECT_FALSE(countdown.overlaps(placed(gp().hudGroups[i])))
                << "position " << static_cast<int>(position) << ", group " << i;
    }
}

TEST_F(HudPlacement, TheCountdownStaysAtTheTopCentreWhenTheBannerIsBelow) {
    MainMenu::mode2 = true;
    load();
    addHud();
    startDriving();
    AdsManager::Instance->BannerAdPosition = AdPosition::Bottom;
    frame();
    const hud::Box countdown = placed(gp().hudGroups[1]);
    EXPECT_FLOAT_EQ(countdown.min.y, 20);
    AdsManager::Instance->BannerAdPosition = AdPosition::Top;
    frame();
    EXPECT_GE(placed(gp().hudGroups[1]).min.y, 90) << "below the banner";
}

}  // namespace
}  // namespace sw::test
