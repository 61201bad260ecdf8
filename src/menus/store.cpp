// Placeholder bodies so the game links while its owner writes the real ones.
#include "menus/store.h"

namespace sw {

void Store_Script::hidePlayers() {}
void Store_Script::onNext() {}
void Store_Script::onPrev() {}
void Store_Script::onPurchase() {}
void Store_Script::Start() {}
void Store_Script::OnEnable() {}
void Store_Script::describe(Describe<Store_Script>& /*d*/) {}
void Store_Script::showCar(int /*c*/) {}

}  // namespace sw
