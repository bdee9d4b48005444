#include "platform/core/Tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace tb {
namespace {

// A loop ends when its time is within this of the duration, so a 0.25 s tween
// at 1/60 s frames ends on its 15th frame whatever the rounding of the frames.
constexpr double kTimeEpsilon = 1e-6;

// Tween ids are never reused, so a stale handle never names a newer tween,
// not even one of a later world. Tweens live on the main thread only.
TweenId NextId() {
    static TweenId next = 0;
    return ++next;
}

float SaneDuration(float seconds) {
    if (std::isfinite(seconds) && seconds >= 0.f) return seconds;
    Log::Warning("Tween: duration " + std::to_string(seconds) + " is not a time; using 0");
    return 0.f;
}

// The scene object a target belongs to: itself, or a component's object.
Handle SceneObjectOf(Object& target) {
    if (auto* c = dynamic_cast<Component*>(&target)) return c->gameObject().handle();
    return target.handle();
}

// Exact at both ends, so a finished tween sits on its end value.
template <class T>
T Mix(T a, T b, float e) {
    if (e == 0.f) return a;
    if (e == 1.f) return b;
    return a + (b - a) * e;
}

Quat Slerp(Quat a, Quat b, float e) {
    if (e == 0.f) return a;
    if (e == 1.f) return b;
    // Unclamped, so Back and Elastic curves overshoot the turn as they do a move.
    return glm::normalize(glm::slerp(a, b, e));
}

}  // namespace

// ---- Tween ----

Tween::Tween(Object& target, float duration, Ease ease)
    : id_(NextId()), target_(target), object_(SceneObjectOf(target)), duration_(SaneDuration(duration)),
      ease_(ease) {}

void Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : std::max(loops, 1);
    loopType_ = type;
}

void Tween::SetDelay(float seconds) {
    if (started_) return;
    delay_ = std::isfinite(seconds) && seconds > 0.f ? double(seconds) : 0.0;
}

void Tween::SetOwner(Object& owner) {
    owner_ = Ref<Object>(owner);
    hasOwner_ = true;
}

bool Tween::Alive() const { return target_.Get() && (!hasOwner_ || owner_.Get()); }

void Tween::Call(std::function<void()>& slot) {
    std::function<void()> f = std::move(slot);
    slot = nullptr;
    f();
    if (!slot) slot = std::move(f);
}

bool Tween::Advance(double dt) {
    if (duration_ <= kTimeEpsilon) {
        // No time to spend: a counted tween plays out at once, an endless one
        // plays one loop a frame.
        if (loops_ >= 0) {
            loop_ = loops_ - 1;
            return true;
        }
        if (stepped_) ++loop_;
        return false;
    }
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon < duration_) return false;
    // The time left over at the end of a loop goes on into the next.
    double whole = std::floor((elapsed_ + kTimeEpsilon) / double(duration_));
    if (loops_ >= 0 && double(loop_) + whole >= double(loops_)) {
        loop_ = loops_ - 1;
        elapsed_ = duration_;
        return true;
    }
    loop_ += int64_t(whole);
    elapsed_ = std::max(0.0, elapsed_ - whole * double(duration_));
    return false;
}

void Tween::Step(double dt) {
    if (done()) return;
    if (!Alive()) {
        killed_ = true;
        return;
    }
    if (paused_) return;
    if (!(dt >= 0)) dt = 0;
    auto stopped = [this] {
        if (killed_ || !Alive()) killed_ = true;
        return killed_;
    };

    if (!started_) {
        delay_ -= dt;
        if (delay_ > kTimeEpsilon) return;
        dt = std::max(0.0, -delay_);
        delay_ = 0;
        started_ = true;
        Begin();
        if (stopped()) return;
    }

    bool last = Advance(dt);
    stepped_ = true;
    double f = (last || duration_ <= kTimeEpsilon) ? 1.0 : std::clamp(elapsed_ / double(duration_), 0.0, 1.0);
    if (loopType_ == LoopType::Yoyo && (loop_ & 1)) f = 1.0 - f;
    Apply(loop_, float(f));
    if (stopped()) return;

    if (onUpdate_) {
        Call(onUpdate_);
        if (stopped()) return;
    }
    if (!last) return;
    complete_ = true;
    if (onComplete_) Call(onComplete_);
}

// ---- VectorTween ----

VectorTween::VectorTween(Transform& target, TransformProperty property, Vec3 end, int axis, float duration,
                         Ease ease)
    : Tween(target, duration, ease), property_(property), axis_(axis >= 0 && axis < 3 ? axis : -1), end_(end) {}

Transform& VectorTween::transform() const { return *static_cast<Transform*>(targetObject()); }

Vec3 VectorTween::Read() const {
    Transform& t = transform();
    switch (property_) {
        case TransformProperty::Position: return t.position();
        case TransformProperty::LocalPosition: return t.localPosition();
        case TransformProperty::LocalScale: return t.localScale();
    }
    return Vec3(0.f);
}

void VectorTween::Write(Vec3 v) const {
    if (axis_ >= 0) {
        Vec3 now = Read();
        now[axis_] = v[axis_];
        v = now;
    }
    Transform& t = transform();
    switch (property_) {
        case TransformProperty::Position: t.SetPosition(v); break;
        case TransformProperty::LocalPosition: t.SetLocalPosition(v); break;
        case TransformProperty::LocalScale: t.SetLocalScale(v); break;
    }
}

void VectorTween::Begin() { start_ = Read(); }

