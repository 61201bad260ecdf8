// The replays panel: a page of rows (what was recorded, and a Watch button each), the page
// arrows and Back.
#include <string>

#include "content/car_data.h"
#include "content/menu_parts.h"
#include "content/widgets.h"
#include "menus/replays_panel.h"

namespace sw::menuscene {

namespace {

using namespace widgets;

constexpr int kRows = 6;
// Rows are 62 apart and 54 high, which leaves a gap of 8. Row i is centred at 225 + 62 * i, so the
// last one (i = 5) sits at 535 and ends at 562, above the arrows, which start at 578. A seventh
// row would be centred at 597 and run into them.
constexpr float kFirstRowY = 225;
constexpr float kRowSpacing = 62;

}  // namespace

// The page has a fixed set of row widgets, made once here; rows and rowTxt are filled in the same
// pass, so one index addresses the same row in both.
void buildReplaysPanel(Context& c) {
    Engine& e = c.e;
    GameObject& root = panel(e, "replaysPanel", c.canvas, {640, 385}, {1200, 610});
    ReplaysPanel& p = root.add<ReplaysPanel>();
    const Ref<ReplaysPanel> ref = root.ref<ReplaysPanel>();
    const Obj id = root.id();
    label(e, "Title", id, {640, 130}, {700, 70}, "Replays", "title");
    try {
        for (const auto& car : shippedCars()) p.carNames.push_back(car.name);
    } catch (const std::exception&) {
        // Without the car list a row names no car; the replays still play.
    }

    for (int i = 0; i < kRows; ++i) {
        const float y = kFirstRowY + kRowSpacing * static_cast<float>(i);
        const std::string n = std::to_string(i + 1);
        GameObject& row = rect(e, "Row " + n, id, {640, y}, {1040, 54});
        p.rowTxt.push_back(
            label(e, "RowText", row.id(), {545, y}, {830, 44}, "", "label left").ref<Text>());
        // The handler gets the row's position on the page, 0 to 5, while the object's name counts
        // from 1.
        button(e, "WatchBtn", row.id(), {1060, y}, {160, 50}, "Watch", "button primary",
               call(ref, &ReplaysPanel::OnWatch, i), "video");
        p.rows.push_back(row.id());
    }
    p.emptyTxt = label(e, "EmptyText", id, {640, 360}, {900, 60},
                       "No replays yet: finish a level and its run is kept here", "label heading")
                     .ref<Text>();

    // Back is bound to the menu and not to this panel's own behaviour, unlike the arrows.
    button(e, "BackBtn", id, {260, 610}, {220, 70}, "Back", "button danger",
           call(c.ref, &MainMenu::Back_From_settings_and_rate), "back");
    p.pageTxt = label(e, "PageText", id, {640, 610}, {260, 40}, "", "label").ref<Text>();
    p.prevBtn = button(e, "PrevBtn", id, {900, 610}, {150, 64}, "", "button secondary",
                       call(ref, &ReplaysPanel::OnPrevPage), "left")
                    .id();
    p.nextBtn = button(e, "NextBtn", id, {1060, 610}, {150, 64}, "", "button secondary",
                       call(ref, &ReplaysPanel::OnNextPage), "right")
                    .id();
    c.menu.replaysPanel = id;
}

}  // namespace sw::menuscene
