#pragma once
// Simple particle effects (the quiz's celebration, a walker's flash): particles born by
// bursts and at a steady rate, flying off in a cone around the object's +Z axis, falling
// with gravity and dying at the end of their lifetime. They are advanced every frame by
// the frame's game time, so a test can count them.
//
// A system plays in cycles of `duration` seconds: `burstCount` particles at the start of
// each cycle and `rateOverTime` per second while emission is on. A looping system starts
// a new cycle when one ends; another stops emitting and stops playing once its last
// particle has died. Stop ends the emission at once and lets the living particles finish
// (or clears them). Disabling the component (or deactivating its object) freezes it.

#include <vector>

#include "platform/render/Renderer.h"

namespace platform {

struct Particle {
  Vec3 position{0, 0, 0};  // in the object's space or the world's, by simulationSpace
  Vec3 velocity{0, 0, 0};
  float age = 0;           // seconds since birth
  float lifetime = 1;
  float size = 1;
  Color color{1, 1, 1, 1};
};

enum class SimulationSpace { Local, World };

class ParticleSystem : public Renderer {
 public:
  TAVIK_COMPONENT(ParticleSystem, Renderer)
  static void Describe(TypeBuilder<ParticleSystem>& t);

  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;   // plays when the component is enabled
  float startLifetime = 5;   // seconds
  float startSpeed = 5;      // world units per second
  float startSize = 1;
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0;  // multiple of 9.81 units per second squared, downwards
  int maxParticles = 1000;
  bool emissionEnabled = true;  // bursts and rate; Emit works either way
  float rateOverTime = 10;      // particles per second
  int burstCount = 0;           // particles at the start of each cycle
  float shapeAngle = 25;        // half angle of the emission cone, degrees
  float shapeRadius = 0;        // particles start on a disc of this radius in the XY plane
  SimulationSpace simulationSpace = SimulationSpace::Local;

  void Play();
  // Ends the emission; the living particles finish their lives unless clear is true.
  void Stop(bool clear = false);
  void Pause();
  void Clear() { particles_.clear(); }
  // Emits count particles now (within maxParticles).
  void Emit(int count);

  // Emitting, or a non-looping cycle's particles still living.
  bool IsPlaying() const { return playing_ && !paused_; }
  bool IsPaused() const { return paused_; }
  bool IsStopped() const { return !playing_ && particles_.empty(); }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Seconds into the current cycle.
  float Time() const { return static_cast<float>(cycleTime_); }

  // Advances by dt seconds; the frame step calls it with the frame's game time.
  void Simulate(float dt);

  void OnEnable() override;
  void OnUpdate() override;

 protected:
  int DefaultQueue() const override { return Material::kTransparentQueue; }

 private:
  Particle Spawn();
  // Not copied: the particles alive and the play in progress; a copy starts with none.
  std::vector<Particle> particles_;
  bool playing_ = false, paused_ = false, emitting_ = false, burstDue_ = false;
  double cycleTime_ = 0;
  double rateDebt_ = 0;  // particles owed by the rate, fractions carried between frames
};

}  // namespace platform
