/*
 * Plays one controller state at a time on the objects below the animator. Play or enabling leads
 * to Start, which sets the time and poses the clip at once; each Update then advances the time,
 * applies the pose, fires the events passed and, when a clip without a loop ends, moves on to the
 * state's next. Event handlers may call Play in the middle of a step, so the counter starts_ tells
 * the running step that its state was replaced.
 */
#include "platform/render/Animator.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace tb {

bool Animator::HasState(std::string_view stateName) const {
    return controller && controller->FindState(stateName) != nullptr;
}

const AnimatorState* Animator::Current() const {
    return controller && !state_.empty() ? controller->FindState(state_) : nullptr;
}

float Animator::normalizedTime() const {
    const AnimatorState* s = Current();
    if (!s || !s->clip || s->clip->length <= 0) return 0.0f;
    // time_ is not wrapped, so a looping clip gives 2.5 halfway through its third pass.
    return time_ / s->clip->length;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    const AnimatorState* s = controller ? controller->FindState(stateName) : nullptr;
    if (!s) {
        Log::Warning("Animator on '" + gameObject().name + "': no state named '" + std::string(stateName) + "'");
        return;
    }
    // While inactive only the request is kept, a later one replacing an earlier one, and OnEnable
    // starts it.
    if (!isActiveAndEnabled()) {
        pending_ = s->name;
        pendingTime_ = normalizedTime;
        return;
    }
    Start(*s, normalizedTime);
}

void Animator::Start(const AnimatorState& state, float normalizedTime) {
    // A count rather than a name, so that restarting the same state is noticed too.
    ++starts_;
    state_ = state.name;
    const float length = state.clip ? state.clip->length : 0.0f;
    time_ = std::max(0.0f, normalizedTime) * length;
    fresh_ = true;
    finished_ = false;
    if (state.clip) ApplyPose(*state.clip, time_);
}

void Animator::OnEnable() {
    // A waiting request takes the place of the default state, even if its name can no longer be
    // found.
    if (!pending_.empty()) {
        std::string name = std::move(pending_);
        pending_.clear();
        if (const AnimatorState* s = controller ? controller->FindState(name) : nullptr) Start(*s, pendingTime_);
        return;
    }
    if (controller && !controller->defaultState.empty()) {
        if (const AnimatorState* s = controller->FindState(controller->defaultState)) Start(*s, 0.0f);
    }
}

void Animator::Update() {
    Step(gameObject().world().time().deltaTime);
}

void Animator::Step(float seconds) {
    const AnimatorState* s = Current();
    if (!s || !s->clip || finished_) return;
    const AnimationClip& clip = *s->clip;
    const float dt = seconds * speed * s->speed;
    // Playback does not run backwards. A dt of 0 goes on, so a first step of no length still fires
    // events at the starting time.
    if (dt < 0) return;
    const float from = time_;
    float to = from + dt;
    const bool includeFrom = fresh_;
    fresh_ = false;
    if (!clip.loop && to >= clip.length) {
        // Stopping exactly at the end shows the last pose and lets an event placed at the clip's
        // length fire.
        to = clip.length;
        finished_ = true;
    }
    time_ = to;
    // Only the pose time is wrapped: with length 2 and to = 5 the pose is taken at 1, while time_
    // stays 5 for the event walk.
    ApplyPose(clip, clip.loop && clip.length > 0 ? std::fmod(to, clip.length) : to);
    // Events may change the state (an event that plays another state):
    // the state's name is checked after each one.
    const int started = starts_;
    FireEvents(clip, from, to, includeFrom);
    // If an event started a state, that choice stands and next is not followed.
    if (starts_ != started || !finished_) return;
    if (!s->next.empty()) {
        if (const AnimatorState* next = controller->FindState(s->next)) Start(*next, 0.0f);
    }
}

void Animator::ApplyPose(const AnimationClip& clip, float time) {
    for (const AnimationTrack& track : clip.tracks) {
        // The path is looked up again for every pose, and a track whose object is not found is
        // skipped.
        Transform* target = track.path.empty() ? &transform() : transform().Find(track.path);
        if (!target) continue;
        const Vec4 v = track.Evaluate(time);
        switch (track.property) {
            case AnimatedProperty::LocalPosition: target->SetLocalPosition(Vec3(v)); break;
            case AnimatedProperty::LocalScale: target->SetLocalScale(Vec3(v)); break;
            case AnimatedProperty::LocalRotation: target->SetLocalRotation(Quat(v.w, v.x, v.y, v.z)); break;
            case AnimatedProperty::BlendShapeWeight:
                if (auto* r = target->gameObject().GetComponent<SkinnedMeshRenderer>()) {
                    if (track.blendShapeIndex < (r->sharedMesh() ? r->sharedMesh()->blendShapeCount() : 0))
                        r->SetBlendShapeWeight(track.blendShapeIndex, v.x);
                }
                break;
        }
    }
}

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
    if (clip.events.empty()) return;
    const int started = starts_;
    const float length = clip.length;
    // Walk the passes over the clip between `from` and `to` (more than one
    // when a looping clip went round), firing each event whose time lies in
    // the part passed: (from, to], or [from, to] for the first step.
    float passStart = length > 0 && clip.loop ? std::floor(from / length) * length : 0.0f;
    // With length 2, from 3.5 and to 4.5, an event at 0.25 is tried at 2.25, which is already
    // past, then at 4.25, where it fires. The guard caps one call at 1000 passes, however short
    // the clip. Within a pass, events fire in stored order.
    for (int guard = 0; guard < 1000; ++guard) {
        for (const AnimationEvent& e : clip.events) {
            const float at = passStart + e.time;
            // Leaving out from keeps an event on the border of two steps from firing twice: the
            // step ending there has already fired it.
            const bool after = includeFrom ? at >= from : at > from;
            if (after && at <= to) {
                bool handled = false;
                for (Component* c : gameObject().GetComponents<Component>()) {
                    if (c->HasOperation(e.function)) {
                        c->CallOperation(e.function);
                        handled = true;
                    }
                }
                if (!handled) {
                    Log::Warning("AnimationEvent '" + e.function + "' on animation '" + clip.name +
                                 "' has no receiver");
                }
                // Once a handler has started a state or switched the animator off, the remaining
                // events of this clip are dropped.
                if (starts_ != started || !isActiveAndEnabled()) return;
            }
        }
        if (!clip.loop || length <= 0) return;
        passStart += length;
        if (passStart > to) return;
    }
}

}  // namespace tb
