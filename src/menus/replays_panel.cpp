/*
 * Shows the saved replays in pages of a fixed number of rows and opens the chosen one in the
 * viewer. Refresh reads the folder into entries_ and works out the page count; showPage and
 * OnWatch then both index entries_ by page and row, so a click opens the replay that its row
 * shows. The static reopenPage carries the page over the scene change: OnWatch sets it,
 * MainMenu::Start sees it and opens this panel, and OnEnable uses it up.
 */
#include "menus/replays_panel.h"

#include <algorithm>

#include "menus/main_menu.h"
#include "platform/data_files.h"
#include "platform/scene.h"
#include "play/replay_view.h"
#include "progress/records.h"
#include "progress/scene_names.h"

namespace sw {

void ReplaysPanel::Start() { instance = gameObject().ref<ReplaysPanel>(); }

void ReplaysPanel::OnEnable() {
    // Refresh clamps it: the folder may have lost files while the viewer was open.
    page = std::max(reopenPage, 0);
    // Left set, it would make every later start of the main menu open the replays again.
    reopenPage = -1;
    Refresh();
}

void ReplaysPanel::Refresh() {
    entries_ = replays::list(datafiles::folder());
    files.clear();
    listed.clear();
    for (const replays::Entry& e : entries_) {
        files.push_back(e.file);
        listed += (listed.empty() ? "" : ", ") + e.file;
    }
    count = static_cast<int>(entries_.size());
    // Counts as one when no rows are set, which avoids a division by zero.
    const int perPage = std::max(1, static_cast<int>(rows.size()));
    // Rounds up: 11 replays on 5 rows give 15 / 5 = 3 pages. An empty folder gives 0, raised to 1,
    // so the label reads "Page 1 of 1".
    pages = std::max(1, (count + perPage - 1) / perPage);
    // Pages count from 0: page 3 with only 2 pages left becomes page 1.
    page = std::clamp(page, 0, pages - 1);
    showPage();
}

std::string ReplaysPanel::rowText(const replays::Entry& e) const {
    // A car on trial is recorded as -1; any index the store does not have reads as unnamed.
    const std::string car = e.car >= 0 && static_cast<std::size_t>(e.car) < carNames.size()
                                ? carNames[static_cast<std::size_t>(e.car)]
                                : "Other car";
    return replays::levelTitle(e.level) + "    " + car + "    " + records::formatTime(e.finishMs) +
           "    " + replays::formatDate(e.savedAt) + (e.last ? "    last run" : "    saved");
}

void ReplaysPanel::showPage() {
    // Page 2 with 5 rows starts at entry 10.
    const std::size_t first = static_cast<std::size_t>(page) * rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t at = first + i;
        const bool shown = at < entries_.size();
        rows[i].SetActive(shown);
        // A hidden row keeps its old text, and a row without a label is still shown.
        if (!shown || i >= rowTxt.size()) continue;
        if (Text* t = rowTxt[i].get()) t->setText(rowText(entries_[at]));
    }
    if (Text* t = emptyTxt.get()) t->gameObject().SetActive(entries_.empty());
    if (Text* t = pageTxt.get())
        t->setText("Page " + std::to_string(page + 1) + " of " + std::to_string(pages));
    prevBtn.SetActive(page > 0);
    nextBtn.SetActive(page + 1 < pages);
}

void ReplaysPanel::OnWatch(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    const std::size_t at =
        static_cast<std::size_t>(page) * rows.size() + static_cast<std::size_t>(row);
    // Rows past the end of the last page have no replay behind them.
    if (at >= entries_.size()) return;
    if (MainMenu* m = MainMenu::instance.get()) m->BtnClickSound();
    // The file and the scene to return to are handed over in static fields, so they must be set
    // before the load.
    ReplayView::file = entries_[at].file;
    ReplayView::leaveTo = kMainMenuScene;
    reopenPage = page;
    scenes::load(kReplayScene);
}

void ReplaysPanel::OnNextPage() {
    // Paging works on the list from the last Refresh; the folder is not read again.
    if (page + 1 >= pages) return;
    ++page;
    showPage();
}

void ReplaysPanel::OnPrevPage() {
    if (page <= 0) return;
    --page;
    showPage();
}

void ReplaysPanel::describe(Describe<ReplaysPanel>& d) {
    d.field("rows", &ReplaysPanel::rows)
        .field("rowTxt", &ReplaysPanel::rowTxt)
        .field("emptyTxt", &ReplaysPanel::emptyTxt)
        .field("pageTxt", &ReplaysPanel::pageTxt)
        .field("prevBtn", &ReplaysPanel::prevBtn)
        .field("nextBtn", &ReplaysPanel::nextBtn)
        .field("listed", &ReplaysPanel::listed)
        .field("count", &ReplaysPanel::count)
        .field("page", &ReplaysPanel::page)
        .field("pages", &ReplaysPanel::pages)
        .handler("Refresh", &ReplaysPanel::Refresh)
        .handler("OnWatch", &ReplaysPanel::OnWatch)
        .handler("OnNextPage", &ReplaysPanel::OnNextPage)
        .handler("OnPrevPage", &ReplaysPanel::OnPrevPage)
        .slot("instance", &ReplaysPanel::instance)
        .statik("reopenPage", &ReplaysPanel::reopenPage, -1);
}

}  // namespace sw
