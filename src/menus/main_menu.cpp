// Placeholder bodies so the game links while its owner writes the real ones.
#include "menus/main_menu.h"

namespace sw {

void MainMenu::BtnClickSound() {}
void MainMenu::HidePanels() {}
void MainMenu::ShowInterstitial() {}
void MainMenu::ShowRect() {}
void MainMenu::HideRect() {}
void MainMenu::OnPlayBtnClick() {}
void MainMenu::OnGarageBtnClick() {}
void MainMenu::Select_Mode1() {}
void MainMenu::Select_Mode2() {}
void MainMenu::Mode_NextBtnClick() {}
void MainMenu::SelectLevel(int /*num*/) {}
void MainMenu::SelectLevel_2nd_Mode(int /*num*/) {}
void MainMenu::OnLevelNextBtnClick() {}
void MainMenu::OnStorePlayBtnClick() {}
void MainMenu::LoadLevel() {}
void MainMenu::Back_From_Levels() {}
void MainMenu::Back_From_settings_and_rate() {}
void MainMenu::Back_From_store() {}
void MainMenu::OnShopBtnClick() {}
void MainMenu::HideShopPanel() {}
void MainMenu::OnExit() {}
void MainMenu::NotExit() {}
void MainMenu::MoreGames() {}
void MainMenu::RateUs() {}
void MainMenu::OpenPromoLink1() {}
void MainMenu::OpenPromoLink2() {}
void MainMenu::OpenPromoLink3() {}
void MainMenu::OpenPromoLink4() {}
void MainMenu::OpenPromoLink5() {}
void MainMenu::SetRewardNum(int /*num*/) {}
void MainMenu::WatchVideo() {}
void MainMenu::WatchVideo2() {}
void MainMenu::FireBaseEvents(std::string /*str*/) {}
void MainMenu::Start() {}
void MainMenu::Update() {}
void MainMenu::describe(Describe<MainMenu>& /*d*/) {}
Routine MainMenu::LoadYourAsyncScene() { co_return; }

}  // namespace sw
