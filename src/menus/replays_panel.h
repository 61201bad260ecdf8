// The replays panel, opened from the main menu: the replays in the data folder (each level's
// last run and the saved ones) with their level, car, time and date, newest first, a page of
// rows at a time, each with a Watch button that opens the replay viewer on it.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "play/replay_list.h"

namespace sw {

class ReplaysPanel : public Behaviour {
  public:
    static inline Ref<ReplaysPanel> instance;
    // The page a row was watched from, while the viewer is open: the main menu comes back to
    // the list on it. -1 otherwise.
    static inline int reopenPage = -1;

    // Set up by the scene builder: a row (its label and Watch button) per line of a page.
    std::vector<Obj> rows;
    std::vector<Ref<Text>> rowTxt;
    Ref<Text> emptyTxt;  // shown when there is nothing to watch
    Ref<Text> pageTxt;   // "Page 1 of 3"
    Obj prevBtn, nextBtn;
    std::vector<std::string> carNames;  // by store index

    // Every listed replay's file, newest first (scripts read them joined by ", " in `listed`),
    // and the page shown.
    std::vector<std::string> files;
    std::string listed;
    int count = 0;
    int page = 0;
    int pages = 1;

    void OnEnable() override;
    void Start() override;

    void Refresh();         // lists the folder again
    void OnWatch(int row);  // the row of the page shown
    void OnNextPage();
    void OnPrevPage();

    const std::vector<replays::Entry>& entries() const { return entries_; }
    // "Classic 3   Mustang   0:47.15   2026-12-25 17:30   last run"
    std::string rowText(const replays::Entry& e) const;

    static void describe(Describe<ReplaysPanel>& d);

  private:
    void showPage();

    std::vector<replays::Entry> entries_;
};

}  // namespace sw
