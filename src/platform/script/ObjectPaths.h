#pragma once
// How scripts name objects: by name ("ButtonHome"), or by a path of names joined by '/'
// when a name is shared ("c1_3_mother_bubble/Text"): the last part is the object's own
// name and each part before it names one of its ancestors, the nearer ones further right,
// not necessarily its parent. Main thread only.

#include <string_view>

#include "platform/engine/Engine.h"

namespace platform {

// Whether o's name and ancestors fit path.
bool MatchesPath(const Object& o, std::string_view path);

enum class Which { Active, ActiveFirst, Any };
// The first object that fits path, in the engine's order of objects: only an active one
// (Active), an active one else an inactive one (ActiveFirst), or any (Any). nullptr when
// none fits.
Object* FindByPath(Engine& engine, std::string_view path, Which which);

}  // namespace platform
