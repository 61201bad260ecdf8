// The car store (garage): browse seven cars, buy a locked one with cash, or try it for a video.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sw {

class Store_Script : public Behaviour {
  public:
    std::vector<Obj> players;
    Obj startBtn;
    Obj buyBtn;
    Ref<Text> price;
    Obj FreeTryBtn;
    static inline int CarNum = 0;
    static inline Ref<Store_Script> instance;
    int num = 0;

    void hidePlayers();
    void onNext();
    void onPrev();
    void onPurchase();

    void Start() override;
    void OnEnable() override;

    static void describe(Describe<Store_Script>& d);

  private:
    void showCar(int c);
};

}  // namespace sw
