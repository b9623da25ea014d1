// Particle systems: bursts and rates counted frame by frame, lifetimes, stopping, pausing,
// the particle limit and the simulation space.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/render/ParticleSystem.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Creates the object and runs setup inside one Build call, so that the fields are set before the
// system starts playing; otherwise playOnAwake = false would come too late. setup is a plain
// function pointer, so the lambdas passed in cannot capture. The result points into the engine and
// must not be used after it is gone.
ParticleSystem* System(TestEngine& e, void (*setup)(ParticleSystem&)) {
  ParticleSystem* ps = nullptr;
  e->Build([&] {
    ps = e->CreateObject("fx")->AddComponent<ParticleSystem>();
    setup(*ps);
  });
  return ps;
}

}  // namespace

TEST(RenderParticles, ABurstAtTheStartOfEachCycleAndASteadyRate) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.duration = 1;
    p.burstCount = 5;
    p.rateOverTime = 10;
    p.startLifetime = 10;
  });
  EXPECT_TRUE(ps->IsPlaying()) << "plays when enabled";
  // A frame lasts 1/60 s, so one frame at 10 a second earns a sixth of a particle. Fractions carry
  // over from frame to frame: 59 frames earn 9.83, which makes nine whole ones, and the 60th
  // completes the tenth.
  e.Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 5) << "the burst, and no whole particle of the rate yet";
  e.Frames(58);
  EXPECT_EQ(ps->ParticleCount(), 14) << "59/60 s: the burst and nine";
  e.Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 20) << "one second: the tenth, and the next cycle's burst";
  // The cycle of one second has just ended, so the time has gone back to near 0. With a lifetime
  // of 10 s no particle has died, which keeps the counts exact.
  EXPECT_LT(ps->Time(), 0.05f);
}

TEST(RenderParticles, ParticlesDieAtTheEndOfTheirLifetime) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.rateOverTime = 30;
    p.startLifetime = 0.5f;
  });
  e.Seconds(3);
  // 30 a second living half a second settles at 15. The tolerance of one allows for births and
  // deaths falling on the same frame.
  EXPECT_NEAR(ps->ParticleCount(), 15, 1) << "rate x lifetime once it has settled";
  for (const Particle& p : ps->Particles()) EXPECT_LT(p.age, p.lifetime);
}

TEST(RenderParticles, NeverMoreThanTheLimit) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.burstCount = 50;
    p.maxParticles = 20;
  });
  // The burst of 50 is cut to the 20 that fit. Emit runs into the same limit, so asking for
  // particles by hand cannot go past it either.
  e.Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 20);
  ps->Emit(5);
  EXPECT_EQ(ps->ParticleCount(), 20);
}

TEST(RenderParticles, StopEndsTheEmissionAndTheLivingFinish) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.rateOverTime = 60;
    p.startLifetime = 1;
  });
  e.Seconds(0.5);
  const int living = ps->ParticleCount();
  ASSERT_GT(living, 20);
  // Stop only ends the emission. IsPlaying turns false at once, while IsAlive stays true until the
  // last particle has died.
  ps->Stop();
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  e.Frames(1);
  EXPECT_LE(ps->ParticleCount(), living);
  // The youngest particle was born just before Stop and lives 1 s, so 1.1 s outlasts them all.
  e.Seconds(1.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_TRUE(ps->IsStopped());
  // A system that has stopped can be played again and then emits as before: about 30 particles in
  // half a second.
  ps->Play();
  e.Seconds(0.5);
  EXPECT_GT(ps->ParticleCount(), 20);
  ps->Stop(true);
  EXPECT_EQ(ps->ParticleCount(), 0) << "cleared at once";
}

