#include "front/car_sounds.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include "front/audio_mixer.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/transform.h"
#include "platform/vehicle.h"

namespace sw {
namespace {

float smooth01(float lo, float hi, float x) {
    float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Where each gear ends, as a share of the top speed: the revs climb through a gear and drop at
// the change.
constexpr std::array<float, 5> kGearTops = {0.16f, 0.34f, 0.54f, 0.77f, 1.0f};
constexpr float kIdle = 0.18f;
constexpr float kShiftLow = 0.42f;  // the revs just after a change up

float revsAt(float speedShare) {
    float lo = 0;
    for (std::size_t g = 0; g < kGearTops.size(); ++g) {
        float hi = kGearTops[g];
        if (speedShare <= hi || g + 1 == kGearTops.size()) {
            float t = std::clamp((speedShare - lo) / (hi - lo), 0.0f, 1.0f);
            float from = g == 0 ? kIdle : kShiftLow;
            return from + (1 - from) * t;
        }
        lo = hi;
    }
    return 1;
}

}  // namespace

CarSoundLevels CarSoundModel::step(const CarHearing& car, float dt) {
    CarSoundLevels out;
    dt = std::clamp(dt, 0.0f, 0.1f);
    const float share = std::clamp(car.speedKmh / std::max(car.topSpeedKmh, 1.0f), 0.0f, 1.2f);
    // On the ground the gearbox holds the engine to the wheels; in the air (or with the wheels
    // spinning free) the throttle alone revs it.
    float target = car.grounded ? std::max(revsAt(share), kIdle + 0.25f * car.throttle)
                                : kIdle + (1 - kIdle) * car.throttle;
    float rate = target > revs_ ? 6.0f : 3.0f;
    revs_ = first_ ? target : revs_ + (target - revs_) * std::min(1.0f, rate * dt);
    out.enginePitch = 0.55f + 1.45f * revs_;
    out.engine = std::clamp(0.35f + 0.4f * car.throttle + 0.25f * revs_, 0.0f, 1.0f);

    // Sliding: sideways on the ground, or braking hard at speed.
    if (car.grounded) {
        float slide = smooth01(2.0f, 7.0f, std::abs(car.sideways));
        float lock = car.brake > 0.5f ? smooth01(25, 60, car.speedKmh) * 0.6f : 0.0f;
        out.squeal = std::max(slide, lock);
    }
    out.wind = 0.8f * smooth01(30, car.topSpeedKmh + 20, car.speedKmh);
    if (!car.grounded) out.wind = std::min(1.0f, out.wind + 0.15f);

    // A landing after a real flight, as loud as the fall was fast.
    if (!car.grounded) {
        airborne_ += dt;
        falling_ = std::max(falling_, -car.verticalSpeed);
    } else {
        if (airborne_ > 0.25f && falling_ > 1.5f)
            out.thud = std::clamp(falling_ / 12.0f, 0.15f, 1.0f);
        airborne_ = 0;
        falling_ = 0;
    }

    // A wall: speed lost faster than the brakes or the air could take it.
    if (!first_ && dt > 0) {
        float decel = (lastHorizontal_ - car.horizontalSpeed) / dt;
        float brakes = 9.0f * car.brake + 3.0f;
        float hit = smooth01(brakes + 4, brakes + 30, decel);
        scrape_ = std::max(hit, scrape_ - 3.0f * dt);
    }
    out.scrape = car.horizontalSpeed > 2 ? scrape_ : 0;
    lastHorizontal_ = car.horizontalSpeed;
    first_ = false;
    return out;
}

CarHearing hear(const CarController& car) {
    CarHearing h;
    h.speedKmh = std::abs(car.forwardSpeed());
    h.topSpeedKmh = car.baseMaxspeed() > 0 ? car.baseMaxspeed() : car.maxspeed;
    h.throttle = std::clamp(car.throttleInput, 0.0f, 1.0f);
    h.brake = std::clamp(std::max(car.brakeInput, car.handbrakeInput), 0.0f, 1.0f);
    h.grounded = car.anyWheelGrounded();
    if (const RigidBody* rb = car.rigid()) {
        glm::vec3 v = rb->velocity;
        glm::vec3 right = car.transform().rotation() * glm::vec3(1, 0, 0);
        h.sideways = h.grounded ? glm::dot(v, right) : 0;
        h.verticalSpeed = v.y;
        h.horizontalSpeed = glm::length(glm::vec2(v.x, v.z));
    }
    return h;
}

// The engine clip played at a varying rate, written into a channel that plays silence: SDL_mixer
// has no pitch of its own. The game thread sets the rate and loudness; the audio thread reads.
struct EngineVoice {
    std::vector<float> pcm;  // mono, at the device's rate
    int channels = 2;
    std::atomic<float> rate{1}, gain{0};
    double phase = 0;
    float gainNow = 0, rateNow = 1;

