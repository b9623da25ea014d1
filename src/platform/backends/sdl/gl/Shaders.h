#pragma once
// The renderer's shaders, without their preamble (see GlProgram.h). Every body keeps to
// what GLSL 3.30 and GLSL ES 3.00 both accept: explicit attribute and output locations,
// in/out, texture(), no derivatives or integer tricks.

namespace platform::shaders {

// Flat coloured and textured triangles: the user interface, sprites, glyphs, particles.
// Pictures are drawn as they are stored; a plain colour uses a white texture.
inline constexpr const char* kFlatVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";
inline constexpr const char* kFlatFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  fragColor = texture(uTexture, vUv) * vColor;
}
)";

// Meshes with a material: its colour and texture, lit by one directional light and an
// ambient share (uLit 0 draws them unlit).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";
inline constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec3 uToLight;
uniform float uAmbient;
uniform float uLit;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = texture(uTexture, vUv) * uColor;
  float diffuse = max(dot(normalize(vNormal), uToLight), 0.0);
  float light = mix(1.0, uAmbient + (1.0 - uAmbient) * diffuse, uLit);
  fragColor = vec4(base.rgb * light, base.a);
}
)";

// A camera's screen effects: every pixel of its picture looked up in a colour cube that
// holds what the effects make of each colour.
inline constexpr const char* kEffectsVertex = R"(
layout(location = 0) in vec2 aCorner;
out vec2 vUv;
void main() {
  vUv = aCorner;
  gl_Position = vec4(aCorner * 2.0 - 1.0, 0.0, 1.0);
}
)";
inline constexpr const char* kEffectsFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
uniform mediump sampler3D uCube;
uniform float uCubeSize;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 c = clamp(texture(uPicture, vUv).rgb, 0.0, 1.0);
  vec3 at = (c * (uCubeSize - 1.0) + 0.5) / uCubeSize;
  fragColor = vec4(texture(uCube, at).rgb, 1.0);
}
)";

}  // namespace platform::shaders
