// The singleton base: finding, creating, registering and removing duplicates.

#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {
// Passing itself as the template argument gives this type its own instance, apart from any other
// singleton's. It adds no behaviour, so the tests below see the base alone.
class Jukebox : public Singleton<Jukebox> {
 public:
  TAVIK_COMPONENT(Jukebox, Singleton<Jukebox>)
};
}  // namespace

TEST(SingletonBase, InstanceCreatesOneObjectWhenNoSceneHoldsIt) {
  TestEngine e;
  EXPECT_FALSE(Jukebox::Exists());
  Jukebox* a = Jukebox::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name(), "Singleton_Jukebox");
  EXPECT_EQ(Jukebox::Instance(), a);
  EXPECT_TRUE(Jukebox::Exists());
  EXPECT_TRUE(a->GetObject()->GetScene()->IsPersistent()) << "its creation step keeps it across loads";
  int objects = 0;
  // The comma adds 0 or 1 and then returns true whatever the sum is; returning the sum itself
  // would give false until the first match.
  e->ForEachObject(true, [&](Object& o) { return objects += o.Name() == "Singleton_Jukebox", true; });
  EXPECT_EQ(objects, 1);
}

TEST(SingletonBase, AfterTheRegisteredObjectIsDestroyedInstanceSearchesAgain) {
  TestEngine e;
  Jukebox* first = e->CreateObject("first")->AddComponent<Jukebox>();
  EXPECT_EQ(Jukebox::Instance(), first);
  e->Destroy(first->GetObject());
  e.Frames(1);
  EXPECT_FALSE(Jukebox::Exists());
  Jukebox* second = nullptr;
  e->Build([&] {
    Object* o = e->CreateObject("second");
    // Switched off before the component is added, so the component never sits on an active object.
    o->SetActive(false);
    second = o->AddComponent<Jukebox>();
  });
  e.Frames(1);
  // An inactive one is not found; a new one is made.
  EXPECT_NE(Jukebox::Instance(), second);
  EXPECT_EQ(Jukebox::Instance()->Name(), "Singleton_Jukebox");
}

TEST(SingletonBase, ALaterCopyDestroysItsOwnObjectAndTheFirstStays) {
  TestEngine e;
  e->RegisterScene("home", [](Engine& en) {
    Object* o = en.CreateObject("Persistent");
    o->AddComponent<Jukebox>();
    en.CreateObject("Child", o->GetTransform());
  });
  e->LoadSceneNow("home");
  Jukebox* first = Jukebox::Instance();
  // The builder runs a second time here, making another "Persistent" with its own "Child" while
  // the first pair is still alive.
  e->LoadScene("home");
  e.Frames(2);
  EXPECT_EQ(Jukebox::Instance(), first);
  EXPECT_TRUE(first->Alive());
  int copies = 0;
  e->ForEachObject(true, [&](Object& o) { return copies += o.Name() == "Persistent", true; });
  EXPECT_EQ(copies, 1);
  EXPECT_NE(first->GetTransform()->Find("Child"), nullptr);
}

TEST(SingletonBase, ASecondComponentOnTheSameObjectIsNeitherDestroyedNorRegistered) {
  TestEngine e;
  Object* o = e->CreateObject("holder");
  Jukebox* a = o->AddComponent<Jukebox>();
  Jukebox* b = o->AddComponent<Jukebox>();
  e.Frames(1);
  EXPECT_TRUE(b->Alive());
  // Had the later copy destroyed its object, as in the reload test above, the registered component
  // would have gone with it.
  EXPECT_FALSE(o->IsDestroying());
  EXPECT_EQ(Jukebox::Instance(), a);
  EXPECT_TRUE(b->IsCurrentSingleton()) << "it shares the registered object";
}

TEST(SingletonBase, ANonPersistentInstanceGoesWithItsScene) {
  TestEngine e;
  // The flag is changed after AddComponent returns but still inside the builder, so the test
  // relies on it being read no earlier than that.
  e->RegisterScene("a", [](Engine& en) { en.CreateObject("local")->AddComponent<Jukebox>()->isPersistent = false; });
  e->RegisterScene("b", [](Engine&) {});
  e->LoadSceneNow("a");
  EXPECT_TRUE(Jukebox::Exists());
  e->LoadScene("b");
  e.Frames(1);
  EXPECT_FALSE(Jukebox::Exists());
}
