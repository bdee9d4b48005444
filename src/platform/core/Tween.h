#pragma once
// Tween: one property of a scene object animated towards an end value over a
// duration, driven by the tween system (TweenManager) once per frame. The
// base class keeps the time, loops and callbacks and has one Step; the small
// types below only read their start values and write one property.
//
// Sections: loop types; the base tween; the property tweens (vector,
// rotation, rotation shake, float).
//
// Game code starts tweens through the helpers in Tweens.h and keeps the
// TweenHandle they return; it never holds a Tween itself.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace tb {

class Transform;

// What a tween does at the end of each loop but the last.
enum class LoopType {
    Restart,      // starts again from the start values
    Yoyo,         // runs back to the start values, then forth again
    Incremental,  // goes on from where it ended by the same change again
};

using TweenId = uint64_t;

class Tween {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // One frame of `dt` seconds: waits out the delay, reads the start values
    // on the first step after it, goes on through the loops, writes the
    // property, then calls on-update and, after the last loop, on-complete.
    // A tween whose target or owner is gone is killed here without calling
    // back; so is one that a callback or setter kills while it steps.
    void Step(double dt);

    TweenId id() const { return id_; }

    // ---- Settings (chained through TweenHandle) ----
    void SetEase(Ease ease) { ease_ = ease; }
    // `loops` plays in all; -1 (any negative) plays for ever, 0 counts as 1.
    void SetLoops(int loops, LoopType type);
    // Seconds to wait before the start values are read; only before the start.
    void SetDelay(float seconds);
    // A second object the tween depends on (usually the component whose
    // callbacks it calls): when it is destroyed the tween is killed too.
    void SetOwner(Object& owner);
    void SetOnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); }
    void SetOnComplete(std::function<void()> f) { onComplete_ = std::move(f); }

    // ---- Control ----
    // A paused tween keeps its property where it is and its time where it was.
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    // Stops for good; no callback runs after this.
    void Kill() { killed_ = true; }

    // ---- State ----
    bool paused() const { return paused_; }
    bool started() const { return started_; }
    // Killed, or played to the end: it will not step again.
    bool done() const { return killed_ || complete_; }
    bool complete() const { return complete_; }
    // Loops played to their end.
    int64_t completedLoops() const { return complete_ ? loop_ + 1 : loop_; }
    Ease ease() const { return ease_; }
    LoopType loopType() const { return loopType_; }
    int loops() const { return loops_; }
    float duration() const { return duration_; }
    // For rotations: the Euler angles turned to so far, counted on through
    // Incremental loops rather than wrapped (50 loops of a 30-degree turn
    // read 1500): the start angles plus the eased share of the per-axis turn,
    // which matches the rotation itself at the end of every loop. For a
    // rotation shake: the current shake offset. Zero for other tweens.
    virtual Vec3 eulerAngles() const { return Vec3(0.f); }

    // ---- Matching (pause, play and kill by target) ----
    // The scene object the tween animates, or whose component owns it.
    Handle object() const { return object_; }
    // The animated object itself (a transform, or a float tween's owner).
    Handle target() const { return target_.handle(); }
    Handle owner() const { return owner_.handle(); }
    // Its target (and its owner, when it has one) still exist.
    bool Alive() const;

protected:
    // `target` is the object whose life bounds the tween: a transform, or
    // the owner of a float tween.
    Tween(Object& target, float duration, Ease ease);

    // Reads the start values, once, on the first step after the delay.
    virtual void Begin() = 0;
    // Writes the property for loop `loop` (0 first) at `fraction` of that
    // loop's way from its start to its end (already run backwards on the
    // way back of a Yoyo). Curves are applied here, through Eased().
    virtual void Apply(int64_t loop, float fraction) = 0;

    Object* targetObject() const { return target_.Get(); }
    float Eased(float fraction) const { return Evaluate(ease_, fraction); }

