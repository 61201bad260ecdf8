/*
 * Lays the replay controls over the picture once a frame and turns clicks, drags and keys into
 * calls on the shared ReplayView. No playback state is kept here: time, speed and camera are read
 * back from the view each frame, so the drawing follows whatever else changes them. Input on the
 * picture is handled first, then the texts, then the bottom strip, whose bar and play button rects
 * are saved for rectOf(). With no view, or in another scene, nothing is drawn and no rect is
 * reported.
 */
#include "front/replay_viewer.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/engine.h"
#include "play/replay_view.h"
#include "progress/scene_names.h"

namespace sw {
namespace {

constexpr ImU32 kStrip = IM_COL32(10, 14, 24, 200);
constexpr ImU32 kTrack = IM_COL32(70, 78, 96, 255);
constexpr ImU32 kPlayed = IM_COL32(255, 150, 40, 255);
constexpr ImU32 kTick = IM_COL32(240, 240, 250, 255);
constexpr ImU32 kText = IM_COL32(240, 240, 250, 255);
constexpr float kOrbitDegreesPerPixel = 0.35f;
constexpr float kOrbitKeyDegrees = 90;  // per second held

bool keyPressed(SDL_Scancode sc) { return ImGui::IsKeyPressed(static_cast<int>(sc), false); }
bool keyDown(SDL_Scancode sc) { return ImGui::IsKeyDown(static_cast<int>(sc)); }

}  // namespace

// Cuts rather than rounds, so 999 ms reads 0:00.99, and shows a negative time as zero. Minutes run
// on past 59: 3725000 ms gives 62:05.00.
std::string replayClock(int ms) {
    ms = std::max(ms, 0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d.%02d", ms / 60000, ms / 1000 % 60, ms / 10 % 100);
    return buf;
}

std::optional<std::array<float, 4>> ReplayViewer::rectOf(const std::string& name) const {
    if (!shown_) return std::nullopt;
    if (name == "ReplayTimeBar") return bar_;
    if (name == "ReplayPlayBtn") return play_;
    return std::nullopt;
}

void ReplayViewer::frame(Engine& engine) {
    // Cleared before the early return, so rectOf() stops reporting old rects once the replay scene
    // is left.
    shown_ = false;
    ReplayView* view = ReplayView::instance.get();
    if (!view || engine.activeSceneName() != kReplayScene) return;
    shown_ = true;
    ImGuiIO& io = ImGui::GetIO();
    const float w = io.DisplaySize.x, h = io.DisplaySize.y;
    // Sizes are laid out for 1280 x 720 and scaled by the tighter side: 1920 x 1080 gives 1.5,
    // while 2560 x 720 stays at 1.
    const float s = std::clamp(std::min(w / 1280.0f, h / 720.0f), 0.5f, 3.0f);
    ImFont* small = fonts_.pick(20 * s);
    ImFont* big = fonts_.pick(30 * s);

    // The picture: a drag turns the orbit camera (and switches to it), the wheel moves it in
    // and out.
    if (!io.WantCaptureMouse) {
        // The drag counts only after 2 pixels, so a plain click keeps the current camera.
        if (ImGui::IsMouseDragging(ImGuiMouseButton_Left, 2) &&
            (io.MouseDelta.x != 0 || io.MouseDelta.y != 0)) {
            if (view->camera != ReplayView::Orbit) view->camera = ReplayView::Orbit;
            view->orbitBy(-io.MouseDelta.x * kOrbitDegreesPerPixel,
                          io.MouseDelta.y * kOrbitDegreesPerPixel);
        }
        // One step a frame, however far the wheel moved in it.
        if (io.MouseWheel != 0) view->orbitBy(0, 0, io.MouseWheel > 0 ? 0.9f : 1.1f);
    }
    if (!io.WantTextInput) {
        if (keyPressed(SDL_SCANCODE_C)) view->OnCamera();
        // Scaled by the frame time, so the turn rate does not depend on the frame rate: at 60
        // frames a second one frame turns 1.5 degrees. Opposite keys held together cancel out.
        const float turn = kOrbitKeyDegrees * io.DeltaTime;
        const float yaw =
            (keyDown(SDL_SCANCODE_L) ? turn : 0) - (keyDown(SDL_SCANCODE_J) ? turn : 0);
        const float pitch =
            (keyDown(SDL_SCANCODE_I) ? turn : 0) - (keyDown(SDL_SCANCODE_K) ? turn : 0);
        // Unlike a drag, the keys do not switch to the orbit camera; they act only once it is
        // chosen.
        if (view->camera == ReplayView::Orbit && (yaw != 0 || pitch != 0))
            view->orbitBy(yaw, pitch);
    }

    ImDrawList* fg = ImGui::GetForegroundDrawList();
    const float pad = 24 * s;
    fg->AddText(big, 30 * s, ImVec2(pad, pad * 0.6f), kText,
                view->loaded ? ("Replay  " + view->level).c_str() : "Replay");
    if (!view->loaded) {
        fg->AddText(small, 20 * s, ImVec2(pad, pad * 0.6f + 44 * s), kText, view->error.c_str());
    } else {
        fg->AddText(small, 18 * s, ImVec2(pad, pad * 0.6f + 40 * s), IM_COL32(220, 225, 235, 220),
                    "Space play/pause   Left/Right seek   Up/Down speed   C camera   "
                    "drag or J L I K orbit   Esc back");
    }

    // The strip at the bottom: the time bar, then the buttons.
    const float stripH = 110 * s;
    ImGui::SetNextWindowPos(ImVec2(0, h - stripH));
    ImGui::SetNextWindowSize(ImVec2(w, stripH));
    // Begin reads these styles, so they are pushed before it; the pops after End must match the
    // two vars and one colour.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImGui::ColorConvertU32ToFloat4(kStrip));
    ImGui::Begin("##replay", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushFont(small);
    ImDrawList* dl = ImGui::GetWindowDrawList();

    const ImVec2 barMin(pad, h - stripH + 18 * s);
    const ImVec2 barMax(w - pad, barMin.y + 16 * s);
    bar_ = {barMin.x, barMin.y, barMax.x, barMax.y};
    const float span = barMax.x - barMin.x;
    // At least 1, since a duration of 0 would make the divisions below divide by zero.
    const float duration = static_cast<float>(std::max(view->durationMs, 1));
    // Clicks and drags a little above and below the bar still land on it.
    ImGui::SetCursorScreenPos(ImVec2(barMin.x, barMin.y - 8 * s));
    // The item stays active while the mouse button is held, even off the bar, so a drag may run
    // past either end and needs the clamp below.
    ImGui::InvisibleButton("##timebar", ImVec2(span, barMax.y - barMin.y + 16 * s));
    if (ImGui::IsItemActive() && view->loaded) {
        // In a window 1280 wide at scale 1 the bar starts at 24 and spans 1232, so the mouse at
        // 640 gives 0.5, which is 30000 ms of a 60000 ms replay.
        const float f = std::clamp((io.MousePos.x - barMin.x) / span, 0.0f, 1.0f);
        view->OnSeekTo(static_cast<int>(f * duration + 0.5f));
    }
    const float played = std::clamp(static_cast<float>(view->timeMs) / duration, 0.0f, 1.0f);
    const float round = 8 * s;
    dl->AddRectFilled(barMin, barMax, kTrack, round);
    dl->AddRectFilled(barMin, ImVec2(barMin.x + span * played, barMax.y), kPlayed, round);
    // A checkpoint past the duration is marked at the right end, not outside the track.
    for (std::uint32_t cp : view->recording().checkpointMs) {
        const float x = barMin.x + span * std::clamp(static_cast<float>(cp) / duration, 0.0f, 1.0f);
        dl->AddLine(ImVec2(x, barMin.y - 4 * s), ImVec2(x, barMax.y + 4 * s), kTick, 3 * s);
    }
    dl->AddCircleFilled(ImVec2(barMin.x + span * played, (barMin.y + barMax.y) / 2), 12 * s,
                        IM_COL32(255, 255, 255, 255));

    // Buttons.
    const ImVec2 button(96 * s, 44 * s);
    ImGui::SetCursorScreenPos(ImVec2(pad, barMax.y + 22 * s));
    const ImVec2 playAt = ImGui::GetCursorScreenPos();
    if (ImGui::Button(view->playing ? "Pause" : "Play", button)) view->OnPlayPause();
    play_ = {playAt.x, playAt.y, playAt.x + button.x, playAt.y + button.y};
    for (std::size_t i = 0; i < ReplayView::kSpeeds.size(); ++i) {
        ImGui::SameLine();
        char label[16];
        std::snprintf(label, sizeof label, "%gx", static_cast<double>(ReplayView::kSpeeds[i]));
        // Taken before the button runs, since a click changes speedIndex; testing it afresh at the
        // pop could unbalance the colour stack.
        const bool current = static_cast<int>(i) == view->speedIndex;
        if (current) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.95f, 0.55f, 0.15f, 1));
        // The view is stepped with its own calls, two OnFaster() from index 1 to 3. The loops end
        // only if each call brings speedIndex closer to i.
        if (ImGui::Button(label, ImVec2(72 * s, button.y))) {
            while (view->speedIndex < static_cast<int>(i)) view->OnFaster();
            while (view->speedIndex > static_cast<int>(i)) view->OnSlower();
        }
        if (current) ImGui::PopStyleColor();
    }
    ImGui::SameLine();
    const std::string cam = "Camera: " + view->cameraName;
    // The fixed width keeps Back in place as camera names change in length.
    if (ImGui::Button(cam.c_str(), ImVec2(240 * s, button.y))) view->OnCamera();
    ImGui::SameLine();
    // The view is still read below for the clock, so OnLeave() must not destroy it at once.
    if (ImGui::Button("Back", button)) view->OnLeave();
    ImGui::SameLine();
    const std::string clock = replayClock(view->timeMs) + " / " + replayClock(view->durationMs);
    // Measured with the pushed font, so the clock ends exactly at the right margin.
    const float clockW = ImGui::CalcTextSize(clock.c_str()).x;
    ImGui::SetCursorScreenPos(
        ImVec2(w - pad - clockW, playAt.y + (button.y - ImGui::GetFontSize()) / 2));
    ImGui::TextUnformatted(clock.c_str());

    ImGui::PopFont();
    ImGui::End();
    ImGui::PopStyleColor();
    ImGui::PopStyleVar(2);
}

}  // namespace sw
