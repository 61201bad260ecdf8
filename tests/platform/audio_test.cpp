// Audio sources: music that follows its object's visibility, one-shots only from live sources,
// and what reaches the backend and the timeline.
#include "platform/audio.h"

#include "platform/engine_fixture.h"
#include "platform/timeline.h"

namespace sw::test {
namespace {

// Writes backend calls as short strings into a journal, which the tests compare whole, so a call
// too many fails as surely as a missing one. The fixture installs this backend before a test and
// detaches it afterwards; the tests then show, hide, play or destroy sources and read what came
// through. Some also look at the timeline, which is cleared at the start because it is shared
// between tests.
class RecordingBackend : public AudioBackend {
  public:
    Journal calls;
    void playOnce(const AudioClip& clip, float) override { calls.push_back("once " + clip.name); }
    void startLoop(const AudioSource& s) override { calls.push_back("start " + s.clip.name); }
    void stopLoop(const AudioSource& s) override { calls.push_back("stop " + s.clip.name); }
    // Only the clip is noted, not the level, so tests read levels from the timeline or from
    // masterVolume().
    void setLoopVolume(const AudioSource& s, float) override {
        calls.push_back("volume " + s.clip.name);
    }
    void setMasterVolume(float) override { calls.push_back("master"); }
};

class AudioTest : public EngineTest {
  protected:
    void SetUp() override {
        audio::setBackend(&backend);
        timeline().clear();
    }
    void TearDown() override {
        // The backend is a member of this class and dies before the engine in the base class, so
        // it is detached while both still exist.
        audio::setBackend(nullptr);
        audio::reset();
    }
    // The fields are set after add(). On a hidden object or in a scene builder that is early
    // enough for playOnEnable; on an object already live the enabling has passed, and the test
    // must call Play() itself.
    AudioSource& music(GameObject& o) {
        auto& s = o.add<AudioSource>();
        s.clip = AudioClip{"theme"};
        s.loop = true;
        s.playOnEnable = true;
        return s;
    }
    RecordingBackend backend;
};

TEST_F(AudioTest, MusicStartsWhenShownAndStopsWhenHidden) {
    GameObject& panel = e.create("Panel");
    panel.SetActive(false);
    // The source sits under the hidden panel, so its visibility changes through the parent and
    // never through its own flag.
    GameObject& o = e.create("Music", panel.id());
    AudioSource& s = music(o);
    EXPECT_TRUE(backend.calls.empty()) << "a hidden source stays quiet";
    panel.SetActive(true);
    EXPECT_TRUE(s.isPlaying());
    panel.SetActive(false);
    EXPECT_FALSE(s.isPlaying());
    panel.SetActive(true);
    EXPECT_EQ(backend.calls, (Journal{"start theme", "stop theme", "start theme"}));
    EXPECT_TRUE(timeline().contains("audio", "Music starts theme", true));
    EXPECT_TRUE(timeline().contains("audio", "Music stops theme", true));
}

TEST_F(AudioTest, MusicBuiltByASceneStartsWhenTheSceneWakes) {
    e.registerScene("t", [this](Engine& en) { music(en.create("Music")); });
    e.loadNow("t");
    EXPECT_EQ(backend.calls, (Journal{"start theme"}));
}

TEST_F(AudioTest, PlayingAgainDoesNotStartASecondLoop) {
    GameObject& o = e.create("Music");
    AudioSource& s = music(o);
    s.Play();
    s.Play();
    EXPECT_EQ(backend.calls, (Journal{"start theme"}));
}

TEST_F(AudioTest, DestroyingAPlayingSourceStopsIt) {
    GameObject& o = e.create("Music");
    music(o).Play();  // added at run time, it went live before its fields were set
    Destroy(o.id());
    // Destruction has taken effect once a frame has run, so the journal is read after it.
    frame();
    EXPECT_EQ(backend.calls, (Journal{"start theme", "stop theme"}));
}

TEST_F(AudioTest, OneShotsPlayOnlyFromALiveSourceWithAClip) {
    GameObject& o = e.create("Sfx");
    AudioSource& s = o.add<AudioSource>();
    s.PlayOneShot(AudioClip{"click"});
    s.PlayOneShot(AudioClip{});
    s.clip = AudioClip{"crash"};
    s.Play();  // not a loop: a one-shot of its clip
    o.SetActive(false);
    s.PlayOneShot(AudioClip{"click"});
    o.SetActive(true);
    s.setEnabled(false);
    s.PlayOneShot(AudioClip{"click"});
    // The empty clip, the hidden object and the disabled source each add nothing. The timeline
    // count of 1 shows that refused clicks are not logged there either.
    EXPECT_EQ(backend.calls, (Journal{"once click", "once crash"}));
    EXPECT_EQ(timeline().count("audio", "Sfx plays click"), 1u);
}

TEST_F(AudioTest, VolumeChangesReachAPlayingLoopAndTheTimeline) {
    GameObject& o = e.create("Music");
    AudioSource& s = music(o);
    s.Play();
    s.setVolume(0.5f);
    s.setVolume(0.5f);  // unchanged: nothing more
    audio::setMasterVolume(0);
    EXPECT_EQ(backend.calls, (Journal{"start theme", "volume theme", "master"}));
    EXPECT_EQ(audio::masterVolume(), 0.0f);
    EXPECT_TRUE(timeline().contains("audio", "Music volume 0.5", true));
    // The master volume is global, and TearDown makes this same call, so the 0 set here does not
    // carry over into the next test.
    audio::reset();
    EXPECT_EQ(audio::masterVolume(), 1.0f);
}

}  // namespace
}  // namespace sw::test
