#pragma once
// Vector and rotation helpers in the game's conventions: left-handed space, y
// up, +z forward; Euler angles in degrees, applied z first, then x, then y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

namespace Quaternion {
inline Quat Identity() { return Quat(1.f, 0.f, 0.f, 0.f); }
// The rotation of Euler angles in degrees: z, then x, then y.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// The Euler angles of a rotation, each in [0, 360).
Vec3 ToEuler(Quat q);
// The rotation of `degrees` about `axis`.
Quat AngleAxis(float degrees, Vec3 axis);
// The shortest rotation that turns direction `from` onto direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
// The angle in degrees between two rotations (0 to 180).
float Angle(Quat a, Quat b);
// A rotation whose forward (+z) is `forward` and whose up is as near `up` as it can be.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
// Spherical interpolation, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
}  // namespace Quaternion

namespace Vector3 {
inline Vec3 Zero() { return Vec3(0.f); }
inline Vec3 One() { return Vec3(1.f); }
inline Vec3 Up() { return Vec3(0, 1, 0); }
inline Vec3 Forward() { return Vec3(0, 0, 1); }
inline Vec3 Right() { return Vec3(1, 0, 0); }
// The angle in degrees between two directions (0 to 180).
float Angle(Vec3 a, Vec3 b);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to [0, 1]
float Distance(Vec3 a, Vec3 b);
}  // namespace Vector3

namespace Mathf {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.f;
constexpr float kRad2Deg = 180.f / kPi;
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
// Angle wrapped into [0, 360).
float Repeat360(float degrees);
// The signed shortest difference from angle a to angle b, in (-180, 180].
float DeltaAngle(float a, float b);
}  // namespace Mathf

}  // namespace tb