private:
    // Moves the clock on; true when the last loop has ended.
    bool Advance(double dt);
    // Runs a callback; it may replace or clear itself while it runs.
    static void Call(std::function<void()>& slot);

    TweenId id_;
    Ref<Object> target_;
    Ref<Object> owner_;
    Handle object_;
    float duration_;
    double delay_ = 0;
    double elapsed_ = 0;  // seconds into the current loop
    int64_t loop_ = 0;    // the current loop, 0 first
    int loops_ = 1;       // plays in all, -1 for ever
    Ease ease_;
    LoopType loopType_ = LoopType::Restart;
    bool hasOwner_ = false;
    bool started_ = false;
    bool paused_ = false;
    bool killed_ = false;
    bool complete_ = false;
    bool stepped_ = false;  // has had a step since it started
    std::function<void()> onUpdate_;
    std::function<void()> onComplete_;
};

// ---- Property tweens ----

enum class TransformProperty { Position, LocalPosition, LocalScale };

// Moves or scales a transform towards a vector, or one coordinate of it
// towards a number (`axis` 0, 1 or 2; -1 for all three). A one-coordinate
// tween reads the other coordinates afresh at every step, so other motion on
// them goes on.
class VectorTween final : public Tween {
public:
    VectorTween(Transform& target, TransformProperty property, Vec3 end, int axis, float duration, Ease ease);

private:
    void Begin() override;
    void Apply(int64_t loop, float fraction) override;
    Transform& transform() const;
    Vec3 Read() const;
    void Write(Vec3 v) const;

    TransformProperty property_;
    int axis_;
    Vec3 start_{0.f};
    Vec3 end_;
};

// Turns a transform, world or local, to Euler angles by the shortest way
// (spherical interpolation). An Incremental loop adds the turn again: the
// turn is the start-to-end change of each Euler angle, taken the short way.
class RotationTween final : public Tween {
public:
    RotationTween(Transform& target, Vec3 endEuler, bool local, float duration, Ease ease);
    Vec3 eulerAngles() const override { return current_; }

private:
    void Begin() override;
    void Apply(int64_t loop, float fraction) override;
    Transform& transform() const;
    void Write(Quat q) const;

    bool local_;
    Vec3 endEuler_;
    Quat start_{1.f, 0.f, 0.f, 0.f};
    Quat end_{1.f, 0.f, 0.f, 0.f};
    Vec3 startEuler_{0.f};
    Vec3 turn_{0.f};     // per-axis change of one loop, each in (-180, 180]
    Vec3 current_{0.f};  // Euler angles turned to so far
};

// Shakes a transform's local rotation about its own axes and brings it back
// to where it started. `vibrato` shakes per second (at least two in all);
// each shake swings roughly opposite to the one before, off by up to
// `randomness` degrees, to a point on the ellipsoid whose half-axes are
// `strength` (an axis of strength 0 never moves); with `fadeOut` the swings
// shrink to nothing by the end. The curve applies to each swing. The shake is
// drawn from the game's random numbers when it starts; loops replay it.
class ShakeRotationTween final : public Tween {
public:
    ShakeRotationTween(Transform& target, float duration, Vec3 strength, int vibrato, float randomness,
                       bool fadeOut, Ease ease);
    Vec3 eulerAngles() const override { return offset_; }

private:
    void Begin() override;
    void Apply(int64_t loop, float fraction) override;
    Transform& transform() const;

    Vec3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Quat start_{1.f, 0.f, 0.f, 0.f};
    std::vector<Vec3> points_;  // offsets in degrees; the first and last are zero
    Vec3 offset_{0.f};
};

// A number read through a getter and written through a setter. The owner
// bounds its life: the getter and setter usually reach into the owner.
class FloatTween final : public Tween {
public:
    FloatTween(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
               Object& owner, Ease ease);

private:
    void Begin() override;
    void Apply(int64_t loop, float fraction) override;

    std::function<float()> getter_;
    std::function<void(float)> setter_;
    float start_ = 0;
    float end_;
};

}  // namespace tb