void VectorTween::Apply(int64_t loop, float fraction) {
    float e = Eased(fraction);
    if (loopType() == LoopType::Incremental)
        Write(start_ + (end_ - start_) * (float(loop) + e));
    else
        Write(Mix(start_, end_, e));
}

// ---- RotationTween ----

RotationTween::RotationTween(Transform& target, Vec3 endEuler, bool local, float duration, Ease ease)
    : Tween(target, duration, ease), local_(local), endEuler_(endEuler) {}

Transform& RotationTween::transform() const { return *static_cast<Transform*>(targetObject()); }

void RotationTween::Write(Quat q) const {
    if (local_)
        transform().SetLocalRotation(q);
    else
        transform().SetRotation(q);
}

void RotationTween::Begin() {
    start_ = local_ ? transform().localRotation() : transform().rotation();
    end_ = Quaternion::Euler(endEuler_);
    startEuler_ = Quaternion::ToEuler(start_);
    for (int i = 0; i < 3; ++i) turn_[i] = Mathf::DeltaAngle(startEuler_[i], endEuler_[i]);
    current_ = startEuler_;
}

void RotationTween::Apply(int64_t loop, float fraction) {
    float e = Eased(fraction);
    if (loopType() != LoopType::Incremental) {
        current_ = startEuler_ + turn_ * e;
        Write(Slerp(start_, end_, e));
        return;
    }
    // Each loop turns on from where the last one ended; the angles are kept
    // unwrapped so the total turn can be read back.
    Vec3 from = startEuler_ + turn_ * float(loop);
    current_ = from + turn_ * e;
    Quat a = loop == 0 ? start_ : Quaternion::Euler(from);
    Write(Slerp(a, Quaternion::Euler(from + turn_), e));
}

// ---- ShakeRotationTween ----

namespace {

// A unit direction with no part along the axes that `mask` zeroes, or zero
// when the mask keeps no axis.
Vec3 MaskedDirection(Vec3 v, Vec3 mask) {
    v *= mask;
    float len = glm::length(v);
    return len > 1e-4f ? v / len : Vec3(0.f);
}

Vec3 RandomDirection(Vec3 mask) {
    for (int tries = 0; tries < 16; ++tries)
        if (Vec3 d = MaskedDirection(Random::InsideUnitSphere(), mask); d != Vec3(0.f)) return d;
    for (int i = 0; i < 3; ++i)
        if (mask[i] != 0.f) {
            Vec3 d(0.f);
            d[i] = 1.f;
            return d;
        }
    return Vec3(0.f);
}

}  // namespace

ShakeRotationTween::ShakeRotationTween(Transform& target, float duration, Vec3 strength, int vibrato,
                                       float randomness, bool fadeOut, Ease ease)
    : Tween(target, duration, ease),
      strength_(strength),
      vibrato_(vibrato),
      randomness_(std::isfinite(randomness) ? std::clamp(randomness, 0.f, 180.f) : 0.f),
      fadeOut_(fadeOut) {}

Transform& ShakeRotationTween::transform() const { return *static_cast<Transform*>(targetObject()); }

void ShakeRotationTween::Begin() {
    start_ = transform().localRotation();
    double wanted = double(vibrato_) * double(duration());
    int shakes = wanted >= 2 ? int(std::min(wanted, 10000.0)) : 2;
    points_.assign(size_t(shakes) + 1, Vec3(0.f));
    Vec3 mask(strength_.x != 0.f, strength_.y != 0.f, strength_.z != 0.f);
    Vec3 dir = RandomDirection(mask);
    if (dir == Vec3(0.f)) return;  // no strength: the shake stays still
    // Points 1 .. shakes-1 swing; the last point brings it home.
    for (int j = 1; j < shakes; ++j) {
        if (j > 1) {
            // Roughly opposite the last swing, off by up to `randomness` degrees.
            Vec3 back = -dir;
            Vec3 side = glm::cross(back, Random::InsideUnitSphere());
            Vec3 turned = glm::length(side) > 1e-4f
                              ? Quaternion::AngleAxis(Random::Range(-randomness_, randomness_), side) * back
                              : back;
            dir = MaskedDirection(turned, mask);
            if (dir == Vec3(0.f)) dir = MaskedDirection(back, mask);
        }
        float fade = fadeOut_ ? 1.f - float(j - 1) / float(shakes - 1) : 1.f;
        points_[size_t(j)] = strength_ * dir * fade;
    }
}

void ShakeRotationTween::Apply(int64_t, float fraction) {
    int segments = int(points_.size()) - 1;
    if (segments < 1) return;
    float s = fraction * float(segments);
    int seg = std::min(int(s), segments - 1);
    float e = Eased(s - float(seg));
    offset_ = Mix(points_[size_t(seg)], points_[size_t(seg) + 1], e);
    transform().SetLocalRotation(offset_ == Vec3(0.f) ? start_ : start_ * Quaternion::Euler(offset_));
}

// ---- FloatTween ----

FloatTween::FloatTween(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration, Object& owner, Ease ease)
    : Tween(owner, duration, ease), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

void FloatTween::Begin() { start_ = getter_ ? getter_() : 0.f; }

void FloatTween::Apply(int64_t loop, float fraction) {
    if (!setter_) return;
    float e = Eased(fraction);
    if (loopType() == LoopType::Incremental)
        setter_(start_ + (end_ - start_) * (float(loop) + e));
    else
        setter_(Mix(start_, end_, e));
}

}  // namespace tb
