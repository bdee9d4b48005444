/*
 * Stores only local poses and works out world values by walking up the parents at every call, so
 * nothing cached can go stale, but the cost grows with depth. World setters run the other way,
 * through the parent's inverse into local values. Reparenting changes the parent link and both
 * child lists together, since the walks up and the searches down rely on them agreeing.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace tb {
namespace {

Mat4 LocalMatrix(Vec3 p, Quat r, Vec3 s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the rotation's columns makes scale act first, along the object's own axes, then
    // rotation, then the move in the last column.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.f);
    return m;
}

Vec3 SafeDivide(Vec3 a, Vec3 b) {
    // A divisor near zero gives 0 rather than infinity, as when the new parent is flattened on one
    // axis.
    auto div = [](float x, float y) { return std::abs(y) < 1e-12f ? 0.f : x / y; };
    return Vec3(div(a.x, b.x), div(a.y, b.y), div(a.z, b.z));
}

}  // namespace

Vec3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(Vec3 p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(Quat q) {
    q = glm::normalize(q);
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

Vec3 Transform::lossyScale() const {
    // Take the rotation out of the world rotation-scale matrix; its diagonal
    // is the scale along the object's own axes.
    glm::mat3 rs(localToWorldMatrix());
    glm::mat3 unrotated = glm::mat3_cast(glm::inverse(rotation())) * rs;
    return Vec3(unrotated[0][0], unrotated[1][1], unrotated[2][2]);
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1.f)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1.f)); }
// With w = 0 the matrix's translation column drops out.
Vec3 Transform::TransformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0.f)); }
Vec3 Transform::InverseTransformVector(Vec3 v) const { return Vec3(worldToLocalMatrix() * Vec4(v, 0.f)); }

void Transform::Translate(Vec3 delta, Space space) {
    // A Self delta is turned but not scaled, so its length is in world units.
    SetPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 euler, Space space) {
    Quat q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldPoint, Vec3 worldUp) {
    Vec3 dir = worldPoint - position();
    if (glm::length(dir) < 1e-9f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::SetParent(Transform* newParent, bool keepWorldPose) {
    if (newParent == parent_) return;
    // A cycle would keep every walk up the parents from ending.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        Log::Error("Cannot make '" + gameObject().name + "' a child of itself or of its own child");
        return;
    }
    // Read before the parent changes, because these getters go through it.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) parent_->RemoveChild(this);
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorldPose) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // A world scale of 6 under a parent of scale 2 is stored as 3.
        localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
    }
    gameObject().world().PropagateActivation(gameObject());
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) {
        Log::Error("Transform child out of bounds: '" + gameObject().name + "' has " +
                   std::to_string(children_.size()) + " children, index " + std::to_string(index));
        return nullptr;
    }
    return children_[size_t(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        // Only direct children are matched at each step, and the first of that name is taken; a
        // later twin is not tried if the rest of the path fails.
        for (Transform* c : at->children_)
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    // An empty path matches nothing, not this transform.
    return at == this ? nullptr : const_cast<Transform*>(at);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return int(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so the index counts among the other siblings: with A, B, C,
    // moving A to 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, int(s.size()));
    s.insert(s.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as its own child.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent takes each child out of children_, which would upset a loop running over the list
    // itself.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::RemoveChild(Transform* child) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

}  // namespace tb
