#pragma once
// A small physics scene for the tests: a world stepped one fixed step per
// frame, and a component that writes down every physics event it receives.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace tb {

// Notes "enter Other", "stay Other", "exit Other" (and "trigger-..." for
// triggers), naming the other object.
struct EventLog : Component {
    std::vector<std::string> lines;
    std::vector<Collision> collisions;

    void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
    void OnCollisionStay(const Collision& c) override { Note("stay", c); }
    void OnCollisionExit(const Collision& c) override { Note("exit", c); }
    void OnTriggerEnter(Collider& o) override { lines.push_back("trigger-enter " + o.gameObject().name); }
    void OnTriggerStay(Collider& o) override { lines.push_back("trigger-stay " + o.gameObject().name); }
    void OnTriggerExit(Collider& o) override { lines.push_back("trigger-exit " + o.gameObject().name); }

    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    void Clear() {
        lines.clear();
        collisions.clear();
    }

private:
    void Note(const char* what, const Collision& c) {
        lines.push_back(std::string(what) + " " + (c.gameObject ? c.gameObject->name : "?"));
        collisions.push_back(c);
    }
};

class PhysicsScene {
public:
    World world;
    PhysicsWorld& physics;

    PhysicsScene() : physics(world.AddSystem(std::make_unique<PhysicsWorld>())) {}

    // Frames of 0.02 s: exactly one fixed step each.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world.Tick(0.02f);
    }

    GameObject& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1.f)) {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition(position);
        g.AddComponent<BoxCollider>().SetSize(size);
        return g;
    }
    GameObject& Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        GameObject& g = world.CreateObject(name);
        g.transform().SetPosition(position);
        g.AddComponent<SphereCollider>().SetRadius(radius);
        return g;
    }
};

}  // namespace tb
