/*
 * Records accepted plays, loop stops and volume changes in the timeline whether or not a backend
 * is set, so a run without sound leaves the same trace. Only loops have lasting state: playing_ is
 * set by Play(), cleared by Stop(), and guards both against repeats.
 */
#include "platform/audio.h"

#include <algorithm>
#include <cstdio>

#include "platform/timeline.h"

namespace sw {
namespace {
float g_master = 1;
audio::Levels g_levels;
AudioBackend* g_backend = nullptr;

void note(const AudioSource& s, std::string_view what, const AudioClip& c) {
    std::string line = s.gameObject().name;
    line += ' ';
    line += what;
    line += ' ';
    line += c.name;
    timeline().add("audio", line);
}
}  // namespace

void AudioSource::PlayOneShot(const AudioClip& c) {
    if (!c.valid() || !isLive()) return;
    note(*this, "plays", c);
    if (g_backend) g_backend->playOnce(c, volume);
}

void AudioSource::Play() {
    if (!clip.valid() || !isLive()) return;
    // One-shots leave playing_ false, so isPlaying() does not report them and Stop() does not cut
    // them off.
    if (!loop) {
        PlayOneShot(clip);
        return;
    }
    if (playing_) return;
    playing_ = true;
    note(*this, "starts", clip);
    if (g_backend) g_backend->startLoop(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    note(*this, "stops", clip);
    if (g_backend) g_backend->stopLoop(*this);
}

void AudioSource::setVolume(float v) {
    if (volume == v) return;
    volume = v;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s volume %g", gameObject().name.c_str(),
                  static_cast<double>(v));
    timeline().add("audio", buf);
    // Only a running loop is adjusted; a one-shot was handed its volume when it started.
    if (g_backend && playing_) g_backend->setLoopVolume(*this, v);
}

void AudioSource::onLiveChanged(bool live) {
    if (live && playOnEnable)
        Play();
    else if (!live)
        Stop();
}

namespace audio {
const Levels& levels() { return g_levels; }
void setLevels(const Levels& l) {
    // Clamping comes before the comparison, so asking for master 1.5 when it is already 1, with
    // the others unchanged, logs nothing and leaves the backend alone.
    Levels clamped{std::clamp(l.master, 0.0f, 1.0f), std::clamp(l.music, 0.0f, 1.0f),
                   std::clamp(l.effects, 0.0f, 1.0f)};
    if (clamped == g_levels) return;
    // Stored before levelsChanged(), which carries no values, so a backend reading levels() there
    // gets the new ones.
    g_levels = clamped;
    char buf[96];
    std::snprintf(buf, sizeof buf, "levels master %g music %g effects %g",
                  static_cast<double>(clamped.master), static_cast<double>(clamped.music),
                  static_cast<double>(clamped.effects));
    timeline().add("audio", buf);
    if (g_backend) g_backend->levelsChanged();
}
float masterVolume() { return g_master; }
void setMasterVolume(float v) {
    g_master = v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "master volume %g", static_cast<double>(v));
    timeline().add("audio", buf);
    if (g_backend) g_backend->setMasterVolume(v);
}
void setBackend(AudioBackend* b) { g_backend = b; }
// Writes no timeline lines and keeps the backend, which is told of both defaults; sources keep
// their playing_ state.
void reset() {
    g_master = 1;
    g_levels = {};
    if (g_backend) {
        g_backend->setMasterVolume(1);
        g_backend->levelsChanged();
    }
}
AudioBackend* backend() { return g_backend; }
}  // namespace audio

}  // namespace sw
