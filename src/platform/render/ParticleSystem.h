#pragma once
// ParticleSystem: sparkles, smoke, water and the like. It emits particles
// from its object (a cone along the object's +z, a sphere or a point) at a
// rate and in bursts; each flies at its start speed, falls with gravity,
// changes colour and size over its lifetime and is drawn as a quad that
// always faces the camera. It plays by itself when its object is activated
// (playOnAwake) and is cleared when the object is deactivated.
//
// Particles advance in the component's Update by the frame's duration.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Color.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderTypes.h"

namespace tb {

class Material;

// A value picked uniformly between two ends each time it is used.
struct ParticleRange {
    float min = 0;
    float max = 0;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShape { Cone, Sphere, Point };
enum class ParticleSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // ---- Settings (scene data) ----
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    ParticleRange startLifetime{5.0f};
    ParticleRange startSpeed{5.0f};
    ParticleRange startSize{1.0f};
    ParticleRange startRotation{0.0f};  // degrees
    Color startColor = Color::White();
    // Colour at the end of a particle's life (blended from startColor); none: unchanged.
    std::optional<Color> endColor;
    float endSizeMultiplier = 1.0f;  // size at the end of life, times the start size
    float gravityModifier = 0.0f;    // times the world's gravity (9.81 down)
    float emissionRate = 10.0f;      // particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25.0f;  // cone: half-angle in degrees
    float shapeRadius = 1.0f;  // cone base or sphere radius
    ParticleSpace simulationSpace = ParticleSpace::Local;
    // Null: a soft white dot, alpha-blended.
    std::shared_ptr<Material> material;
    // With useAutoRandomSeed off, every Play repeats the same particles.
    bool useAutoRandomSeed = true;
    uint32_t randomSeed = 0;

    // ---- Playing ----
    // Starts (or restarts after Stop) emitting; children's systems too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Removes every particle now.
    void Clear(bool withChildren = true);
    // Emits `count` particles at once (also while stopped).
    void Emit(int count);
    // Advances by `seconds` (the Update does this with the frame's duration).
    void Simulate(float seconds);

    // Playing from Play until stopped or, without a loop, until the cycle is
    // over and the last particle has died.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    struct Particle {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        float age;
        float lifetime;
        float size;
        float rotation;  // radians
    };
    const std::vector<Particle>& particles() const { return particles_; }

    // The camera-facing quads of the live particles.
    void CollectDraws(std::vector<DrawItem>& out);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void EmitOne();
    void Apply(void (ParticleSystem::*op)(), bool withChildren);
    void PlaySelf();
    void PauseSelf();
    void ClearSelf();
    void RebuildMesh();

    std::vector<Particle> particles_;
    RandomGenerator random_;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    std::vector<bool> burstDone_;
    bool playing_ = false;
    bool emitting_ = false;
    bool paused_ = false;
    int plays_ = 0;
    Mesh mesh_;
    bool meshDirty_ = true;
    static std::shared_ptr<Material> DefaultMaterial();
};

}  // namespace tb
