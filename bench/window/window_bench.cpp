// The window benchmark: the game's real renderer and UI in a real window (run it under Xvfb on
// the software rasteriser, or on a desktop), frame by frame, for the main menu, level select,
// the store and every level while the autopilot drives, at each window size and shadow
// quality. Each row stands next to the reference scene (reference_scene.h) drawn with the same
// number of objects and triangles in the same window, and the ratio between them. A frame is
// timed from the game's step to the finished picture (swap and glFinish); "main" is the main
// thread's part of it outside GL: the game's frame, finding and sorting what to draw, and the
// UI's layout and draw lists ("game_ms" and "prep_ms" are its first two). "ui_fill" is how many window-sized layers the UI's triangles
// cover (their summed area over the window's), what the rasteriser fills and blends for it.
// "cpu_ms" is the CPU time of every thread of the process a frame
// (the software rasteriser's threads do most of the work), against the reference's "ref_cpu":
// on a busy machine it moves less than the wall-clock times.
//
//   xvfb-run -s "-screen 0 1920x1080x24" build/stuntway-window-bench [--frames=N]
//       [--warmup=N] [--sizes=1280x720,1920x1080] [--shadows=off,low,high] [--only=WORD,...]
//       [--scales=100,75,50] [--shots=DIR] [--no-ui] [--no-ui-cache]
//
// --scales draws the scene (and the reference) at those percentages of the window's pixels,
// stretched over it, as the resolution setting does; the UI stays at full size.
//
// "ghost" rows (classic 2 with the ghost car ahead of the player's) time the same game frame
// drawn twice, with 8 ghost cars side by side shown and hidden in turns, each pass finished on
// its own: an eighth of the median difference is what drawing the ghost costs a frame.
//
// --only keeps the screens whose name contains one of the words ("menu", "classic 15", "x64");
// --shots writes DIR/<screen>_<size>_shadows_<q>.png of each run's last frame; --no-ui leaves
// the widgets out, to tell their cost from the scene's; --no-ui-cache draws the widgets straight
// every frame, as before the UI's picture was kept (ui_layer_cache.h).
#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "alloc_count.h"
#include "big_level.h"
#include "front/gl_util.h"
#include "front/offscreen_target.h"
#include "front/png_writer.h"
#include "front/renderer.h"
#include "front/ui_draw.h"
#include "front/ui_frame_input.h"
#include "front/ui_layer_cache.h"
#include "level_session.h"
#include "menus/main_menu.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "platform/timeline.h"
#include "platform/vehicle.h"
#include "play/ghost_run.h"
#include "reference_scene.h"

namespace sw::bench {
namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// CPU time of the whole process so far, every thread (the software rasteriser's too), in ms.
double processCpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](timeval t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

struct Size {
    int w = 0, h = 0;
};

struct Options {
    int warmup = 30;
    int frames = 180;
    std::vector<Size> sizes{{1280, 720}, {1920, 1080}};
    std::vector<ShadowQuality> shadows{ShadowQuality::Off, ShadowQuality::Low, ShadowQuality::High};
    std::vector<int> scales{100};  // percent of the window's pixels the scene draws
    std::vector<std::string> only;
    std::filesystem::path shots;
    bool ui = true;
    bool uiCache = true;
};

const char* shadowName(ShadowQuality q) {
    return q == ShadowQuality::Off ? "off" : q == ShadowQuality::Low ? "low" : "high";
}

std::vector<std::string> splitList(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        std::size_t comma = s.find(',', start);
        std::string item = s.substr(start, comma == std::string::npos ? comma : comma - start);
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* key) -> const char* {
            std::size_t n = std::char_traits<char>::length(key);
            return a.compare(0, n, key) == 0 ? a.c_str() + n : nullptr;
        };
        if (const char* v = value("--frames=")) {
            o.frames = std::max(1, std::atoi(v));
        } else if (const char* v = value("--warmup=")) {
            o.warmup = std::max(0, std::atoi(v));
        } else if (const char* v = value("--sizes=")) {
            o.sizes.clear();
            for (const std::string& s : splitList(v)) {
                Size z;
                if (std::sscanf(s.c_str(), "%dx%d", &z.w, &z.h) != 2 || z.w < 64 || z.h < 64)
                    throw std::runtime_error("--sizes: " + s + " is not WIDTHxHEIGHT");
                o.sizes.push_back(z);
            }
        } else if (const char* v = value("--shadows=")) {
            o.shadows.clear();
            for (const std::string& w : splitList(v)) {
                auto q = w == "off"    ? ShadowQuality::Off
                         : w == "low"  ? ShadowQuality::Low
                         : w == "high" ? ShadowQuality::High
                                       : throw std::runtime_error("--shadows: " + w);
                o.shadows.push_back(q);
            }
        } else if (const char* v = value("--scales=")) {
            o.scales.clear();
            for (const std::string& w : splitList(v)) {
                int pct = std::atoi(w.c_str());
                if (pct < 10 || pct > 100) throw std::runtime_error("--scales: " + w);
                o.scales.push_back(pct);
            }
        } else if (const char* v = value("--only=")) {
            o.only = splitList(v);
        } else if (a == "--no-ui") {
            o.ui = false;
        } else if (a == "--no-ui-cache") {
            o.uiCache = false;
        } else if (const char* v = value("--shots=")) {
            o.shots = v;
        } else {
            throw std::runtime_error("unknown option " + a);
        }
    }
    return o;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// A screen to measure, and how to reach it.
