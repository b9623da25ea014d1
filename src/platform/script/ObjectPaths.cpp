/*
 * Matches objects against slash-separated name paths, read from right to left, and searches the
 * engine for the first fit.
 */
#include "platform/script/ObjectPaths.h"

namespace platform {

bool MatchesPath(const Object& o, std::string_view path) {
  size_t end = path.size();
  size_t slash = path.rfind('/');
  const std::string_view own = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (o.Name() != own) return false;
  const Transform* t = o.GetTransform()->Parent();
  // Taking the nearest fitting ancestor leaves the most ancestors for the parts still to come, so
  // no backtracking is needed: "a/c" fits a/b/c by skipping b.
  while (slash != std::string_view::npos) {
    end = slash;
    slash = end == 0 ? std::string_view::npos : path.rfind('/', end - 1);
    const std::string_view part = path.substr(slash == std::string_view::npos ? 0 : slash + 1,
                                              end - (slash == std::string_view::npos ? 0 : slash + 1));
    while (t && t->GetObject()->Name() != part) t = t->Parent();
    if (!t) return false;
    t = t->Parent();
  }
  return true;
}

Object* FindByPath(Engine& engine, std::string_view path, Which which) {
  Object* active = nullptr;
  Object* any = nullptr;
  engine.ForEachObject(which != Which::Active, [&](Object& o) {
    if (!MatchesPath(o, path)) return true;
    // Keeps the first fit as the fallback while the walk goes on looking for an active one.
    if (!any) any = &o;
    if (o.ActiveInHierarchy()) active = &o;
    return !active && which != Which::Any;
  });
  return which == Which::Any ? any : active ? active : which == Which::ActiveFirst ? any : nullptr;
}

}  // namespace platform
