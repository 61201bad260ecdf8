// The first scene: the privacy notice or the loading bar, and the ad manager, which lives from
// here for the whole run.
#include "ads/ads_manager.h"
#include "content/scenes.h"
#include "content/settings.h"
#include "content/widgets.h"
#include "menus/splash.h"

namespace sw {

namespace {

using namespace widgets;

// Copies the unit ids and switches from the settings into the manager, then hangs the loading
// cover under the manager's own object. Sort order 100 draws that cover after canvases of a lower
// order, such as the splash canvas at 0.
void buildAdsManager(Engine& e, const GameSettings& s) {
    GameObject& o = e.create("AdsManager");
    AdsManager& ads = o.add<AdsManager>();
    ads.BannerAdPosition = s.bannerPosition;
    ads.BannerAdID = s.bannerId;
    ads.RectBannerAdID = s.rectBannerId;
    ads.InterstitialMediationID = s.interstitialMediationId;
    ads.InterstitialLoadingID = s.interstitialLoadingId;
    ads.RewardedVideoAdID = s.rewardedVideoId;
    ads.IsShowTestAds = s.testAds;
    ads.ShowDebugLogs = s.debugLogs;

    // Covers every scene while an interstitial is about to show.
    GameObject& cover = canvas(e, "AdLoadingCanvas", o.id(), 100, "overlay loading");
    label(e, "AdLoadingText", cover.id(), {640, 360}, {600, 80}, "Loading ad...", "label heading");
    // Hidden before tracing is turned on, so this first switch stays off the timeline.
    cover.SetActive(false);
    cover.traced = true;
    ads.AdLoadingCanvas = cover.id();
}

}  // namespace

void buildSplashScene(Engine& e) {
    // Fetched before the scene creates anything, so a bad settings file throws with no half-built
    // objects left from here.
    const GameSettings& s = settings();
    buildAdsManager(e, s);

    const Obj root = canvas(e, "SplashCanvas").id();
    label(e, "Title", root, {640, 170}, {800, 110}, "STUNTWAY", "title big");

    GameObject& controller = e.create("splash");
    splash& sp = controller.add<splash>();
    sp.privacyPolicyURL = s.privacyPolicy;
    // Both privacy buttons capture a copy of this Ref, not the reference sp.
    const Ref<splash> ref = controller.ref<splash>();

    // The start sequence decides which of the two shows.
    GameObject& privacy = panel(e, "privacyPanel", root, {640, 430}, {820, 360});
    // Centres are in screen coordinates, not relative to the panel. The panel covers y 250 to 610
    // (430 plus or minus 180), so a title at 300 and buttons at 530 fall inside it; moving the
    // panel means moving its children too.
    label(e, "PrivacyTitle", privacy.id(), {640, 300}, {700, 60}, "Your privacy", "heading");
    label(e, "PrivacyText", privacy.id(), {640, 390}, {740, 100},
          "We use advertising to keep the game free. Please read and accept our privacy policy "
          "to continue.",
          "label small");
    button(e, "PolicyLink", privacy.id(), {470, 530}, {280, 64}, "Privacy policy",
           "button secondary", call(ref, &splash::PrivacyPolicy), "info");
    button(e, "AcceptBtn", privacy.id(), {810, 530}, {280, 64}, "Accept", "button primary",
           call(ref, &splash::Accept), "check");
    sp.privacyPanel = privacy.id();

    // Like the privacy panel, this is built hidden, because panel() defaults to shown = false.
    GameObject& loading = panel(e, "loadingPanel", root, {640, 480}, {720, 180});
    label(e, "LoadingText", loading.id(), {640, 445}, {500, 50}, "Loading...", "label");
    GameObject& bar = image(e, "loadingImg", loading.id(), {640, 510}, {600, 30}, "bar",
                            {0.35f, 0.85f, 0.45f, 1});
    // The bar starts empty. image() has just added the Image, so get() finds one here.
    bar.get<Image>()->fillAmount = 0;
    sp.loadingPanel = loading.id();
    // The controller holds the Image itself, while the panels are handed over as object ids.
    sp.loadingImg = bar.ref<Image>();
}

}  // namespace sw