struct Screen {
    std::string name;
    std::function<std::unique_ptr<LevelSession>()> open;
};

class Bench {
  public:
    explicit Bench(Options o) : o_(std::move(o)) {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        Size first = o_.sizes.front();
        window_ = SDL_CreateWindow("Stuntway window benchmark", 0, 0, first.w, first.h,
                                   SDL_WINDOW_OPENGL);
        if (!window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) throw std::runtime_error(std::string("OpenGL 3.3: ") + SDL_GetError());
        SDL_GL_MakeCurrent(window_, context_);
        SDL_GL_SetSwapInterval(0);
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        rendererName_ = r ? r : "?";
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGui_ImplSDL2_InitForOpenGL(window_, context_);
        ImGui_ImplOpenGL3_Init("#version 330 core");
        renderer_ = std::make_unique<Renderer>();
        reference_ = std::make_unique<ReferenceScene>();
        scaled_ = std::make_unique<OffscreenTarget>();
        uiLayer_ = std::make_unique<UiLayerCache>();
    }

    ~Bench() {
        ui_.reset();
        scaled_.reset();
        uiLayer_.reset();
        reference_.reset();
        renderer_.reset();
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    void run(const std::vector<Screen>& screens) {
        std::printf("renderer: %s\n", rendererName_.c_str());
        std::printf("%-22s %-9s %-4s %5s %8s %8s %8s %7s %8s %7s %7s %7s %8s %8s %6s %7s %7s\n",
                    "screen", "size", "shad", "scale", "p50_ms", "p99_ms", "ref_ms", "ratio",
                    "main_ms", "game_ms", "prep_ms", "ui_fill", "cpu_ms", "ref_cpu", "draws",
                    "tris", "d_alloc");
        for (const Screen& s : screens) {
            if (!wanted(s.name)) continue;
            std::unique_ptr<LevelSession> level = s.open();
            for (Size z : o_.sizes)
                for (ShadowQuality q : o_.shadows)
                    for (int pct : o_.scales) measure(s.name, *level, z, q, pct);
        }
        if (wanted("ghost")) {
            std::printf("\n%-22s %-9s %-4s %8s %8s %8s %8s %8s %8s %6s\n", "ghost", "size", "shad",
                        "with_ms", "w/o_ms", "x8_ms", "cost_ms", "cost_p90", "cost_cpu", "draws");
            LevelSession level(1, true);
            for (Size z : o_.sizes)
                for (ShadowQuality q : o_.shadows) measureGhost(level, z, q);
        }
    }

  private:
    bool wanted(const std::string& name) const {
        if (o_.only.empty()) return true;
        for (const std::string& w : o_.only)
            if (name.find(w) != std::string::npos) return true;
        return false;
    }

    Size resize(Size z) {
        SDL_SetWindowSize(window_, z.w, z.h);
        Size got;
        // The X server answers the resize a few events later.
        for (int i = 0; i < 200; ++i) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) ImGui_ImplSDL2_ProcessEvent(&e);
            SDL_GL_GetDrawableSize(window_, &got.w, &got.h);
            if (got.w == z.w && got.h == z.h) break;
            SDL_Delay(5);
        }
        float scale = std::clamp(
            std::min(static_cast<float>(got.w) / 1280.0f, static_cast<float>(got.h) / 720.0f), 1.0f,
            3.0f);
        if (!ui_ || scale != fontScale_) {
            fontScale_ = scale;
            UiFonts fonts = loadUiFonts(scale);
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
            uiLayer_->invalidate();
            if (ui_)
                ui_->setFonts(fonts);
            else
                ui_ = std::make_unique<UiDrawer>(fonts);
        }
        return got;
    }

    struct FrameTimes {
        std::vector<double> frame, main;
        double game = 0, prepare = 0;  // summed: the game's frame, the renderer's preparation
        double draws = 0, triangles = 0, objects = 0, uiLayers = 0;
        double drawAllocs = 0;  // heap allocations inside the renderer's draw
    };

    // One game frame, drawn and finished; `shotName` photographs it.
    void gameFrame(LevelSession& level, Size z, int pct, FrameTimes* out,
                   const std::string& shotName = {}, ShadowQuality q = ShadowQuality::Off) {
        Clock::time_point t0 = Clock::now();
        level.session().frame();
        double gameMs = msSince(t0);
        Engine& engine = level.session().engine();
        OffscreenTarget::Size scene = scaled_->begin(z.w, z.h, pct);
        bench::AllocScope allocs;
        RenderStats rs = renderer_->draw(engine, scene.w, scene.h, engine.realtime());
        const double drawAllocs = static_cast<double>(allocs.count());
        scaled_->present();
        Clock::time_point u0 = Clock::now();
        ImGui_ImplOpenGL3_NewFrame();
        uiInput_.newFrame(window_);
        ImGui::NewFrame();
        if (o_.ui) ui_->frame(engine, timeline().time());
        ImGui::Render();
        double uiMs = msSince(u0);
        UiLayerCache::Frame uiFrame;
        if (o_.uiCache)
            uiFrame = uiLayer_->render(ImGui::GetDrawData());
        else
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        if (!shotName.empty()) shot(shotName, z, q, pct);
        SDL_GL_SwapWindow(window_);
        glFinish();
        if (!out) return;
        out->frame.push_back(msSince(t0));
        out->main.push_back(gameMs + rs.prepareMs + uiMs);
        out->game += gameMs;
        out->prepare += rs.prepareMs;
        out->draws += rs.drawCalls;
        out->drawAllocs += drawAllocs;
        out->triangles += rs.triangles;
        out->objects += rs.objects - rs.culled;
        out->uiLayers += uiFrame.drawn == UiLayerCache::Drawn::Straight
                             ? UiLayerCache::cover(*ImGui::GetDrawData()).layers
                             : uiFrame.layers;
    }

    void measure(const std::string& name, LevelSession& level, Size want, ShadowQuality shadows,
                 int pct) {
        Size z = resize(want);
        renderer_->setShadows(shadows);
        for (int i = 0; i < o_.warmup; ++i) gameFrame(level, z, pct, nullptr);
        FrameTimes t;
        double cpu0 = processCpuMs();
        for (int i = 0; i < o_.frames; ++i) gameFrame(level, z, pct, &t);
        const double n = static_cast<double>(o_.frames);
        double cpuMs = (processCpuMs() - cpu0) / n;
        if (!o_.shots.empty()) gameFrame(level, z, pct, nullptr, name, shadows);

        // The reference: as many objects as the game drew in its camera pass, and its triangles.
        int objects = std::max(2, static_cast<int>(t.objects / n + 0.5));
        int triangles = static_cast<int>(t.triangles / n + 0.5);
        std::vector<double> ref;
        double refCpu0 = 0;
        for (int i = 0; i < o_.warmup + o_.frames; ++i) {
            if (i == o_.warmup) refCpu0 = processCpuMs();
            Clock::time_point t0 = Clock::now();
            OffscreenTarget::Size scene = scaled_->begin(z.w, z.h, pct);
            reference_->draw(scene.w, scene.h, objects, triangles, shadows != ShadowQuality::Off);
            scaled_->present();
            SDL_GL_SwapWindow(window_);
            glFinish();
            if (i >= o_.warmup) ref.push_back(msSince(t0));
        }
        double refCpuMs = (processCpuMs() - refCpu0) / n;
        double p50 = percentile(t.frame, 0.5), refP50 = percentile(ref, 0.5);
        char size[16];
        std::snprintf(size, sizeof size, "%dx%d", z.w, z.h);
        std::printf(
            "%-22s %-9s %-4s %5d %8.2f %8.2f %8.2f %7.2f %8.3f %7.3f %7.3f %7.2f %8.1f %8.1f %6.0f "
            "%7.0f %7.2f\n",
            name.c_str(), size, shadowName(shadows), pct, p50, percentile(t.frame, 0.99), refP50,
            refP50 > 0 ? p50 / refP50 : 0.0, mean(t.main), t.game / n, t.prepare / n,
            t.uiLayers / n, cpuMs, refCpuMs,
            t.draws / n, t.triangles / n, t.drawAllocs / n);
        std::fflush(stdout);
    }

    // The ghost car and copies of it in a row across the road eight metres ahead of the
    // player's car, as a ghost a little faster would be: one ghost is too little to tell from
    // the machine's noise, so the frame draws kGhostCopies of them and each costs a share of the
    // difference. Side by side, not stacked: a copy hidden behind another would cost nothing.
    static constexpr int kGhostCopies = 8;
    std::vector<GameObject*> placeGhosts(LevelSession& level) {
        GhostRun* run = GhostRun::instance.get();
        GameObject* ghost = run ? run->ghostCar.get() : nullptr;
        const CarController* car = vehicles::activePlayerVehicle().get();
        if (!ghost || !car) return {};
        const glm::quat r = car->transform().rotation();
        const glm::vec3 ahead = level.carPosition() + r * glm::vec3(0, 0, 8);
        std::erase_if(ghostCopies_, [](Obj o) { return o.get() == nullptr; });
        while (ghostCopies_.size() + 1 < kGhostCopies)
            ghostCopies_.push_back(Instantiate(ghost->id(), ahead, r));
        std::vector<GameObject*> all = {ghost};
        for (Obj o : ghostCopies_) all.push_back(o.get());
        for (std::size_t i = 0; i < all.size(); ++i) {
            const float across = (static_cast<float>(i) - (kGhostCopies - 1) * 0.5f) * 2.6f;
            all[i]->transform.setPositionAndRotation(ahead + r * glm::vec3(across, 0, 0), r);
        }
        return all;
    }

    void measureGhost(LevelSession& level, Size want, ShadowQuality shadows) {
        Size z = resize(want);
        renderer_->setShadows(shadows);
        std::vector<double> with, without, cost, cpu;
        double draws = 0;
        for (int i = 0; i < o_.warmup + o_.frames; ++i) {
            level.session().frame();
            if (!level.playing()) level.restart();
            const std::vector<GameObject*> ghosts = placeGhosts(level);
            if (ghosts.empty()) throw std::runtime_error("ghost: no ghost car or no player's car");
            Engine& engine = level.session().engine();
            // Two unmeasured passes first: the sky of a camera that has not moved since the last
            // pass is kept as a picture, painted by the first such pass, and both measured
            // passes must find it made, not one paint it for the other.
            for (int k = 0; k < 2; ++k) {
                OffscreenTarget::Size scene = scaled_->begin(z.w, z.h, 100);
                renderer_->draw(engine, scene.w, scene.h, engine.realtime());
                scaled_->present();
            }
            double ms[2] = {0, 0}, cpuMs[2] = {0, 0};
            int calls[2] = {0, 0};
            // Shown first on even frames, hidden first on odd ones, so neither pass always
            // finds the caches warm.
            for (int k = 0; k < 2; ++k) {
                const int shown = (k + i) % 2;
                for (GameObject* g : ghosts) g->SetActive(shown == 1);
                glFinish();
                Clock::time_point t0 = Clock::now();
                const double cpu0 = processCpuMs();
                OffscreenTarget::Size scene = scaled_->begin(z.w, z.h, 100);
                RenderStats rs = renderer_->draw(engine, scene.w, scene.h, engine.realtime());
                scaled_->present();
                glFinish();
                ms[shown] = msSince(t0);
                cpuMs[shown] = processCpuMs() - cpu0;
                calls[shown] = rs.drawCalls;
            }
            SDL_GL_SwapWindow(window_);
            if (i < o_.warmup) continue;
            with.push_back(ms[1]);
            without.push_back(ms[0]);
            cost.push_back(ms[1] - ms[0]);
            cpu.push_back(cpuMs[1] - cpuMs[0]);
            draws += calls[1] - calls[0];
        }
        if (!o_.shots.empty()) {
            // The last frame again with the ghosts shown, photographed.
            for (GameObject* g : placeGhosts(level)) g->SetActive(true);
            Engine& engine = level.session().engine();
            OffscreenTarget::Size scene = scaled_->begin(z.w, z.h, 100);
            renderer_->draw(engine, scene.w, scene.h, engine.realtime());
            scaled_->present();
            shot("classic 2 ghost", z, shadows, 100);
            SDL_GL_SwapWindow(window_);
        }
        for (GameObject* g : placeGhosts(level)) g->SetActive(false);
        char size[16];
        std::snprintf(size, sizeof size, "%dx%d", z.w, z.h);
        const double n = kGhostCopies;
        std::printf("%-22s %-9s %-4s %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %6.1f\n", "classic 2 ghost",
                    size, shadowName(shadows), percentile(with, 0.5), percentile(without, 0.5),
                    percentile(cost, 0.5), percentile(cost, 0.5) / n, percentile(cost, 0.9) / n,
                    percentile(cpu, 0.5) / n,
                    draws / static_cast<double>(o_.frames) / n);
        std::fflush(stdout);
    }

    void shot(const std::string& name, Size z, ShadowQuality shadows, int pct) {
        std::vector<std::uint8_t> rgb(static_cast<std::size_t>(z.w) *
                                      static_cast<std::size_t>(z.h) * 3);
        std::vector<std::uint8_t> flipped(rgb.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, z.w, z.h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        const std::size_t row = static_cast<std::size_t>(z.w) * 3;
        for (int y = 0; y < z.h; ++y)
            std::copy_n(rgb.data() + static_cast<std::size_t>(z.h - 1 - y) * row, row,
                        flipped.data() + static_cast<std::size_t>(y) * row);
        std::string file = name;
        std::replace(file.begin(), file.end(), ' ', '_');
        file += "_" + std::to_string(z.w) + "x" + std::to_string(z.h) + "_shadows_" +
                shadowName(shadows) + (pct < 100 ? "_scale_" + std::to_string(pct) : "") + ".png";
        std::filesystem::create_directories(o_.shots);
        if (!png::writeRgb(o_.shots / file, z.w, z.h, flipped))
            std::fprintf(stderr, "cannot write %s\n", (o_.shots / file).c_str());
    }

    Options o_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::string rendererName_;
    float fontScale_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<UiDrawer> ui_;
    std::unique_ptr<ReferenceScene> reference_;
    std::unique_ptr<OffscreenTarget> scaled_;
    UiFrameInput uiInput_;
    std::unique_ptr<UiLayerCache> uiLayer_;
    std::vector<Obj> ghostCopies_;
};

