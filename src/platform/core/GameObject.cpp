/*
 * Builds objects, attaches their components and looks objects up by name, path or tag. Attach
 * enters each component both in the object's owning list and in the world's update list, then
 * leaves waking to the world. The static searches scan the current world in its object order and
 * pass over inactive and destroyed objects.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"

namespace tb {

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world) {
    auto t = std::make_unique<Transform>();
    // Set before Attach, so transform() already works when the world is told of this object.
    transform_ = t.get();
    Attach(std::move(t));
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.gameObject_ = this;
    components_.push_back(std::move(c));
    // Taken before the push, so it equals the slot the pointer is about to fill: 5 when five
    // entries exist.
    ref.behaviourIndex_ = int(world_->behaviours_.size());
    world_->behaviours_.push_back(&ref);
    world_->MarkPendingWake(*this);
    if (!pendingWake_ && activeInHierarchy_ && !destroyed_) world_->RefreshLive(ref);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    world_->PropagateActivation(*this);
}

namespace {

// Whether `o` ends the '/'-separated path (the last name is o's own).
bool MatchesPath(const GameObject& o, std::string_view path) {
    bool rooted = !path.empty() && path.front() == '/';
    if (rooted) path.remove_prefix(1);
    const Transform* at = &o.transform();
    // Compares names from the last one upwards. For "/A/B", o must be named B and its parent A,
    // and A must have no parent; "A/B" matches at any depth.
    while (true) {
        size_t slash = path.rfind('/');
        std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (!at || at->gameObject().name != last) return false;
        if (slash == std::string_view::npos) return !rooted || at->parent() == nullptr;
        path = path.substr(0, slash);
        at = at->parent();
    }
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* w = World::Current();
    if (!w) return nullptr;
    for (auto& o : w->objects())
        if (!o->destroyed_ && o->activeInHierarchy_ && MatchesPath(*o, nameOrPath)) return o.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view t) {
    World* w = World::Current();
    if (!w) return nullptr;
    for (auto& o : w->objects())
        if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == t) return o.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view t) {
    std::vector<GameObject*> out;
    if (World* w = World::Current())
        for (auto& o : w->objects())
            if (!o->destroyed_ && o->activeInHierarchy_ && o->tag == t) out.push_back(o.get());
    return out;
}

}  // namespace tb
