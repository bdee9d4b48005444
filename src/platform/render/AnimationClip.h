#pragma once
// Keyframed animation data, built by scene data: clips of tracks (local
// position, rotation, scale or a blend-shape weight of an object under the
// animator's object) with events at given times, and the controller that
// names the states an Animator can play.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tb {

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, BlendShapeWeight };
enum class KeyInterpolation { Linear, Smooth, Step };

struct Keyframe {
    float time = 0;
    // x, y, z for positions and scales; a rotation's quaternion as (x, y, z, w);
    // x for a blend-shape weight.
    Vec4 value{0.0f};
};

struct AnimationTrack {
    // The animated object: a '/'-separated path of child names from the
    // animator's object; empty for the object itself.
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    int blendShapeIndex = 0;  // for BlendShapeWeight, on the target's SkinnedMeshRenderer
    KeyInterpolation interpolation = KeyInterpolation::Linear;
    std::vector<Keyframe> keys;  // in time order

    static AnimationTrack Position(std::string path, std::vector<std::pair<float, Vec3>> keys);
    static AnimationTrack Scale(std::string path, std::vector<std::pair<float, Vec3>> keys);
    // Rotation keys given as Euler angles in degrees.
    static AnimationTrack Rotation(std::string path, std::vector<std::pair<float, Vec3>> eulerKeys);
    static AnimationTrack BlendShape(std::string path, int shapeIndex, std::vector<std::pair<float, float>> keys);

    // The track's value at a time (held at the first and last keys).
    Vec4 Evaluate(float time) const;
};

// Calls the operation named `function` on the animator's object's components
// when playback passes `time`.
struct AnimationEvent {
    float time = 0;
    std::string function;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: an empty state that only holds still
    float speed = 1.0f;
    // Played when a clip without a loop has ended; empty: stay on the last pose.
    std::string next;
};

class AnimatorController {
public:
    std::string name;
    // Played when the animator is enabled; empty: none until Play.
    std::string defaultState;

    AnimatorState& AddState(std::string stateName, std::shared_ptr<AnimationClip> clip, std::string next = {});
    const AnimatorState* FindState(std::string_view stateName) const;
    const std::vector<AnimatorState>& states() const { return states_; }

private:
    std::vector<AnimatorState> states_;
};

}  // namespace tb
