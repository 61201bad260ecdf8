// The level's opening fly-by: three intro cameras in turn, each cut covered by a fade and a
// countdown voice, then the chase camera, the music and the player's control. Skippable.
#pragma once

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

class StartingCams : public Behaviour {
  public:
    Obj cam1;
    Obj cam2;
    Obj cam3;
    float time1 = 0;  // seconds of real time each shot lasts
    float time2 = 0;
    float time3 = 0;
    Obj FadeOut;  // plays its effect each time it is shown
    Ref<AudioSource> Src;
    AudioClip three;
    AudioClip two;
    AudioClip one;
    AudioClip go;

    void FadeOutPlz();
    Routine ActiveCam2();
    Routine ActiveCam3();
    Routine ActiveRccCam();
    void Skip();

    void Start() override;

    static void describe(Describe<StartingCams>& d);

  private:
    void voice(const AudioClip& clip);
    void startDriving();
    void handOver();
};

}  // namespace sw
