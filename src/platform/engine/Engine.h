#pragma once
// The engine: owner of every scene object, the frame loop, scenes and templates, and the
// services of one run (time, random, log, store, resources, device).
//
// One engine runs per process; Engine::Get() reaches it from code that has no object at
// hand (class-wide properties such as a singleton's Instance). Main thread only, unless a
// function says otherwise.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/device/Device.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Template.h"
#include "platform/engine/Time.h"
#include "platform/resources/Resources.h"
#include "platform/store/Store.h"

namespace platform {

class Scheduler;

// The services an engine runs with; the engine owns them.
struct EngineServices {
  std::unique_ptr<Device> device;
  std::unique_ptr<Store> store;
  std::unique_ptr<Resources> resources;
  uint64_t seed = 0;
  std::FILE* logOutput = stdout;
};

// Points of the frame at which other modules do their work, in frame order:
//   Input      first: the backend's input of this frame is read
//   Physics    after each fixed step's OnFixedUpdate
//   Animation  after OnUpdate and the sequences, before OnLateUpdate
//   Layout     after OnLateUpdate: deferred user-interface layout
//   Render     drawing, before the end-of-frame sequences
//   Audio      last: the mixer catches up with the frame's time
enum class FramePhase { Input, Physics, Animation, Layout, Render, Audio };

// Per-engine state of a module (the event system, the mixer, input): made on first use
// by GetService, or installed by a backend, and destroyed after every object.
class EngineService {
 public:
  virtual ~EngineService() = default;
};

class Engine {
 public:
  explicit Engine(EngineServices services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine. Only valid while one exists.
  static Engine& Get();
  static bool Exists();

  // ---- services ----
  Log& GetLog() { return log_; }
  const Time& GetTime() const { return time_; }
  void SetTimeScale(float s) { time_.timeScale = s; }
  Random& GetRandom() { return random_; }
  Store& Prefs() { return *services_.store; }
  Resources& GetResources() { return *services_.resources; }
  Device& GetDevice() { return *services_.device; }
  // Opens a web page through the device; a page that cannot be opened logs one error.
  bool OpenWebPage(const std::string& url);
  // The master volume of everything heard, 0 to 1.
  float ListenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float v) { listenerVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

  // The module service of type T (an EngineService constructible from Engine&).
  template <class T>
  T& GetService() {
    auto& slot = moduleServices_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<T>(*this);
    return static_cast<T&>(*slot);
  }
  // The service of type T if one exists, else nullptr.
  template <class T>
  T* FindService() const {
    auto it = moduleServices_.find(std::type_index(typeid(T)));
    return it == moduleServices_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  // Installs a service (a backend's own implementation of one, say).
  template <class T>
  T& SetService(std::unique_ptr<T> service) {
    T& ref = *service;
    moduleServices_[std::type_index(typeid(T))] = std::move(service);
    return ref;
  }

  // ---- the frame ----
  // Runs one frame of dt seconds (see Component.h for the order of its steps).
  void Frame(double dt);
  // Registers work done at one point of every frame; works of one phase run in the
  // order they were added. Returns an id for RemoveFramePhase.
  int AddFramePhase(FramePhase phase, std::function<void()> work);
  void RemoveFramePhase(int id);
  // The application loses (true) or regains (false) the foreground. The settings are
  // saved at once on losing it.
  void SetApplicationPaused(bool paused);
  // Asks the frame loop to end after the current frame; a status other than 0 is the
  // program's exit status (the first one given stays).
  void Quit(int exitStatus = 0) {
    quitRequested_ = true;
    if (exitStatus_ == 0) exitStatus_ = exitStatus;
  }
  bool QuitRequested() const { return quitRequested_; }
  int ExitStatus() const { return exitStatus_; }

  // Runs f, a call into the code of component c (an entry point, an event handler, an
  // animation event, a sequence's condition). Whatever f throws is caught and logged as
  // "<what> (in <Type> on '<object>')", and the caller goes on. Objects destroyed at once
  // inside f have their handles emptied at once but their memory freed only when the
  // outermost call into the engine returns, so code that still holds a pointer to them
  // while f runs does not touch freed memory. c may be null (work of a frame phase).
  template <class F>
  void Dispatch(const Component* c, F&& f) {
    GuardedCall(c, [](void* fn) { (*static_cast<std::remove_reference_t<F>*>(fn))(); }, &f);
  }

  // ---- objects ----
  // A new active object under parent (nullptr: a root of the active scene) with a
  // transform of type T (Transform or RectTransform). A parent that is being destroyed at
  // this moment (inside its OnDisable or OnDestroy) cannot take children: the object is
  // made at the root of the active scene instead, and an error says so.
  template <class T = Transform>
  Object* CreateObject(std::string name, Transform* parent = nullptr) {
    return CreateObjectWith(std::move(name), parent, std::unique_ptr<Transform>(new T()));
  }
  // Destroys an object with its children, or one component, at the end of the frame.
  void Destroy(Object* object);
  void Destroy(Component* component);
  // Destroys at once, for the few places that cannot wait for the end of the frame: the
  // object and its children get OnDisable and OnDestroy and every handle to them empties
  // before this returns.
  void DestroyImmediate(Object* object);
  // Keeps a root object (and its hierarchy) alive across scene loads.
  void DontDestroyOnLoad(Object* object);

  // Copies an object with its children: every component is cloned with its field values,
  // and references to objects and components inside the copy point into the copy. The
  // copy's root is named after the original + "(Clone)". Local values are kept.
  Object* Instantiate(const Object& original, Transform* parent = nullptr);
  // Builds a copy of a template.
  Object* Instantiate(const Template& t, Transform* parent = nullptr);

  // Runs f with object creation held: the objects made inside come to life when the
  // outermost build ends, after all their fields are set.
  void Build(const std::function<void()>& f);

  // ---- templates ----
  void RegisterTemplate(std::string path, std::function<Object*(Engine&, Transform*)> build);
  // nullptr when no template has that path.
  const Template* LoadTemplate(const std::string& path) const;

  // ---- scenes ----
  void RegisterScene(std::string name, SceneBuilder build);
  bool HasScene(const std::string& name) const { return sceneBuilders_.contains(name); }
  std::vector<std::string> SceneNames() const;
  // Replaces the loaded scenes (except objects kept across loads) with a new copy of the
  // named scene at the end of the frame. An unknown name logs an error and loads nothing.
  // The settings are saved before the scene changes.
  //
  // A load fails when the name is unknown (at once, the loaded scenes stay) or when the
  // scene's builder throws (the loaded scenes are gone by then: what the builder made is
  // destroyed and the new scene stays empty). Either way an error "scene 'NAME' could not
  // be loaded: REASON" is logged and the frame goes on; a failed direct load (LoadScene,
  // LoadSceneNow) is reported to the failure listeners, a background one on its SceneLoad.
  void LoadScene(const std::string& name);
  // The same, at once when called between frames (before the first frame, say); inside a
  // frame it waits for the frame's end as LoadScene does.
  void LoadSceneNow(const std::string& name);
  // Loads in the background; the scene replaces the loaded ones at the end of the first
  // frame in which its allowSceneActivation is true. A load of an unknown name is done and
  // failed at once; one whose builder throws is done and failed once it was activated.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  // Listeners of failed direct loads, called in the order they were added, at once for an
  // unknown name and at the frame's end for a builder that threw. Returns an id for
  // RemoveSceneLoadFailureListener.
  int AddSceneLoadFailureListener(SceneLoadFailureListener listener);
  void RemoveSceneLoadFailureListener(int id);
  // The scene new root objects go to. While the loaded scenes are replaced it is already
  // the incoming one.
  Scene* ActiveScene() const { return active_; }
  std::vector<Scene*> LoadedScenes() const;

  // ---- lookups (all loaded scenes, objects kept across loads included) ----
  // The first active object of that name; nullptr when none.
  Object* Find(std::string_view name) const;
  Object* FindWithTag(std::string_view tag) const;
  std::vector<Object*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    ForEachObject(includeInactive, [&](Object& o) {
      if (T* c = ActiveComponent<T>(o, includeInactive)) return found = c, false;
      return true;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    ForEachObject(includeInactive, [&](Object& o) {
      for (T* c : o.GetComponents<T>())
        if (includeInactive || IsActiveComponent(*c)) out.push_back(c);
      return true;
    });
    return out;
  }
  // Visits objects in hierarchy order, scene by scene; stops when f returns false.
  void ForEachObject(bool includeInactive, const std::function<bool(Object&)>& f) const;

  // ---- counts and errors ----
  // Logs an error naming the component and its object: "<what> (in <Type> on '<object>')".
  void ReportError(const Component* c, const std::string& what);
  size_t ObjectCount() const { return objects_.size(); }
  // Timed sequences that have not ended.
  size_t SequenceCount() const;

 private:
  // The lists of behaviours with one per-frame entry point; in the order of the kEntry bits.
  enum Pass { kPassFixed, kPassUpdate, kPassLate, kPassPause, kPassCount };

  friend class Object;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  friend class Scheduler;

  // Held while the engine or component code runs on the engine's behalf. Memory of objects
  // destroyed at once is freed when the outermost scope ends, never under a running loop.
  class Scope {
   public:
    explicit Scope(Engine& e) : e_(e) { ++e_.depth_; }
    ~Scope() {
      if (--e_.depth_ == 0) e_.SafePoint();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine& e_;
  };

  // ---- errors (Engine.cpp) ----
  void GuardedCall(const Component* c, void (*call)(void*), void* fn);
  void Call(Component& c, void (Component::*entry)());
  // Logs the exception being handled: named after c, or after where when there is no c.
  void ReportCurrentException(const Component* c, const std::string& where = {});
  // The message of the exception being handled ("unknown error" for one without).
  static std::string CurrentExceptionText();
  void SafePoint();

  // ---- life (EngineLifecycle.cpp) ----
  Object* CreateObjectWith(std::string name, Transform* parent, std::unique_ptr<Transform> transform);
  Component* AddComponent(Object& o, std::unique_ptr<Component> c);
  void Register(Item& item);
  void Unregister(Item& item);
  void Wake(Object& o);
  void WakeBuilt();
  // Brings the hierarchy under o in step with its active flags: objects that went to sleep
  // are disabled and their sequences stopped, those that woke are created and enabled.
  void ApplyActivation(Object& o);
  void Sleep(Object& o);
  void GoLive(Behaviour& b);
  void GoDormant(Behaviour& b);
  void SetActive(Object& o, bool active);
  void SetEnabled(Behaviour& b, bool on);
  // Moves t under parent (nullptr: a root of the active scene); false when refused
  // because t or parent is being destroyed at this moment.
  bool Reparent(Transform& t, Transform* parent);
  std::vector<Transform*>& RootsOf(Scene& s) { return s.roots_; }
  // Destruction was requested for o or one of its ancestors.
  static bool DestroyingUp(const Object& o);
  // o or one of its ancestors is in a destruction being carried out right now.
  static bool BeingFreed(const Object& o);
  Scheduler& GetScheduler() { return *scheduler_; }

  // ---- the frame (Engine.cpp) ----
  void RunPendingStarts();
  void RunPass(Pass pass, void (Component::*entry)());
  void Enlist(Behaviour& b);
  void Delist(Behaviour& b);

  // ---- destruction (EngineDestruction.cpp) ----
  void FlushDestroyed();
  void DestroyNow(const std::vector<Object*>& roots, bool immediate);
  void DestroyComponentNow(Component& c);
  void Free(Object& o);
  void CompactPasses();

  // ---- scenes (EngineScenes.cpp) ----
  // Performs the requested loads; the frame calls it at its end.
  void ProcessSceneLoads();
  // Loads a registered scene; returns the reason when its builder threw, "" when it loaded.
  std::string LoadNow(const std::string& name);
  // Logs a failed load and, for a direct one, tells the listeners.
  void ReportFailedLoad(const SceneLoadFailure& failure, bool direct);

  // ---- copies (EngineCopies.cpp) ----
  Object* CloneTree(const Object& src, Transform* parent, RefRemap& map);

  // ---- lookups (EngineLookups.cpp) ----
  bool IsActiveComponent(const Component& c) const;
  template <class T>
  T* ActiveComponent(Object& o, bool includeInactive) const {
    for (T* c : o.GetComponents<T>())
      if (includeInactive || IsActiveComponent(*c)) return c;
    return nullptr;
  }

  EngineServices services_;
  Log log_;
  Time time_;
  Random random_;
  std::unique_ptr<Scheduler> scheduler_;

  std::vector<std::unique_ptr<Object>> objects_;
  // The behaviours that have each per-frame entry point (fixed step, frame step, late step,
  // application pause), in creation order; holes are null until the next safe point.
  struct PassList {
    std::vector<Behaviour*> list;
    size_t holes = 0;
  };
  std::array<PassList, kPassCount> passes_;
  std::vector<Ref<Behaviour>> pendingStart_;

  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes; [0] holds the kept objects
  Scene* active_ = nullptr;
  std::map<std::string, SceneBuilder> sceneBuilders_;
  std::string pendingLoad_;
  std::vector<std::shared_ptr<SceneLoad>> asyncLoads_;
  std::vector<std::pair<int, SceneLoadFailureListener>> loadFailureListeners_;
  int nextLoadFailureListener_ = 1;
  std::map<std::string, Template> templates_;

  int buildDepth_ = 0;
  int depth_ = 0;  // Scopes open
  // Items destroyed at once, kept until the outermost scope ends.
  std::vector<std::unique_ptr<Item>> graveyard_;
  std::vector<Ref<Object>> built_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;

  struct PhaseWork {
    int id;
    FramePhase phase;
    std::function<void()> work;
    bool removed = false;
  };
  void RunPhase(FramePhase phase);
  // Boxed so that a work may add or remove works while it runs.
  std::vector<std::unique_ptr<PhaseWork>> phases_;
  int runningPhases_ = 0;
  int nextPhaseId_ = 1;
  std::map<std::type_index, std::unique_ptr<EngineService>> moduleServices_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  int exitStatus_ = 0;
  float listenerVolume_ = 1;
};

}  // namespace platform
