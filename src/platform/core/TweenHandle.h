#pragma once
// TweenHandle: the game's grip on one tween, by id. Its setters chain:
//
//   Tweens::Move(t, target, 1.f).SetEase(Ease::OutBack).OnComplete([this] { ... });
//
// Once the tween is gone (completed, killed, its target destroyed) every call
// does nothing and every query answers as for no tween; that is never an
// error, so callers need not check first.
#include <functional>

#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/Tween.h"

namespace tb {

class Object;

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId id() const { return id_; }

    // ---- Settings; each hands the handle back for chaining ----
    TweenHandle SetEase(Ease ease) const;
    // `loops` plays in all, -1 for ever; on-complete runs after the last.
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Waits this long before starting (and reading its start values).
    TweenHandle SetDelay(float seconds) const;
    // Also kills the tween, silently, when `owner` is destroyed. Give the
    // component whose `this` the callbacks use when it is not the target's.
    TweenHandle SetOwner(Object& owner) const;
    // Called after every step that moved the tween, the last one included.
    TweenHandle OnUpdate(std::function<void()> f) const;
    // Called once, after the last loop has ended.
    TweenHandle OnComplete(std::function<void()> f) const;

    // ---- Control ----
    void Pause() const;
    void Play() const;
    // Stops it where it is; no callback runs after this.
    void Kill() const;

    // ---- State ----
    // Still running or waiting (a paused tween is active).
    bool IsActive() const;
    bool IsPlaying() const;
    // Loops played to their end so far.
    int64_t completedLoops() const;
    // See Tween::eulerAngles: for a rotation, the angles turned to so far,
    // counted on through Incremental loops. Readable up to and in on-complete.
    Vec3 eulerAngles() const;

private:
    Tween* Get() const;      // any tween still held
    Tween* Running() const;  // one that has not ended

    TweenId id_ = 0;
};

}  // namespace tb
