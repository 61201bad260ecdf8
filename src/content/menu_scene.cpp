// The "mainmenu" scene: the menu controller and every panel it switches, wired to its handlers.
// It starts with the main panel showing and every other panel hidden.
#include <string>
#include <vector>

#include "content/menu_parts.h"
#include "content/scenes.h"
#include "content/settings.h"
#include "content/widgets.h"
#include "menus/main_menu.h"
#include "menus/settings_panel.h"

namespace sw {

namespace menuscene {

using namespace widgets;

// The icon spans center.x - 105 to center.x - 65 and the number starts right there, so the pair
// reads as one label. With a centre of 1110 the icon sits at 1025 and the text at 1125. The text
// is appended to cashTxt, so several panels can each have a label of their own.
void cashLabel(Context& c, Obj parent, glm::vec2 center) {
    image(c.e, "CashIcon", parent, {center.x - 85, center.y}, {40, 40}, "icon", {1, 0.82f, 0.3f, 1},
          "cash");
    GameObject& l = label(c.e, "CashTxt", parent, {center.x + 15, center.y}, {160, 44}, "0",
                          "label heading left");
    c.menu.cashTxt.push_back(l.ref<Text>());
}

namespace {

// Backdrops sit where the ads show: the standard banner at its configured position, the
// rectangle banner (240 x 200) in the bottom-left corner.
glm::vec2 bannerCenter(AdPosition p) {
    // The backdrop is 1280 wide, so left, middle and right positions share one centre. It is 56
    // high: a centre of 692 covers 664 to 720, the bottom edge, and 28 covers 0 to 56, the top
    // edge, which is also the answer for positions not listed.
    switch (p) {
        case AdPosition::Bottom:
        case AdPosition::BottomLeft:
        case AdPosition::BottomRight:
            return {640, 692};
        case AdPosition::Center:
            return {640, 360};
        default:
            return {640, 28};
    }
}

void buildMainPanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = panel(e, "mainPanel", c.canvas, {640, 385}, {1200, 610}, "panel", true);
    const Obj id = p.id();
    label(e, "Title", id, {640, 150}, {760, 100}, "STUNTWAY", "title big");
    cashLabel(c, id, {1110, 130});

    button(e, "PlayBtn", id, {640, 300}, {340, 96}, "Play", "button primary big",
           call(c.ref, &MainMenu::OnPlayBtnClick), "play");
    button(e, "GarageBtn", id, {640, 410}, {340, 72}, "Garage", "button blue",
           call(c.ref, &MainMenu::OnGarageBtnClick), "car");

    // The settings panel and the daily reward open from here; the menu has no handler for them.
    const Ref<MainMenu> menu = c.ref;
    // The handler copies the Ref and reads settingPanel at the press, so it does not matter that
    // buildSettingsPanel fills that field after this button is made. The panel is switched on
    // after HidePanels, so that call cannot hide it again.
    button(
        e, "SettingsBtn", id, {430, 510}, {190, 64}, "Settings", "button secondary",
        [menu] {
            if (MainMenu* m = menu.get()) {
                m->BtnClickSound();
                m->HidePanels();
                m->settingPanel.SetActive(true);
            }
        },
        "settings");
    button(e, "ShopBtn", id, {640, 510}, {190, 64}, "Shop", "button gold",
           call(c.ref, &MainMenu::OnShopBtnClick), "shop");
    // Unlike Settings, this does not call HidePanels: the calendar opens on top of the main panel,
    // which stays as it is.
    button(
        e, "DailyRewardBtn", id, {850, 510}, {190, 64}, "Daily", "button reward",
        [menu] {
            if (MainMenu* m = menu.get()) {
                m->BtnClickSound();
                m->DailyReward.SetActive(true);
            }
        },
        "gift");

    button(e, "MoreGamesBtn", id, {180, 300}, {200, 60}, "More games", "button dark",
           call(c.ref, &MainMenu::MoreGames), "info");
    button(e, "RateUsBtn", id, {180, 390}, {200, 60}, "Rate us", "button dark",
           call(c.ref, &MainMenu::RateUs), "star");
    button(e, "ReplaysBtn", id, {1100, 300}, {200, 60}, "Replays", "button dark",
           call(c.ref, &MainMenu::OnReplaysBtnClick), "video");

