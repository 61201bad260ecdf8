// The mode-2 countdown: its label, what stops it, and the time-out.
#include "play_fixture.h"

namespace sw::test {
namespace {

class Countdown : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        MainMenu::mode2 = true;
        MainMenu::levelNum2 = 4;
    }
    std::string label() { return gp().timerTxt->text; }
};

TEST_F(Countdown, LabelFormat) {
    load();
    // A negative time is written the long way; the time after it is the one shown before it.
    const std::vector<std::pair<float, const char*>> table{
        {150, "2:30"},     {90, "1:30"},      {65.4f, "1:05"}, {60, "1:00"},     {59.99f, "0:59"},
        {5, "0:05"},       {1, "0:01"},       {0.99f, "0:00"}, {0, "0:00"},      {300, "5:00"},
        {719.5f, "11:59"}, {719.5f, "11:59"}, {-30, "-1:30"},  {719.5f, "11:59"}};
    for (auto [t, text] : table) {
        gp().time = t;
        frame();  // the countdown is not running yet: the label shows `time` as it is
        EXPECT_EQ(label(), text) << "time " << t;
        EXPECT_FLOAT_EQ(gp().time, t);
    }
}

TEST_F(Countdown, DoesNotRunBeforeDrivingBegins) {
    load();
    run(3);
    EXPECT_FLOAT_EQ(gp().time, 150);
    EXPECT_EQ(label(), "2:30");
}

TEST_F(Countdown, PauseFreezesTheClockAndResumeContinues) {
    load();
    startDriving();
    run(2);
    float running = gp().time;
    EXPECT_NEAR(running, 148, 0.05);
    gp().OnPause();
    std::string shown = label();
    run(5);
    EXPECT_FLOAT_EQ(gp().time, running);
    EXPECT_EQ(label(), shown);
    gp().OnResume();
    run(1);
    EXPECT_NEAR(gp().time, running - 1, 0.05);
}

TEST_F(Countdown, TimeOutFailsOnceAndTheLabelStaysAtZero) {
    load();
    startDriving();
    gp().time = 1.5f;
    run(1);
    EXPECT_EQ(gp().state, GamePlay::game_state::Fail);
    EXPECT_TRUE(gp().failPanel.activeSelf());
    EXPECT_EQ(count("state", "Fail"), 1u);
    EXPECT_TRUE(logged("event", "mode2_failed_level5"));
    EXPECT_EQ(label(), "0:00");

    // Whatever happens next in the level, the time-out does not fire again.
    gp().setState(GamePlay::game_state::Playing);
    gp().OnResume();
    run(3);
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_EQ(count("state", "Fail"), 1u);
    EXPECT_LE(count("event", "mode2_failed_level5"), 1u);
    EXPECT_EQ(label(), "0:00");
    EXPECT_GT(gp().time, 0.0f) << "the clock stops decreasing once at or below one second";
}

TEST_F(Countdown, TimeOutFailsOverTheContinueOffer) {
    load();
    startDriving();
    GamePlay::respamCount = 2;
    gp().ContinueBefore_Fail();
    gp().time = 1.2f;
    run(0.5);
    EXPECT_EQ(gp().state, GamePlay::game_state::Fail);
    EXPECT_TRUE(gp().failPanel.activeSelf());
    EXPECT_FALSE(gp().continuePanel.activeSelf());
}

TEST_F(PlayTest, ClassicLevelNeverTouchesTheClock) {
    MainMenu::mode1 = true;
    load();
    startDriving();
    gp().time = 0.5f;  // would time out at once in a timed level
    run(2);
    EXPECT_EQ(gp().state, GamePlay::game_state::Playing);
    EXPECT_FLOAT_EQ(gp().time, 0.5f);
    EXPECT_EQ(gp().timerTxt->text, "0:00") << "the label keeps its scene text";
}

}  // namespace
}  // namespace sw::test