// The menus are reached the way a player goes: consent given, play, the classic mode, the first
// level, on to the store once the interstitial on the way has closed.
const char* const kMainMenu =
    "prefs set policy 1\n"
    "launch\n"
    "wait until scene \"mainmenu\" timeout 30\n"
    "frames 1\n";
const char* const kLevelSelect =
    "press MainMenu.OnPlayBtnClick\n"
    "press MainMenu.Select_Mode1\n"
    "wait 1\n";
// The level tiles themselves, once the panel's loading cover has gone (and with the daily
// reward a fresh install shows over the menus closed).
const char* const kLevelTiles = "wait 3\n";
const char* const kStore =
    "press MainMenu.SelectLevel 0\n"
    "wait 3\n"
    "press MainMenu.OnLevelNextBtnClick\n"
    "wait until active MainMenu.storePanel timeout 10\n"
    "wait 2.5\n";

std::vector<Screen> screens() {
    std::vector<Screen> out;
    auto menu = [](std::vector<const char*> steps, bool noDailyReward = false) {
        return [steps, noDailyReward] {
            auto s = std::make_unique<LevelSession>();
            for (const char* step : steps) runOrThrow(s->session(), step, "window bench menu");
            if (MainMenu* m = MainMenu::instance.get(); m && noDailyReward)
                m->DailyReward.SetActive(false);
            return s;
        };
    };
    out.push_back({"main menu", menu({kMainMenu})});
    out.push_back({"level select", menu({kMainMenu, kLevelSelect})});
    out.push_back({"level select tiles", menu({kMainMenu, kLevelSelect, kLevelTiles}, true)});
    out.push_back({"store", menu({kMainMenu, kLevelSelect, kStore}, true)});
    for (int i = 0; i < 15; ++i)
        out.push_back({"classic " + std::to_string(i + 1),
                       [i] { return std::make_unique<LevelSession>(i, true); }});
    for (int i = 0; i < 10; ++i)
        out.push_back({"challenging " + std::to_string(i + 1),
                       [i] { return std::make_unique<LevelSession>(i, false); }});
    out.push_back(
        {"classic 15 x64",
         [] { return std::make_unique<LevelSession>(kBigLevelSlot, true, bigLevelDataRoot()); }});
    return out;
}

}  // namespace
}  // namespace sw::bench

int main(int argc, char** argv) {
    try {
        sw::bench::Bench bench(sw::bench::parseOptions(argc, argv));
        bench.run(sw::bench::screens());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntway-window-bench: %s\n", e.what());
        return 2;
    }
}
