/*
 * Tells the player about storage trouble: a strip redrawn each frame while there is a warning
 * text, and a message box when start-up finds the data folder in use.
 */
#include "front/storage_warning.h"

#include <SDL.h>
#include <imgui.h>

#include <string>
#include <utility>

#include "platform/storage_status.h"

namespace sw {

void drawStorageWarning() {
    const std::string text = storage::warning();
    if (text.empty()) return;
    const ImGuiViewport* vp = ImGui::GetMainViewport();
    // The pivot (0, 1) pins the strip's lower edge to the bottom of the work area, so longer text
    // grows it upwards.
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x, vp->WorkPos.y + vp->WorkSize.y), ImGuiCond_Always,
                            ImVec2(0, 1));
    ImGui::SetNextWindowSize(ImVec2(vp->WorkSize.x, 0), ImGuiCond_Always);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.55f, 0.08f, 0.06f, 0.92f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    ImGui::Begin("##storage", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                     ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav |
                     ImGuiWindowFlags_AlwaysAutoResize);
    // Goes through "%s" so that a percent sign in the warning is printed as it is.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::End();
    ImGui::PopStyleColor(2);
}

void startGame(WindowGame& game, std::function<void()> onLaunch, SDL_Window* window) {
    try {
        game.start(std::move(onLaunch));
    } catch (const DataFolderInUse& e) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Stuntway", e.what(), window);
        throw;
    }
}

}  // namespace sw
