// The ghost of the gameplay scene: a see-through car with nothing to collide or trigger with,
// and the gap label on the driving screen.
#include "content/gameplay_scene_parts.h"
#include "content/widgets.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/ghost_run.h"

namespace sw::gameplay_scene {

void buildGhost(Engine& e, GhostRun& run, GamePlay& gp) {
    // The "ghost" look: the window draws these parts as one see-through shell.
    MaterialRef body =
        render::addMaterial(Material{"ghost body", {0.55f, 0.8f, 1.0f, 0.4f}, "ghost"});
    MaterialRef tyre =
        render::addMaterial(Material{"ghost tyre", {0.2f, 0.3f, 0.4f, 0.4f}, "ghost"});
    GameObject& car = e.create("GhostCar");
    car.SetActive(false);
    auto part = [&](const char* name, glm::vec3 at, MeshShape shape, glm::vec3 size,
                    MaterialRef m) {
        GameObject& p = e.create(name, car.id());
        p.transform.setLocalPosition(at);
        auto& r = p.add<MeshRenderer>();
        r.shape = shape;
        r.size = size;
        r.material = m;
    };
    part("GhostBody", {0, 0.65f, 0}, MeshShape::Box, {1.8f, 0.6f, 4.0f}, body);
    part("GhostCabin", {0, 1.2f, -0.3f}, MeshShape::Box, {1.5f, 0.5f, 2.0f}, body);
    const glm::vec3 wheels[] = {{-0.85f, 0.36f, 1.3f}, {0.85f, 0.36f, 1.3f},
                                {0.85f, 0.36f, -1.3f}, {-0.85f, 0.36f, -1.3f}};
    for (glm::vec3 at : wheels) part("GhostWheel", at, MeshShape::Wheel, {0.26f, 0.72f, 0.72f}, tyre);
    run.ghostCar = car.id();

    if (gp.gamePlayPanel) {
        GameObject& gap =
            widgets::label(e, "GhostGap", gp.gamePlayPanel, {640, 150}, {260, 64}, "", "title");
        gap.SetActive(false);
        run.gapLabel = gap.ref<Text>();
    }

    // The result panel's right-hand column: the medal, the next target, the replay's save and
    // the viewer.
    if (!gp.completePanel) return;
    const Obj result = gp.completePanel;
    run.medalIcon = widgets::image(e, "MedalIcon", result, {960, 250}, {56, 56}, "icon",
                                   {1, 1, 1, 1}, "trophy")
                        .ref<Image>();
    run.medalTxt =
        widgets::label(e, "MedalTxt", result, {960, 300}, {320, 44}, "", "heading").ref<Text>();
    run.nextTargetTxt =
        widgets::label(e, "NextTargetTxt", result, {960, 340}, {320, 40}, "", "label").ref<Text>();
    widgets::button(e, "SaveReplayBtn", result, {960, 460}, {260, 64}, "Save replay",
                    "button blue", widgets::call(run.gameObject().ref<GhostRun>(),
                                                 &GhostRun::OnSaveReplay));
    widgets::button(e, "WatchReplayBtn", result, {960, 540}, {260, 64}, "Watch replay",
                    "button blue", widgets::call(run.gameObject().ref<GhostRun>(),
                                                 &GhostRun::OnWatchReplay));
}

}  // namespace sw::gameplay_scene
