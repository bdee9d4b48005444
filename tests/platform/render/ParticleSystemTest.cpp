/*
 * Steps particle systems through simulated time and checks how many particles live, how they move
 * and how they are drawn. The simulation tests share a fixture whose world advances 0.1 s a tick,
 * so counts follow from the emission rate, the lifetime and the number of frames. The drawing
 * tests emit by hand and render a camera directly, without ticking the world, into a temporary
 * render texture. Tests that need a known start first stop and clear the system, since it may
 * already be playing.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "platform/core/Log.h"

#include "RenderTestSupport.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture2D.h"

namespace tb {
namespace {

// Holds a system that emits 10 particles a second for 2 seconds, each living 1 second, with no
// loop. The raw pointers refer to things made through the world and are valid only as long as it
// keeps them.
class ParticleSystemTest : public ::testing::Test {
protected:
    World world;
    GameObject* object = nullptr;
    ParticleSystem* particles = nullptr;
    void SetUp() override {
        world.SetFixedFrameTime(0.1f);
        // The construction scope lasts until the end of SetUp, so every setting below is made
        // before it closes. Tests then find a system that already plays.
        World::Construction build(world);
        object = &world.CreateObject("Sparkle");
        particles = &object->AddComponent<ParticleSystem>();
        particles->emissionRate = 10;
        particles->startLifetime = 1.0f;
        particles->startSpeed = 2.0f;
        particles->duration = 2.0f;
        particles->loop = false;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(0.1f);
    }
};

TEST_F(ParticleSystemTest, PlaysWhenActivatedAndStopsByItselfWithoutALoop) {
    EXPECT_TRUE(particles->isPlaying());
    Frames(5);
    EXPECT_EQ(particles->particleCount(), 5);  // 10 a second, none died yet
    // Emission ends at 2 s and a particle lives 1 s, so nothing is left after 3 s. These frames
    // bring the clock to 3.5 s.
    Frames(30);                                 // cycle over at 2 s, last one gone by 3 s
    EXPECT_EQ(particles->particleCount(), 0);
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_TRUE(particles->isStopped());
}

TEST_F(ParticleSystemTest, LifetimeSpeedAndGravityMoveParticles) {
    particles->gravityModifier = 1.0f;
    particles->shape = ParticleShape::Point;
    Frames(1);
    ASSERT_EQ(particles->particleCount(), 1);
    // A copy, so the next tick cannot change the values compared below. One frame at 10 a second
    // gives exactly one particle.
    const auto p0 = particles->particles()[0];
    Frames(1);
    const auto p1 = particles->particles()[0];
    // Gravity pulls along y only, so the step along z stays 2 times 0.1.
    EXPECT_NEAR(p1.position.z - p0.position.z, 0.2f, 1e-4f);  // 2 units a second along +z
    EXPECT_LT(p1.velocity.y, p0.velocity.y);                   // falling
    // After 14 frames 14 particles have been emitted, but only those of the last second may
    // remain.
    Frames(12);
    EXPECT_LE(particles->particleCount(), 10);  // older than 1 s are gone
}

TEST_F(ParticleSystemTest, StopEndsEmittingAndDeactivationClears) {
    Frames(3);
    particles->Stop();
    EXPECT_FALSE(particles->isPlaying());
    const int left = particles->particleCount();
    // The oldest particle is about 0.5 s old after these frames, well under its 1 s lifetime. None
    // can die, so an unchanged count means that none was emitted.
    Frames(2);
    EXPECT_EQ(particles->particleCount(), left);  // the living carry on, no new ones
    object->SetActive(false);
    EXPECT_EQ(particles->particleCount(), 0);
    object->SetActive(true);
    // Activation starts the system again even though Stop was called before the object was
    // switched off.
    EXPECT_TRUE(particles->isPlaying());
    particles->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(particles->particleCount(), 0);
}

TEST_F(ParticleSystemTest, BurstsAndMaxParticles) {
    particles->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    // With no steady emission, the bursts account for every particle counted below.
    particles->emissionRate = 0;
    particles->bursts = {{0.0f, 30}, {0.5f, 30}};
    particles->maxParticles = 50;
    particles->Play();
    Frames(1);
    EXPECT_EQ(particles->particleCount(), 30);
    // The clock is now at 0.6 s, past the second burst, and the first 30 are still alive. 30 + 30
    // would make 60, so the limit lets only 20 of the second burst through.
    Frames(5);
    EXPECT_EQ(particles->particleCount(), 50);
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    GameObject& child = world.CreateObject("Child", &object->transform());
    auto& inner = child.AddComponent<ParticleSystem>();
    inner.playOnAwake = false;
    // playOnAwake is cleared only after the component exists, so this stop makes sure the child is
    // idle before its parent plays.
    inner.Stop();
    particles->Stop();
    particles->Play();
    EXPECT_TRUE(inner.isPlaying());
    particles->Stop();
    EXPECT_FALSE(inner.isPlaying());
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameParticles) {
    // A sphere gives the particles varied starts, which makes equal positions a real sign of equal
    // random numbers.
    particles->shape = ParticleShape::Sphere;
    particles->useAutoRandomSeed = false;
    particles->randomSeed = 7;
    particles->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    particles->Play();
    Frames(3);
    // Copied before the restart, because the second run replaces the system's particles.
    const auto first = particles->particles();
    particles->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    particles->Play();
    Frames(3);
    // Equal sizes must hold before the loop, which indexes the second run by the length of the
    // first.
    ASSERT_EQ(particles->particles().size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(particles->particles()[i].position, first[i].position);
}

class ParticleDrawTest : public test::RenderTest {};

TEST_F(ParticleDrawTest, ParticlesAreDrawnFacingTheCamera) {
    World world;
    world.SetFixedFrameTime(0.1f);
    GameObject& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -5});
    cam.transform().SetEulerAngles({0, 30, 0});  // turned: quads still face it
    Camera& camera = cam.AddComponent<Camera>();
    auto rt = RenderTexture::GetTemporary(64, 64, 24);
    camera.targetTexture = rt;
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = Color::Clear();
    GameObject& fx = world.CreateObject("Puff");
    // Five units straight ahead of the turned camera, so the particle lands in the middle of the
    // image.
    fx.transform().SetPosition(cam.transform().position() + cam.transform().forward() * 5.0f);
    auto& ps = fx.AddComponent<ParticleSystem>();
    // Clearing first leaves the emitted particle as the only one, and no tick follows that could
    // add more or age it.
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.shape = ParticleShape::Point;
    ps.startSpeed = 0.0f;
    ps.startSize = 2.0f;
    ps.startColor = Color::Red();
    ps.Emit(1);
    camera.Render();
    Texture2D t(64, 64);
    // ReadPixels copies from the active render texture, so the target is made active for the read
    // and let go before it is released.
    RenderTexture::SetActive(rt);
    t.ReadPixels({0, 0, 64, 64}, 0, 0);
    RenderTexture::SetActive(nullptr);
    const Color32 c = t.GetPixel32(32, 32);
    EXPECT_GT(c.r, 240);
    EXPECT_EQ(c.g, 0);
    EXPECT_GT(c.a, 200);
    // The clear colour has zero alpha, so zero here means that the quad does not reach the corner.
    EXPECT_EQ(t.GetPixel32(1, 1).a, 0);
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(ParticleDrawTest, FewerParticlesThanLastFrameDrawWithoutComplaint) {
    World world;
    GameObject& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -5});
    Camera& camera = cam.AddComponent<Camera>();
    auto rt = RenderTexture::GetTemporary(32, 32, 24);
    camera.targetTexture = rt;
    auto& ps = world.CreateObject("Puff").AddComponent<ParticleSystem>();
    ps.Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps.Emit(5);
    camera.Render();
    // Five particles were drawn, and now only two are left, so the second draw is smaller than the
    // one before it.
    ps.Clear();
    ps.Emit(2);
    // Capturing starts after the first render, so only messages from the smaller draw can fail the
    // test.
    LogCapture log;
    camera.Render();
    EXPECT_TRUE(log.Lines().empty());
    RenderTexture::ReleaseTemporary(rt);
}

}  // namespace
}  // namespace tb
