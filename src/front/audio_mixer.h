// The game's sounds on SDL_mixer: clips are WAV files under data/audio/ named after the clip,
// loaded on first use. With no sound card the mixer runs on SDL's dummy driver, so the game
// behaves the same and is simply silent.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/audio.h"

struct Mix_Chunk;

namespace sw {

class MixerBackend final : public AudioBackend {
  public:
    explicit MixerBackend(std::filesystem::path folder);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    bool open() const { return open_; }
    const std::string& driver() const { return driver_; }
    const std::filesystem::path& folder() const { return folder_; }

    void playOnce(const AudioClip& clip, float volume) override;
    void startLoop(const AudioSource& source) override;
    void stopLoop(const AudioSource& source) override;
    void setLoopVolume(const AudioSource& source, float volume) override;
    void setMasterVolume(float volume) override;
    void levelsChanged() override;

    // Silences every loop: a relaunch drops the sources without stopping them one by one.
    void stopAll();

  private:
    Mix_Chunk* chunk(const std::string& name);

    std::filesystem::path folder_;
    bool open_ = false;
    std::string driver_;
    std::map<std::string, Mix_Chunk*> chunks_;  // null: missing or unreadable, asked once
    struct Loop {
        int channel = -1;
        float volume = 1;  // the source's own
    };
    std::map<const AudioSource*, Loop> loops_;
};

}  // namespace sw
