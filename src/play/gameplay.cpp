// Placeholder bodies so the game links while its owner writes the real ones.
#include "play/gameplay.h"

namespace sw {

void GamePlay::Time_Allocator() {}
void GamePlay::HidePanels() {}
void GamePlay::OnPause() {}
void GamePlay::OnResume() {}
void GamePlay::OnHome() {}
void GamePlay::OnRestart() {}
void GamePlay::ChangeControl() {}
void GamePlay::FireBaseEvents(std::string /*str*/) {}
void GamePlay::BtnClickSound() {}
void GamePlay::PlayNitroClip() {}
void GamePlay::PlayCollisionClip() {}
void GamePlay::PlayCheckPointClip() {}
void GamePlay::ShowInterstitial() {}
Routine GamePlay::ShowRect() { co_return; }
void GamePlay::Show_Rect() {}
void GamePlay::HideRect() {}
void GamePlay::UpdatePlayerPosition() {}
void GamePlay::ContinueBefore_Fail() {}
Routine GamePlay::StopTime() { co_return; }
void GamePlay::WatchVideo() {}
void GamePlay::UpdatePlayerPositionVideo() {}
void GamePlay::OnFail() {}
void GamePlay::failEvents() {}
void GamePlay::OnComplete() {}
Routine GamePlay::ShowCompletePanel() { co_return; }
void GamePlay::completed() {}
void GamePlay::OnNext() {}
void GamePlay::completeEvents() {}
void GamePlay::Awake() {}
void GamePlay::Start() {}
void GamePlay::Update() {}
void GamePlay::describe(Describe<GamePlay>& /*d*/) {}
Routine GamePlay::LoadYourAsyncScene() { co_return; }
void GamePlay::respawn() {}
void GamePlay::setState(game_state /*s*/) {}

}  // namespace sw
