#pragma once
// The built-in shapes, centred on the origin of their object:
//   Box       1 x 1 x 1
//   Sphere    radius 0.5
//   Capsule   radius 0.5, 2 high along Y (a cylinder of height 1 between two half spheres)
//   Cylinder  radius 0.5, 2 high along Y, closed by two flat caps
//   Cone      base radius 0.5 at y = -0.5, tip at y = 0.5
//   Plane     10 x 10 in the XZ plane, facing +Y
//   Quad      1 x 1 in the XY plane, facing -Z (towards a camera that looks along +Z),
//             texture upright and unmirrored as that camera sees it
// Every shape has normals, texture coordinates and its bounds computed.

#include <memory>
#include <string_view>

#include "platform/render/Mesh.h"

namespace platform {

class Engine;
class Object;
class Transform;

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Cone, Plane, Quad };

std::string_view PrimitiveName(PrimitiveType type);

// A new mesh of that shape.
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);

// A new object named after the shape with a MeshFilter holding a new mesh of it and a
// MeshRenderer with a new white material.
Object* CreatePrimitive(Engine& engine, PrimitiveType type, Transform* parent = nullptr);

}  // namespace platform
