#pragma once
// The base of the components of which the application keeps exactly one: it finds the
// instance a scene already holds, creates one when none does, destroys later duplicates
// and, by default, keeps the registered object alive across scene loads.

#include <mutex>
#include <string>

#include "platform/engine/Engine.h"

template <class T>
class Singleton : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Singleton, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Singleton>& t) { t.Field("isPersistent", &Singleton::isPersistent); }

  // The registered instance: the first active T in the loaded scenes, or a new object
  // "Singleton_<T>" holding a new T when there is none.
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!instance) instance = platform::Engine::Get().FindObjectOfType<T>();
    if (!instance) {
      platform::Object* o = platform::Engine::Get().CreateObject("Singleton_" + std::string(T::kTypeName));
      instance = o->AddComponent<T>();  // its creation step marks the object persistent
    }
    return instance.Get();
  }

  // A reference is registered.
  static bool Exists() { return static_cast<bool>(instance); }

  // Something is registered, and it sits on this component's object.
  bool IsCurrentSingleton() const { return instance && instance->GetObject() == GetObject(); }

  // When true the registering object is kept across scene loads.
  bool isPersistent = true;

  void OnCreate() override {
    if (instance && !IsCurrentSingleton()) {
      GetEngine().Destroy(GetObject());  // a duplicate: goes with everything on its object
      return;
    }
    if (!instance) {
      instance = GetObject()->template GetComponent<T>();
      if (isPersistent) GetEngine().DontDestroyOnLoad(GetObject());
    }
  }

  void OnDestroy() override {
    if (IsCurrentSingleton()) instance.Reset();
  }

 private:
  static inline platform::Ref<T> instance;     // class-wide, per T
  static inline std::recursive_mutex _lock;  // guards Instance; re-entered by T's own creation step
};
