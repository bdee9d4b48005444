#pragma once
// Animator: plays the named states of its controller on its object and the
// objects under it, one state at a time, and calls animation events' named
// operations on its own object's components (each event once per pass over
// its time). While disabled it stands still; when enabled it starts its
// controller's default state, or the state asked for with Play while it was
// disabled.
//
// States advance in the component's Update by the frame's duration.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace tb {

class AnimatorController;
struct AnimationClip;
struct AnimatorState;

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;

    // Starts the named state from `normalizedTime` (0..1 of its length). An
    // unknown state logs a warning and leaves the animator as it was.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    bool HasState(std::string_view stateName) const;
    // The state playing now ("" when none).
    const std::string& currentState() const { return state_; }
    // Seconds into the current state's clip, and the same in 0..1 of its
    // length (past 1 for a looping clip that has gone round).
    float stateTime() const { return time_; }
    float normalizedTime() const;
    // Advances by `seconds` (the Update does this with the frame's duration).
    void Step(float seconds);

    void OnEnable() override;
    void Update() override;

private:
    const AnimatorState* Current() const;
    void Start(const AnimatorState& state, float normalizedTime);
    void ApplyPose(const AnimationClip& clip, float time);
    void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);

    std::string state_;
    std::string pending_;  // asked for while disabled
    float pendingTime_ = 0;
    float time_ = 0;
    bool fresh_ = false;  // events at the start time still to fire
    bool finished_ = false;
    int starts_ = 0;  // counts Start calls, so a step notices an event that started a state
};

}  // namespace tb
