// Scenes: the registry, single and background loads.

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "internal/Walk.h"

namespace platform {

void Engine::RegisterScene(std::string name, SceneBuilder build) { sceneBuilders_[std::move(name)] = std::move(build); }

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, b] : sceneBuilders_) names.push_back(name);
  return names;
}

namespace {
constexpr const char* kNoSuchScene = "there is no such scene";
}  // namespace

void Engine::LoadScene(const std::string& name) {
  if (!HasScene(name)) {
    ReportFailedLoad({name, kNoSuchScene}, true);
    return;
  }
  pendingLoad_ = name;
}

void Engine::LoadSceneNow(const std::string& name) {
  LoadScene(name);
  if (depth_ == 0) ProcessSceneLoads();
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoad>();
  load->sceneName = name;
  if (!HasScene(name)) {
    ReportFailedLoad({name, kNoSuchScene}, false);
    load->isDone = load->failed = true;
    load->error = kNoSuchScene;
    load->progress = 1;
    return load;
  }
  asyncLoads_.push_back(load);
  return load;
}

int Engine::AddSceneLoadFailureListener(SceneLoadFailureListener listener) {
  loadFailureListeners_.emplace_back(nextLoadFailureListener_, std::move(listener));
  return nextLoadFailureListener_++;
}

void Engine::RemoveSceneLoadFailureListener(int id) {
  std::erase_if(loadFailureListeners_, [id](const auto& l) { return l.first == id; });
}

void Engine::ReportFailedLoad(const SceneLoadFailure& failure, bool direct) {
  log_.Error("scene '" + failure.scene + "' could not be loaded: " + failure.reason);
  if (!direct) return;
  // A listener may add or remove listeners, or ask for another load that fails at once.
  const auto listeners = loadFailureListeners_;
  for (const auto& [id, listener] : listeners) {
    Scope scope(*this);
    try {
      listener(failure);
    } catch (...) {
      ReportCurrentException(nullptr, "in a listener of failed scene loads");
    }
  }
}

void Engine::ProcessSceneLoads() {
  Scope scope(*this);
  if (!pendingLoad_.empty()) {
    std::string name;
    name.swap(pendingLoad_);
    if (std::string reason = LoadNow(name); !reason.empty()) ReportFailedLoad({name, reason}, true);
  }
  // A scene's builder may ask for more loads; those wait for the next frame.
  std::vector<std::shared_ptr<SceneLoad>> loads;
  loads.swap(asyncLoads_);
  for (auto& load : loads) {
    if (!load->allowSceneActivation) {
      load->progress = 0.9f;
      asyncLoads_.push_back(load);
      continue;
    }
    std::string reason = LoadNow(load->sceneName);
    load->progress = 1;
    load->isDone = true;
    if (!reason.empty()) {
      load->failed = true;
      load->error = reason;
      ReportFailedLoad({load->sceneName, reason}, false);
    }
  }
}

std::string Engine::LoadNow(const std::string& name) {
  Scope scope(*this);
  if (services_.store) services_.store->Flush();
  // The incoming scene is the active one before the outgoing ones are torn down, so that
  // an object made by an OnDestroy lands in a scene that stays.
  std::vector<std::unique_ptr<Scene>> outgoing;
  for (size_t i = 1; i < scenes_.size(); ++i) outgoing.push_back(std::move(scenes_[i]));
  scenes_.resize(1);
  auto incoming = std::make_unique<Scene>();
  incoming->name_ = name;
  Scene* scene = incoming.get();
  active_ = scene;
  scenes_.push_back(std::move(incoming));
  // Nothing can join an outgoing scene while it goes (new roots go to the incoming one,
  // and its trees keep their shape), but a root queued for destruction may still take
  // children made under it: destroy until the scenes are empty.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (auto& s : outgoing)
      for (Transform* root : std::vector<Transform*>(s->roots_)) {
        Destroy(root->GetObject());
        any = true;
      }
    if (!any) break;
    FlushDestroyed();
  }
  // Anything still there (an endless OnDestroy) moves to the incoming scene rather than
  // stay in a freed one.
  for (auto& s : outgoing)
    for (Transform* root : std::vector<Transform*>(s->roots_)) {
      log_.Error("'" + root->GetObject()->Name() + "' could not be destroyed with its scene '" + s->name_ + "'");
      active_->roots_.push_back(root);
      Walk(*root->GetObject(), [&](Object& x) { x.scene_ = active_; });
    }
  outgoing.clear();
  const SceneBuilder& build = sceneBuilders_.at(name);
  try {
    Build([&] { build(*this); });
    return {};
  } catch (...) {
    const std::string reason = "its builder failed: " + CurrentExceptionText();
    // What the builder made in the new scene goes, before any of it came to life; what it
    // added to kept objects comes to life as if the build had ended.
    std::vector<Ref<Object>> made;
    made.swap(built_);
    for (const Ref<Object>& r : made)
      if (Object* o = r.Get(); o && o->scene_ == scene)
        Destroy(o);
      else if (o)
        built_.push_back(o);
    FlushDestroyed();
    if (buildDepth_ == 0) WakeBuilt();
    return reason;
  }
}

std::vector<Scene*> Engine::LoadedScenes() const {
  std::vector<Scene*> out;
  for (size_t i = 1; i < scenes_.size(); ++i) out.push_back(scenes_[i].get());
  if (!scenes_.front()->roots_.empty()) out.push_back(scenes_.front().get());
  return out;
}

}  // namespace platform
