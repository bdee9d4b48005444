/*
 * Turns an object by an angle summed per frame, but places it from absolute game time around the
 * position read in Start.
 */
#include "softbody/toys/MoveAndRotateObject.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace tb {

void MoveAndRotateObject::Start() {
    axis_ = Random::InsideUnitSphere();
    center_ = transform().position();
}

Vec3 MoveAndRotateObject::PathOffset(Vec3 s, float t) {
    constexpr float kPi = Mathf::kPi;
    // One cycle takes 4 seconds on x, 10 on y and 6.67 on z, so the whole path repeats every 20.
    return {s.x * std::sin(0.5f * kPi * t), s.y * std::cos(0.2f * kPi * t), s.z * std::cos(0.3f * kPi * t)};
}

void MoveAndRotateObject::Update() {
    angle_ += speed * Time::deltaTime();
    transform().SetRotation(Quaternion::AngleAxis(angle_, axis_));
    transform().SetPosition(center_ + PathOffset(scale, Time::time()));
}

}  // namespace tb
