/*
 * Runs a particle emitter step by step. OnUpdate feeds the frame time to Simulate, which moves and
 * ages the living particles, removes the expired ones and then adds new ones through Emit and
 * Spawn. Two flags carry the state: emitting_ ends with the last cycle, while playing_ lasts until
 * the last particle is gone.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

namespace platform {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("duration", &ParticleSystem::duration)
      .Field("looping", &ParticleSystem::looping)
      .Field("playOnAwake", &ParticleSystem::playOnAwake)
      .Field("startLifetime", &ParticleSystem::startLifetime)
      .Field("startSpeed", &ParticleSystem::startSpeed)
      .Field("startSize", &ParticleSystem::startSize)
      .Field("startColor", &ParticleSystem::startColor)
      .Field("gravityModifier", &ParticleSystem::gravityModifier)
      .Field("maxParticles", &ParticleSystem::maxParticles)
      .Field("emissionEnabled", &ParticleSystem::emissionEnabled)
      .Field("rateOverTime", &ParticleSystem::rateOverTime)
      .Field("burstCount", &ParticleSystem::burstCount)
      .Field("shapeAngle", &ParticleSystem::shapeAngle)
      .Field("shapeRadius", &ParticleSystem::shapeRadius)
      .Field("simulationSpace", &ParticleSystem::simulationSpace)
      .Op("Play", &ParticleSystem::Play)
      .Op("Stop", &ParticleSystem::Stop)
      .Op("Emit", &ParticleSystem::Emit)
      .Op("Pause", &ParticleSystem::Pause)
      .Op("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::Play() {
  // After a pause Play only resumes: cycle time and owed emission are kept, and no new burst
  // becomes due.
  if (paused_) {
    paused_ = false;
    return;
  }
  if (playing_) return;
  playing_ = emitting_ = burstDue_ = true;
  cycleTime_ = 0;
  rateDebt_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  // Without clear, the living particles go on moving and ageing, since Simulate handles them
  // whatever playing_ says; dropping paused_ keeps them from freezing.
  playing_ = emitting_ = paused_ = burstDue_ = false;
  if (clear) particles_.clear();
}

void ParticleSystem::Pause() {
  if (playing_ || !particles_.empty()) paused_ = true;
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

void ParticleSystem::OnUpdate() { Simulate(GetEngine().GetTime().deltaTime); }

Particle ParticleSystem::Spawn() {
  Random& rnd = GetEngine().GetRandom();
  // A direction inside the cone around +Z, and a start point on the disc.
  const float tilt = rnd.Range(0.0f, std::max(0.0f, shapeAngle)) * kDeg;
  const float turn = rnd.Range(0.0f, 360.0f) * kDeg;
  const Vec3 dir(std::sin(tilt) * std::cos(turn), std::sin(tilt) * std::sin(turn), std::cos(tilt));
  // A disc's area grows with the square of its radius, so the root keeps evenly spread values from
  // crowding the centre: 0.25 gives half the radius.
  const float r = shapeRadius * std::sqrt(rnd.Value());
  const float at = rnd.Range(0.0f, 360.0f) * kDeg;
  Particle p;
  p.position = {r * std::cos(at), r * std::sin(at), 0};
  p.velocity = dir * startSpeed;
  // World particles leave the object's space at birth, so later moves of the object do not carry
  // them along.
  if (simulationSpace == SimulationSpace::World) {
    const Transform* t = GetTransform();
    p.position = t->TransformPoint(p.position);
    p.velocity = t->TransformDirection(p.velocity);
  }
  p.lifetime = startLifetime;
  p.size = startSize;
  p.color = startColor;
  return p;
}

void ParticleSystem::Emit(int count) {
  // What exceeds maxParticles is dropped, not postponed: with 98 of 100 alive, Emit(5) adds two.
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) particles_.push_back(Spawn());
}

void ParticleSystem::Simulate(float dt) {
  if (paused_ || dt < 0) return;
  // The living age and move first, so that those born in this step start at their origin.
  const Vec3 gravity(0, -kGravity * gravityModifier, 0);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (emitting_) {
    if (burstDue_ && emissionEnabled) Emit(burstCount);
    // Used up even while emission is disabled, so enabling it later does not bring the opening
    // burst back.
    burstDue_ = false;
    double left = dt;
    while (emitting_ && left > 0) {
      // Emission up to the end of this cycle or this step, whichever comes first.
      const double span = std::min(left, static_cast<double>(duration) - cycleTime_);
      if (emissionEnabled) {
        rateDebt_ += std::max(0.0f, rateOverTime) * span;
        // Fractions carry over: rate 10 with steps of 0.25 owes 2.5, emits 2 and keeps 0.5, so the
        // next step emits 3. The small addition saves a particle when rounding leaves the sum just
        // below a whole number.
        const int n = static_cast<int>(std::floor(rateDebt_ + 1e-6));
        rateDebt_ -= n;
        Emit(n);
      }
      cycleTime_ += span;
      left -= span;
      if (cycleTime_ + 1e-9 >= duration) {
        if (looping && duration > 0) {
          cycleTime_ = 0;
          // Each new cycle opens with a burst, and a long step can cross several: from a cycle's
          // start, duration 1 and a step of 2.5 bring two.
          if (emissionEnabled) Emit(burstCount);
        } else {
          // A looping system of duration 0 ends here too; its spans would be 0 and left would
          // never run out.
          emitting_ = false;
        }
      }
    }
  }
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

}  // namespace platform
