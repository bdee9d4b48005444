#pragma once
// Tweens: the game's way to animate scene objects. Each helper starts one
// tween on the current world's tween system (TweenManager) and hands back its
// handle, whose setters chain:
//
//   Tweens::Move(t, marker.position(), 1.f).SetEase(Ease::OutBack).OnComplete([this] { ... });
//   Tweens::LocalRotate(t, Vec3(0, 30, 0), 0.25f).SetLoops(50, LoopType::Incremental);
//   Tweens::Float([this] { return FillValue; }, [this](float v) { FillValue = v; },
//                 blendInComValue, blendInSpeed, *this)
//       .SetEase(Ease::Linear).OnUpdate([this] { ... }).OnComplete([this] { ... });
//
// Sections: position; rotation; scale; shake; numbers; every tween of a
// target; the default curve.
//
// Contract of every tween:
// - It starts in the next tween step (this frame's when started before it)
//   and reads its start values then, not when it is made; a delay moves that.
// - A tween without a curve of its own uses the default curve (OutQuad unless
//   set); durations are seconds of game time; a negative one logs and counts
//   as 0 (done at the first step).
// - When its target (or owner) is destroyed it is killed without calling back.
// - With no tween system in the world, a helper logs an error and hands back
//   an empty handle, on which every call does nothing.
#include <functional>

#include "platform/core/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/TweenHandle.h"

namespace tb {

class Component;
class GameObject;
class Object;
class Transform;

namespace Tweens {

// ---- Position ----
// Move to a world position.
TweenHandle Move(Transform& target, Vec3 end, float duration);
// Move one world coordinate alone; the others stay free.
TweenHandle MoveX(Transform& target, float end, float duration);
TweenHandle MoveY(Transform& target, float end, float duration);
TweenHandle MoveZ(Transform& target, float end, float duration);
// Move to a local position, or one local coordinate alone.
TweenHandle LocalMove(Transform& target, Vec3 end, float duration);
TweenHandle LocalMoveX(Transform& target, float end, float duration);
TweenHandle LocalMoveY(Transform& target, float end, float duration);
TweenHandle LocalMoveZ(Transform& target, float end, float duration);

// ---- Rotation ----
// Turn, by the shortest way, to world Euler angles (degrees; z, then x, then y).
TweenHandle Rotate(Transform& target, Vec3 endEuler, float duration);
// Turn, by the shortest way, to local Euler angles. Incremental loops add the
// turn again each loop; the handle's eulerAngles() counts the total.
TweenHandle LocalRotate(Transform& target, Vec3 endEuler, float duration);

// ---- Scale (always the local scale) ----
TweenHandle Scale(Transform& target, float end, float duration);
TweenHandle Scale(Transform& target, Vec3 end, float duration);
TweenHandle ScaleX(Transform& target, float end, float duration);
TweenHandle ScaleY(Transform& target, float end, float duration);
TweenHandle ScaleZ(Transform& target, float end, float duration);

// ---- Shake ----
// Shake the local rotation and come back to it: `strength` in degrees per
// axis, `vibrato` shakes per second, `randomness` in degrees (0 to 180) off
// the swing opposite the last one, `fadeOut` shrinking the swings to nothing.
TweenHandle ShakeRotation(Transform& target, float duration, Vec3 strength, int vibrato = 10,
                          float randomness = 90, bool fadeOut = true);

// ---- Numbers ----
// Tween a number read by `getter` (once, at the start) and written by
// `setter` (every step) to `end`. `owner` bounds the tween's life; pass the
// component whose fields the getter and setter reach.
TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                  Object& owner);

// ---- Every tween of a target ----
// For a scene object: the tweens of its transform and those owned by it or its
// components. For a component: a transform counts as its object; any other
// component reaches the tweens it owns. Each answers how many it touched.
int Pause(const GameObject& target);
int Pause(const Component& target);
int Play(const GameObject& target);
int Play(const Component& target);
int Kill(const GameObject& target);
int Kill(const Component& target);
int KillAll();
// Whether any tween of the target is running or waiting (paused ones count).
bool IsTweening(const GameObject& target);
bool IsTweening(const Component& target);

// ---- The default curve ----
void SetDefaultEase(Ease ease);
// OutQuad when there is no tween system.
Ease DefaultEase();

}  // namespace Tweens
}  // namespace tb
