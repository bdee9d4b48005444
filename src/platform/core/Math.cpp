#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace tb {

Quat Quaternion::AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-12f) return Identity();
    return glm::angleAxis(degrees * Mathf::kDeg2Rad, axis / len);
}

Quat Quaternion::Euler(Vec3 d) {
    return AngleAxis(d.y, Vec3(0, 1, 0)) * AngleAxis(d.x, Vec3(1, 0, 0)) * AngleAxis(d.z, Vec3(0, 0, 1));
}

Vec3 Quaternion::ToEuler(Quat q) {
    // The matrix of y * x * z has m[1][2] = -sin(x); the other angles follow
    // from the entries that do not vanish with cos(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
    float sx = std::clamp(-at(1, 2), -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {  // looking straight up or down: z folds into y
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.f;
    }
    return Vec3(Mathf::Repeat360(x * Mathf::kRad2Deg), Mathf::Repeat360(y * Mathf::kRad2Deg),
                Mathf::Repeat360(z * Mathf::kRad2Deg));
}

Quat Quaternion::FromToRotation(Vec3 from, Vec3 to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < 1e-12f || lt < 1e-12f) return Identity();
    Vec3 a = from / lf, b = to / lt;
    float d = std::clamp(glm::dot(a, b), -1.f, 1.f);
    if (d > 0.999999f) return Identity();
    if (d < -0.999999f) {  // opposite: turn half way round any perpendicular axis
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(Mathf::kPi, glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

float Quaternion::Angle(Quat a, Quat b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.f);
    return d > 0.9999999f ? 0.f : 2.f * std::acos(d) * Mathf::kRad2Deg;
}

Quat Quaternion::LookRotation(Vec3 forward, Vec3 up) {
    if (glm::length(forward) < 1e-12f) return Identity();
    Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) return FromToRotation(Vec3(0, 0, 1), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: the rotated x, y and z axes
    return glm::normalize(glm::quat_cast(m));
}

Quat Quaternion::Slerp(Quat a, Quat b, float t) { return glm::slerp(a, b, Mathf::Clamp01(t)); }

float Vector3::Angle(Vec3 a, Vec3 b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-15f || lb < 1e-15f) return 0.f;
    return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f)) * Mathf::kRad2Deg;
}

Vec3 Vector3::Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
float Vector3::Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }

float Mathf::Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
float Mathf::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float Mathf::Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f) r += 360.f;
    if (r >= 360.f) r -= 360.f;  // fmod of a tiny negative can round up to 360
    // Angles a hair below a whole turn read as 0, as a person would expect.
    if (r > 360.f - 1e-4f) r = 0.f;
    return r;
}

float Mathf::DeltaAngle(float a, float b) {
    float d = Repeat360(b - a);
    return d > 180.f ? d - 360.f : d;
}

}  // namespace tb
