// The engine: owns the scene objects, runs the frame loop, the clocks, timed routines, scene
// loading and end-of-frame destruction. One engine runs at a time; game code reaches it through
// the free functions of time.h, scene.h and friends rather than through this class.
//
// Frame order: starts of new behaviours; physics steps for the scaled time that passed (fixed
// 0.02 s each, none at time scale 0, at most kMaxStepsPerFrame), each after the behaviours'
// fixedUpdate and followed by its trigger callbacks; updates; timed routines; late updates;
// between-frame pumps (ads SDK); end-of-frame destruction and scene switches.
//
// engine.cpp holds the objects and the frame loop, routine.cpp the scheduler of timed
// routines, scene.cpp scene loading.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/pump.h"
#include "platform/scene.h"

namespace sw {

class PhysicsBackend;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current();

    // --- objects
    GameObject& create(std::string_view name, Obj parent = {});
    GameObject* get(Obj id) const;
    void destroy(Obj id);  // at the end of the frame, with its children
    Obj instantiate(Obj original, glm::vec3 position, glm::quat rotation, Obj parent = {});
    Obj findWithTag(std::string_view tag) const;  // active objects only
    Obj findByName(std::string_view name) const;  // any object, first created
    template <class F>
    void forEachObject(F&& f) const {
        for (auto& s : slots_)
            if (s.object && !s.object->destroying_) f(*s.object);
    }

    // --- frame loop
    void runFrame(double realDt);
    std::uint64_t frameCount() const { return frame_; }

    // --- clocks
    double realtime() const { return realtime_; }  // seconds since this engine started
    double scaledTime() const { return scaledTime_; }
    float deltaTime() const { return inFixed_ ? kFixedStep : delta_; }
    float unscaledDeltaTime() const { return realDelta_; }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float s);
    bool inFixedStep() const { return inFixed_; }
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxDelta = 1.0f / 3.0f;
    // A frame takes at most this many physics steps and lets the scaled time beyond them go,
    // so no time scale can hang it; a 60 Hz frame at a level's highest scale (10) takes 9.
    static constexpr int kMaxStepsPerFrame = 100;
    // Added to realtime() for the timeline, so several launches in one script share one clock.
    void setTimelineOffset(double seconds) { timelineOffset_ = seconds; }

    // --- scenes
    using SceneBuilder = std::function<void(Engine&)>;
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    void loadScene(std::string_view name);  // at the end of this frame
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    void loadNow(std::string_view name);  // immediately, outside a frame (launch, tests)
    const std::string& activeSceneName() const { return activeScene_; }
    // Real seconds an asynchronous load takes to reach progress 1.
    void setAsyncLoadSeconds(double s) { asyncLoadSeconds_ = s; }

    // --- services
    void setPhysics(PhysicsBackend* p) { physics_ = p; }
    PhysicsBackend* physics() const { return physics_; }
    void addPump(FramePump* p) { pumps_.push_back(p); }
    void removePump(FramePump* p);
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // --- routines (used by Behaviour)
    void startRoutine(Behaviour& owner, Routine routine);
    void stopRoutines(const Behaviour& owner);
    std::size_t liveRoutineCount() const;

    // Callbacks on the behaviours of `receiver` (physics backends use these).
    void sendTriggerEnter(GameObject& receiver, Collider& other);
    void sendTriggerStay(GameObject& receiver, Collider& other);
    void sendTriggerExit(GameObject& receiver, Collider& other);
    void sendCollisionEnter(GameObject& receiver, Collider& other);
    void sendApplicationPause(bool paused);

private:
    friend class GameObject;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    using Slot = detail::ObjectSlot;
    // Slack for comparing clock readings that are sums of float frame times.
    static constexpr double kTimeEpsilon = 1e-7;
    static void makeCurrent(Engine* e);
    struct RoutineSlot {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        Obj ownerObj;
        bool dead = false;
        bool running = false;
    };
    struct PendingLoad {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
        double startedAt = 0;
    };

    void behaviourLiveChanged(Behaviour& b, bool live);
    void behaviourAttached(Behaviour& b);
    void behaviourRemoved(Behaviour& b);
    void noteLive(Component& c);
    void wakeBuilt(std::size_t from);
    void runStarts();
    void fixedStep();
    void tickRoutines();
    void resume(RoutineSlot& r);
    void endOfFrame();
    void destroyNow(GameObject& o);
    static void markDestroying(GameObject& o);
    void switchScene(const std::string& name);
    void updateAsyncLoads();
    template <class F>
    static void callEach(const std::vector<Behaviour*>& list, F&& f);
    std::array<std::vector<Behaviour*>*, 4> behaviourLists() {
        return {&behaviours_, &updates_, &fixedUpdates_, &lateUpdates_};
    }

    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    // Every behaviour, and those of each frame pass (update, fixed update, late update), in
    // creation order; a pass calls the ones of its list that are live and started. Destroyed
    // ones are null until the end of the frame.
    std::vector<Behaviour*> behaviours_, updates_, fixedUpdates_, lateUpdates_;
    bool behavioursRemoved_ = false;
    // A marked object changed parent: it may outlive the subtree marked with it.
    bool strayMarks_ = false;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Obj> built_;  // objects created while a scene or copy is being built
    std::vector<RoutineSlot> routines_;
    std::vector<Obj> destroyQueue_;
    std::vector<FramePump*> pumps_;
    std::vector<std::pair<std::string, SceneBuilder>> scenes_;
    std::vector<PendingLoad> asyncLoads_;
    std::string activeScene_;
    std::string sceneToLoad_;
    PhysicsBackend* physics_ = nullptr;

    bool building_ = false;
    bool inFixed_ = false;
    bool quit_ = false;
    bool routinesDirty_ = false;
    std::uint64_t frame_ = 0;
    double realtime_ = 0;
    double scaledTime_ = 0;
    double fixedAccumulator_ = 0;
    double timelineOffset_ = 0;
    double asyncLoadSeconds_ = 0.25;
    float delta_ = 0;
    float realDelta_ = 0;
    float timeScale_ = 1;
};

}  // namespace sw