    // Member function pointers let the loop below give each button its own handler; the array's
    // order ties PromoBtn1 to OpenPromoLink1 and so on.
    void (MainMenu::*promo[5])() = {&MainMenu::OpenPromoLink1, &MainMenu::OpenPromoLink2,
                                    &MainMenu::OpenPromoLink3, &MainMenu::OpenPromoLink4,
                                    &MainMenu::OpenPromoLink5};
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        // Centres run from 340 to 940 in steps of 150, and a width of 130 leaves a gap of 20. A
        // further button needs another entry in promo as well as a higher loop limit.
        button(e, "PromoBtn" + n, id, {340 + 150.0f * static_cast<float>(i), 620}, {130, 54},
               "Game " + n, "button secondary small", call(c.ref, promo[i]), "play");
    }
    c.menu.mainPanel = id;
}

void buildModePanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = panel(e, "modePanel", c.canvas, {640, 385}, {1000, 520});
    const Obj id = p.id();
    label(e, "Title", id, {640, 190}, {600, 70}, "Choose a mode", "title");
    button(e, "ClassicBtn", id, {460, 360}, {330, 170}, "Classic", "button primary big",
           call(c.ref, &MainMenu::Select_Mode1), "flag");
    button(e, "ChallengingBtn", id, {820, 360}, {330, 170}, "Challenging", "button blue big",
           call(c.ref, &MainMenu::Select_Mode2), "clock");
    // Back here runs the same menu handler as Back on the settings and replays panels, so a change
    // to that handler reaches all three.
    button(e, "BackBtn", id, {640, 560}, {220, 68}, "Back", "button danger",
           call(c.ref, &MainMenu::Back_From_settings_and_rate), "back");
    c.menu.modePanel = id;
}

void buildLoadingPanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = panel(e, "loadingPanel", c.canvas, {640, 360}, {1280, 720}, "panel loading");
    label(e, "LoadingText", p.id(), {640, 320}, {600, 80}, "Loading...", "title");
    GameObject& bar =
        image(e, "loadingImg", p.id(), {640, 430}, {640, 32}, "bar", {0.35f, 0.85f, 0.45f, 1});
    // The bar is drawn by its fill, so it starts empty; the menu gets a Ref to this Image to move
    // it while loading.
    bar.get<Image>()->fillAmount = 0;
    c.menu.loadingImg = bar.ref<Image>();
    c.menu.loadingPanel = p.id();
}

void buildExitPanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = overlayPanel(e, "exitPanel", c.canvas, {640, 340}, {620, 300});
    label(e, "Question", p.id(), {640, 290}, {540, 70}, "Leave the game?", "heading");
    button(e, "YesBtn", p.id(), {520, 400}, {200, 68}, "Yes", "button danger",
           call(c.ref, &MainMenu::OnExit), "exit");
    button(e, "NoBtn", p.id(), {760, 400}, {200, 68}, "No", "button primary",
           call(c.ref, &MainMenu::NotExit), "back");
    c.menu.exitPanel = p.id();
}

void buildRewardPanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = overlayPanel(e, "rewardPanel", c.canvas, {640, 370}, {560, 300});
    label(e, "RewardText", p.id(), {640, 330}, {500, 70}, "1000 Cash Received", "heading");
    const Ref<MainMenu> menu = c.ref;
    const Obj id = p.id();
    // The panel hides itself through its own id, outside the check on the menu: only the click
    // sound depends on the menu still being there.
    button(e, "OkBtn", id, {640, 440}, {200, 68}, "OK", "button primary", [menu, id] {
        if (MainMenu* m = menu.get()) m->BtnClickSound();
        id.SetActive(false);
    });
    c.menu.rewardPanel = id;
}

