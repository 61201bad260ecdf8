// The first scene: picks a graphics quality from the device's memory, asks once for consent to
// the privacy policy, then loads the main menu after a fixed pause behind a loading bar.
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace sw {

// Graphics quality for a device memory size in MB; 0 keeps the build's default level.
int qualityForMemory(int memoryMB);

class splash : public Behaviour {
  public:
    Obj privacyPanel;
    Obj loadingPanel;
    Ref<Image> loadingImg;
    std::string privacyPolicyURL;  // from the game's settings

    void Accept();
    void PrivacyPolicy();

    void Start() override;
    void Update() override;

    static void describe(Describe<splash>& d);

  private:
    Routine LoadScene();
    Routine LoadYourAsyncScene();

    std::shared_ptr<AsyncOperation> asyncLoad;
};

}  // namespace sw
