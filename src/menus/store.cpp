/*
 * Steps through the cars in a ring and sells the locked ones. num is the car on display, while
 * ownership, cash and the chosen car live in the preference store. onNext() and onPrev() pass the
 * neighbouring car to showCar(), which picks the buttons by ownership, and onPurchase() works on
 * num. Showing the store again resets the display to the current car.
 */
#include "menus/store.h"

#include "ads/ads_manager.h"
#include "menus/main_menu.h"
#include "platform/prefs.h"
#include "platform/toast.h"
#include "progress/keys.h"

namespace sw {

namespace {

constexpr int kLastCar = keys::kCars - 1;

// Car 3 costs 15000. Car 0 would cost nothing, and owned() counts it as owned without looking in
// the store.
int priceOf(int car) { return 5000 * car; }

bool owned(int car) { return car == 0 || prefs::getInt(keys::carKey(car)) == 1; }

void click() {
    if (MainMenu* m = MainMenu::instance.get()) m->BtnClickSound();
}

}  // namespace

void Store_Script::hidePlayers() {
    for (Obj p : players) p.SetActive(false);
}

// Showing an owned car also selects it by writing kCurrentPlayer; a locked one is only displayed,
// with its price. An index out of range leaves every car hidden and the buttons unchanged.
void Store_Script::showCar(int c) {
    hidePlayers();
    if (c < 0 || c > kLastCar) return;
    if (static_cast<std::size_t>(c) < players.size())
        players[static_cast<std::size_t>(c)].SetActive(true);
    if (owned(c)) {
        prefs::Batch batch;
        buyBtn.SetActive(false);
        FreeTryBtn.SetActive(false);
        startBtn.SetActive(true);
        prefs::setInt(keys::kCurrentPlayer, c);
    } else {
        buyBtn.SetActive(true);
        FreeTryBtn.SetActive(true);
        startBtn.SetActive(false);
        if (Text* t = price.get()) t->setText(std::to_string(priceOf(c)));
    }
}

// The car is shown first, its number stored after.
void Store_Script::onNext() {
    click();
    // Past the last car comes car 0. Both lines work from the old num, so it must not change
    // between them.
    showCar(num > kLastCar - 1 ? 0 : num + 1);
    num = num > kLastCar - 1 ? 0 : num + 1;
}

void Store_Script::onPrev() {
    click();
    showCar(num < 1 ? kLastCar : num - 1);
    num = num < 1 ? kLastCar : num - 1;
}

void Store_Script::onPurchase() {
    click();
    // Car 0 is not for sale.
    if (num < 1 || num > kLastCar) return;
    const int p = priceOf(num);
    const int cash = prefs::getInt(keys::kCash);
    // Cash equal to the price is enough and leaves 0.
    if (cash < p) {
        ShowToast::showToastMessage("Not enough cash");
        return;
    }
    // The car, its price and the choice of it are one save: a car is never had for free.
    prefs::Batch batch;
    buyBtn.SetActive(false);
    FreeTryBtn.SetActive(false);
    prefs::setInt(keys::carKey(num), 1);
    prefs::setInt(keys::kCash, cash - p);
    startBtn.SetActive(true);
    prefs::setInt(keys::kCurrentPlayer, num);
}

void Store_Script::Start() {
    instance = gameObject().ref<Store_Script>();
    if (AdsManager* a = AdsManager::Instance.get()) a->ShowBannerAd();
}

// A trial lasts until the store is shown again.
void Store_Script::OnEnable() {
    MainMenu::FreeTry = false;
    const int c = keys::currentCar();
    hidePlayers();
    // The cast turns a negative index into a huge one, so this single test covers both ends.
    if (static_cast<std::size_t>(c) < players.size())
        players[static_cast<std::size_t>(c)].SetActive(true);
    num = c;
    buyBtn.SetActive(false);
    FreeTryBtn.SetActive(false);
    startBtn.SetActive(true);
}

void Store_Script::describe(Describe<Store_Script>& d) {
    d.field("players", &Store_Script::players)
        .field("startBtn", &Store_Script::startBtn)
        .field("buyBtn", &Store_Script::buyBtn)
        .field("price", &Store_Script::price)
        .field("FreeTryBtn", &Store_Script::FreeTryBtn)
        .field("num", &Store_Script::num)
        .handler("hidePlayers", &Store_Script::hidePlayers)
        .handler("onNext", &Store_Script::onNext)
        .handler("onPrev", &Store_Script::onPrev)
        .handler("onPurchase", &Store_Script::onPurchase)
        .statik("CarNum", &Store_Script::CarNum, 0)
        .slot("instance", &Store_Script::instance);
}

}  // namespace sw
