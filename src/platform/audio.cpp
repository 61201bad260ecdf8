#include "platform/audio.h"

#include <cstdio>

#include "platform/timeline.h"

namespace sw {
namespace {
float g_master = 1;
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
    if (g_backend && playing_) g_backend->setLoopVolume(*this, v);
}

void AudioSource::onLiveChanged(bool live) {
    if (live && playOnEnable)
        Play();
    else if (!live)
        Stop();
}

namespace audio {
float masterVolume() { return g_master; }
void setMasterVolume(float v) {
    g_master = v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "master volume %g", static_cast<double>(v));
    timeline().add("audio", buf);
    if (g_backend) g_backend->setMasterVolume(v);
}
void setBackend(AudioBackend* b) { g_backend = b; }
void reset() {
    g_master = 1;
    if (g_backend) g_backend->setMasterVolume(1);
}
AudioBackend* backend() { return g_backend; }
}  // namespace audio

}  // namespace sw
