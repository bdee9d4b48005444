/*
 * Builds the tween for each helper and gives it to the current world's TweenManager, which owns it
 * from then on; the caller gets only a handle. Vector helpers funnel through Vector() into
 * Start(), while rotation, shake and number helpers call Start() directly. The calls on a whole
 * target forward to the manager and answer 0 when there is none.
 */
#include "platform/core/Tweens.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/TweenManager.h"

namespace tb {
namespace {

TweenManager* Manager() {
    TweenManager* m = TweenManager::Current();
    if (!m) Log::Error("Tweens: the world has no tween system");
    return m;
}

// Appends the manager's default curve as the last constructor argument, so a tween type started
// here must take an Ease there. The curve is read now, and a later SetDefaultEase therefore
// reaches only tweens started after it.
template <class T, class... Args>
TweenHandle Start(Args&&... args) {
    TweenManager* m = Manager();
    if (!m) return {};
    return m->Add(std::make_unique<T>(std::forward<Args>(args)..., m->defaultEase()));
}

// An axis of -1 means the whole vector, and 0, 1 or 2 means x, y or z alone. The single-axis
// helpers fill the end vector with one number: MoveY to 5 passes Vec3(5) with axis 1.
TweenHandle Vector(Transform& t, TransformProperty p, Vec3 end, int axis, float duration) {
    return Start<VectorTween>(t, p, end, axis, duration);
}

}  // namespace

namespace Tweens {

constexpr auto kPosition = TransformProperty::Position;
constexpr auto kLocal = TransformProperty::LocalPosition;
constexpr auto kScale = TransformProperty::LocalScale;

TweenHandle Move(Transform& t, Vec3 end, float d) { return Vector(t, kPosition, end, -1, d); }
TweenHandle MoveX(Transform& t, float end, float d) { return Vector(t, kPosition, Vec3(end), 0, d); }
TweenHandle MoveY(Transform& t, float end, float d) { return Vector(t, kPosition, Vec3(end), 1, d); }
TweenHandle MoveZ(Transform& t, float end, float d) { return Vector(t, kPosition, Vec3(end), 2, d); }

TweenHandle LocalMove(Transform& t, Vec3 end, float d) { return Vector(t, kLocal, end, -1, d); }
TweenHandle LocalMoveX(Transform& t, float end, float d) { return Vector(t, kLocal, Vec3(end), 0, d); }
TweenHandle LocalMoveY(Transform& t, float end, float d) { return Vector(t, kLocal, Vec3(end), 1, d); }
TweenHandle LocalMoveZ(Transform& t, float end, float d) { return Vector(t, kLocal, Vec3(end), 2, d); }

TweenHandle Rotate(Transform& t, Vec3 endEuler, float d) { return Start<RotationTween>(t, endEuler, false, d); }
TweenHandle LocalRotate(Transform& t, Vec3 endEuler, float d) { return Start<RotationTween>(t, endEuler, true, d); }

TweenHandle Scale(Transform& t, float end, float d) { return Vector(t, kScale, Vec3(end), -1, d); }
TweenHandle Scale(Transform& t, Vec3 end, float d) { return Vector(t, kScale, end, -1, d); }
TweenHandle ScaleX(Transform& t, float end, float d) { return Vector(t, kScale, Vec3(end), 0, d); }
TweenHandle ScaleY(Transform& t, float end, float d) { return Vector(t, kScale, Vec3(end), 1, d); }
TweenHandle ScaleZ(Transform& t, float end, float d) { return Vector(t, kScale, Vec3(end), 2, d); }

TweenHandle ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Start<ShakeRotationTween>(t, duration, strength, vibrato, randomness, fadeOut);
}

TweenHandle Float(std::function<float()> getter, std::function<void(float)> setter, float end, float duration,
                  Object& owner) {
    // Calling an empty std::function throws, so both are checked here, before a tween that would
    // call them during a later step exists.
    if (!getter || !setter) {
        Log::Error("Tweens: a number tween needs a getter and a setter");
        return {};
    }
    return Start<FloatTween>(std::move(getter), std::move(setter), end, duration, owner);
}

int Pause(const GameObject& target) {
    TweenManager* m = Manager();
    return m ? m->Pause(target) : 0;
}
int Pause(const Component& target) {
    TweenManager* m = Manager();
    return m ? m->Pause(target) : 0;
}
int Play(const GameObject& target) {
    TweenManager* m = Manager();
    return m ? m->Play(target) : 0;
}
int Play(const Component& target) {
    TweenManager* m = Manager();
    return m ? m->Play(target) : 0;
}
int Kill(const GameObject& target) {
    TweenManager* m = Manager();
    return m ? m->Kill(target) : 0;
}
int Kill(const Component& target) {
    TweenManager* m = Manager();
    return m ? m->Kill(target) : 0;
}
int KillAll() {
    TweenManager* m = Manager();
    return m ? m->KillAll() : 0;
}
// Asks Current() rather than Manager(), so a query in a world without a tween system answers false
// without logging an error.
bool IsTweening(const GameObject& target) {
    TweenManager* m = TweenManager::Current();
    return m && m->CountOf(target) > 0;
}
bool IsTweening(const Component& target) {
    TweenManager* m = TweenManager::Current();
    return m && m->CountOf(target) > 0;
}

void SetDefaultEase(Ease ease) {
    if (TweenManager* m = Manager()) m->SetDefaultEase(ease);
}
// Also silent without a manager; the fallback is the curve a new manager begins with.
Ease DefaultEase() {
    TweenManager* m = TweenManager::Current();
    return m ? m->defaultEase() : Ease::OutQuad;
}

}  // namespace Tweens
}  // namespace tb
