/*
 * Emits, ages and moves particles and turns them into a single mesh of quads. Update passes the
 * frame's duration to Simulate, which first advances the living particles and then emits, so a new
 * one stays at its origin until the next step. Changes to the particles set meshDirty_, and
 * CollectDraws rebuilds the mesh when it finds the flag set. Stopping ends emission, but Simulate
 * still carries the remaining particles to the end of their lives; pausing freezes everything.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/RenderScene.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

constexpr float kGravity = 9.81f;

// Equal ends use up no random number, so turning a fixed value into a range changes the later
// picks of a seeded run.
float Pick(RandomGenerator& r, const ParticleRange& range) {
    return range.min == range.max ? range.min : r.Range(range.min, range.max);
}

}  // namespace

ParticleSystem::ParticleSystem() {
    mesh_.name = "Particles";
    mesh_.MarkDynamic();
}

// Covers a system destroyed while still enabled. After OnDisable this is a second removal.
ParticleSystem::~ParticleSystem() { detail::Scene().particles.Remove(this); }

std::shared_ptr<Material> ParticleSystem::DefaultMaterial() {
    // Made at the first use and then shared, so changing it would alter every system without a
    // material of its own.
    static std::shared_ptr<Material> material = [] {
        // A soft round dot: opaque in the middle, fading to nothing at the rim.
        constexpr int n = 32;
        auto dot = std::make_shared<Texture2D>(n, n, TextureFormat::RGBA32, false);
        dot->name = "Particle Dot";
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
                const float d = std::sqrt(dx * dx + dy * dy);
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                // A smooth step from rim to middle: halfway out a is 0.5, which gives 127.5 and
                // rounds to an alpha of 128.
                dot->SetPixel32(x, y, Color32(255, 255, 255, uint8_t(std::lround(a * a * (3 - 2 * a) * 255))));
            }
        }
        dot->Apply(false);
        auto m = std::make_shared<Material>("Toy/Particle");
        m->name = "Default Particle";
        m->SetMainTexture(dot);
        return m;
    }();
    return material;
}

void ParticleSystem::OnEnable() {
    detail::Scene().particles.Add(this);
    // PlaySelf rather than Play, so that children start by their own playOnAwake.
    if (playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
    detail::Scene().particles.Remove(this);
    // Clearing paused_ too makes the next play begin a fresh cycle instead of resuming.
    playing_ = emitting_ = paused_ = false;
    ClearSelf();
}

void ParticleSystem::Update() {
    Simulate(gameObject().world().time().deltaTime);
}

void ParticleSystem::Apply(void (ParticleSystem::*op)(), bool withChildren) {
    if (!withChildren) {
        (this->*op)();
        return;
    }
    // The operation is not run separately on this system, so the list has to include it.
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) (p->*op)();
}

void ParticleSystem::PlaySelf() {
    // Resuming keeps the cycle time, the random sequence and emitting_ as the pause left them.
    if (paused_) {
        paused_ = false;
        playing_ = true;
        return;
    }
    // A system that has ended its cycle but still has living particles passes this check and
    // starts again, keeping them.
    if (playing_ && emitting_) return;
    // A fresh cycle; seeded so a run repeats exactly.
    uint64_t seed = randomSeed;
    if (useAutoRandomSeed) {
        // The play count gives repeated plays of one object different particles, while the same
        // name and count give the same ones.
        seed = std::hash<std::string>{}(gameObject().name) ^ (uint64_t(plays_) * 0x9e3779b97f4a7c15ULL);
    }
    ++plays_;
    random_.Seed(seed);
    cycleTime_ = 0;
    emitCarry_ = 0;
    // One flag per burst, read by index in Simulate, so bursts must keep its length during a
    // cycle.
    burstDone_.assign(bursts.size(), false);
    playing_ = emitting_ = true;
}

void ParticleSystem::PauseSelf() {
    // After Stop this does nothing, so leftover particles go on to their end.
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void ParticleSystem::ClearSelf() {
    particles_.clear();
    meshDirty_ = true;
}

void ParticleSystem::Play(bool withChildren) { Apply(&ParticleSystem::PlaySelf, withChildren); }
void ParticleSystem::Pause(bool withChildren) { Apply(&ParticleSystem::PauseSelf, withChildren); }
void ParticleSystem::Clear(bool withChildren) { Apply(&ParticleSystem::ClearSelf, withChildren); }

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    auto stop = [behavior](ParticleSystem& p) {
        // With paused_ cleared, Simulate runs again and can finish the particles of a system that
        // was stopped while paused.
        p.playing_ = p.emitting_ = p.paused_ = false;
        if (behavior == ParticleStopBehavior::StopEmittingAndClear) p.ClearSelf();
    };
    if (!withChildren) {
        stop(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().GetComponentsInChildren<ParticleSystem>(true)) stop(*p);
}

void ParticleSystem::EmitOne() {
    // At the limit a particle is dropped, not postponed. A negative limit counts as zero.
    if (int(particles_.size()) >= std::max(0, maxParticles)) return;
    Vec3 origin(0.0f), dir(0, 0, 1);
    switch (shape) {
        // The square root spreads points evenly over the disc; a plain random radius would crowd
        // them at the centre.
        case ParticleShape::Cone: {
            // A point on the cone's base disc, heading out at up to the cone's angle.
            const float r = shapeRadius * std::sqrt(random_.Value());
            const float a = random_.Range(0.0f, 2.0f * Mathf::kPi);
            origin = Vec3(std::cos(a) * r, std::sin(a) * r, 0);
            const float spread = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
            // The slope grows with the distance from the axis. At 25 degrees the rim has slope
            // 0.466 and half the radius 0.233, about 13 degrees. Without a radius a random share
            // takes its place, so the cone still opens.
            const float k = shapeRadius > 0 ? r / shapeRadius : random_.Value();
            dir = glm::normalize(Vec3(std::cos(a) * spread * k, std::sin(a) * spread * k, 1.0f));
            break;
        }
        case ParticleShape::Sphere: {
            Vec3 p = random_.InsideUnitSphere();
            const float len = glm::length(p);
            // A point at the very centre has no direction to normalize, so it goes up.
            dir = len > 1e-6f ? p / len : Vec3(0, 1, 0);
            origin = p * shapeRadius;
            break;
        }
        case ParticleShape::Point:
            dir = Vec3(0, 0, 1);
            break;
    }
    Particle p;
    p.velocity = dir * Pick(random_, startSpeed);
    p.position = origin;
    // World particles are placed once, here, and no longer follow the object. Position takes the
    // full matrix, velocity just the rotation, so the object's scale does not change the speed.
    if (simulationSpace == ParticleSpace::World) {
        const Mat4 m = transform().localToWorldMatrix();
        p.position = Vec3(m * Vec4(origin, 1.0f));
        p.velocity = transform().rotation() * p.velocity;
    }
    p.age = 0;
    // The lower limit keeps RebuildMesh from dividing by zero.
    p.lifetime = std::max(1e-3f, Pick(random_, startLifetime));
    p.size = Pick(random_, startSize);
    p.rotation = glm::radians(Pick(random_, startRotation));
    particles_.push_back(p);
    meshDirty_ = true;
}

void ParticleSystem::Emit(int count) {
    // Seeds when stopped with nothing alive; otherwise the running sequence goes on. Counting
    // plays_ up makes successive calls differ.
    if (!playing_ && !paused_ && particles_.empty()) random_.Seed(randomSeed + uint64_t(plays_++));
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    // Age and move what is alive.
    Vec3 gravity(0, -kGravity * gravityModifier, 0);
    // Local particles are turned with the object when drawn, so world gravity is turned back first
    // to still point down.
    if (simulationSpace == ParticleSpace::Local) gravity = glm::inverse(transform().rotation()) * gravity;
    size_t alive = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Moves survivors forward in place, keeping their order; alive never passes the particle
        // being read.
        particles_[alive++] = p;
    }
    particles_.resize(alive);
    meshDirty_ = true;

    if (emitting_) {
        float remaining = dt;
        while (remaining > 0 && emitting_) {
            // Splits the step at the cycle's end: with duration 1, cycle time 0.9 and dt 0.3 the
            // steps are 0.1 and 0.2, the second in a new cycle.
            const float step = std::min(remaining, std::max(0.0f, duration - cycleTime_));
            const float from = cycleTime_;
            cycleTime_ += step;
            remaining -= step;
            // Fractions carry over: 10 per second over 0.25 s gives 2.5, so 2 are emitted now and
            // 3 after the next equal step.
            emitCarry_ += emissionRate * step;
            const int n = int(emitCarry_);
            emitCarry_ -= float(n);
            for (int i = 0; i < n; ++i) EmitOne();
            for (size_t b = 0; b < bursts.size(); ++b) {
                // Both ends count, so bursts at time 0 and at exactly the duration fire. The flag
                // stops one on the border of two steps from firing twice.
                if (!burstDone_[b] && bursts[b].time >= from && bursts[b].time <= cycleTime_) {
                    burstDone_[b] = true;
                    for (int i = 0; i < bursts[b].count; ++i) EmitOne();
                }
            }
            if (cycleTime_ >= duration) {
                // Looping needs a positive duration, or the steps would stay zero and the loop
                // would not end.
                if (loop && duration > 0) {
                    cycleTime_ = 0;
                    burstDone_.assign(bursts.size(), false);
                } else {
                    emitting_ = false;
                }
            }
            if (step <= 0 && remaining > 0 && !(loop && duration > 0)) break;
        }
    }
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

// The four vertices of a quad share its centre. The normal carries the corner offset and the size,
// the tangent the turn in radians, so a material's shader has to spread the corners itself.
void ParticleSystem::RebuildMesh() {
    const size_t n = particles_.size();
    std::vector<Vec3> centres(n * 4), corners(n * 4);
    std::vector<Vec2> uv(n * 4);
    std::vector<Vec4> turns(n * 4);
    std::vector<Color> colors(n * 4);
    std::vector<int> tris(n * 6);
    static const Vec2 kCorner[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    static const Vec2 kUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Bounds bounds;
    float largest = 0;
    for (size_t i = 0; i < n; ++i) {
        const Particle& p = particles_[i];
        const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // Start size 2 with multiplier 0.5 gives 1.5 at half the lifetime.
        const float size = p.size * (1.0f + (endSizeMultiplier - 1.0f) * t);
        const Color c = endColor ? Color::Lerp(startColor, *endColor, t) : startColor;
        for (int k = 0; k < 4; ++k) {
            const size_t v = i * 4 + size_t(k);
            centres[v] = p.position;
            corners[v] = Vec3(kCorner[k], size);
            uv[v] = kUv[k];
            turns[v] = Vec4(p.rotation, 0, 0, 1);
            colors[v] = c;
        }
        const int b = int(i * 4);
        const int q[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(q, q + 6, tris.begin() + long(i * 6));
        if (i == 0)
            bounds = Bounds{p.position, Vec3(0.0f)};
        else
            bounds.Encapsulate(p.position);
        largest = std::max(largest, size);
    }
    // Drop the old quads first: fewer particles than last time would leave
    // them pointing past the new vertices.
    mesh_.SetTriangles(std::span<const int>{});
    mesh_.SetVertices(centres);
    mesh_.SetNormals(corners);
    mesh_.SetUVs(uv);
    mesh_.SetTangents(turns);
    mesh_.SetColors(colors);
    mesh_.SetTriangles(tris);
    // The quads spread up to half a size (and a turn) from their centres.
    bounds.extents += Vec3(largest * 0.75f);
    // A turned square reaches about 0.707 of its size from its centre, which the 0.75 covers.
    mesh_.SetBounds(bounds);
    meshDirty_ = false;
}

void ParticleSystem::CollectDraws(std::vector<DrawItem>& out) {
    if (particles_.empty()) return;
    if (meshDirty_) RebuildMesh();
    const Material* m = material ? material.get() : DefaultMaterial().get();
    const Mat4 matrix = simulationSpace == ParticleSpace::Local ? transform().localToWorldMatrix() : Mat4(1.0f);
    // The item points to this system's mesh and to the material, so both must live until it is
    // drawn.
    out.push_back({&mesh_, 0, matrix, m});
}

}  // namespace tb
