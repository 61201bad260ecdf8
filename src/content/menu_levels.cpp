// The two level-select panels: a scrolled row of level buttons with lock overlays and shines,
// the next and back buttons and the loading overlay that covers a panel as it opens.
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "content/level_loader.h"
#include "content/menu_parts.h"
#include "content/widgets.h"
#include "menus/level_panels.h"
#include "progress/keys.h"

namespace sw::menuscene {

namespace {

using namespace widgets;

// Tiles 150 units apart: the panel's scroll offsets (-750, -1150, -1400) bring the highest
// unlocked level to the left edge of the viewport.
constexpr float kFirstX = 215;
// Centre to centre: tiles 130 wide leave a gap of 20 between neighbours.
constexpr float kSpacing = 150;
constexpr glm::vec2 kTile{130, 210};
constexpr float kRowY = 360;
// Centre plus half the width, 1160. It has to agree with the Viewport rectangle made in
// buildLevelPanel, as the scroll limit is worked out from it.
constexpr float kViewportRight = 640 + 1040 / 2;

// The level names from their files; a level whose name will not read shows its number alone.
std::vector<std::string> levelNames(bool classic) {
    std::vector<std::string> names;
    try {
        const LevelIndex& index = cachedLevelIndex(levelsDir() / "index.json");
        for (const std::string& file : classic ? index.classic : index.challenging) {
            try {
                names.push_back(cachedLevelName(levelsDir() / file));
            } catch (const std::exception&) {
                // An empty entry holds the place, so the names after it still line up with their
                // tiles.
                names.emplace_back();
            }
        }
    } catch (const std::exception&) {
    }
    // An index that will not read ends up here with an empty list, which the caller takes as blank
    // names.
    return names;
}

// Builds one panel for either mode. The Panel type decides which list of names is read, and
// `select` is the menu method each tile calls. The number of tiles comes from `count` alone, so a
// short or unreadable index blanks names but never removes tiles.
template <class Panel>
GameObject& buildLevelPanel(Context& c, const char* name, const char* title, int count,
                            void (MainMenu::*select)(int)) {
    Engine& e = c.e;
    GameObject& root = panel(e, name, c.canvas, {640, 385}, {1200, 610});
    Panel& p = root.add<Panel>();
    const Ref<Panel> panelRef = root.ref<Panel>();

    label(e, "Title", root.id(), {640, 130}, {700, 70}, title, "title");
    p.medalsTxt =
        label(e, "MedalsTotal", root.id(), {640, 190}, {700, 36}, "", "small").ref<Text>();
    cashLabel(c, root.id(), {1110, 130});

    GameObject& viewport = rect(e, "Viewport", root.id(), {640, 360}, {1040, 260}, "scroll");
    GameObject& content = rect(e, "Content", viewport.id(), {640, 360}, {1040, 260});
    p.Content = content.id();
    // Far enough to bring the last tile in (the offsets above may stand further).
    const float lastRight = kFirstX + kSpacing * static_cast<float>(count - 1) + kTile.x / 2;
    // The row moves left by negative offsets, with 20 units spare after the last tile. Ten tiles
    // end at 215 + 150 * 9 + 65 = 1630, giving 1160 - 1630 - 20 = -490; six end at 1030, which
    // would give 110, so the limit stays 0 and the row need not scroll.
    p.scrollMin = std::min(0.0f, kViewportRight - lastRight - 20);
    p.scrollStep = kSpacing;

    const std::vector<std::string> names = levelNames(std::is_same_v<Panel, Classic_LevelsPanel>);
    // The lists filled here run parallel: entry i of each belongs to tile i, except for the locks.
    // Anything added per tile must be pushed on every pass to keep that.
    for (int i = 0; i < count; ++i) {
        const glm::vec2 at{kFirstX + kSpacing * static_cast<float>(i), kRowY};
        const std::string n = std::to_string(i + 1);
        // The label counts from 1 but `select` is given the index from 0: "Level 1" passes 0.
        GameObject& level = button(e, "Level " + n, content.id(), at, kTile, "", "button blue big",
                                   call(c.ref, select, i));
        label(e, "Number", level.id(), {at.x, at.y - 62}, {110, 70}, n, "title");
        const std::string levelName =
            static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : "";
        label(e, "Name", level.id(), {at.x, at.y + 6}, {120, 48}, levelName, "small");
        p.bestTxt.push_back(
            label(e, "Best", level.id(), {at.x, at.y + 48}, {120, 30}, "", "label").ref<Text>());
        image(e, "StarIcon", level.id(), {at.x - 18, at.y + 80}, {26, 26}, "icon",
              {1, 0.82f, 0.3f, 1}, "star");
        p.starsTxt.push_back(
            label(e, "Stars", level.id(), {at.x + 20, at.y + 80}, {40, 30}, "", "label left")
                .ref<Text>());
        GameObject& medal = image(e, "Medal", level.id(), {at.x + 42, at.y - 82}, {30, 30}, "icon",
                                  {1, 1, 1, 1}, "trophy");
        medal.SetActive(false);
        p.medalImg.push_back(medal.ref<Image>());
        GameObject& shine = image(e, "Shine", level.id(), at, kTile + glm::vec2{10, 10}, "shine");
        shine.SetActive(false);
        p.shines.push_back(shine.id());
        // The picked level lights up; the panel itself only ever hides shines.
        const Obj shineId = shine.id();
        // The handler runs long after this function returns, so it copies handles and checks the
        // panel's before use. Hiding comes first, or the shine just lit could go out again.
        level.get<Button>()->bind([panelRef, shineId] {
            if (Panel* q = panelRef.get()) q->HideShines();
            shineId.SetActive(true);
        });
        // The first level gets no lock, so this list is one shorter and shifted: lockedImg[0]
        // covers Level 2.
        if (i > 0) {
            GameObject& lock =
                image(e, "Lock", level.id(), at, kTile, "lock", {1, 1, 1, 1}, "lock");
            p.lockedImg.push_back(lock.id());
        }
        p.levels.push_back(level.id());
    }

    button(e, "BackBtn", root.id(), {260, 610}, {220, 70}, "Back", "button danger",
           call(c.ref, &MainMenu::Back_From_Levels), "back");
    GameObject& next =
        button(e, "NextBtn", root.id(), {1020, 610}, {220, 70}, "Next", "button primary",
               call(c.ref, &MainMenu::OnLevelNextBtnClick), "next");
    p.nextBtn = next.ref<Button>();

    const std::string cover = std::string(name) + "Loading";
    // Same centre and size as the panel, and created last so that it draws over everything before
    // it.
    GameObject& loading = panel(e, cover, root.id(), {640, 385}, {1200, 610}, "overlay loading");
    label(e, "LoadingText", loading.id(), {640, 385}, {500, 70}, "Loading...", "label heading");
    p.loading = loading.id();
    return root;
}

}  // namespace

void buildLevelPanels(Context& c) {
    c.menu.levelsPanel =
        buildLevelPanel<Classic_LevelsPanel>(c, "levelsPanel", "Classic levels",
                                             keys::kClassicLevels, &MainMenu::SelectLevel)
            .id();
    c.menu.levelsPanel2 = buildLevelPanel<Challenging_LevelsPanel>(
                              c, "levelsPanel2", "Challenging levels", keys::kChallengingLevels,
                              &MainMenu::SelectLevel_2nd_Mode)
                              .id();
}

}  // namespace sw::menuscene
