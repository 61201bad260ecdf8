/*
 * Builds a small outdoor course and a full set of widgets in code, and adds one behaviour that
 * keeps parts of them moving. `buildShowcaseScene` makes the materials first, then the shapes and
 * the camera, then the canvas with its HUD, panel and level row. Widget positions are centres in a
 * 1280x720 layout. The moving object is made last because it is handed the ids and references of
 * what was built before it, and `ShowcaseMotion` looks these up again on every update.
 */
#include "front/showcase_scene.h"

#include <cmath>
#include <string>

#include "platform/ads.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/toast.h"
#include "platform/ui.h"

namespace sw {
namespace {

// Moves what the showcase shows moving: the star spins, the boost pad scrolls, the level row
// slides, the bars fill.
class ShowcaseMotion : public Behaviour {
  public:
    // Filled in by `buildShowcaseScene` after the behaviour is added. `Update` tests most of these
    // handles before use, so a removed object simply stops moving.
    Obj star, content, camera, panel;
    Ref<Image> bar, ring;
    MaterialRef boost;
    std::unique_ptr<BannerView> banner;
    bool toasted = false;

    void Start() override {
        // The SDK is asked for a banner only when one is installed; otherwise `banner` stays null.
        if (ads::installed()) {
            banner = ads::sdk().CreateBannerView("showcase-banner", AdSize::Banner(),
                                                 AdPosition::Bottom);
            banner->LoadAd(AdRequest::Builder().Build());
            banner->Show();
        }
    }
    void Update() override {
        // Positions are worked out from the clock rather than added up per frame, so a slow frame
        // does not change the speeds.
        float t = static_cast<float>(gametime::realtimeSinceStartup());
        if (GameObject* s = star.get()) s->transform.setLocalEulerAngles({0, t * 90, 0});
        // The row swings between -240 and 0. At -240 the eighth level, centred at 1080, stands at
        // 840, inside the viewport that ends at 930.
        if (GameObject* c = content.get())
            c->transform.setLocalPosition({-120 + 120 * std::sin(t * 0.5f), 0, 0});
        // The offset stays within one unit, so for a pattern that repeats every unit the jump back
        // to 0 does not show.
        if (boost) boost->mainTextureOffset.y = -std::fmod(t * 0.8f, 1.0f);
        if (Image* b = bar.get()) b->fillAmount = 0.5f + 0.5f * std::sin(t);
        // Fills over five seconds, then starts again from empty.
        if (Image* r = ring.get()) r->fillAmount = std::fmod(t * 0.2f, 1.0f);
        // The panel steps aside after a while so the course can be seen.
        if (t > 2.0f) panel.SetActive(false);
        // The flag makes the toast appear once, although the time test stays true from then on.
        if (!toasted && t > 0.5f) {
            toasted = true;
            ShowToast::showToastMessage("Next Level Unlocked");
        }
    }
};

// `c` is the centre in the whole layout and not relative to the parent: the label of the "Next"
// button is at (760, 536) and the button itself at (760, 540). The parent decides drawing order,
// clipping and which button a click belongs to.
GameObject& ui(Engine& e, const char* name, Obj parent, glm::vec2 c, glm::vec2 s,
               const char* style) {
    GameObject& o = e.create(name, parent);
    o.add<UiRect>(c, s, style);
    return o;
}

// The dimensions go to the renderer's `size`; the transform gets position and rotation alone.
GameObject& shape(Engine& e, const char* name, MeshShape sh, glm::vec3 pos, glm::vec3 size,
                  MaterialRef m, glm::vec3 euler = {0, 0, 0}) {
    GameObject& o = e.create(name);
    o.transform.setLocalPosition(pos);
    o.transform.setLocalEulerAngles(euler);
    auto& r = o.add<MeshRenderer>();
    r.shape = sh;
    r.size = size;
    r.material = std::move(m);
    return o;
}

}  // namespace

void buildShowcaseScene(Engine& e) {
    Material sky;
    sky.name = "showcase sky";
    sky.skyHorizon = {0.78f, 0.86f, 0.95f, 1};
    sky.skyZenith = {0.22f, 0.45f, 0.85f, 1};
    render::setSkybox(render::addMaterial(sky));
    auto mat = [](const char* name, glm::vec4 c, const char* tex = "") {
        Material m;
        m.name = name;
        m.color = c;
        m.texture = tex;
        return render::addMaterial(m);
    };
    MaterialRef road = mat("road", {0.28f, 0.29f, 0.31f, 1}, "asphalt");
    MaterialRef grass = mat("grass", {0.36f, 0.62f, 0.27f, 1}, "grass");
    MaterialRef ramp = mat("ramp", {0.95f, 0.55f, 0.15f, 1}, "hazard");
    MaterialRef checker = mat("finish", {1, 1, 1, 1}, "checker");
    // Also given to `ShowcaseMotion`, which scrolls the pad's arrows by changing this material's
    // texture offset.
    MaterialRef boost = mat("boost", {0.15f, 0.8f, 1.0f, 1}, "arrows");
    MaterialRef red = mat("red", {0.85f, 0.15f, 0.12f, 1}, "metal");
    MaterialRef gold = mat("gold", {1.0f, 0.8f, 0.15f, 1});
    MaterialRef tyre = mat("wheel", {0.8f, 0.8f, 0.85f, 1});
    MaterialRef glass = mat("glass", {0.5f, 0.8f, 1.0f, 0.45f});
    MaterialRef wood = mat("wood", {0.6f, 0.42f, 0.25f, 1}, "wood");
    MaterialRef brick = mat("brick", {0.7f, 0.3f, 0.22f, 1}, "brick");

    shape(e, "ground", MeshShape::Box, {0, -0.55f, 60}, {400, 1, 400}, grass);
    // Taken as centred boxes, the road's top is at 0.03 and the ground's at -0.05, far enough
    // apart that the two surfaces do not flicker through each other.
    shape(e, "road", MeshShape::Box, {0, -0.02f, 60}, {12, 0.1f, 200}, road);
    shape(e, "ramp", MeshShape::Ramp, {0, 0.9f, 30}, {8, 1.8f, 8}, ramp);
    shape(e, "boost pad", MeshShape::Box, {0, 0.05f, 18}, {4, 0.05f, 6}, boost);
    shape(e, "finish", MeshShape::Box, {0, 4, 70}, {12, 1, 0.3f}, checker);
    shape(e, "post L", MeshShape::Cylinder, {-6.3f, 2, 70}, {0.4f, 4, 0.4f}, red);
    shape(e, "post R", MeshShape::Cylinder, {6.3f, 2, 70}, {0.4f, 4, 0.4f}, red);
    shape(e, "ball", MeshShape::Sphere, {-9, 1.5f, 22}, {3, 3, 3}, red);
    shape(e, "pill", MeshShape::Capsule, {9, 1.5f, 22}, {1.2f, 3, 1.2f}, gold);
    shape(e, "crate", MeshShape::Box, {8, 1, 34}, {2, 2, 2}, wood, {0, 30, 0});
    shape(e, "wall", MeshShape::Box, {-10, 1.5f, 40}, {1, 3, 12}, brick);
    shape(e, "glass", MeshShape::Box, {10, 2, 46}, {0.3f, 4, 6}, glass);
    GameObject& star = shape(e, "star", MeshShape::Star, {0, 2.2f, 12}, {1.4f, 1.4f, 0.4f}, gold);
    shape(e, "confetti", MeshShape::Particles, {0, 3, 66}, {8, 5, 2}, checker);
    GameObject& wheel =
        shape(e, "wheel", MeshShape::Wheel, {-4, 0.4f, 9}, {0.3f, 0.8f, 0.8f}, tyre);
    (void)wheel;
    GameObject& tent = shape(e, "tent", MeshShape::Mesh, {-14, 0, 28}, {1, 1, 1},
                             mat("tent", {0.9f, 0.9f, 0.95f, 1}, "stripes"));
    // Three vertices make a triangle and there is no index list, so shared corners are repeated:
    // four sides meeting at (0, 4, 0), without a floor.
    tent.get<MeshRenderer>()->vertices = {{-3, 0, -3}, {3, 0, -3}, {0, 4, 0},   {3, 0, -3},
                                          {3, 0, 3},   {0, 4, 0},  {3, 0, 3},   {-3, 0, 3},
                                          {0, 4, 0},   {-3, 0, 3}, {-3, 0, -3}, {0, 4, 0}};

    GameObject& cam = e.create("Main Camera");
    cam.transform.setLocalPosition({0, 3.2f, 1});
    cam.transform.setLocalEulerAngles({10, 0, 0});
    cam.add<Camera>().fieldOfView = 62;

    GameObject& canvas = e.create("Canvas");
    canvas.add<Canvas>();
    Obj root = canvas.id();
    // HUD: speed, timer, lives, pause.
    GameObject& speed = ui(e, "Speed", root, {150, 60}, {240, 60}, "hud left");
    speed.add<Text>("86 KM/H");
    ui(e, "Timer", root, {640, 48}, {220, 56}, "hud").add<Text>("01:23");
    for (int i = 0; i < 3; ++i) {
        GameObject& h =
            ui(e, "life", root, {980.0f + 48.0f * static_cast<float>(i), 48}, {40, 40}, "");
        auto& im = h.add<Image>(glm::vec4(0.95f, 0.2f, 0.3f, 1));
        im.sprite = "heart";
    }
    GameObject& pause = ui(e, "Pause", root, {1215, 48}, {64, 64}, "button round dark");
    pause.add<Button>();
    pause.add<Image>().sprite = "pause";

    // A panel with the usual widgets.
    GameObject& panel = ui(e, "Panel", root, {640, 390}, {640, 420}, "panel");
    Obj p = panel.id();
    ui(e, "Title", p, {640, 225}, {560, 70}, "title").add<Text>("LEVEL COMPLETE");
    GameObject& cash = ui(e, "Cash", p, {640, 290}, {400, 40}, "heading");
    cash.add<Text>("+1234 Cash").color = {1, 0.85f, 0.3f, 1};
    GameObject& bar = ui(e, "Bar", p, {560, 345}, {360, 26}, "bar");
    auto& barImg = bar.add<Image>(glm::vec4(0.3f, 0.85f, 0.4f, 1));
    GameObject& ringObj = ui(e, "Ring", p, {840, 345}, {90, 90}, "ring");
    auto& ringImg = ringObj.add<Image>(glm::vec4(1, 0.75f, 0.2f, 1));
    // Makes the drawer show the fill as an arc instead of a bar.
    ringImg.radial = true;
    GameObject& next = ui(e, "Next", p, {760, 540}, {220, 70}, "button primary");
    next.add<Button>();
    ui(e, "Label", next.id(), {760, 536}, {200, 50}, "").add<Text>("NEXT");
    GameObject& home = ui(e, "Home", p, {520, 540}, {220, 70}, "button");
    // Shows the greyed look of a button that cannot be pressed.
    home.add<Button>().interactable = false;
    ui(e, "Label", home.id(), {520, 536}, {200, 50}, "").add<Text>("MENU");

    // A scrolled level row clipped to its viewport, with locks and a shine.
    GameObject& view = ui(e, "Viewport", p, {640, 440}, {580, 90}, "viewport");
    // Has no rect of its own: its transform is added to the position of the levels below it, so
    // moving this one object slides the whole row.
    GameObject& content = e.create("Content", view.id());
    for (int i = 0; i < 8; ++i) {
        GameObject& lvl =
            ui(e, "Level", content.id(), {380.0f + 100.0f * static_cast<float>(i), 440}, {84, 74},
               i == 0 ? "button gold" : "button");
        lvl.add<Button>();
        ui(e, "Num", lvl.id(), {380.0f + 100.0f * static_cast<float>(i), 436}, {70, 50}, "")
            .add<Text>(std::to_string(i + 1));
        // Levels 4 to 8 get a lock, made after the number so that it lies over it.
        if (i >= 3)
            ui(e, "Lock", lvl.id(), {380.0f + 100.0f * static_cast<float>(i), 440}, {84, 74},
               "lock")
                .add<Image>();
        // The third level, the last one without a lock, gets the glow.
        if (i == 2)
            ui(e, "Shine", lvl.id(), {380.0f + 100.0f * static_cast<float>(i), 440}, {84, 74},
               "shine")
                .add<Image>();
    }

    // Comes last because it needs the ids of objects made above.
    GameObject& motion = e.create("Showcase");
    auto& m = motion.add<ShowcaseMotion>();
    m.star = star.id();
    m.content = content.id();
    m.bar = bar.ref<Image>();
    m.ring = ringObj.ref<Image>();
    m.boost = boost;
    m.camera = cam.id();
    m.panel = panel.id();
    (void)barImg;
}

}  // namespace sw
