/*
 * Opens the SDL window with its OpenGL context and runs a WindowGame in it until the player, the
 * script or the shot list ends the run. WindowApp sets everything up in its constructor, and run()
 * then repeats one order: events, input, stored settings, the game's step, car sounds, drawing and
 * swap. Input and settings come before the step so that the game sees them in the same frame. The
 * scene is drawn first and the ImGui picture goes over it. Teardown runs in the reverse sense,
 * with users of the mixer, the context and the window going before those themselves.
 */
#include "front/window.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "content/paths.h"
#include "front/audio_mixer.h"
#include "front/car_sounds.h"
#include "front/gl_util.h"
#include "front/input_feed.h"
#include "front/model_library.h"
#include "front/offscreen_target.h"
#include "front/renderer.h"
#include "front/replay_viewer.h"
#include "front/shadow_choice.h"
#include "front/shots.h"
#include "front/showcase_scene.h"
#include "front/storage_warning.h"
#include "front/ui_draw.h"
#include "front/ui_frame_input.h"
#include "front/ui_layer_cache.h"
#include "menus/settings_panel.h"
#include "platform/ads.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "platform/timeline.h"
#include "platform/vehicle.h"
#include "progress/keys.h"

namespace sw {
namespace {

// The window's first size, and also the size at which fontScaleFor gives 1.
constexpr int kWidth = 1280, kHeight = 720;
constexpr double kMaxFrame = 0.25;  // a stall (a drag of the window) is not a jump in the game

// On for a value other than empty or exactly "0"; so "false" counts as on.
bool envFlag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string(v) != "0";
}

// Frame times per screen (the scene, and whether a level is being driven).
class FrameStats {
  public:
    // The first frame of a screen creates its entry, with the totals at zero.
    void add(const std::string& screen, double frameMs, double gameMs) {
        Acc& a = acc_[screen];
        ++a.frames;
        a.frame += frameMs;
        a.game += gameMs;
        a.worst = std::max(a.worst, frameMs);
    }
    // One line per screen, sorted by name because the map is. The fps figure comes from the mean
    // frame time: 3 frames totalling 60 ms give avg 20 and so 50 fps. A line longer than the
    // buffer is cut short by snprintf.
    std::vector<std::string> lines(int w, int h, const std::string& renderer) const {
        std::vector<std::string> out;
        for (const auto& [screen, a] : acc_) {
            if (a.frames == 0) continue;
            char b[320];
            double avg = a.frame / static_cast<double>(a.frames);
            std::snprintf(b, sizeof b,
                          "frames screen=\"%s\" count=%ld avg_ms=%.2f fps=%.1f game_ms=%.2f "
                          "worst_ms=%.1f size=%dx%d renderer=\"%s\"",
                          screen.c_str(), a.frames, avg, avg > 0 ? 1000.0 / avg : 0.0,
                          a.game / static_cast<double>(a.frames), a.worst, w, h, renderer.c_str());
            out.emplace_back(b);
        }
        return out;
    }

  private:
    struct Acc {
        long frames = 0;
        double frame = 0, game = 0, worst = 0;
    };
    std::map<std::string, Acc> acc_;
};

// The device clock of a desktop: the local time now.
device::LocalTime wallClock() {
    auto now = std::chrono::system_clock::now();
    std::int64_t us =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is in seconds east of UTC and the offset is passed on in minutes: 19800 becomes
    // 330. The microseconds stay in UTC.
    return {us, static_cast<int>(local.tm_gmtoff / 60)};
}

// The tighter of the two sides decides, so text grown for a wide window still fits its height. The
// result moves in quarter steps, which keeps a drag of the window's edge from rebuilding the fonts
// at every pixel: 1500x900 gives min(1.17, 1.25), rounded to 1.25. Small or zero sizes end at 1,
// very large ones at 3.
float fontScaleFor(SDL_Window* w) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    float s = std::min(static_cast<float>(ww) / kWidth, static_cast<float>(wh) / kHeight);
    return std::clamp(std::round(s * 4) / 4, 1.0f, 3.0f);
}

