// The main menu: one panel at a time (shop, reward and daily-reward panels are overlays), the
// play selection, the loading of the gameplay scene, cash labels, the back key and the menu's
// ad placements and outbound links.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace sw {

class MainMenu : public Behaviour {
  public:
    Obj mainPanel;
    Obj settingPanel;
    Obj modePanel;
    Obj levelsPanel;
    Obj levelsPanel2;
    Obj storePanel;
    Obj loadingPanel;
    Obj exitPanel;
    Obj rewardPanel;
    Obj shopPanel;
    Obj DailyReward;
    Obj replaysPanel;
    bool FreeCar = false;
    Ref<Image> loadingImg;
    std::vector<Ref<Text>> cashTxt;
    Ref<AudioSource> BtnClickSource;
    AudioClip BtnClip;
    Obj BannerBg;
    Obj RectBG;

    static inline Ref<MainMenu> instance;
    static inline bool FreeTry = false;
    static inline bool mode1 = false;
    static inline bool mode2 = false;
    static inline bool isNext = false;
    static inline int levelNum = 0;
    static inline int levelNum2 = 0;
    static inline int rewardNum = 0;

    void BtnClickSound();
    void HidePanels();
    void ShowInterstitial();
    void ShowRect();
    void HideRect();

    void OnPlayBtnClick();
    void OnGarageBtnClick();
    void OnReplaysBtnClick();
    void Select_Mode1();
    void Select_Mode2();
    void Mode_NextBtnClick();
    void SelectLevel(int num);
    void SelectLevel_2nd_Mode(int num);
    void OnLevelNextBtnClick();
    void OnStorePlayBtnClick();
    void LoadLevel();
    void Back_From_Levels();
    void Back_From_settings_and_rate();
    void Back_From_store();
    void OnShopBtnClick();
    void HideShopPanel();
    void OnExit();
    void NotExit();
    void MoreGames();
    void RateUs();
    void OpenPromoLink1();
    void OpenPromoLink2();
    void OpenPromoLink3();
    void OpenPromoLink4();
    void OpenPromoLink5();
    void SetRewardNum(int num);
    void WatchVideo();
    void WatchVideo2();
    void FireBaseEvents(std::string str);

    void Start() override;
    void Update() override;

    static void describe(Describe<MainMenu>& d);

    // Outbound addresses, from the game's settings (filled by the scene).
    void setLinks(std::string developerPage, std::string storePage,
                  const std::vector<std::string>& promo);

  private:
    Routine LoadYourAsyncScene();
    void openPromo(int index);

    std::shared_ptr<AsyncOperation> asyncLoad;
    bool IsGarage = false;
    std::string MoreGamesURL;
    std::string RateUsURL;
    std::string PromoURL1, PromoURL2, PromoURL3, PromoURL4, PromoURL5;
};

}  // namespace sw
