// Coins and shrink zones. The coin collector also carries the flag that lets shrink zones act,
// so a scene with shrink zones needs a started collector.
#pragma once

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class Trigger : public Behaviour {
  public:
    Obj particles;  // template copied at each coin
    bool Is_Scale = false;
    Ref<AudioSource> source;
    AudioClip clip;
    static inline Ref<Trigger> instance;  // the collector that started last

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    static void describe(Describe<Trigger>& d);

  private:
    // Where the pickup plays when `source` cannot: a source hidden with its object (a level's
    // intro voice, gone after the intro) would leave every coin after it silent.
    Ref<AudioSource> own_;
};

// Shrinks the player's car towards half size while inside, and leaves it at 0.8 on the way out.
class ScaleHandler : public Behaviour {
  public:
    Obj particles;  // restarted on entry and on exit

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // The zone ignores the car for one real second after each exit.
    Routine Delay();
    static void describe(Describe<ScaleHandler>& d);

  private:
    bool acts(const Collider& other) const;
    void restartParticles();
};

}  // namespace sw