    static void effect(int, void* stream, int len, void* udata) {
        auto* v = static_cast<EngineVoice*>(udata);
        auto* out = static_cast<std::int16_t*>(stream);
        const std::size_t n = v->pcm.size();
        const int frames = len / static_cast<int>(sizeof(std::int16_t)) / v->channels;
        const float rate = v->rate.load(std::memory_order_relaxed);
        const float gain = v->gain.load(std::memory_order_relaxed);
        for (int f = 0; f < frames; ++f) {
            // Glide to the new settings within a few milliseconds: no zipper noise.
            v->gainNow += (gain - v->gainNow) * 0.003f;
            v->rateNow += (rate - v->rateNow) * 0.003f;
            v->phase += v->rateNow;
            if (v->phase >= static_cast<double>(n))
                v->phase -= static_cast<double>(n) * std::floor(v->phase / static_cast<double>(n));
            std::size_t i = static_cast<std::size_t>(v->phase);
            float frac = static_cast<float>(v->phase - static_cast<double>(i));
            float s = v->pcm[i % n] * (1 - frac) + v->pcm[(i + 1) % n] * frac;
            auto sample =
                static_cast<std::int16_t>(std::clamp(s * v->gainNow, -1.0f, 1.0f) * 32767);
            for (int c = 0; c < v->channels; ++c) out[f * v->channels + c] = sample;
        }
    }
};

struct CarSounds::Impl {
    enum Channel { Engine = 0, Squeal, Wind, Scrape, Thud, kChannels };
    bool on = false;
    CarSoundModel model;
    EngineVoice engine;
    std::vector<std::uint8_t> silence;
    Mix_Chunk* quiet = nullptr;
    std::array<Mix_Chunk*, kChannels> clips{};
    bool engineOn = false;
    const CarController* last = nullptr;  // compared, never followed
    float fade = 0;  // the whole set, eased in and out as the car comes and goes

    explicit Impl(const std::filesystem::path& folder) {
        int freq = 0, ch = 0;
        Uint16 format = 0;
        if (Mix_QuerySpec(&freq, &format, &ch) == 0 || format != AUDIO_S16SYS || ch < 1) return;
        if (Mix_ReserveChannels(kChannels) < kChannels) return;
        auto load = [&](const char* name) {
            return Mix_LoadWAV((folder / (std::string(name) + ".wav")).string().c_str());
        };
        Mix_Chunk* eng = load("engine");
        clips[Squeal] = load("squeal");
        clips[Wind] = load("wind");
        clips[Scrape] = load("scrape");
        clips[Thud] = load("thud");
        if (eng) {
            const auto* s = reinterpret_cast<const std::int16_t*>(eng->abuf);
            std::size_t frames = eng->alen / sizeof(std::int16_t) / static_cast<std::size_t>(ch);
            engine.pcm.resize(frames);
            for (std::size_t i = 0; i < frames; ++i)
                engine.pcm[i] = static_cast<float>(s[i * static_cast<std::size_t>(ch)]) / 32768.0f;
            engine.channels = ch;
            Mix_FreeChunk(eng);
            silence.assign(4096, 0);
            quiet = Mix_QuickLoad_RAW(silence.data(), static_cast<Uint32>(silence.size()));
            if (!engine.pcm.empty() && quiet &&
                Mix_RegisterEffect(Engine, &EngineVoice::effect, nullptr, &engine) != 0)
                engineOn = Mix_PlayChannel(Engine, quiet, -1) >= 0;
        }
        for (int c : {Squeal, Wind, Scrape})
            if (clips[static_cast<std::size_t>(c)]) {
                Mix_Volume(c, 0);
                Mix_PlayChannel(c, clips[static_cast<std::size_t>(c)], -1);
            }
        on = true;
    }

    ~Impl() {
        if (!on) return;
        for (int c = 0; c < kChannels; ++c) Mix_HaltChannel(c);
        if (engineOn) Mix_UnregisterEffect(Engine, &EngineVoice::effect);
        for (Mix_Chunk* c : clips)
            if (c) Mix_FreeChunk(c);
        if (quiet) Mix_FreeChunk(quiet);
        Mix_ReserveChannels(0);
    }

    static int volume(float v) {
        return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
    }

    void update(const CarController* car, bool paused, float dt) {
        if (!on) return;
        float wantFade = car && !paused ? 1.0f : 0.0f;
        fade += (wantFade - fade) * std::min(1.0f, 8.0f * std::clamp(dt, 0.0f, 0.1f));
        if (wantFade == 0 && fade < 0.01f) fade = 0;
        // A new car (a level started) starts its sounds afresh.
        if (car && car != last) model = CarSoundModel{};
        if (car) last = car;
        CarSoundLevels l;
        if (car && !paused) l = model.step(hear(*car), dt);
        // The player's effects level; the master level is the mixer's own.
        const float level = fade * audio::levels().effects;
        if (engineOn) {
            engine.rate.store(l.enginePitch, std::memory_order_relaxed);
            engine.gain.store(0.45f * l.engine * level, std::memory_order_relaxed);
        }
        Mix_Volume(Squeal, volume(0.5f * l.squeal * level));
        Mix_Volume(Wind, volume(0.45f * l.wind * level));
        Mix_Volume(Scrape, volume(0.6f * l.scrape * level));
        if (l.thud > 0 && clips[Thud]) {
            Mix_Volume(Thud, volume(0.9f * l.thud * audio::levels().effects));
            Mix_PlayChannel(Thud, clips[Thud], 0);
        }
    }
};

CarSounds::CarSounds(MixerBackend& mixer) {
    if (mixer.open()) impl_ = std::make_unique<Impl>(mixer.folder());
}

CarSounds::~CarSounds() = default;

void CarSounds::update(const CarController* car, bool paused, float dt) {
    if (impl_) impl_->update(car, paused, dt);
}

}  // namespace sw
