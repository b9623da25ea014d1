#pragma once
// The vector steps of the look-at components, made safe for every input: a single NaN
// written into a transform would stay there for good, so angles come from a clamped
// dot product and a rotation about a (near) zero axis is skipped.

#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace look {

// v of unit length, or the zero vector when v is too short to have a direction.
platform::Vec3 SafeNormalize(const platform::Vec3& v);
// Some unit vector at right angles to v (v not zero).
platform::Vec3 AnyPerpendicular(const platform::Vec3& v);
// The angle between two unit vectors in degrees, 0 to 180 (90 when one is zero).
float AngleBetween(const platform::Vec3& a, const platform::Vec3& b);
// Turns t in its own space by degrees about axis (normalised here); nothing when the
// axis is too short to name a direction, as for the cross product of parallel or
// opposite vectors.
void RotateSelf(platform::Transform& t, const platform::Vec3& axis, float degrees);
// A world direction in t's local space, and the reverse (rotation only).
platform::Vec3 ToLocal(const platform::Transform& t, const platform::Vec3& world);
platform::Vec3 ToWorld(const platform::Transform& t, const platform::Vec3& local);
// A direction of t's local space in its parent's space, and the reverse.
platform::Vec3 LocalToParent(const platform::Transform& t, const platform::Vec3& local);
platform::Vec3 ParentToLocal(const platform::Transform& t, const platform::Vec3& parent);
// A direction of t's parent's space in world space (the parent being the world for a root).
platform::Vec3 ParentToWorld(const platform::Transform& t, const platform::Vec3& parent);

}  // namespace look
