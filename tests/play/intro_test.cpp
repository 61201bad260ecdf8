// The opening fly-by: three shots of 2 s each, the hand-over to the player, skipping, sound off.
#include "play_fixture.h"

namespace sw::test {
namespace {

// Checks the opening fly-by by its visible effects: which camera objects are active, what the
// timeline recorded and which state the controller is in. loadIntro builds the scene and keeps the
// clock in startedAt; the played-through test times the cuts from that stamp, stopping just short
// of each and then stepping over it. The other tests cut the sequence short, silence it, or begin
// it with the level already playing, and run past the last cut so that a late shot would show.
class Intro : public PlayTest {
  protected:
    // One frame has already run when startedAt is read, so the stamp can lie a frame after the
    // true start; the 0.05 s margins around the cuts leave room for that.
    void loadIntro() {
        MainMenu::mode2 = true;
        MainMenu::levelNum2 = 0;
        load({.intro = true});
        startedAt = now();  // the intro starts in the first frame
    }
    bool chaseShown() { return scene.chaseCam.activeSelf(); }
    bool playing() { return gp().state == GamePlay::game_state::Playing; }
    double startedAt = 0;
};

TEST_F(Intro, ThreeShotsThenTheChaseCameraAndControl) {
    loadIntro();
    EXPECT_EQ(gp().state, GamePlay::game_state::Start);
    EXPECT_TRUE(scene.cam1.activeSelf());
    EXPECT_FALSE(chaseShown());
    EXPECT_TRUE(logged("audio", "IntroVoice plays three"));
    EXPECT_FALSE(car().canControl);
    EXPECT_FALSE(gp().gamePlayPanel.activeSelf());

    struct Shot {
        double at;
        Obj on;
        const char* voice;
    };
    const Shot shots[] = {{2, scene.cam2, "IntroVoice plays two"},
                          {4, scene.cam3, "IntroVoice plays one"}};
    Obj previous = scene.cam1;
    // Frames run until about 0.05 s, three frames, remain before the cut; run(0.1) then adds six.
    // The cut at 2 s is thus checked at about 1.95 s and 2.05 s.
    for (const Shot& s : shots) {
        while (now() - startedAt < s.at - 0.05) frame();
        EXPECT_TRUE(previous.activeSelf()) << "cut too early at " << s.at;
        EXPECT_FALSE(logged("audio", s.voice));
        run(0.1);
        EXPECT_FALSE(previous.activeSelf());
        EXPECT_TRUE(s.on.activeSelf());
        EXPECT_TRUE(logged("audio", s.voice));
        EXPECT_EQ(gp().state, GamePlay::game_state::Start);
        EXPECT_FLOAT_EQ(gp().time, 90) << "the countdown waits for the hand-over";
        previous = s.on;
    }
    while (now() - startedAt < 6 - 0.05) frame();
    EXPECT_FALSE(playing());
    EXPECT_FALSE(car().canControl);
    run(0.1);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(car().canControl);
    EXPECT_TRUE(chaseShown());
    EXPECT_FALSE(scene.cam3.activeSelf());
    EXPECT_TRUE(scene.intro.activeSelf()) << "the sequence object stays when not skipped";
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    EXPECT_FALSE(gp().skipBtn.activeSelf());
    EXPECT_TRUE(gp().startTime);
    EXPECT_TRUE(logged("audio", "IntroVoice plays go"));
    EXPECT_TRUE(gp().Music.activeSelf());
    EXPECT_TRUE(logged("audio", "Music starts music"));
    EXPECT_EQ(count("panel", "FadeOut shown"), 4u) << "each cut is covered by the fade";
    run(1);
    EXPECT_LT(gp().time, 90.0f);
}

TEST_F(Intro, SkipDuringTheFirstShotGoesStraightToDriving) {
    loadIntro();
    run(1);
    auto* intro = scene.intro->get<StartingCams>();
    intro->Skip();
    // No frame runs between Skip and these checks, so the hand-over has to be complete when the
    // call returns.
    EXPECT_TRUE(playing());
    EXPECT_TRUE(car().canControl);
    EXPECT_TRUE(chaseShown());
    EXPECT_FALSE(scene.intro.activeSelf());
    // cam1 is a child of the sequence object, so its own flag may still be set; activeInHierarchy
    // also takes the hidden parent into account.
    EXPECT_FALSE(scene.cam1.activeInHierarchy());
    EXPECT_TRUE(gp().gamePlayPanel.activeSelf());
    EXPECT_FALSE(gp().skipBtn.activeSelf());
    EXPECT_TRUE(gp().startTime);
    EXPECT_TRUE(logged("audio", "IntroVoice plays go"));
    EXPECT_TRUE(gp().Music.activeSelf());
    // With the second before the skip this reaches 7 s, past the cuts due at 2, 4 and 6 s, and
    // takes the countdown from 90 to 84.
    run(6);
    EXPECT_FALSE(scene.cam2.activeSelf());
    EXPECT_FALSE(scene.cam3.activeSelf());
    EXPECT_FALSE(logged("audio", "IntroVoice plays two"));
    EXPECT_EQ(count("audio", "IntroVoice plays go"), 1u);
    EXPECT_NEAR(gp().time, 84, 0.1) << "the countdown runs from the skip";
}

TEST_F(Intro, SoundOffPlaysNoVoiceAndNoMusic) {
    // A stored 1 means sound off, not on.
    prefs::setInt("sound", 1);
    for (bool skip : {false, true}) {
        // The second pass reloads within the same session; load() clears the timeline, so entries
        // from the first pass cannot count.
        SCOPED_TRACE(skip ? "skipped" : "played through");
        loadIntro();
        if (skip) scene.intro->get<StartingCams>()->Skip();
        run(7);
        EXPECT_TRUE(playing());
        EXPECT_FALSE(timeline().contains("audio", "IntroVoice"));
        EXPECT_FALSE(gp().Music.activeSelf());
        EXPECT_FALSE(timeline().contains("audio", "Music starts"));
    }
}

TEST_F(Intro, NoIntroWhenTheLevelIsPastItsStart) {
    MainMenu::mode1 = true;
    // load() would run the first frame before the state could be changed, so its steps are done by
    // hand. The options must be set before loadNow, which runs the scene builder that reads them.
    options = {.intro = true};
    timeline().clear();
    session.engine().loadNow(kGameplayScene);
    // The controller has left Start before the intro's first frame.
    gp().setState(GamePlay::game_state::Playing);
    frame();
    EXPECT_TRUE(chaseShown());
    EXPECT_FALSE(scene.cam1.activeSelf());
    EXPECT_FALSE(timeline().contains("audio", "IntroVoice"));
    run(7);
    EXPECT_FALSE(scene.cam2.activeSelf());
    EXPECT_FALSE(scene.cam3.activeSelf());
}

}  // namespace
}  // namespace sw::test
