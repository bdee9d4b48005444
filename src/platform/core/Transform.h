#pragma once
// Transform: an object's place in the hierarchy and its pose. Local values are
// stored; world values are derived through the parents on demand.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tb {

enum class Space { World, Self };

class Transform final : public Component {
public:
    // ---- Local pose ----
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    Vec3 localEulerAngles() const { return Quaternion::ToEuler(localRotation_); }
    void SetLocalEulerAngles(Vec3 e) { localRotation_ = Quaternion::Euler(e); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    // ---- World pose ----
    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return Quaternion::ToEuler(rotation()); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quaternion::Euler(e)); }
    // The world scale as far as a vector can say it (exact without skew).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    // Points take position, rotation and scale; directions rotation only;
    // vectors rotation and scale.
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
    Vec3 TransformVector(Vec3 v) const;
    Vec3 InverseTransformVector(Vec3 v) const;

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void LookAt(Vec3 worldPoint, Vec3 worldUp = Vec3(0, 1, 0));

    // ---- Hierarchy ----
    Transform* parent() const { return parent_; }
    // Moves this object under `newParent` (nullptr: to the root). With
    // `keepWorldPose` the world pose stays and the local values change.
    void SetParent(Transform* newParent, bool keepWorldPose = true);
    Transform& root();
    int childCount() const { return int(children_.size()); }
    // Child by index in order; nullptr and an error line when out of range.
    Transform* GetChild(int index) const;
    // A descendant by name or by a '/'-separated path of names, exact and
    // case-sensitive, inactive ones included; nullptr when there is none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform& other) const;
    void DetachChildren();
    const std::vector<Transform*>& children() const { return children_; }

private:
    friend class GameObject;
    friend class World;
    void RemoveChild(Transform* child);

    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    Transform* parent_ = nullptr;           // owned by the world; kept in step on destroy
    std::vector<Transform*> children_;
};

}  // namespace tb
