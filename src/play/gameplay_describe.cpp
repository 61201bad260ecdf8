// The gameplay controller's fields, handlers and statics, by name, for level files and scripts.
#include "platform/vehicle.h"
#include "play/gameplay.h"

namespace sw {

// A value outside the enumeration is caught by a single comparison, with no separate test for
// negatives.
std::string_view GamePlay::stateName(game_state s) {
    // The cast to an unsigned type turns a negative state into a huge index: -1 becomes the
    // largest std::size_t, which fails the size test below just as 5 does, while 4 still gives
    // "Fail".
    const auto i = static_cast<std::size_t>(s);
    return i < kStateNames.size() ? kStateNames[i] : "Unknown";
}

// Each string here is the name a level file or script uses to reach the member, so renaming a
// member in C++ is harmless while its string stays, and changing a string breaks the data that
// uses it. Being a member itself, this function can also register the private minutes, seconds,
// scene and once. Run-time state such as playingSince, setPieces, activeLevel_ and the two
// std::function hooks is not registered, so a new field is reachable by name only once it is added
// here.
void GamePlay::describe(Describe<GamePlay>& d) {
    // The state is registered together with kStateNames, which is indexed by value. The table's
    // order must therefore follow the enumeration: swapping two names there would make "Pause"
    // stand for another state in every file that spells it out.
    d.field("state", &GamePlay::state, kStateNames)
        .field("gamePlayPanel", &GamePlay::gamePlayPanel)
        .field("pausePanel", &GamePlay::pausePanel)
        .field("completePanel", &GamePlay::completePanel)
        .field("failPanel", &GamePlay::failPanel)
        .field("continuePanel", &GamePlay::continuePanel)
        .field("completeEffect", &GamePlay::completeEffect)
        .field("CompletedTxt", &GamePlay::CompletedTxt)
        .field("players", &GamePlay::players)
        .field("_rcc", &GamePlay::_rcc)
        .field("levels", &GamePlay::levels)
        .field("levels_2nd_Mode", &GamePlay::levels_2nd_Mode)
        .field("time", &GamePlay::time)
        .field("minutes", &GamePlay::minutes)
        .field("seconds", &GamePlay::seconds)
        .field("timerTxt", &GamePlay::timerTxt)
        .field("completeCashTxt", &GamePlay::completeCashTxt)
        .field("startTime", &GamePlay::startTime)
        .field("scene", &GamePlay::scene)
        .field("TempPlayerPosition", &GamePlay::TempPlayerPosition)
        .field("TempPlayerRotation", &GamePlay::TempPlayerRotation)
        .field("boostEffect", &GamePlay::boostEffect)
        .field("finishCam", &GamePlay::finishCam)
        .field("continueImg", &GamePlay::continueImg)
        .field("skipBtn", &GamePlay::skipBtn)
        .field("livesImgs", &GamePlay::livesImgs)
        .field("rccCanvas", &GamePlay::rccCanvas)
        .field("StarsEffect", &GamePlay::StarsEffect)
        .field("skybox", &GamePlay::skybox)
        .field("Speed", &GamePlay::Speed)
        .field("once", &GamePlay::once)
        .field("BtnClickSource", &GamePlay::BtnClickSource)
        .field("NitroSource", &GamePlay::NitroSource)
        .field("CollisionSource", &GamePlay::CollisionSource)
        .field("BtnClip", &GamePlay::BtnClip)
        .field("NitroClip", &GamePlay::NitroClip)
        .field("CollisionClip", &GamePlay::CollisionClip)
        .field("SavePosClip", &GamePlay::SavePosClip)
        .field("Music", &GamePlay::Music)
        .field("victorySound", &GamePlay::victorySound)
        .field("BannerBg", &GamePlay::BannerBg)
        .field("RectBG", &GamePlay::RectBG)
        .field("runSteps", &GamePlay::runSteps)
        .field("starsTotal", &GamePlay::starsTotal)
        .field("starsCollected", &GamePlay::starsCollected)
        .field("newRecord", &GamePlay::newRecord)
        .field("courseProgress", &GamePlay::courseProgress)
        .field("bestProgress", &GamePlay::bestProgress)
        .field("levelTxt", &GamePlay::levelTxt)
        .field("runTimeTxt", &GamePlay::runTimeTxt)
        .field("progressBar", &GamePlay::progressBar)
        .field("resultTimeTxt", &GamePlay::resultTimeTxt)
        .field("resultStarsTxt", &GamePlay::resultStarsTxt)
        .field("resultBestTxt", &GamePlay::resultBestTxt)
        .field("failProgressTxt", &GamePlay::failProgressTxt)
        .field("newRecordTxt", &GamePlay::newRecordTxt)
        .field("hudGroups", &GamePlay::hudGroups)
        .field("flipSeconds", &GamePlay::flipSeconds)
        .field("flipRecoveries", &GamePlay::flipRecoveries);

    // These are the void methods that can be called by name. FireBaseEvents is the only one that
    // takes an argument, the event's name. The coroutines ShowRect, StopTime and ShowCompletePanel
    // return a Routine and are not listed; they are started from C++ with StartCoroutine, and
    // Show_Rect is the plain call that shows the rectangle at once.
    d.handler("Time_Allocator", &GamePlay::Time_Allocator)
        .handler("HidePanels", &GamePlay::HidePanels)
        .handler("OnPause", &GamePlay::OnPause)
        .handler("OnResume", &GamePlay::OnResume)
        .handler("OnHome", &GamePlay::OnHome)
        .handler("OnRestart", &GamePlay::OnRestart)
        .handler("ChangeControl", &GamePlay::ChangeControl)
        .handler("FireBaseEvents", &GamePlay::FireBaseEvents)
        .handler("BtnClickSound", &GamePlay::BtnClickSound)
        .handler("PlayNitroClip", &GamePlay::PlayNitroClip)
        .handler("PlayCollisionClip", &GamePlay::PlayCollisionClip)
        .handler("PlayCheckPointClip", &GamePlay::PlayCheckPointClip)
        .handler("ShowInterstitial", &GamePlay::ShowInterstitial)
        .handler("Show_Rect", &GamePlay::Show_Rect)
        .handler("HideRect", &GamePlay::HideRect)
        .handler("UpdatePlayerPosition", &GamePlay::UpdatePlayerPosition)
        .handler("ContinueBefore_Fail", &GamePlay::ContinueBefore_Fail)
        .handler("WatchVideo", &GamePlay::WatchVideo)
        .handler("UpdatePlayerPositionVideo", &GamePlay::UpdatePlayerPositionVideo)
        .handler("OnFail", &GamePlay::OnFail)
        .handler("failEvents", &GamePlay::failEvents)
        .handler("OnComplete", &GamePlay::OnComplete)
        .handler("completed", &GamePlay::completed)
        .handler("OnNext", &GamePlay::OnNext)
        .handler("completeEvents", &GamePlay::completeEvents);

    // Both are static members, shared by all GamePlay objects, so they are passed by address and
    // not as member pointers. The 0 equals respamCount's initialiser in the class. A new GamePlay
    // does not reset a static by being constructed, and the count matters: UpdatePlayerPosition
    // picks the life image by it and respawns only at 0 and 1.
    d.statik("respamCount", &GamePlay::respamCount, 0).slot("instance", &GamePlay::instance);
}

}  // namespace sw
