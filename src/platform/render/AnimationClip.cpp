/*
 * Builds tracks from plain key lists, samples them at a given time and keeps a controller's states
 * by name. Whatever a track animates, its keys hold a Vec4, so one Evaluate serves them all and
 * the caller unpacks the result by the track's property.
 */
#include "platform/render/AnimationClip.h"

#include <algorithm>

namespace tb {
namespace {

std::vector<Keyframe> Keys3(const std::vector<std::pair<float, Vec3>>& keys) {
    std::vector<Keyframe> out;
    for (auto& [t, v] : keys) out.push_back({t, Vec4(v, 0.0f)});
    return out;
}

}  // namespace

AnimationTrack AnimationTrack::Position(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return {std::move(path), AnimatedProperty::LocalPosition, 0, KeyInterpolation::Linear, Keys3(keys)};
}

AnimationTrack AnimationTrack::Scale(std::string path, std::vector<std::pair<float, Vec3>> keys) {
    return {std::move(path), AnimatedProperty::LocalScale, 0, KeyInterpolation::Linear, Keys3(keys)};
}

AnimationTrack AnimationTrack::Rotation(std::string path, std::vector<std::pair<float, Vec3>> eulerKeys) {
    AnimationTrack t{std::move(path), AnimatedProperty::LocalRotation, 0, KeyInterpolation::Linear, {}};
    for (auto& [time, e] : eulerKeys) {
        const Quat q = Quaternion::Euler(e);
        t.keys.push_back({time, Vec4(q.x, q.y, q.z, q.w)});
    }
    return t;
}

AnimationTrack AnimationTrack::BlendShape(std::string path, int shapeIndex, std::vector<std::pair<float, float>> keys) {
    AnimationTrack t{std::move(path), AnimatedProperty::BlendShapeWeight, shapeIndex, KeyInterpolation::Linear, {}};
    for (auto& [time, w] : keys) t.keys.push_back({time, Vec4(w, 0, 0, 0)});
    return t;
}

Vec4 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return Vec4(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two returns above leave a time strictly between the first and last keys, so next is
    // neither begin() nor end() and both neighbours exist. This relies on the keys being in time
    // order. Of keys sharing a time, the last one becomes a.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    if (interpolation == KeyInterpolation::Step) return a.value;
    // Eases in and out: a quarter of the way, f = 0.25, becomes about 0.156.
    if (interpolation == KeyInterpolation::Smooth) f = f * f * (3 - 2 * f);
    if (property == AnimatedProperty::LocalRotation) {
        // Quat's constructor takes w first, while the keys store it last.
        const Quat qa(a.value.w, a.value.x, a.value.y, a.value.z), qb(b.value.w, b.value.x, b.value.y, b.value.z);
        const Quat q = glm::slerp(qa, qb, f);
        return Vec4(q.x, q.y, q.z, q.w);
    }
    return a.value + (b.value - a.value) * f;
}

// The reference points into states_, so a later AddState may reallocate the vector and leave it
// dangling; the same goes for pointers from FindState.
AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip,
                                            std::string next) {
    states_.push_back({std::move(stateName), std::move(clip), 1.0f, std::move(next)});
    return states_.back();
}

// With duplicate names, the state added first wins.
const AnimatorState* AnimatorController::FindState(std::string_view stateName) const {
    for (const AnimatorState& s : states_)
        if (s.name == stateName) return &s;
    return nullptr;
}

}  // namespace tb
