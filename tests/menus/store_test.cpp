/*
 * Each test enters the garage from the main menu as a returning player, presses the store's
 * buttons and checks the panels, prefs and timeline that result. The store browses a row of seven
 * cars, 0 to 6, which wraps at both ends. Stopping on an owned car stores it as the current
 * player, while a locked car only shows its price, the buy button and the free try. Prefs are set
 * before the menu starts, so that it opens with the state under test.
 */
#include "menus/store.h"

#include <string>

#include "menu_fixture.h"
#include "platform/prefs.h"

namespace sw::test {
namespace {

using StoreTest = MenuTest;

// The extra frame lets the garage open before a test's own steps run. Tests wrap this in
// std::string because two C strings cannot be joined with +.
const char* const kOpenGarage = "press MainMenu.OnGarageBtnClick\nframes 1\n";

// Going back from car 0 wraps to 6, and going forward from 6 wraps to 0. The current player stays
// 0 throughout because car 6 is locked.
TEST_F(StoreTest, FreshInstallShowsTheStarterAndBrowsesRoundTheRow) {
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(std::string(kOpenGarage) + R"(
expect value Store_Script.num == 0
expect active Store_Script.players[0]
expect inactive Store_Script.players[6]
expect active Store_Script.startBtn
expect inactive Store_Script.buyBtn
expect inactive Store_Script.FreeTryBtn
press Store_Script.onPrev
expect value Store_Script.num == 6
expect active Store_Script.players[6]
expect inactive Store_Script.players[0]
expect text Store_Script.price == "30000"
expect active Store_Script.buyBtn
expect active Store_Script.FreeTryBtn
expect inactive Store_Script.startBtn
expect pref currentPlayer == 0
press Store_Script.onNext
expect value Store_Script.num == 0
expect active Store_Script.players[0]
expect active Store_Script.startBtn
expect inactive Store_Script.buyBtn
expect pref currentPlayer == 0
)");
    // One display at a time, whatever was browsed.
    Store_Script* store = Store_Script::instance.get();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->players.size(), 7u);
    // The script looked only at displays 0 and 6, so this count covers the other five as well.
    int shown = 0;
    for (Obj p : store->players) shown += p.activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

// The path is 0, 1, 2, 1, 0. Car 1 is owned and gets selected, car 2 is locked and leaves the
// selection at 1, and the way back ends on the starter.
TEST_F(StoreTest, BrowsingOntoAnOwnedCarSelectsItAndALockedOneKeepsIt) {
    prefs::setInt("car1", 1);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(std::string(kOpenGarage) + R"(
press Store_Script.onNext
expect pref currentPlayer == 1
expect active Store_Script.startBtn
press Store_Script.onNext
expect pref currentPlayer == 1
expect text Store_Script.price == "10000"
press Store_Script.onPrev
press Store_Script.onPrev
expect pref currentPlayer == 0
)");
}

TEST_F(StoreTest, BuyingNeedsTheWholePrice) {
    struct Case {
        int cash;
        bool bought;
    };
    // 15000 is exactly the price and is enough, while 14999 is one short. 40000 must leave 25000,
    // which shows that the price is subtracted and not the whole balance taken.
    const Case cases[] = {{15000, true}, {14999, false}, {40000, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        // Prefs carry over between cases, so the car bought with 15000 has to be locked again
        // before the next one.
        prefs::setInt("car3", 0);
        prefs::setInt("currentPlayer", 0);
        prefs::setInt("cash", c.cash);
        RUN_SCRIPT(kReturningPlayer);
        // The timeline also keeps the earlier cases' toasts, so only the increase counts.
        const std::size_t toasts = count("toast", "Not enough cash");
        RUN_SCRIPT(std::string(kOpenGarage) + R"(
press Store_Script.onNext
press Store_Script.onNext
press Store_Script.onNext
expect text Store_Script.price == "15000"
press Store_Script.buyBtn
frames 1
)");
        EXPECT_EQ(count("toast", "Not enough cash"), toasts + (c.bought ? 0 : 1))
            << "a refused purchase says why";
        Store_Script* store = Store_Script::instance.get();
        ASSERT_TRUE(store);
        EXPECT_EQ(prefs::getInt("cash"), c.bought ? c.cash - 15000 : c.cash);
        EXPECT_EQ(prefs::getInt("car3"), c.bought ? 1 : 0);
        // Buying also selects the car, and a refusal leaves the starter selected.
        EXPECT_EQ(prefs::getInt("currentPlayer"), c.bought ? 3 : 0);
        EXPECT_EQ(store->startBtn.activeSelf(), c.bought);
        EXPECT_EQ(store->buyBtn.activeSelf(), !c.bought);
        EXPECT_EQ(store->FreeTryBtn.activeSelf(), !c.bought);
        // The menu's cash labels show the balance a frame later.
        EXPECT_EQ(menu()->cashTxt[0]->text, std::to_string(prefs::getInt("cash")));
    }
}

// The cash would pay for any price seen in these tests, so a press that changes nothing is not
// down to a low balance.
TEST_F(StoreTest, ThePurchaseOfTheStarterOnlyClicks) {
    prefs::setInt("cash", 100000);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(kOpenGarage);
    // Counting every pref entry catches a write to any key, not just to cash or the current
    // player.
    const std::size_t prefsBefore = [] {
        std::size_t n = 0;
        for (const auto& e : timeline().entries()) n += e.kind == "pref" ? 1 : 0;
        return n;
    }();
    const std::size_t clicks = count("audio", "MainMenu plays click");
    RUN_SCRIPT("press Store_Script.onPurchase\n");
    std::size_t prefsAfter = 0;
    for (const auto& e : timeline().entries()) prefsAfter += e.kind == "pref" ? 1 : 0;
    EXPECT_EQ(prefsAfter, prefsBefore);
    EXPECT_EQ(count("audio", "MainMenu plays click"), clicks + 1);
    EXPECT_EQ(prefs::getInt("cash"), 100000);
}

// The trial makes car 2 playable without storing anything: neither the ownership nor the current
// player pref changes. Leaving and opening the garage again clears it and shows the starter. The
// 3.5 s wait outlasts the interstitial, which closes about 3 s in, so it is gone before the free
// try is pressed.
TEST_F(StoreTest, ATrialLastsUntilTheStoreOpensAgain) {
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(std::string(kOpenGarage) + R"(
# the garage's interstitial shows 1 s in and closes 2 s later
wait 3.5
press Store_Script.onNext
press Store_Script.onNext
expect active Store_Script.FreeTryBtn
press Store_Script.FreeTryBtn
expect value MainMenu.FreeCar == true
wait until value MainMenu.FreeTry == true timeout 10
expect value Store_Script.CarNum == 2
expect active Store_Script.startBtn
expect inactive Store_Script.buyBtn
expect inactive Store_Script.FreeTryBtn
expect pref currentPlayer == 0
expect pref car2 == 0
press MainMenu.Back_From_store
press MainMenu.OnGarageBtnClick
frames 1
expect value MainMenu.FreeTry == false
expect value Store_Script.num == 0
expect active Store_Script.players[0]
expect inactive Store_Script.players[2]
)");
}

// 42 is pulled down to 6, the last index, and browsing on from there wraps to 0 as usual.
TEST_F(StoreTest, AStoredCarOutOfRangeOpensOnTheNearestCar) {
    prefs::setInt("currentPlayer", 42);
    RUN_SCRIPT(kReturningPlayer);
    RUN_SCRIPT(std::string(kOpenGarage) + R"(
expect value Store_Script.num == 6
expect active Store_Script.players[6]
expect log "= 42 is out of range 0..6, using 6"
press Store_Script.onNext
expect value Store_Script.num == 0
)");
}

}  // namespace
}  // namespace sw::test
