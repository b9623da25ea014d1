/*
 * Draws what a camera sees of the world. Draw() takes the visible renderers, puts the transparent
 * ones back to front, and draws them in that order: meshes at once, each with its own draw call,
 * and sprites, particles and texts as quads through the kit's batch. The two ways use different
 * programs and culling, so flat_ records whether the flat one is set up, and the batch is flushed
 * before each mesh to keep the order.
 */
#include "platform/backends/sdl/gl/WorldRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/sdl/gl/TextMeshDrawing.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/text/FontService.h"

namespace platform {

namespace {

// A round, soft-edged dot: particles without a texture of their own.
std::shared_ptr<Texture> MakeDot() {
  constexpr int n = 64;
  auto t = std::make_shared<Texture>(n, n);
  t->name = "particle dot";
  auto& px = t->Pixels();
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Measured at pixel centres, from -1 to 1 across the picture, so the dot is symmetric. At
      // distance 0.875 the alpha is 0.5, stored as 128. The colour stays white so that the
      // particle's own colour comes through.
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp((1 - d) / 0.25f, 0.0f, 1.0f);  // solid to three quarters, then fading
      const size_t i = (static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4;
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return t;
}

bool Unlit(const Material* m) {
  if (!m) return false;
  const std::string& s = m->shader;
  // "Unlit" may stand anywhere in the name, the other two only at its start. Without a material a
  // mesh is lit.
  return s.find("Unlit") != std::string::npos || s.rfind("Sprites/", 0) == 0 || s.rfind("UI/", 0) == 0;
}

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// Sorts only within neighbours of the same queue and sorting order, so the list must come already
// grouped by these. View z grows away from the camera: transparent renderers at 3, 9 and 5 come
// out as 9, 5, 3. Equal depths keep their order, and opaque runs stay as they are. The depth is
// that of the object's origin, not of its nearest point.
void SortBackToFront(std::vector<Renderer*>& renderers, const Mat4& view) {
  auto depth = [&view](const Renderer* r) { return (view * Vec4(r->GetTransform()->Position(), 1)).z; };
  auto sameRun = [](const Renderer* a, const Renderer* b) {
    return a->RenderQueue() == b->RenderQueue() && a->sortingOrder == b->sortingOrder;
  };
  for (size_t begin = 0; begin < renderers.size();) {
    size_t end = begin + 1;
    while (end < renderers.size() && sameRun(renderers[begin], renderers[end])) ++end;
    if (renderers[begin]->RenderQueue() >= Material::kTransparentQueue)
      std::stable_sort(renderers.begin() + static_cast<long>(begin), renderers.begin() + static_cast<long>(end),
                       [&](const Renderer* a, const Renderer* b) { return depth(a) > depth(b); });
    begin = end;
  }
}

Color MaterialColor(const Material* m) {
  if (!m) return {1, 1, 1, 1};
  Color c = m->color;
  // Multiplies the colour's own alpha: 0.8 with _Alpha 0.5 gives 0.4.
  if (m->HasFloat("_Alpha")) c.a *= std::clamp(m->GetFloat("_Alpha"), 0.0f, 1.0f);
  return c;
}

WorldRenderer::WorldRenderer(Engine& engine, RenderKit& kit)
    : engine_(engine), kit_(kit), meshes_(engine.GetLog()), dot_(MakeDot()) {}

WorldRenderer::~WorldRenderer() = default;

void WorldRenderer::Flat(const Mat4& viewProjection) {
  if (flat_) return;
  kit_.BeginFlat(viewProjection);
  // Flat quads are seen from both sides, and a mirrored sprite has its winding turned round.
  glDisable(GL_CULL_FACE);
  flat_ = true;
}

void WorldRenderer::Draw(const Camera& camera, const Mat4& view, const Mat4& projection) {
  const Mat4 viewProjection = projection * view;
  // Another pass may have changed program or matrix since the last call, so the first flat
  // renderer sets them up again.
  flat_ = false;
  std::vector<Renderer*> renderers = VisibleRenderers(engine_, camera);
  SortBackToFront(renderers, view);
  for (Renderer* r : renderers) {
    const bool transparent = r->RenderQueue() >= Material::kTransparentQueue;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      const MeshFilter* filter = mr->GetObject()->GetComponent<MeshFilter>();
      if (!filter || !filter->mesh) continue;
      kit_.batch.Flush();
      kit_.SetDepth(transparent ? RenderKit::Depth::Transparent : RenderKit::Depth::Opaque);
      // A count of 0 draws nothing. flat_ is then left alone, because it is DrawMesh() that
      // switches the program and turns culling on.
      if (const int count = meshes_.Bind(filter->mesh)) {
        DrawMesh(*r, viewProjection, static_cast<unsigned>(count));
        flat_ = false;
      }
    } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      if (!sk->sharedMesh) continue;
      kit_.batch.Flush();
      kit_.SetDepth(transparent ? RenderKit::Depth::Transparent : RenderKit::Depth::Opaque);
      // The skinned mesh is baked anew at each draw.
      if (const int count = meshes_.BindFresh(sk, sk->BakeMesh())) {
        DrawMesh(*r, viewProjection, static_cast<unsigned>(count));
        flat_ = false;
      }
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(r)) {
      Flat(viewProjection);
      // Flat renderers do not write depth whatever their queue, so which one covers another rests
      // on the order of drawing.
      kit_.SetDepth(RenderKit::Depth::Transparent);
      DrawSprite(*sprite);
    } else if (auto* particles = dynamic_cast<ParticleSystem*>(r)) {
      Flat(viewProjection);
      kit_.SetDepth(RenderKit::Depth::Transparent);
      DrawParticles(*particles, camera);
    } else if (auto* text = dynamic_cast<TextMesh*>(r)) {
      Flat(viewProjection);
      kit_.SetDepth(RenderKit::Depth::Transparent);
      DrawText(*text, camera);
    }
  }
  // Quads of the last flat renderers are still queued here, and culling is still on if a mesh came
  // last.
  kit_.batch.Flush();
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
}

void WorldRenderer::DrawMesh(const Renderer& r, const Mat4& viewProjection, unsigned count) {
  const Material* m = r.sharedMaterial.get();
  const Mat4 model = r.GetTransform()->LocalToWorldMatrix();
  // The inverse transpose keeps normals upright on surfaces under uneven scale: a scale of 2 along
  // x halves the normal's x. The shader brings the length back to 1.
  const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
  const Color c = MaterialColor(m);
  kit_.mesh.Use();
  glUniformMatrix4fv(kit_.mesh.Uniform("uModel"), 1, GL_FALSE, glm::value_ptr(model));
  glUniformMatrix4fv(kit_.mesh.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniformMatrix3fv(kit_.mesh.Uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normalMatrix));
  glUniform4f(kit_.mesh.Uniform("uColor"), c.r, c.g, c.b, c.a);
  // The shader takes the dot product as the cosine of the angle, so this must have length 1.
  const Vec3 toLight = glm::normalize(kToLight);
  glUniform3f(kit_.mesh.Uniform("uToLight"), toLight.x, toLight.y, toLight.z);
  glUniform1f(kit_.mesh.Uniform("uAmbient"), kAmbient);
  glUniform1f(kit_.mesh.Uniform("uLit"), Unlit(m) ? 0.0f : 1.0f);
  glActiveTexture(GL_TEXTURE0);
  // With no texture Get() hands out the white one, which leaves the material's colour alone.
  glBindTexture(GL_TEXTURE_2D, kit_.textures.Get(m ? m->mainTexture : nullptr));
  // A mirrored object (a negative scale) turns its triangles' winding round.
  glFrontFace(glm::determinant(glm::mat3(model)) < 0 ? GL_CCW : GL_CW);
  glEnable(GL_CULL_FACE);
  // The null pointer is an offset into the index buffer of the mesh bound by the caller, so the
  // mesh must still be bound here.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
  glFrontFace(GL_CW);
}

void WorldRenderer::DrawSprite(const SpriteRenderer& s) {
  const Sprite* sprite = s.sprite.get();
  if (!sprite) return;
  const Vec2 size = s.Size();
  // The pivot is a fraction of the size: (0.5, 0) with size (4, 2) puts the corners at (-2, 0) and
  // (2, 2).
  const Vec2 lo = -sprite->pivot * size;
  Vec2 uv0(0, 0), uv1(1, 1);
  const Texture* tex = sprite->texture.get();
  if (tex && tex->Width() > 0 && tex->Height() > 0) {
    const Vec2 ts(static_cast<float>(tex->Width()), static_cast<float>(tex->Height()));
    // rect holds x, y, width and height in pixels: (32, 0, 32, 64) of a 128 by 64 texture gives u
    // from 0.25 to 0.5 and v from 0 to 1.
    uv0 = Vec2(sprite->rect.x, sprite->rect.y) / ts;
    uv1 = Vec2(sprite->rect.x + sprite->rect.z, sprite->rect.y + sprite->rect.w) / ts;
  }
  const Color c = Times(s.color, MaterialColor(s.sharedMaterial.get()));
  if (c.a <= 0) return;
  const Mat4 m = s.GetTransform()->LocalToWorldMatrix();
  // Mirroring is about the pivot, the object's origin.
  const float fx = s.flipX ? -1.0f : 1.0f, fy = s.flipY ? -1.0f : 1.0f;
  // Only the positions change sign, not the texture coordinates, which is what mirrors the
  // picture: x from -1 to 3 becomes 1 to -3.
  auto at = [&](float x, float y) { return Vec3(m * Vec4(x * fx, y * fy, 0, 1)); };
  const float x0 = lo.x, y0 = lo.y, x1 = lo.x + size.x, y1 = lo.y + size.y;
  const unsigned texture = kit_.textures.Get(sprite->texture);
  // IsOpaque() speaks for the picture alone; c may still be see-through.
  kit_.batch.Quad(texture, {at(x0, y0), {uv0.x, uv0.y}, c}, {at(x0, y1), {uv0.x, uv1.y}, c},
                  {at(x1, y1), {uv1.x, uv1.y}, c}, {at(x1, y0), {uv1.x, uv0.y}, c}, kit_.textures.IsOpaque(texture));
}

void WorldRenderer::DrawParticles(const ParticleSystem& p, const Camera& camera) {
  if (p.Particles().empty()) return;
  const Material* m = p.sharedMaterial.get();
  const Color tint = MaterialColor(m);
  const unsigned texture = kit_.textures.Get(m && m->mainTexture ? m->mainTexture : dot_);
  // Particles not simulated in local space already have world positions.
  const Mat4 toWorld = p.simulationSpace == SimulationSpace::Local ? p.GetTransform()->LocalToWorldMatrix() : Mat4(1);
  const Vec3 right = camera.GetTransform()->Right(), up = camera.GetTransform()->Up();
  for (const Particle& q : p.Particles()) {
    const Vec3 centre = Vec3(toWorld * Vec4(q.position, 1));
    // The quad lies along the camera's axes and so faces it. size is the full width, and the
    // object's scale moves particles without enlarging them.
    const Vec3 r = right * (q.size / 2), u = up * (q.size / 2);
    const Color c = Times(q.color, tint);
    kit_.batch.Quad(texture, {centre - r - u, {0, 0}, c}, {centre - r + u, {0, 1}, c}, {centre + r + u, {1, 1}, c},
                    {centre + r - u, {1, 0}, c});
  }
}

void WorldRenderer::DrawText(const TextMesh& t, const Camera& camera) {
  FontService& fonts = engine_.GetService<FontService>();
  Font* font = fonts.DefaultFont();
  if (!font) return;  // the font service logged it
  // How many pixels a world unit spans where the text stands.
  const float height = camera.PixelHeight();
  float perUnit = 1;
  if (camera.orthographic) {
    // orthographicSize is half the view's height: 720 pixels and size 5 give 72 pixels a unit.
    perUnit = camera.orthographicSize > 0 ? height / (2 * camera.orthographicSize) : 1;
  } else {
    const Vec3 local = Vec3(camera.ViewMatrix() * Vec4(t.GetTransform()->Position(), 1));
    const float tanHalf = std::tan(camera.fieldOfView * 3.14159265f / 360);
    // The angle is in degrees, halved by the 360 above. With 60 degrees, 720 pixels and depth 10
    // this is about 62. A text at or behind the camera gets 1, which also keeps the division from
    // zero. The value sets only how sharp the glyphs are, not their place.
    perUnit = local.z > 1e-3f && tanHalf > 0 ? height / (2 * local.z * tanHalf) : 1;
  }
  AddTextMeshGlyphs(kit_, *font, fonts.Atlas(), t, perUnit, MaterialColor(t.sharedMaterial.get()));
}

}  // namespace platform