void buildShopPanel(Context& c) {
    Engine& e = c.e;
    GameObject& p = overlayPanel(e, "shopPanel", c.canvas, {640, 385}, {960, 480});
    const Obj id = p.id();
    label(e, "Title", id, {640, 200}, {500, 70}, "Free cash", "title");
    // Each offer names its multiplier, then plays the video; the reward is multiplier x 1000.
    const int offers[3] = {1, 2, 5};
    const Ref<MainMenu> menu = c.ref;
    // Objects are named after the multiplier, not the position. For i = 2, n is 5, so the button
    // is OfferBtn5, centred at x = 880, with the caption "5000 Cash". The handler captures n by
    // value, because the loop variable is gone by the time of a press.
    for (int i = 0; i < 3; ++i) {
        const int n = offers[i];
        const std::string amount = std::to_string(n * 1000);
        button(
            e, ("OfferBtn" + std::to_string(n)).c_str(), id,
            {400 + 240.0f * static_cast<float>(i), 380}, {210, 150}, amount + " Cash",
            "button reward",
            [menu, n] {
                if (MainMenu* m = menu.get()) {
                    m->SetRewardNum(n);
                    m->WatchVideo();
                }
            },
            "video");
    }
    button(e, "ShopCloseBtn", id, {1080, 180}, {72, 72}, "", "button round danger",
           call(c.ref, &MainMenu::HideShopPanel), "close");
    cashLabel(c, id, {640, 540});
    c.menu.shopPanel = id;
}

}  // namespace
}  // namespace menuscene

// Builds the scene from the top down: first the controller object with the menu behaviour and its
// click sound, then the canvas, then the panels. Each builder stores its panel and the parts the
// menu drives in the menu's fields, so a builder left out leaves those fields unset.
void buildMainMenuScene(Engine& e) {
    using namespace menuscene;
    const GameSettings& s = settings();

    GameObject& controller = e.create("MainMenu");
    MainMenu& menu = controller.add<MainMenu>();
    AudioSource& click = controller.add<AudioSource>();
    // The source is added to the controller before the Ref to it is taken, and both it and the
    // menu get the same clip.
    menu.BtnClickSource = controller.ref<AudioSource>();
    menu.BtnClip = AudioClip{"click"};
    click.clip = menu.BtnClip;
    menu.setLinks(s.developerPage, s.storePage,
                  std::vector<std::string>(s.promo.begin(), s.promo.end()));

    const Obj canvas = widgets::canvas(e, "MenuCanvas").id();
    // The Context lives only until this function returns. Press handlers outlive it, so they must
    // copy the Ref out of it and never capture the Context or its references.
    Context c{e, canvas, menu, controller.ref<MainMenu>()};

    // Drawing order: the screens, then the overlays (shop, reward, daily reward), then the
    // backdrops the ads draw over.
    buildMainPanel(c);
    buildSettingsPanel(c);
    buildModePanel(c);
    buildLevelPanels(c);
    buildStore(c);
    buildReplaysPanel(c);
    buildLoadingPanel(c);
    buildExitPanel(c);
    buildShopPanel(c);
    buildRewardPanel(c);
    buildDailyReward(c);

    // The backdrop follows the configured banner position, so the settings must hold that position
    // before the scene is built; it is not worked out again here later.
    GameObject& bannerBg =
        widgets::image(e, "BannerBg", canvas, bannerCenter(s.bannerPosition), {1280, 56},
                       "backdrop bannerspot", {0.02f, 0.03f, 0.08f, 0.85f});
    // Covers x 0 to 250 and y 510 to 720, which is 10 more than the rectangle banner each way.
    GameObject& rectBg = widgets::image(e, "RectBG", canvas, {125, 615}, {250, 210},
                                        "backdrop rectspot", {0.02f, 0.03f, 0.08f, 0.85f});
    // The menu's start switches them on and off with their ads.
    for (GameObject* o : {&bannerBg, &rectBg}) {
        // image() does not set traced as panel() does, so it is set here, and in the same order:
        // hiding first keeps this initial switch off the timeline, while later switches are
        // recorded.
        o->SetActive(false);
        o->traced = true;
    }
    menu.BannerBg = bannerBg.id();
    menu.RectBG = rectBg.id();
}

}  // namespace sw
