#pragma once
// TweenManager: the world's tween system. It steps every tween once a frame,
// after routines and delayed calls and before LateUpdate, in the order the
// tweens were started (so of two tweens on one property the newer one wins).
// Add one to the world at start-up:
//
//   world.AddSystem(std::make_unique<TweenManager>());
//
// Game code reaches it through the helpers in Tweens.h.
//
// Callbacks may start and kill tweens (their own too), destroy objects and
// load scenes while the tweens step: a tween started during the step first
// steps in the next frame, and a tween killed during it never calls back.
#include <memory>
#include <vector>

#include "platform/core/Ease.h"
#include "platform/core/Tween.h"
#include "platform/core/TweenHandle.h"
#include "platform/core/World.h"

namespace tb {

class GameObject;
class Component;

class TweenManager final : public EngineSystem {
public:
    TweenManager() = default;
    ~TweenManager() override;

    // The tween system of the current world, or nullptr when it has none.
    static TweenManager* Current();

    void OnTweens(World& world) override;
    // Steps every tween by `dt` seconds. Not reentrant: a call from inside a
    // tween callback logs an error and does nothing.
    void Step(float dt);

    // Takes a new tween and hands back its handle.
    TweenHandle Add(std::unique_ptr<Tween> tween);
    // The tween with this id while it is still held (until the step after it
    // ended), or nullptr.
    Tween* Find(TweenId id) const;

    // ---- Every tween of a target ----
    // The tweens of a scene object: those on its transform and those owned by
    // the object or one of its components. Each answers how many it touched.
    int Pause(const GameObject& object);
    int Play(const GameObject& object);
    int Kill(const GameObject& object);
    // The tweens of a component: for a transform, those of its object; for
    // any other component, those it owns.
    int Pause(const Component& component);
    int Play(const Component& component);
    int Kill(const Component& component);
    int KillAll();
    // How many tweens of this target are still running or waiting (paused
    // ones included).
    int CountOf(const GameObject& object) const;
    int CountOf(const Component& component) const;
    // Tweens still running or waiting.
    int activeCount() const;

    // The curve of every tween that is not given one (OutQuad at first).
    Ease defaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease);

private:
    struct Match;
    template <class F>
    int ForEach(const Match& match, F&& f) const;
    void Compact();

    std::vector<std::unique_ptr<Tween>> tweens_;  // by id, so in start order
    Ease defaultEase_ = Ease::OutQuad;
    bool stepping_ = false;
};

}  // namespace tb
