// Audio as the game sees it: clips by name, sources that play them once or loop, and the master
// volume. Headless, every play is a timeline line; the window front end plays the sound files.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace sw {

struct AudioClip {
    std::string name;  // file stem under data/audio/, empty = no clip
    bool valid() const { return !name.empty(); }
};

class AudioSource : public Component {
public:
    AudioClip clip;
    float volume = 1;
    bool loop = false;
    bool playOnEnable = false;  // music: starts when its object is shown

    void PlayOneShot(const AudioClip& c);
    void Play();
    void Stop();
    void setVolume(float v);
    bool isPlaying() const { return playing_; }

    std::unique_ptr<Component> clone() const override {
        return std::make_unique<AudioSource>(*this);
    }

protected:
    void onLiveChanged(bool live) override;

private:
    bool playing_ = false;
};

// What actually makes sound (the window's mixer); headless there is none.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playOnce(const AudioClip& clip, float volume) = 0;
    virtual void startLoop(const AudioSource& source) = 0;
    virtual void stopLoop(const AudioSource& source) = 0;
    virtual void setLoopVolume(const AudioSource& source, float volume) = 0;
    virtual void setMasterVolume(float volume) = 0;
    // The player's levels (audio::levels()) changed: sounds already playing follow them.
    virtual void levelsChanged() {}
};

namespace audio {
// The player's volume settings, 0..1, under the sound switch (the master volume): music is
// what loops, effects are the sounds played once.
struct Levels {
    float master = 1, music = 1, effects = 1;
    bool operator==(const Levels&) const = default;
};
const Levels& levels();
void setLevels(const Levels& l);
float masterVolume();
void setMasterVolume(float v);
void setBackend(AudioBackend* b);
// Full volume and levels, as at process start.
void reset();
AudioBackend* backend();
}  // namespace audio

}  // namespace sw
