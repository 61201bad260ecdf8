/*
 * Plays named WAV clips through SDL_mixer, either once on a free channel or as endless loops tied
 * to the AudioSource that started them. Clips load on first request and stay cached until the
 * destructor frees them, and a loop is found again by its source's address. The effects or music
 * level is folded into each channel's volume, while the master level goes to the mixer as a whole,
 * so a change of levels has to touch both. When no device opens, nothing is loaded or played.
 */
#include "front/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/timeline.h"

namespace sw {
namespace {

// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. The clamp also stops negatives, which
// Mix_Volume would take as a query instead of a setting.
int mixVolume(float v) {
    return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

}  // namespace

MixerBackend::MixerBackend(std::filesystem::path folder) : folder_(std::move(folder)) {
    // No sound card (CI, a server): SDL's dummy driver takes the mixer's output. The hint has
    // to be set before the subsystem starts, so the first attempt is undone first.
    open_ = openDevice();
    if (!open_) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        open_ = openDevice();
    }
    if (!open_) {
        logError(std::string("audio: no output (") + Mix_GetError() + ")");
        return;
    }
    const char* d = SDL_GetCurrentAudioDriver();
    driver_ = d ? d : "?";
    Mix_AllocateChannels(32);
    Mix_MasterVolume(mixVolume(audio::masterVolume() * audio::levels().master));
}

MixerBackend::~MixerBackend() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A failed load is cached as null too, so a missing file is logged once and later calls return
// null quietly. A name that isn't plain is refused without a log line.
Mix_Chunk* MixerBackend::chunk(const std::string& name) {
    auto it = chunks_.find(name);
    if (it != chunks_.end()) return it->second;
    // Clip names come from scene data: only a plain file stem is looked up.
    bool plain = !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." &&
                 name != "..";
    Mix_Chunk* c = nullptr;
    if (plain) {
        std::filesystem::path file = folder_ / (name + ".wav");
        c = Mix_LoadWAV(file.string().c_str());
        if (!c) logError("audio: cannot load " + file.string() + ": " + Mix_GetError());
    }
    chunks_.emplace(name, c);
    return c;
}

void MixerBackend::playOnce(const AudioClip& clip, float volume) {
    if (!open_) return;
    Mix_Chunk* c = chunk(clip.name);
    if (!c) return;
    int ch = Mix_PlayChannel(-1, c, 0);
    // Ch is -1 when all channels are busy and the sound is dropped; passing that on would set the
    // volume of every channel.
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume * audio::levels().effects));
}

void MixerBackend::startLoop(const AudioSource& source) {
    if (!open_) return;
    // A source has one loop at most: overwriting its entry below would leave the old channel
    // playing with nothing to stop it.
    stopLoop(source);
    Mix_Chunk* c = chunk(source.clip.name);
    if (!c) return;
    int ch = Mix_PlayChannel(-1, c, -1);
    if (ch < 0) return;
    Mix_Volume(ch, mixVolume(source.volume * audio::levels().music));
    // The volume is kept without the music level, so levelsChanged can apply a new one: 0.5 at a
    // music level of 0.6 plays at 38 of 128.
    loops_[&source] = {ch, source.volume};
}

void MixerBackend::stopLoop(const AudioSource& source) {
    auto it = loops_.find(&source);
    if (it == loops_.end()) return;
    Mix_HaltChannel(it->second.channel);
    loops_.erase(it);
}

void MixerBackend::setLoopVolume(const AudioSource& source, float volume) {
    auto it = loops_.find(&source);
    if (it == loops_.end()) return;
    it->second.volume = volume;
    Mix_Volume(it->second.channel, mixVolume(volume * audio::levels().music));
}

void MixerBackend::setMasterVolume(float volume) {
    if (open_) Mix_MasterVolume(mixVolume(volume * audio::levels().master));
}

void MixerBackend::levelsChanged() {
    if (!open_) return;
    Mix_MasterVolume(mixVolume(audio::masterVolume() * audio::levels().master));
    for (const auto& [source, loop] : loops_)
        Mix_Volume(loop.channel, mixVolume(loop.volume * audio::levels().music));
}

void MixerBackend::stopAll() {
    if (open_) Mix_HaltChannel(-1);
    // Forgetting the entries keeps a later stopLoop from halting a channel that has since gone to
    // another sound.
    loops_.clear();
}

}  // namespace sw
