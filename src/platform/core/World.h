#pragma once
// World: owns every scene object, runs the frame loop, loads scenes, and
// schedules routines and delayed calls. One world is current at a time; the
// game's static helpers (Time, SceneManager, Destroy, Instantiate) act on it.
//
// Sections: objects; frame loop and engine systems; scenes and prefabs;
// routines and delayed calls; time.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace tb {

class World;

// An engine part that takes its turn in the frame (input, physics, UI,
// tweens, rendering, ...). Systems run in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput(World&) {}
    // Once per fixed step, after every FixedUpdate of that step.
    virtual void OnFixedStep(World&) {}
    virtual void OnPointerEvents(World&) {}
    virtual void OnTweens(World&) {}
    virtual void OnRender(World&) {}
    // After the end-of-frame destroys, before a requested scene load.
    virtual void OnEndOfFrame(World&) {}
    // After a scene has been built and woken.
    virtual void OnSceneLoaded(World&) {}
};

using SceneBuilder = std::function<void(World&)>;

// A named builder of a tree of objects; Instantiate runs it.
struct Prefab {
    std::string name;
    std::function<GameObject&(World&)> build;
    explicit operator bool() const { return bool(build); }
};

struct Scene {
    int buildIndex = -1;
    std::string name;
    bool IsValid() const { return buildIndex >= 0; }
};

struct TimeState {
    double time = 0;          // game time at the start of this frame
    float deltaTime = 0;      // this frame's duration
    double fixedTime = 0;     // time of the current (or last) fixed step
    float fixedDeltaTime = 0.02f;
    bool inFixedStep = false;
    int frameCount = 0;       // frames completed
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world the game's static helpers act on (the newest one alive).
    static World* Current();

    // ---- Objects ----
    // A new active object at the root (or under `parent`) of the active scene.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Destroys at the end of this frame, or `delay` seconds later.
    void Destroy(GameObject& object, float delay = 0);
    void Destroy(Component& component);
    // Destroys now: hooks run, Refs empty, children go too; memory is freed
    // at the end of the frame so a running hook can finish safely.
    void DestroyImmediate(GameObject& object);
    // Keeps a root object (and its children) alive across scene loads.
    void DontDestroyOnLoad(GameObject& object);
    std::vector<GameObject*> RootObjects() const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy_))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->destroyed_ && (includeInactive || o->activeInHierarchy_))
                for (T* t : o->GetComponents<T>()) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Objects built inside a construction wake together when it ends, so a
    // builder can set every field before any Awake runs. Scenes and prefabs
    // are built this way; tests may use it too.
    class Construction {
    public:
        explicit Construction(World& w);
        ~Construction();
        Construction(const Construction&) = delete;
        Construction& operator=(const Construction&) = delete;
    private:
        World& world_;
    };

    // ---- Frame loop and engine systems ----
    // Runs one frame of `dt` seconds.
    void Tick(float dt);
    template <class T>
    T& AddSystem(std::unique_ptr<T> system) {
        T& ref = *system;
        systems_.push_back(std::move(system));
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    const TimeState& time() const { return time_; }
    // Tells every live component that the game gained or lost focus; the
    // window's focus events and the script runner call it between frames.
    void SendApplicationFocus(bool hasFocus);
    // In a fixed-dt run the clock is frame count x dt exactly, so runs repeat.
    void SetFixedFrameTime(float dt) { fixedFrameTime_ = dt; }
    float fixedFrameTime() const { return fixedFrameTime_; }

    // ---- Scenes and prefabs ----
    void RegisterScene(int buildIndex, std::string name, SceneBuilder build);
    int sceneCount() const { return int(scenes_.size()); }
    // The registered scene at a build index; an invalid Scene when there is none.
    Scene SceneAt(int buildIndex) const;
    Scene activeScene() const { return active_; }
    // Asks for a single-mode load at the end of this frame. An unknown scene
    // logs an error and loads nothing.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view name);
    // Loads at once (start-up and tests).
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(std::string_view name);
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

    // ---- Routines and delayed calls (used through Component) ----
    RoutineId StartRoutine(Component& owner, Routine routine, bool stopOnDeactivate);
    void StopRoutine(RoutineId id);
    void StopRoutines(const Component& owner, bool onlyDeactivatable);
    int RunningRoutineCount() const;
    void ScheduleInvoke(Component& owner, std::string_view name, float delay, float rate);
    void CancelInvokes(const Component& owner, std::string_view name, bool all);
    bool IsInvoking(const Component& owner, std::string_view name) const;

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    struct RoutineEntry;
    struct InvokeEntry;
    struct SceneEntry {
        int buildIndex;
        std::string name;
        SceneBuilder build;
    };

    void MarkPendingWake(GameObject& object);
    void Resume(RoutineEntry& routine);
    void Wake(GameObject& object);
    void RefreshLive(Component& c);
    void PropagateActivation(GameObject& object);
    void DeactivateComponents(GameObject& object);
    void DestroyTree(GameObject& object);
    void RunPendingStarts();
    void RunRoutines();
    void RunInvokes();
    void EndOfFrame();
    void PerformLoad(const SceneEntry& scene);
    const SceneEntry* FindScene(int buildIndex) const;
    const SceneEntry* FindScene(std::string_view name) const;
    void FreeGraveyard();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Component*> behaviours_;  // every component in creation order; null when gone
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<SceneEntry> scenes_;
    Scene active_;
    const SceneEntry* pendingLoad_ = nullptr;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<InvokeEntry>> invokes_;
    RoutineId nextRoutineId_ = 1;
    int constructionDepth_ = 0;
    std::vector<Ref<GameObject>> constructed_;
    TimeState time_;
    float fixedFrameTime_ = 0;  // 0: the caller's dt is the real clock
    double fixedAccumulator_ = 0;
    bool inTick_ = false;
    World* previous_ = nullptr;
};

// ---- The game's static helpers, acting on the current world ----
namespace Time {
float deltaTime();  // the fixed step inside FixedUpdate
float time();
float fixedDeltaTime();
int frameCount();
}  // namespace Time

namespace SceneManager {
void LoadScene(int buildIndex);
void LoadScene(std::string_view name);
Scene GetActiveScene();
int sceneCountInBuildSettings();
}  // namespace SceneManager

void Destroy(GameObject& object, float delay = 0);
void Destroy(Component& component);
void DestroyImmediate(GameObject& object);
void DontDestroyOnLoad(GameObject& object);
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent = nullptr);

}  // namespace tb