TEST(RenderParticles, AOneShotStopsPlayingWhenItsLastParticleDies) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.5f;
    p.rateOverTime = 0;
    p.burstCount = 8;
    p.startLifetime = 1;
  });
  e.Seconds(1);
  // Emission ended at 0.5 s, but a one-shot counts as playing while particles remain. The burst of
  // the first frame lives until just after the 1 s mark, so all eight are still there.
  EXPECT_TRUE(ps->IsPlaying()) << "its particles still live";
  EXPECT_EQ(ps->ParticleCount(), 8);
  e.Seconds(0.1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  // Two seconds would hold four more cycles of 0.5 s, so a system that wrongly looped would show
  // up here.
  e.Seconds(2);
  EXPECT_EQ(ps->ParticleCount(), 0) << "no second burst";
}

TEST(RenderParticles, WithoutPlayOnAwakeNothingUntilPlay) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.playOnAwake = false;
    p.burstCount = 3;
  });
  e.Seconds(1);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  // Play starts the first cycle, and its burst appears on the next frame.
  ps->Play();
  e.Frames(1);
  EXPECT_EQ(ps->ParticleCount(), 3 + 0);
}

TEST(RenderParticles, PauseAndDisablingFreezeThem) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.rateOverTime = 60;
    p.startLifetime = 5;
  });
  e.Seconds(0.5);
  const int n = ps->ParticleCount();
  // Taken by value, since the particle itself may move on. With a lifetime of 5 s the front
  // particle lives through the whole test, so both readings are of the same one.
  const Vec3 where = ps->Particles().front().position;
  ps->Pause();
  e.Seconds(0.5);
  EXPECT_EQ(ps->ParticleCount(), n);
  EXPECT_EQ(ps->Particles().front().position, where);
  // Play after Pause goes on with the particles that are there. At 60 a second one frame adds
  // about one, enough to raise the count.
  ps->Play();
  e.Frames(1);
  EXPECT_GT(ps->ParticleCount(), n);
  const int m = ps->ParticleCount();
  // Disabling the component keeps the particles too: none are born, none die and none are cleared.
  ps->SetEnabled(false);
  e.Seconds(0.5);
  EXPECT_EQ(ps->ParticleCount(), m);
}

TEST(RenderParticles, TheyFlyInTheConeAndFallWithGravity) {
  TestEngine e;
  ParticleSystem* ps = System(e, [](ParticleSystem& p) {
    p.burstCount = 40;
    p.rateOverTime = 0;
    p.shapeAngle = 10;
    p.startSpeed = 2;
    p.gravityModifier = 1;
  });
  e.Frames(1);
  for (const Particle& p : ps->Particles()) {
    // A direction 10 degrees off the axis keeps cos 10 = 0.985 of its speed along z, so 2 x 0.985
    // = 1.97 lies just above the bound of 1.96. Gravity acts along y and leaves z alone.
    EXPECT_GT(p.velocity.z, 2 * 0.98f) << "within 10 degrees of +Z";
    EXPECT_EQ(p.position, Vec3(0)) << "born this frame at the origin";
  }
  e.Seconds(1);
  // One second of gravity adds -9.81. The start adds at most 2 x sin 10 = 0.35 up or down, which
  // the tolerance of 0.5 covers.
  for (const Particle& p : ps->Particles()) EXPECT_NEAR(p.velocity.y, -9.81f, 0.5f);
}

TEST(RenderParticles, WorldSpaceParticlesStayWhereTheyWereBorn) {
  TestEngine e;
  ParticleSystem* world = System(e, [](ParticleSystem& p) {
    p.burstCount = 1;
    p.rateOverTime = 0;
    p.startSpeed = 0;
    p.simulationSpace = SimulationSpace::World;
  });
  // The object moves before the first frame, so the burst is born at 5 and not at the origin. With
  // a start speed of 0 the particle has no motion of its own.
  world->GetTransform()->SetLocalPosition({5, 0, 0});
  e.Frames(1);
  EXPECT_EQ(world->Particles().front().position, Vec3(5, 0, 0));
  world->GetTransform()->SetLocalPosition({9, 0, 0});
  e.Frames(1);
  // In world space the stored position is a world position, so moving the object to 9 leaves the
  // particle at 5.
  EXPECT_EQ(world->Particles().front().position, Vec3(5, 0, 0));
}
