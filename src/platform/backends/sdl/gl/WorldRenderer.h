#pragma once
// Draws what one camera sees of the scene (RenderList.h gives what and in which order;
// transparent renderers level with each other go back to front, as Material.h says):
// meshes with their materials (colour, texture, "_Alpha", lit by one light from above
// unless their shader is unlit), sprites, particles as quads facing the camera, and 3D
// texts. Needs the context current.

#include <memory>
#include <vector>

#include "platform/backends/sdl/gl/GlMeshes.h"
#include "platform/backends/sdl/gl/RenderKit.h"
#include "platform/engine/Math.h"

namespace platform {

class Camera;
class Engine;
class Material;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SkinnedMeshRenderer;
class SpriteRenderer;
class TextMesh;
class Texture;

// The light of the scene: it comes from above, a little from the left and from the side
// the default camera looks from; what it does not reach keeps this share of its colour.
inline constexpr Vec3 kToLight{-0.3f, 0.8f, -0.5f};
inline constexpr float kAmbient = 0.45f;

class WorldRenderer {
 public:
  WorldRenderer(Engine& engine, RenderKit& kit);
  ~WorldRenderer();

  // The renderers camera sees, drawn with its matrices.
  void Draw(const Camera& camera, const Mat4& view, const Mat4& projection);
  // Frees what belonged to meshes that are gone. Once a frame.
  void Sweep() { meshes_.Sweep(); }

 private:
  void DrawMesh(const Renderer& r, const Mat4& viewProjection, unsigned indexCount);
  void DrawSprite(const SpriteRenderer& s);
  void DrawParticles(const ParticleSystem& p, const Camera& camera);
  void DrawText(const TextMesh& t, const Camera& camera);
  void Flat(const Mat4& viewProjection);

  Engine& engine_;
  RenderKit& kit_;
  GlMeshes meshes_;
  std::shared_ptr<Texture> dot_;  // what a particle without a texture looks like
  bool flat_ = false;             // the flat program is in use with this pass's matrix
};

// Transparent renderers of one render queue and sorting order, farthest from the camera
// first, so that the nearer lie over the farther; the rest keep their order.
void SortBackToFront(std::vector<Renderer*>& renderers, const Mat4& view);

// The colour a material lays over its renderer: its colour, its alpha multiplied by
// "_Alpha" when it has one; white without a material.
Color MaterialColor(const Material* m);

}  // namespace platform