class WindowApp {
  public:
    // The order matters: the shot list is read before SDL starts, so an error in it is reported
    // without a window opening; the GL context exists before ImGui's backends and the objects that
    // draw; the mixer exists before the car sounds that use it.
    WindowApp(WindowGame& game, const WindowRun& run) : game_(game), run_(run) {
        fixedStep_ = envFlag("STUNTWAY_FIXED_STEP");
        frameStats_ = envFlag("STUNTWAY_FRAME_STATS");
        showcase_ = envFlag("STUNTWAY_SHOWCASE");
        readout_ = envFlag("STUNTWAY_READOUT");
        if (const char* s = std::getenv("STUNTWAY_SHOTS"); s && *s)
            shots_ = std::make_unique<Shots>(
                s, [this](const std::string& words, const std::string& file, int line) {
                    return game_.condition(words, file, line);
                });

        // Has to be set before SDL_Init. With it SDL leaves SIGINT and SIGTERM alone, so Ctrl-C
        // ends the process instead of arriving as an SDL_QUIT event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("SDL: ") + SDL_GetError());
        // SDL reads these attributes when it creates the window and the context, so they must come
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        window_ = SDL_CreateWindow(
            "Stuntway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
            SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) throw std::runtime_error(std::string("SDL window: ") + SDL_GetError());
        context_ = SDL_GL_CreateContext(window_);
        if (!context_)
            throw std::runtime_error(std::string("OpenGL 3.3 context: ") + SDL_GetError());
        SDL_GL_MakeCurrent(window_, context_);
        // SDL_GL_SetSwapInterval returns 0 on success. Fixed-step runs go without vsync, as fast
        // as the machine allows; others ask for it and fall back to free swapping if the driver
        // refuses.
        if (fixedStep_ || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
        vsync_ = true;  // asked for; the stored choice may turn it off
        const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        rendererName_ = r ? r : "?";

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // With null names ImGui writes no settings or log file into the working directory.
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGui::GetStyle().WindowRounding = 8;
        fontScale_ = fontScaleFor(window_);
        fonts_ = loadUiFonts(fontScale_);
        ImGui_ImplSDL2_InitForOpenGL(window_, context_);
        // The GLSL version has to suit the 3.3 core context asked for above.
        ImGui_ImplOpenGL3_Init("#version 330 core");
        imgui_ = true;

        renderer_ = std::make_unique<Renderer>();
        scaled_ = std::make_unique<OffscreenTarget>();
        uiLayer_ = std::make_unique<UiLayerCache>();
        renderer_->preloadModels(shippedModels());
        if (const char* s = std::getenv("STUNTWAY_SHADOWS"))
            shadowsForRun_ = parseShadowQuality(s);
        ui_ = std::make_unique<UiDrawer>(fonts_);
        replayViewer_ = std::make_unique<ReplayViewer>(fonts_);
        feed_ = std::make_unique<InputFeed>();
        mixer_ = std::make_unique<MixerBackend>(paths::dataRoot() / "audio");
        // The audio layer gets a plain pointer while mixer_ keeps ownership, so the destructor
        // must take the pointer back before the mixer goes.
        audio::setBackend(mixer_.get());
        carSounds_ = std::make_unique<CarSounds>(*mixer_);
    }

    // Resets the members by hand because they would otherwise be destroyed after this body, when
    // the GL context and SDL are already gone.
    ~WindowApp() {
        audio::setBackend(nullptr);
        game_.stop();  // the game's sources go before the mixer
        // Built on *mixer_, so it has to go first.
        carSounds_.reset();
        mixer_.reset();
        feed_.reset();
        replayViewer_.reset();
        ui_.reset();
        scaled_.reset();
        uiLayer_.reset();
        renderer_.reset();
        // The backends detach from the ImGui context, so they shut down before it is destroyed,
        // and the OpenGL one needs the GL context still alive.
        if (imgui_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (context_) SDL_GL_DeleteContext(context_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Returns the exit code of the game's last reported end, 0 if there was none, or 1 when the
    // window closed before its script was done.
    int run() {
        // Scripted runs skip this block, so this machine's clock and memory size are not fed into
        // them from here.
        if (!run_.scripted) {
            device::setClockBase(wallClock());
            // The splash picks the graphics quality from the machine's memory.
            device::setMemoryMB(SDL_GetSystemRAM());
            if (!shots_)
                device::setUrlOpener([](const std::string& url) { SDL_OpenURL(url.c_str()); });
        }
        startGame(
            game_, [this] { relaunched(); }, window_);
        // Needs the engine that startGame may have made; the scene is registered before it is
        // loaded by that name.
        if (showcase_ && !run_.scripted) {
            if (Engine* e = game_.engine()) {
                e->registerScene(kShowcaseScene, buildShowcaseScene);
                e->loadNow(kShowcaseScene);
            }
        }

        int exitCode = 0;
        const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        bool running = true;
        while (running) {
            Uint64 start = SDL_GetPerformanceCounter();
            // Measured from the start of one frame to the start of the next, so it includes
            // drawing and the wait for vsync. A stall of 2 s reaches the game as 0.25 s.
            double realDt = std::clamp(static_cast<double>(start - last) / freq, 0.0, kMaxFrame);
            last = start;
            // With a fixed step the game moves by the same amount each frame, however long the
            // frame really took.
            double dt = fixedStep_ ? game_.frameSeconds() : realDt;

            // A quit does not cut the frame short: the rest of this pass still runs, and the code
            // below only ever sets running to false, so the quit cannot be undone.
            running = pollEvents();
            bool covered =
                game_.engine() && ads::installed() && ads::sdk().fullScreen().has_value();
            // takeBack() stands first in the test so that it is called every frame, whether or not
            // an ad covers the game.
            if (feed_->takeBack() && covered) ads::sdk().closeFullScreen();
            feed_->apply(ui_->touch(), mouseX_, mouseInside_ && !ui_->pointerOverUi(), covered);
            applySettings();

            // The game's frame.
            Uint64 g0 = SDL_GetPerformanceCounter();
            // A value here means that the game's run ended. A shot run notes the end and closes,
            // as does a run that closes with its script; otherwise the window stays open and the
            // exit code is kept for later. The message goes to stderr only for a non-zero code.
            if (std::optional<GameEnd> end = game_.frame(dt)) {
                if (end->exitCode != 0) std::fprintf(stderr, "%s\n", end->message.c_str());
                exitCode = end->exitCode;
                if (shots_) {
                    shots_->note("end exit=" + std::to_string(end->exitCode) + " " + end->message);
                    running = false;
                } else if (run_.closesWithScript) {
                    running = false;
                }
            }
            double gameMs = static_cast<double>(SDL_GetPerformanceCounter() - g0) / freq * 1000;
            // car is null without an engine or an active vehicle, and update() is still called
            // then.
            if (carSounds_) {
                const CarController* car =
                    game_.engine() ? vehicles::activePlayerVehicle().get() : nullptr;
                carSounds_->update(car, gametime::timeScale() == 0, static_cast<float>(dt));
            }
            if (game_.engine() && game_.engine()->quitRequested()) running = false;

            std::optional<std::string> shot;
            if (shots_) {
                // Shots are asked for with the game's dt, so under a fixed step their timing
                // follows game steps and not the speed of the machine. Without an engine no shot
                // falls due, which draw() relies on.
                if (game_.engine()) shot = shots_->due(dt);
                // A scripted run goes on after its last shot, since the script decides when it
                // ends. Without a script the loop ends on the first frame that finds every shot
                // taken and none due.
                if (!run_.scripted && shots_->allTaken() && !shot) running = false;
            }
            draw(shot);
            // realDt is already clamped, so worst_ms cannot pass 250 even after a longer stall.
            if (frameStats_ || shots_) stats_.add(screenName(), realDt * 1000, gameMs);
        }
        if (run_.closesWithScript && game_.scriptRunning()) {
            // Closed before the script ended: not every expectation was checked.
            std::fprintf(stderr, "%s: the window was closed before the script ended\n",
                         game_.where().c_str());
            exitCode = 1;
        }
        finishStats();
        return exitCode;
    }

  private:
    // Handed to startGame as a callback. The mixer, the input feed and the UI drawer belong to the
    // window and outlive a relaunch, so sounds, held input and UI state of the run before are
    // dropped here.
    void relaunched() {
        mixer_->stopAll();
        feed_->releaseAll();
        ui_->reset();
    }

    // The condition is made on the first call that finds an engine and then kept, since this is
    // asked several times a frame.
    bool driving() {
        if (!game_.engine()) return false;
        if (!driving_) driving_ = game_.condition("state Playing", "window", 0);
        return driving_();
    }

    // The key under which FrameStats gathers times; the suffix gives menus and driving in one
    // scene separate averages.
    std::string screenName() {
        Engine* e = game_.engine();
        if (!e) return "(none)";
        std::string s = e->activeSceneName();
        if (driving()) s += " driving";
        return s;
    }

    // The player's settings as stored, applied where the window can; read every frame, as the
    // game reads its preferences.
    void applySettings() {
        if (!game_.engine()) return;
        applyStoredVolumes();
        // In percent, from 50 to 100, and 100 when nothing is stored. draw() uses it for the scene
        // only.
        scalePercent_ = keys::setting(keys::kResolutionScale, 100, 50, 100);
        timingShadows_ = chooseShadows();
        const bool vsync = keys::setting(keys::kVsync, 1, 0, 1) != 0;
        if (!fixedStep_ && vsync != vsync_) {
            // Asked once per change: a driver without vsync keeps swapping freely.
            if (!vsync || SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
            vsync_ = vsync;
        }
        const bool full = keys::setting(keys::kFullscreen, 0, 0, 1) != 0;
        // The stored value is compared with the window's state each frame, so a change made in the
        // settings panel takes effect on the next pass.
        if (full != fullscreen_) setFullscreen(full);
        // The on-screen driving buttons: only while driving, and seen only when touch is in use
        // with the buttons scheme.
        const bool touchScheme =
            vehicles::settings().mobileController == vehicles::MobileController::TouchScreen;
        const bool live = driving();
        ui_->setPedals(live, live && touchScheme && feed_->touchInUse());
    }

    // Full screen on the desktop's mode; back, the window's own size and place again.
    void setFullscreen(bool on) {
        if (on == fullscreen_) return;
        if (on) {
            // Saved before the switch, because afterwards SDL would report the full-screen size
            // and place.
            SDL_GetWindowSize(window_, &windowed_[0], &windowed_[1]);
            SDL_GetWindowPosition(window_, &windowed_[2], &windowed_[3]);
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            // Full screen ends first, so that the size and place set next apply to the ordinary
            // window.
            SDL_SetWindowFullscreen(window_, 0);
            if (windowed_[0] > 0 && windowed_[1] > 0) {
                SDL_SetWindowSize(window_, windowed_[0], windowed_[1]);
                SDL_SetWindowPosition(window_, windowed_[2], windowed_[3]);
            }
        }
        fullscreen_ = on;
    }

    // The size reported is the drawable's at the end of the run, even if the window was resized on
    // the way. Lines go to stderr, the shot notes or both, depending on what was asked for.
    void finishStats() {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        for (const std::string& l : stats_.lines(w, h, rendererName_)) {
            if (frameStats_) std::fprintf(stderr, "window: %s\n", l.c_str());
            if (shots_) shots_->note(l);
        }
    }

    // Empties the whole queue each frame. Each event goes to ImGui, the UI input and the feed
    // alike, and none of them can hold it back from the others. Returns false once a quit was
    // seen.
    bool pollEvents() {
        bool running = true;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            uiInput_.event(e);
            feed_->event(e);
            if (e.type == SDL_QUIT) running = false;
            if (Engine* engine = game_.engine(); e.type == SDL_WINDOWEVENT && engine) {
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine->sendApplicationPause(true);
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine->sendApplicationPause(false);
                if (e.window.event == SDL_WINDOWEVENT_LEAVE) mouseInside_ = false;
                if (e.window.event == SDL_WINDOWEVENT_ENTER) mouseInside_ = true;
            }
            if (e.type == SDL_MOUSEMOTION) {
                int w = 0, h = 0;
                SDL_GetWindowSize(window_, &w, &h);
                // Maps the window's width to -1 at the left edge up to about 1 at the right: x =
                // 320 in a width of 1280 gives -0.5. A width of 0 gives the middle instead of a
                // division by zero.
                mouseX_ =
                    w > 0 ? 2.0f * static_cast<float>(e.motion.x) / static_cast<float>(w) - 1 : 0;
                mouseInside_ = true;
            }
        }
        if (feed_->takeF3()) readout_ = !readout_;
        if (feed_->takeF11()) {
            // Kept as the player's choice, as the settings panel's switch is.
            if (game_.engine() && prefs::store())
                prefs::setInt(keys::kFullscreen, fullscreen_ ? 0 : 1);
            setFullscreen(!fullscreen_);
        }
        return running;
    }

    // Runs at the top of draw(), outside ImGui's frame, because the font atlas must not change
    // between NewFrame and Render. The scale moves in exact quarters, so comparing floats with ==
    // is sound here.
    void refreshFonts() {
        float s = fontScaleFor(window_);
        if (s == fontScale_) return;
        fontScale_ = s;
        fonts_ = loadUiFonts(s);
        // The old texture holds the previous atlas; it is deleted and made again from the fonts
        // just loaded.
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
        uiLayer_->invalidate();
        // Both were given the fonts when they were built, so a new set has to be handed to them
        // too.
        ui_->setFonts(fonts_);
        replayViewer_->setFonts(fonts_);
    }

    // Scene first, then the ImGui frame over it, then the shot, then the swap. The engine pointer
    // is fetched once and may be null; in that case the window is cleared to black and only the
    // readout and the storage warning can appear.
    void draw(const std::optional<std::string>& shot) {
        refreshFonts();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        RenderStats rs;
        Engine* engine = game_.engine();
        if (engine) {
            Uint64 t0 = SDL_GetPerformanceCounter();
            // The scene at the player's resolution scale; the UI below at the window's own.
            OffscreenTarget::Size scene = scaled_->begin(w, h, scalePercent_);
            rs = renderer_->draw(*engine, scene.w, scene.h, engine->realtime());
            scaled_->present();
            if (timingShadows_ && rs.haveCamera) {
                // GL calls return before the GPU has done the work; glFinish waits for it, so ms
                // covers the real cost of the scene. The wait itself slows the frame, so it is
                // done only while chooseShadows() still reports timing, and only for frames with a
                // camera.
                glFinish();
                double ms = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000 /
                            static_cast<double>(SDL_GetPerformanceFrequency());
                renderer_->setShadows(autoShadows_.frame(ms));
            }
        } else {
            glViewport(0, 0, w, h);
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        // Both backends prepare their part first, because ImGui::NewFrame reads the display size,
        // time and input they set.
        ImGui_ImplOpenGL3_NewFrame();
        uiInput_.newFrame(window_);
        ImGui::NewFrame();
        if (engine) {
            ui_->frame(*engine, timeline().time());
            replayViewer_->frame(*engine);
        }
        if (readout_) drawReadout(rs);
        drawStorageWarning();
        ImGui::Render();
        // The draw data is complete only after ImGui::Render, and it is valid until the next
        // NewFrame.
        uiLayer_->render(ImGui::GetDrawData());
        // Taken before the swap, after which the back buffer's contents are undefined. run() asks
        // for a shot only when there is an engine, so *engine is not null here.
        if (shot)
            shots_->take(*shot, w, h, *engine,
                         [this](const std::string& object) -> std::optional<std::array<float, 4>> {
                             // The replay viewer is asked first, so its rectangle wins where both
                             // know the name; a name neither knows gives nullopt.
                             if (auto viewer = replayViewer_->rectOf(object)) return viewer;
                             auto r = ui_->rectOf(object);
                             if (!r) return std::nullopt;
                             return std::array<float, 4>{r->x, r->y, r->z, r->w};
                         });
        SDL_GL_SwapWindow(window_);
    }

    // Sets the renderer's shadows for this frame: the run's, else the player's stored choice,
    // else the pick from the first frames' timing ("on" takes the pick but never off). True
    // while the pick still times frames.
    bool chooseShadows() {
        if (shadowsForRun_) {
            renderer_->setShadows(*shadowsForRun_);
            return false;
        }
        // The default of -1 lies outside the stored range of 0 to 3, so "nothing stored" can be
        // told from "off". 0, 2 and 3 are settled here; 1 and -1 go on to the picks below.
        const int stored = keys::setting(keys::kShadows, -1, 0, 3);
        if (stored == 0 || stored >= 2) {
            renderer_->setShadows(stored == 0   ? ShadowQuality::Off
                                  : stored == 2 ? ShadowQuality::Low
                                                : ShadowQuality::High);
            return false;
        }
        // Scripted runs draw alike on every machine: high, unless a script stores a choice.
        if (run_.scripted) {
            renderer_->setShadows(ShadowQuality::High);
            return false;
        }
        ShadowQuality q = autoShadows_.quality();
        if (stored == 1 && q == ShadowQuality::Off) q = ShadowQuality::Low;
        renderer_->setShadows(q);
        // True makes draw() time this frame and feed the result to autoShadows_, whose quality()
        // is read again on the next frame.
        return !autoShadows_.settled();
    }

    void drawReadout(const RenderStats& rs) {
        // A running mean that keeps 95% of the old value, so the figures stay readable: from 16.7
        // ms, one frame of 33.3 ms moves it to about 17.5 ms.
        frameAvg_ = frameAvg_ * 0.95 + static_cast<double>(ImGui::GetIO().DeltaTime) * 0.05;
        ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_Always);
        ImGui::SetNextWindowBgAlpha(0.65f);
        ImGui::Begin("##readout", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoFocusOnAppearing |
                         ImGuiWindowFlags_NoNav);
        // Has to be matched by the PopFont before End.
        ImGui::PushFont(fonts_.fonts[0]);
        ImGui::Text("%.2f ms  %.0f fps", frameAvg_ * 1000, frameAvg_ > 0 ? 1 / frameAvg_ : 0.0);
        ImGui::Text("draws %d  objects %d  culled %d", rs.drawCalls, rs.objects, rs.culled);
        if (Engine* e = game_.engine()) ImGui::Text("scene %s", e->activeSceneName().c_str());
        if (const std::string where = game_.where(); !where.empty())
            ImGui::TextUnformatted(where.c_str());
        ImGui::Text("%s  audio %s", rendererName_.c_str(),
                    mixer_->open() ? mixer_->driver().c_str() : "off");
        ImGui::PopFont();
        ImGui::End();
    }

    // Held by reference, so the game must outlive the app; the destructor still calls stop() on
    // it.
    WindowGame& game_;
    WindowRun run_;
    // Empty until driving() first runs with an engine.
    std::function<bool()> driving_;
    bool fixedStep_ = false, frameStats_ = false, showcase_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool imgui_ = false;
    std::string rendererName_;
    UiFonts fonts_;
    float fontScale_ = 1;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<OffscreenTarget> scaled_;
    int scalePercent_ = 100;
    std::unique_ptr<CarSounds> carSounds_;
    std::optional<ShadowQuality> shadowsForRun_;
    ShadowAutoChoice autoShadows_;
    std::unique_ptr<UiDrawer> ui_;
    UiFrameInput uiInput_;
    std::unique_ptr<UiLayerCache> uiLayer_;
    std::unique_ptr<ReplayViewer> replayViewer_;
    std::unique_ptr<InputFeed> feed_;
    std::unique_ptr<MixerBackend> mixer_;
    std::unique_ptr<Shots> shots_;
    FrameStats stats_;
    bool readout_ = false, fullscreen_ = false, vsync_ = false, timingShadows_ = false;
    int windowed_[4] = {0, 0, 0, 0};  // size and place before full screen
    float mouseX_ = 0;
    bool mouseInside_ = false;
    double frameAvg_ = 1.0 / 60;
};

}  // namespace

// Exceptions from setup or from the loop end here and give 2, apart from the codes run() returns.
// A shot list error has its own handler, which prints its message without the program's prefix.
// The app lives inside the try block, so the window is gone before the message is printed.
int runWindow(WindowGame& game, const WindowRun& run) {
    try {
        WindowApp app(game, run);
        return app.run();
    } catch (const ShotListError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "stuntway: window: %s\n", e.what());
        return 2;
    }
}

}  // namespace sw
