// The two level-select panels. They behave alike and differ only in their progress key, the
// highest level index and the menu handler their buttons are bound to.
#pragma once

#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace sw {

class LevelsPanelBase : public Behaviour {
  public:
    std::vector<Obj> levels;
    std::vector<Obj> lockedImg;
    std::vector<Obj> shines;
    Obj Content;
    Ref<Button> nextBtn;
    Obj loading;
    // Each tile's record labels: the best time and the most stars of the level.
    std::vector<Ref<Text>> bestTxt;
    std::vector<Ref<Text>> starsTxt;
    // Each tile's best medal (hidden until one is won) and the panel's count of medals won.
    std::vector<Ref<Image>> medalImg;
    Ref<Text> medalsTxt;
    // The row scrolls by a tile with the arrow keys, between scrollMin and 0 (content x).
    float scrollStep = 150;
    float scrollMin = -1400;

    void UpdateLevels();
    void HideShines();
    Routine HideLoading();
    void ContentPosition();
    void ShowRecords();
    void ShowMedals(std::string_view mode);
    void ScrollBy(float dx);

    void OnEnable() override;
    void Update() override;

  protected:
    explicit LevelsPanelBase(bool classic) : classic_(classic) {}
    int progress() const;  // p, read from the store (checked against the level count)
    template <class C>
    static void describeCommon(Describe<C>& d);

  private:
    int progressKeyValue() const;  // the raw stored value, unchecked
    int levelCount() const;

    bool classic_;
    // The per-frame step reads the key every frame; the checked read (and its log line for a bad
    // value) runs only when the stored value changes.
    int seenRaw_ = 0;
    int seenP_ = 0;
    bool seen_ = false;
};

class Classic_LevelsPanel : public LevelsPanelBase {
  public:
    Classic_LevelsPanel() : LevelsPanelBase(true) {}
    static inline Ref<Classic_LevelsPanel> instance;
    void Start() override;
    static void describe(Describe<Classic_LevelsPanel>& d);
};

class Challenging_LevelsPanel : public LevelsPanelBase {
  public:
    Challenging_LevelsPanel() : LevelsPanelBase(false) {}
    static inline Ref<Challenging_LevelsPanel> instance;
    void Start() override;
    static void describe(Describe<Challenging_LevelsPanel>& d);
};

}  // namespace sw
