/*
 * Checks that a shown toast stays on the shared timeline, while the list of recent toasts drops it
 * once it is old enough.
 */
#include "platform/toast.h"

#include <gtest/gtest.h>

#include "platform/timeline.h"

namespace sw::test {
namespace {

TEST(Toast, GoesOnTheTimelineAndFadesFromTheRecentList) {
    timeline().clear();
    toast::clear();
    timeline().setTime(10.0);
    ShowToast::showToastMessage("Next Level Unlocked");
    timeline().setTime(11.0);
    ShowToast::showToastMessage("1000 Cash Received");
    EXPECT_EQ(timeline().count("toast", "Next Level Unlocked"), 1u);
    EXPECT_EQ(timeline().count("toast", "1000 Cash Received"), 1u);

    ASSERT_EQ(toast::recent(12.0).size(), 2u);
    EXPECT_EQ(toast::recent(12.0)[0].text, "Next Level Unlocked");
    EXPECT_EQ(toast::recent(12.0)[0].time, 10.0);
    // At 12.6 the first toast is 2.6 old and gone, the second only 1.6; at 12.0 the first, then
    // 2.0 old, was still listed.
    ASSERT_EQ(toast::recent(12.6).size(), 1u);
    EXPECT_EQ(toast::recent(12.6)[0].text, "1000 Cash Received");
    EXPECT_TRUE(toast::recent(13.6).empty());
    EXPECT_EQ(timeline().count("toast", "Next Level Unlocked"), 1u);  // the journal keeps it
}

TEST(Toast, ListStaysShortWhenNobodyDrawsIt) {
    toast::clear();
    for (int i = 0; i < 1000; ++i) {
        timeline().setTime(i);
        ShowToast::showToastMessage("On Rewarded Video Skipped");
    }
    // With one toast per time step, only those of 997, 998 and 999 are 2 or less old at 999.
    EXPECT_LE(toast::recent(999).size(), 3u);
    toast::clear();
}

}  // namespace
}  // namespace sw::test
