/*
 * Owns the objects, systems, routines and delayed calls of one world and drives them through
 * Tick() in a fixed order. Destroying marks things and runs their callbacks, but memory is held
 * back until FreeGraveyard(), and list entries are nulled or marked dead meanwhile, so loops that
 * run callbacks can go on by index. Scene loads and delayed destroys are requests that
 * EndOfFrame() carries out. Objects built inside a Construction wake together when the outermost
 * one ends. The newest world is the current one, which the static helpers at the end use.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace tb {
namespace {

// A function-local static is set up on first use, so a world made during static initialisation
// finds it ready.
World*& CurrentWorld() {
    static World* w = nullptr;
    return w;
}

// Game time is a double; a wait is due when the clock has reached it within
// this much, so a 2 s wait at 1/60 s frames takes exactly 120 frames.
constexpr double kTimeEpsilon = 1e-6;
// At most this many fixed steps in one frame, so a long stall cannot snowball.
constexpr int kMaxFixedStepsPerFrame = 16;

}  // namespace

// One started coroutine, whose frame this entry owns. A null `coroutine` marks the entry dead; it
// stays in the list until FreeGraveyard() so that indices hold during a pass. `cancelled` is for a
// stop that arrives while the coroutine is running.
struct World::RoutineEntry {
    RoutineId id;
    Handle owner;
    Routine::Handle coroutine;
    bool stopOnDeactivate;
    bool running = false;
    bool cancelled = false;
    int readyFrame = 0;
    double wakeTime = 0;
    bool dead() const { return !coroutine; }
};

// One delayed call, found by owner and name. `due` is in game time, and a `rate` of 0 or less
// means it runs once.
struct World::InvokeEntry {
    Handle owner;
    std::string name;
    double due;
    float rate;
    bool dead = false;
};

// Remembers the world that was current, so worlds can nest and the destructor can hand the place
// back.
World::World() : previous_(CurrentWorld()) { CurrentWorld() = this; }

World::~World() {
    // Coroutine frames go first, while the objects and systems their locals may refer to still
    // exist.
    for (auto& r : routines_)
        if (r->coroutine) r->coroutine.destroy();
    routines_.clear();
    invokes_.clear();
    for (GameObject* root : RootObjects()) DestroyTree(*root);
    objects_.clear();
    FreeGraveyard();
    // Systems go after the objects, because OnDisable and OnDestroy may still use them. This world
    // also stays current until then.
    systems_.clear();
    if (CurrentWorld() == this) CurrentWorld() = previous_;
}

World* World::Current() { return CurrentWorld(); }

// ---- Objects ----

GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject& o = *objects_.back();
    MarkPendingWake(o);
    if (parent) o.transform().SetParent(parent, false);
    return o;
}

// Only notes a time; EndOfFrame() does the destroying, so even a delay of 0 leaves the object in
// place for the rest of the frame. The earliest request wins: at time 10, a delay of 5 sets 15, a
// later call with 2 moves it to 12, and one with 8 changes nothing. A negative `destroyAt_` means
// no request.
void World::Destroy(GameObject& object, float delay) {
    if (object.destroyed_) return;
    double at = time_.time + std::max(0.f, delay);
    if (object.destroyAt_ < 0 || at < object.destroyAt_) object.destroyAt_ = at;
}

void World::Destroy(Component& component) {
    if (&component == &component.gameObject().transform()) {
        Log::Error("A Transform cannot be destroyed on its own; destroy its object instead");
        return;
    }
    if (component.destroyed_) return;
    // Set before any callback runs, so a second Destroy from OnDisable or OnDestroy returns at the
    // check above.
    component.destroyed_ = true;
    if (component.live_) {
        component.live_ = false;
        component.OnDisable();
    }
    // A component that never had Awake gets no OnDestroy either.
    if (component.awoken_) component.OnDestroy();
    StopRoutines(component, false);
    CancelInvokes(component, {}, true);
    // The slot is emptied, not erased, because Tick() may be walking this list by index right now.
    if (component.behaviourIndex_ >= 0) behaviours_[size_t(component.behaviourIndex_)] = nullptr;
    component.Unregister();
    auto& list = component.gameObject_->components_;
    for (auto& c : list)
        if (c.get() == &component) {
            // Kept alive until FreeGraveyard(), since a component may destroy itself from one of
            // its own methods.
            componentGraveyard_.push_back(std::move(c));
            break;
        }
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void World::DestroyImmediate(GameObject& object) { DestroyTree(object); }

// The flag goes on the root because PerformLoad() looks at root objects alone.
void World::DontDestroyOnLoad(GameObject& object) { object.transform().root().gameObject().survivesLoads_ = true; }

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->destroyed_ && !o->transform().parent()) roots.push_back(o.get());
    return roots;
}

World::Construction::Construction(World& w) : world_(w) { ++world_.constructionDepth_; }

// Only the outermost Construction wakes anything. When a scene builder instantiates a prefab, the
// depth goes 1, 2, 1 and nothing wakes yet; at 0 the whole batch does.
World::Construction::~Construction() {
    if (--world_.constructionDepth_ > 0) return;
    // The batch is moved out first, because an Awake below may build objects and fill
    // `constructed_` again.
    auto built = std::move(world_.constructed_);
    world_.constructed_.clear();
    // All marks are cleared before the first Awake, so if that Awake switches another object of
    // the batch on or off, PropagateActivation() acts on its components at once.
    for (auto& o : built)
        if (GameObject* g = o.Get()) g->pendingWake_ = false;
    for (auto& o : built)
        if (GameObject* g = o.Get()) world_.Wake(*g);
}

// Outside a Construction this does nothing. Inside one it lists the object once, however often it
// is called.
void World::MarkPendingWake(GameObject& object) {
    if (constructionDepth_ == 0 || object.pendingWake_) return;
    object.pendingWake_ = true;
    constructed_.push_back(object);
}

void World::Wake(GameObject& object) {
    if (!object.activeInHierarchy_ || object.destroyed_) return;
    // By index and with the size read anew, since Awake or OnEnable may add components to this
    // object.
    for (size_t i = 0; i < object.components_.size(); ++i) RefreshLive(*object.components_[i]);
}

// Brings a component's live state in line with its object and its own switch:
// Awake once when the object is first active, then OnEnable / OnDisable.
void World::RefreshLive(Component& c) {
    if (c.destroyed_) return;
    GameObject& o = *c.gameObject_;
    if (o.activeInHierarchy_ && !o.destroyed_ && !c.awoken_) {
        // Set before the call, so that coming back here from inside Awake cannot run it twice.
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_) return;
    }
    // Worked out after Awake, which may have switched off the component or its object; in that
    // case OnEnable does not follow.
    bool want = o.activeInHierarchy_ && !o.destroyed_ && c.enabled_ && c.awoken_;
    if (want && !c.live_) {
        c.live_ = true;
        c.OnEnable();
    } else if (!want && c.live_) {
        c.live_ = false;
        c.OnDisable();
    }
}

// Recomputes whether the object is active from its own switch and its parent's state. Children
// depend on this result, so when it has not changed the walk stops here.
void World::PropagateActivation(GameObject& object) {
    const Transform* parent = object.transform().parent();
    bool now = object.activeSelf_ && !object.destroyed_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = now;
    // An object still under construction only has its flag updated; its components wait for the
    // Construction to end.
    if (!object.pendingWake_) {
        for (size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            RefreshLive(c);
            // Stops only the routines that were started to end with deactivation; others live on
            // while the object is inactive.
            if (!now) StopRoutines(c, true);
        }
    }
    // A copy, because callbacks further down may change the parent's child list.
    auto children = object.transform().children();
    for (Transform* child : children)
        if (!child->gameObject().destroyed_) PropagateActivation(child->gameObject());
}

// Destroys children before the object's own components, and works in passes: OnDisable for all
// live components, then OnDestroy, then the unhooking. A component's OnDestroy thus runs before
// any sibling on the same object is unregistered. Marking the object first makes a repeated call
// from a callback return at once.
void World::DestroyTree(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    auto children = object.transform().children();
    for (Transform* child : children) DestroyTree(child->gameObject());
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.live_) {
            c.live_ = false;
            c.OnDisable();
        }
    }
    for (size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (c.awoken_ && !c.destroyed_) c.OnDestroy();
    }
    for (auto& c : object.components_) {
        StopRoutines(*c, false);
        CancelInvokes(*c, {}, true);
        c->destroyed_ = true;
        if (c->behaviourIndex_ >= 0) behaviours_[size_t(c->behaviourIndex_)] = nullptr;
        c->Unregister();
    }
    object.activeInHierarchy_ = false;
    object.Unregister();
    Transform& t = object.transform();
    // Only a surviving parent needs its list corrected; one that is itself being destroyed walks
    // its own copy.
    if (t.parent_ && !t.parent_->gameObject().destroyed_) t.parent_->RemoveChild(&t);
    t.parent_ = nullptr;
}

// ---- Frame loop ----

void World::Tick(float dt) {
    // With a fixed frame time the `dt` passed in is ignored. Time is multiplied out from the frame
    // count instead of summed, so rounding errors do not pile up over many frames.
    if (fixedFrameTime_ > 0) {
        dt = fixedFrameTime_;
        time_.time = double(time_.frameCount + 1) * double(dt);
    } else {
        time_.time += double(dt);
    }
    time_.deltaTime = dt;
    inTick_ = true;

    for (auto& s : systems_) s->OnInput(*this);

    RunPendingStarts();
    // Turns uneven frames into even steps and carries the rest over. With a 0.02 s step and
    // nothing carried, a 0.05 s frame runs two steps and leaves 0.01 s for the next.
    fixedAccumulator_ += double(dt);
    int steps = 0;
    while (fixedAccumulator_ + kTimeEpsilon >= double(time_.fixedDeltaTime) && steps < kMaxFixedStepsPerFrame) {
        fixedAccumulator_ -= double(time_.fixedDeltaTime);
        time_.fixedTime += double(time_.fixedDeltaTime);
        ++steps;
        time_.inFixedStep = true;
        // The count is taken before the loop, so a component added by a FixedUpdate is not visited
        // in this pass.
        size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i)
            if (Component* c = behaviours_[i]; c && c->live_ && c->started_) c->FixedUpdate();
        for (auto& s : systems_) s->OnFixedStep(*this);
        time_.inFixedStep = false;
    }
    // At the limit the backlog is dropped: with 0.02 s steps, a 1 s frame runs 16 of them (0.32 s)
    // and forgets the rest, so fixed time falls behind game time.
    if (steps == kMaxFixedStepsPerFrame) fixedAccumulator_ = 0;

    for (auto& s : systems_) s->OnPointerEvents(*this);

    // A second round, for components that fixed steps or pointer handlers created, so they get
    // Start before their first Update.
    RunPendingStarts();
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = behaviours_[i]; c && c->live_ && c->started_) c->Update();

    // Routines, delayed calls and tweens come before LateUpdate, which therefore sees what they
    // moved this frame.
    RunRoutines();
    RunInvokes();
    for (auto& s : systems_) s->OnTweens(*this);

    n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = behaviours_[i]; c && c->live_ && c->started_) c->LateUpdate();

    for (auto& s : systems_) s->OnRender(*this);

    EndOfFrame();
    inTick_ = false;
    // Raised last, so all code in a frame sees one number, on which `readyFrame` in Resume()
    // relies.
    ++time_.frameCount;
}

void World::SendApplicationFocus(bool hasFocus) {
    // By index: a handler may create components (they hear the next change).
    const size_t n = behaviours_.size();
    // Unlike the update loops, this does not ask for `started_`, so a live component can hear it
    // before its Start.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = behaviours_[i]; c && c->live_) c->OnApplicationFocus(hasFocus);
}

// Gives Start once to live components that have not had it. Those created by a Start wait for the
// next call.
void World::RunPendingStarts() {
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = behaviours_[i]; c && c->live_ && !c->started_) {
            c->started_ = true;
            c->Start();
        }
}

void World::EndOfFrame() {
    // Delayed and end-of-frame destroys that are due.
    std::vector<Ref<GameObject>> due;
    for (auto& o : objects_)
        if (!o->destroyed_ && o->destroyAt_ >= 0 && o->destroyAt_ <= time_.time + kTimeEpsilon) due.push_back(*o);
    // Gathered beforehand as references, since destroying one object may take another due one with
    // it, and callbacks may add to `objects_`.
    for (auto& o : due)
        if (GameObject* g = o.Get()) DestroyTree(*g);

    for (auto& s : systems_) s->OnEndOfFrame(*this);

    if (const SceneEntry* scene = pendingLoad_) {
        // Cleared before loading, so a LoadScene call made by the new scene's Awake is kept for
        // the next end of frame.
        pendingLoad_ = nullptr;
        PerformLoad(*scene);
    }
    FreeGraveyard();
}

void World::FreeGraveyard() {
    // Objects leave `objects_` before any is freed, so destructors run while that list holds no
    // empty slots.
    for (auto& o : objects_)
        if (o->destroyed_) graveyard_.push_back(std::move(o));
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    graveyard_.clear();
    componentGraveyard_.clear();

    // Keep the update list dense once many entries have gone.
    size_t gone = size_t(std::count(behaviours_.begin(), behaviours_.end(), nullptr));
    // Compacts only when more than 64 slots are empty and they are over half the list: 65 of 129
    // qualifies, 100 of 300 does not. Each survivor's index must be rewritten, as destroying a
    // component uses it to empty its slot.
    if (gone > 64 && gone * 2 > behaviours_.size()) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->behaviourIndex_ = int(i);
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return r->dead(); }),
                    routines_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& e) { return e->dead; }),
                   invokes_.end());
}

// ---- Scenes and prefabs ----

void World::RegisterScene(int buildIndex, std::string name, SceneBuilder build) {
    scenes_.push_back({buildIndex, std::move(name), std::move(build)});
}

// The scene registered first wins when two share an index; the lookup by name works alike.
const World::SceneEntry* World::FindScene(int buildIndex) const {
    for (auto& s : scenes_)
        if (s.buildIndex == buildIndex) return &s;
    return nullptr;
}

Scene World::SceneAt(int buildIndex) const {
    const SceneEntry* s = FindScene(buildIndex);
    return s ? Scene{s->buildIndex, s->name} : Scene{};
}

const World::SceneEntry* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s.name == name) return &s;
    return nullptr;
}

// Only records the request for EndOfFrame(). A later valid request replaces an earlier one, while
// an unknown scene logs an error and leaves the earlier one standing.
void World::LoadScene(int buildIndex) {
    if (const SceneEntry* s = FindScene(buildIndex))
        pendingLoad_ = s;
    else
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it has not been added to the build");
}

void World::LoadScene(std::string_view name) {
    if (const SceneEntry* s = FindScene(name))
        pendingLoad_ = s;
    else
        Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been added to the build");
}

bool World::LoadSceneNow(int buildIndex) {
    LoadScene(buildIndex);
    if (!pendingLoad_) return false;
    // Taken out before loading, so EndOfFrame() does not load the same scene again.
    const SceneEntry* s = std::exchange(pendingLoad_, nullptr);
    PerformLoad(*s);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    LoadScene(name);
    if (!pendingLoad_) return false;
    const SceneEntry* s = std::exchange(pendingLoad_, nullptr);
    PerformLoad(*s);
    return true;
}

void World::PerformLoad(const SceneEntry& scene) {
    for (GameObject* root : RootObjects())
        if (!root->survivesLoads_) DestroyTree(*root);
    FreeGraveyard();
    active_ = {scene.buildIndex, scene.name};
    {
        // The inner block ends the Construction, and so wakes the new scene's objects, before
        // systems hear OnSceneLoaded.
        Construction build(*this);
        scene.build(*this);
    }
    for (auto& s : systems_) s->OnSceneLoaded(*this);
}

GameObject& World::Instantiate(const Prefab& prefab, Transform* parent) {
    Construction build(*this);
    GameObject& root = prefab.build(*this);
    if (parent) root.transform().SetParent(parent, false);
    return root;
}

GameObject& World::Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    // Holds back waking until the function returns, so Awake already sees the final parent,
    // position and rotation.
    Construction build(*this);
    GameObject& root = prefab.build(*this);
    if (parent) root.transform().SetParent(parent, false);
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    return root;
}

// ---- Routines ----

RoutineId World::StartRoutine(Component& owner, Routine routine, bool stopOnDeactivate) {
    if (owner.destroyed_) return 0;
    if (stopOnDeactivate && !owner.gameObject().activeInHierarchy_) {
        Log::Error("Coroutine couldn't be started because the game object '" + owner.gameObject().name +
                   "' is inactive!");
        return 0;
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = owner.handle();
    entry->coroutine = routine.Release();
    entry->stopOnDeactivate = stopOnDeactivate;
    if (!entry->coroutine) return 0;
    // The entry is listed before it first runs, so a body that stops its own routine can be found.
    // The reference stays valid if nested starts grow the list, because the list holds pointers.
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    RoutineId id = e.id;

    Resume(e);
    return id;
}

// A coroutine must not be destroyed while it is executing, so a stop from within only sets
// `cancelled`, and the frame is destroyed here once it has suspended.
void World::Resume(RoutineEntry& r) {
    r.running = true;
    r.coroutine.resume();
    r.running = false;
    if (r.cancelled || r.coroutine.done()) {
        r.coroutine.destroy();
        r.coroutine = {};
        return;
    }
    // Never again in the frame that is running; between frames, the next one.
    r.readyFrame = time_.frameCount + (inTick_ ? 1 : 0);
    // A wait counts from the moment it begins: 2 s asked at time 10 is due at 12.
    r.wakeTime = time_.time + r.coroutine.promise().wait.seconds;
}

void World::RunRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.dead() || r.cancelled) continue;
        // The owner's handle no longer resolves, so the routine ends without running again.
        if (!detail::Resolve(r.owner)) {
            r.coroutine.destroy();
            r.coroutine = {};
            continue;
        }
        if (time_.frameCount < r.readyFrame) continue;
        const RoutineWait& w = r.coroutine.promise().wait;
        // An Until wait that carries no condition counts as ready.
        bool ready = w.kind == RoutineWait::Kind::NextFrame ||
                     (w.kind == RoutineWait::Kind::Seconds && time_.time + kTimeEpsilon >= r.wakeTime) ||
                     (w.kind == RoutineWait::Kind::Until && (!w.until || w.until()));
        if (ready && !r.cancelled) Resume(r);
    }
}

void World::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id && !r->dead()) {
            if (r->running) {
                r->cancelled = true;
            } else {
                r->coroutine.destroy();
                r->coroutine = {};
            }
        }
}

// Destroying passes false to stop all of the owner's routines; deactivating passes true and spares
// those that outlive it.
void World::StopRoutines(const Component& owner, bool onlyDeactivatable) {
    for (auto& r : routines_)
        if (!r->dead() && r->owner == owner.handle() && (!onlyDeactivatable || r->stopOnDeactivate)) {
            if (r->running) {
                r->cancelled = true;
            } else {
                r->coroutine.destroy();
                r->coroutine = {};
            }
        }
}

int World::RunningRoutineCount() const {
    return int(std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->dead() && !r->cancelled; }));
}

// ---- Delayed calls ----

void World::ScheduleInvoke(Component& owner, std::string_view name, float delay, float rate) {
    if (owner.destroyed_) return;
    invokes_.push_back(std::make_unique<InvokeEntry>(
        InvokeEntry{owner.handle(), std::string(name), time_.time + std::max(0.f, delay), rate}));
}

void World::RunInvokes() {
    size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        InvokeEntry& e = *invokes_[i];
        if (e.dead) continue;
        // The cast holds because ScheduleInvoke() stores only handles of components.
        auto* owner = static_cast<Component*>(detail::Resolve(e.owner));
        if (!owner) {
            e.dead = true;
            continue;
        }
        if (time_.time + kTimeEpsilon < e.due) continue;
        // The next time is counted from the last due time, not from now, so a repeat does not
        // drift: due at 2.0 with rate 0.5 and run at 2.01, it is next due at 2.5. After a stall,
        // missed repeats catch up one per frame.
        if (e.rate > 0)
            e.due += e.rate;
        else
            e.dead = true;
        std::string name = e.name;  // the call may schedule more and move the table
        owner->CallOperation(name);
    }
}

// With `all` set the name is ignored. Entries are only marked, so this can be called from inside a
// delayed call.
void World::CancelInvokes(const Component& owner, std::string_view name, bool all) {
    for (auto& e : invokes_)
        if (e->owner == owner.handle() && (all || e->name == name)) e->dead = true;
}

bool World::IsInvoking(const Component& owner, std::string_view name) const {
    for (auto& e : invokes_)
        if (!e->dead && e->owner == owner.handle() && e->name == name) return true;
    return false;
}

// ---- Static helpers ----

float Time::deltaTime() {
    World* w = World::Current();
    if (!w) return 0;
    // Within a fixed step this answers the step length, so code using it works in both Update and
    // FixedUpdate.
    return w->time().inFixedStep ? w->time().fixedDeltaTime : w->time().deltaTime;
}
float Time::time() { return World::Current() ? float(World::Current()->time().time) : 0.f; }
float Time::fixedDeltaTime() { return World::Current() ? World::Current()->time().fixedDeltaTime : 0.02f; }
int Time::frameCount() { return World::Current() ? World::Current()->time().frameCount : 0; }

void SceneManager::LoadScene(int buildIndex) {
    if (World* w = World::Current()) w->LoadScene(buildIndex);
}
void SceneManager::LoadScene(std::string_view name) {
    if (World* w = World::Current()) w->LoadScene(name);
}
Scene SceneManager::GetActiveScene() { return World::Current() ? World::Current()->activeScene() : Scene{}; }
int SceneManager::sceneCountInBuildSettings() { return World::Current() ? World::Current()->sceneCount() : 0; }

// The destroy helpers go to the object's own world, which need not be the current one.
void Destroy(GameObject& object, float delay) { object.world().Destroy(object, delay); }
void Destroy(Component& component) { component.gameObject().world().Destroy(component); }
void DestroyImmediate(GameObject& object) { object.world().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject& object) { object.world().DontDestroyOnLoad(object); }
// A world must be current here, since there is no object to take one from and a reference has to
// be returned.
GameObject& Instantiate(const Prefab& prefab, Transform* parent) { return World::Current()->Instantiate(prefab, parent); }
GameObject& Instantiate(const Prefab& prefab, Vec3 position, Quat rotation, Transform* parent) {
    return World::Current()->Instantiate(prefab, position, rotation, parent);
}

}  // namespace tb
