// Placeholder bodies so the game links while its owner writes the real ones.
#include "menus/level_panels.h"

namespace sw {

void LevelsPanelBase::UpdateLevels() {}
void LevelsPanelBase::HideShines() {}
Routine LevelsPanelBase::HideLoading() { co_return; }
void LevelsPanelBase::ContentPosition() {}
void LevelsPanelBase::OnEnable() {}
void LevelsPanelBase::Update() {}
int LevelsPanelBase::progress() const { return 0; }
void Classic_LevelsPanel::Start() {}
void Classic_LevelsPanel::describe(Describe<Classic_LevelsPanel>& /*d*/) {}
void Challenging_LevelsPanel::Start() {}
void Challenging_LevelsPanel::describe(Describe<Challenging_LevelsPanel>& /*d*/) {}

}  // namespace sw
