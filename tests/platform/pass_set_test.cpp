#include "platform/pass_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw::test {
namespace {

std::vector<std::size_t> visited(PassSet& s, std::size_t pass) {
    std::vector<std::size_t> out;
    s.forEach(pass, [&](std::size_t i) { out.push_back(i); });
    return out;
}

// Slots on both sides of word boundaries, idle in some passes only.
TEST(PassSet, VisitsRunnableSlotsNotIdleInThePassInOrder) {
    PassSet s;
    s.resize(200);
    for (std::size_t i : {0u, 63u, 64u, 130u, 199u}) s.setRunnable(i, true);
    s.setIdle(0, 63, true);
    s.setIdle(1, 130, true);
    s.setIdle(1, 0, true);
    EXPECT_EQ(visited(s, 0), (std::vector<std::size_t>{0, 64, 130, 199}));
    EXPECT_EQ(visited(s, 1), (std::vector<std::size_t>{63, 64, 199}));
    EXPECT_EQ(visited(s, 2), (std::vector<std::size_t>{0, 63, 64, 130, 199}));
    EXPECT_EQ(visited(s, PassSet::kAll), (std::vector<std::size_t>{0, 63, 64, 130, 199}));
    s.setRunnable(64, false);
    s.setIdle(0, 199, true);
    EXPECT_EQ(visited(s, 0), (std::vector<std::size_t>{0, 130}));
}

// What a visit wakes further on is seen in the same pass; what it puts to sleep is skipped.
TEST(PassSet, ChangesMadeDuringAPassAheadOfItAreSeen) {
    PassSet s;
    s.resize(300);
    s.setRunnable(5, true);
    s.setRunnable(70, true);
    std::vector<std::size_t> out;
    s.forEach(0, [&](std::size_t i) {
        out.push_back(i);
        if (i == 5) {
            s.setRunnable(70, false);
            s.setRunnable(6, true);
            s.setRunnable(250, true);
        }
        if (i == 6) s.resize(400), s.setRunnable(350, true);
    });
    EXPECT_EQ(out, (std::vector<std::size_t>{5, 6, 250, 350}));
}

// What a visit wakes behind it waits for the next pass; a slot that puts itself to sleep, or
// makes its own pass idle, is not called again, and the pass goes on past it.
TEST(PassSet, ChangesMadeDuringAPassBehindItWaitForTheNextPass) {
    PassSet s;
    s.resize(100);
    for (std::size_t i : {10u, 40u, 90u}) s.setRunnable(i, true);
    std::vector<std::size_t> out;
    s.forEach(0, [&](std::size_t i) {
        out.push_back(i);
        if (i == 40) {
            s.setRunnable(3, true);
            s.setIdle(0, 40, true);
        }
    });
    EXPECT_EQ(out, (std::vector<std::size_t>{10, 40, 90}));
    EXPECT_EQ(visited(s, 0), (std::vector<std::size_t>{3, 10, 90}));
}

// A shrink forgets the dropped slots: grown again, they start neither runnable nor idle.
TEST(PassSet, ShrinkThenGrowStartsTheNewSlotsClear) {
    PassSet s;
    s.resize(130);
    s.setRunnable(100, true);
    s.setRunnable(129, true);
    s.setIdle(0, 129, true);
    s.resize(100);
    EXPECT_TRUE(visited(s, PassSet::kAll).empty());
    s.resize(130);
    EXPECT_FALSE(s.runnable(129));
    EXPECT_FALSE(s.idle(0, 129));
    EXPECT_TRUE(visited(s, 0).empty());
    s.resize(0);
    EXPECT_TRUE(visited(s, PassSet::kAll).empty());
}

// Dropping slots moves the rest down with their bits, across word boundaries.
TEST(PassSet, CompactKeepsEachSlotsBitsInOrder) {
    PassSet s;
    s.resize(150);
    for (std::size_t i : {3u, 70u, 71u, 149u}) s.setRunnable(i, true);
    s.setIdle(2, 71, true);
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    const std::size_t kept = s.compact([&](std::size_t from, std::size_t to) {
        if (from % 2 == 0) return false;  // 3, 149 and every other odd slot stay
        moves.emplace_back(from, to);
        return true;
    });
    EXPECT_EQ(kept, 75u);
    EXPECT_EQ(s.size(), 75u);
    EXPECT_EQ(moves[1], (std::pair<std::size_t, std::size_t>{3, 1}));
    // 70 was even and went; 3, 71 and 149 are now 1, 35 and 74, and 71 stays idle.
    EXPECT_EQ(visited(s, 2), (std::vector<std::size_t>{1, 74}));
    EXPECT_EQ(visited(s, PassSet::kAll), (std::vector<std::size_t>{1, 35, 74}));
    EXPECT_TRUE(s.idle(2, 35));
    EXPECT_FALSE(s.idle(0, 35));
}

}  // namespace
}  // namespace sw::test
