// The order of entry points, deferred destruction, handles, activation and errors.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// The list lives outside the components because tests read it after the recorders that wrote it
// are destroyed. SetUp empties it, and tests clear it again midway to look at a single step.
std::vector<std::string> g_calls;  // what the recorders saw, in order

class Recorder : public Behaviour {
 public:
  TAVIK_COMPONENT(Recorder, Behaviour)
  static void Describe(TypeBuilder<Recorder>& t) { t.Field("tag", &Recorder::tag); }
  std::string tag = "r";
  // Tag "a" and "create" give "a.create", so two recorders on one object can be told apart.
  void Note(const char* what) { g_calls.push_back(tag + "." + what); }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void OnFixedUpdate() override { Note("fixed"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
};

// The build holds OnCreate back until the tag is set. Added directly, a recorder on an active
// object would note "r.create" and "r.enable" whatever tag was asked for. The function has run by
// the time Build returns, so r is set.
Recorder* AddRecorder(Object* o, const std::string& tag) {
  Recorder* r = nullptr;
  o->GetEngine().Build([&] {
    r = o->AddComponent<Recorder>();
    r->tag = tag;
  });
  return r;
}

class EngineLifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  TestEngine e;
};

}  // namespace

TEST_F(EngineLifecycle, EntryPointsRunInTheDocumentedOrder) {
  e->Build([&] {
    Object* o = e->CreateObject("o");
    o->AddComponent<Recorder>()->tag = "a";
    o->AddComponent<Recorder>()->tag = "b";
  });
  // Built objects come to life when the build ends, after their fields were set.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable", "b.create", "b.enable"}));
  g_calls.clear();
  // A frame of 0.02 s is exactly one physics step, so "fixed" appears once for each recorder.
  e->Frame(0.02);
  // Both components finish one step before either begins the next, and within a step they go in
  // the order they were added.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "b.start", "a.fixed", "b.fixed", "a.update", "b.update",
                                               "a.late", "b.late"}));
}

TEST_F(EngineLifecycle, AddedOutsideABuildComesToLifeAtOnceAndStartsBeforeItsFirstFrameStep) {
  Object* o = e->CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.create", "r.enable"}));
  EXPECT_TRUE(r->IsActiveAndEnabled());
  g_calls.clear();
  e->Frame(1.0 / 60);
  ASSERT_GE(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[0], "r.start");
  // The count guards against a second start: the check above only shows that the first entry is
  // the right one.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.start"), 1);
}

TEST_F(EngineLifecycle, PhysicsStepsCatchUpWithTheFrameTime) {
  Object* o = e->CreateObject("o");
  o->AddComponent<Recorder>();
  // The cases share one engine and depend on their order, because unused time carries over. The
  // 0.005 s of the third case runs no step, but with the 0.015 s of the fourth it makes 0.02 s,
  // which is one.
  struct Case {
    double dt;
    int fixedSteps;
  };
  // 0.05 s: two steps and 0.01 s left; then 0.05 + 0.01 gives three; a short frame none.
  for (const Case c : {Case{0.05, 2}, Case{0.05, 3}, Case{0.005, 0}, Case{0.015, 1}}) {
    g_calls.clear();
    e->Frame(c.dt);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.fixed"), c.fixedSteps) << "dt " << c.dt;
  }
}

TEST_F(EngineLifecycle, DestructionIsDeferredToTheEndOfTheFrameAndEmptiesHandles) {
  Object* o = e->CreateObject("doomed");
  auto* r = o->AddComponent<Recorder>();
  Ref<Object> ro = o;
  Ref<Recorder> rr = r;
  // This frame takes care of OnStart and leaves about 0.0167 s of physics time, less than a step.
  // The second frame raises it to 0.0333 s, which is why the expected list holds one "r.fixed".
  e->Frame(1.0 / 60);
  g_calls.clear();
  e->Destroy(o);
  EXPECT_TRUE(ro) << "still there until the end of the frame";
  EXPECT_EQ(e->Find("doomed"), nullptr) << "but no longer found";
  e->Frame(1.0 / 60);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rr);
  EXPECT_EQ(rr.Get(), nullptr);
  // It still had its frame steps in that frame, then went away.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.fixed", "r.update", "r.late", "r.disable", "r.destroy"}));
  // A new item that reuses the slot does not revive the old handle.
  Object* other = e->CreateObject("other");
  EXPECT_FALSE(ro);
  EXPECT_NE(ro.Get(), other);
}

TEST_F(EngineLifecycle, DestroyImmediateGoesAtOnce) {
  Object* parent = e->CreateObject("parent");
  Object* child = e->CreateObject("child", parent->GetTransform());
  AddRecorder(child, "c");
  Ref<Object> rc = child;
  g_calls.clear();
  // The recorder sits on the child while the parent is destroyed, so its entries show that the
  // children go within the same call, disabled before they are destroyed.
  e->DestroyImmediate(parent);
  EXPECT_FALSE(rc);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable", "c.destroy"}));
  e->Frame(1.0 / 60);  // nothing left to touch
}

namespace {
class SelfDestroyer : public Behaviour {
 public:
  TAVIK_COMPONENT(SelfDestroyer, Behaviour)
  void OnCreate() override {
    g_calls.push_back("k.create");
    // Destroy is the deferred form, so the object still exists when OnCreate returns and the
    // engine has to notice the mark by itself before waking what follows.
    GetEngine().Destroy(GetObject());
  }
  void OnDestroy() override { g_calls.push_back("k.destroy"); }
};
}  // namespace

TEST_F(EngineLifecycle, AnObjectDestroyedInItsOwnCreationGetsNoFurtherEntryPointsNorDoItsChildren) {
  e->Build([&] {
    Object* o = e->CreateObject("dup");
    // Added first so that its OnCreate runs before the recorder's and the child's. Neither
    // recorder notes anything, not even a destroy: a component that was not created gets no
    // OnDestroy.
    o->AddComponent<SelfDestroyer>();
    o->AddComponent<Recorder>()->tag = "same";
    Object* child = e->CreateObject("child", o->GetTransform());
    child->AddComponent<Recorder>()->tag = "child";
  });
  e->Frame(1.0 / 60);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"k.create", "k.destroy"}));
  EXPECT_EQ(e->ObjectCount(), 0u);
}

TEST_F(EngineLifecycle, ActivationEnablesAndDeactivationDisablesTheWholeHierarchy) {
  Object* parent = e->CreateObject("parent");
  Object* child = e->CreateObject("child", parent->GetTransform());
  parent->SetActive(false);
  // The build ends here without waking the recorder, because the inactive parent makes the child
  // inactive in the hierarchy although its own flag is still set.
  auto* r = AddRecorder(child, "c");
  EXPECT_TRUE(g_calls.empty()) << "not created while inactive";
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());

  // The first activation brings both the create and the enable. The later ones in this test can
  // bring only an enable, since creation happens once.
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.create", "c.enable"}));
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable"}));
  g_calls.clear();
  r->SetEnabled(false);  // disabled while inactive: nothing now, nothing on activation
  parent->SetActive(true);
  EXPECT_TRUE(g_calls.empty());
  r->SetEnabled(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.enable"}));

  // Moving under an inactive parent deactivates.
  Object* off = e->CreateObject("off");
  off->SetActive(false);
  g_calls.clear();
  // The child was active and its recorder enabled until this move, so the disable can come only
  // from the new parent.
  child->GetTransform()->SetParent(off->GetTransform());
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable"}));
}

namespace {
class Thrower : public Behaviour {
 public:
  TAVIK_COMPONENT(Thrower, Behaviour)
  void OnUpdate() override { throw std::runtime_error("Null Clip"); }
};
}  // namespace

TEST_F(EngineLifecycle, AnErrorInAnEntryPointIsLoggedWithItsComponentAndTheFrameGoesOn) {
  // The throwing object is made before the good one, so "r.update" in the list shows that the
  // update pass went on after the error.
  Object* bad = e->CreateObject("Wolf");
  bad->AddComponent<Thrower>();
  Object* good = e->CreateObject("good");
  good->AddComponent<Recorder>();
  e->Frame(1.0 / 60);
  EXPECT_TRUE(e.Log().Contains("Null Clip (in Thrower on 'Wolf')"));
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "r.update"), g_calls.end());
  EXPECT_EQ(e.Log().Entries().back().level, LogLevel::Error);
}

TEST_F(EngineLifecycle, LookupsByNameTagTypeAndChild) {
  Object* root = e->CreateObject("root");
  Object* a = e->CreateObject("a", root->GetTransform());
  Object* b = e->CreateObject("b", a->GetTransform());
  b->SetTag("Player");
  AddRecorder(b, "b");
  // This hides b as well, though its own flag stays set; the lookups that skip inactive objects go
  // by the state of the whole hierarchy.
  a->SetActive(false);
  EXPECT_EQ(e->Find("b"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(e->FindWithTag("Player"), nullptr);
  EXPECT_EQ(e->FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(e->FindObjectOfType<Recorder>(true), nullptr);
  // The path is relative to root and does not name it.
  EXPECT_EQ(root->GetTransform()->Find("a/b"), b->GetTransform()) << "paths reach inactive children";
  EXPECT_EQ(root->GetTransform()->GetChild(0), a->GetTransform());
  // An index past the last child gives null instead of an error.
  EXPECT_EQ(root->GetTransform()->GetChild(5), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  a->SetActive(true);
  EXPECT_EQ(e->Find("b"), b);
  EXPECT_EQ(e->FindWithTag("Player"), b);
  // The search begins at the object itself, so it returns the transform of b and not that of a.
  EXPECT_EQ(b->GetComponentInParent<Transform>(), b->GetTransform());
}

TEST_F(EngineLifecycle, ObjectsKeptAcrossLoadsSurviveAndTheRestIsReplaced) {
  e->RegisterScene("one", [](Engine& en) {
    AddRecorder(en.CreateObject("local"), "local");
    Object* kept = en.CreateObject("kept");
    en.DontDestroyOnLoad(kept);
  });
  e->RegisterScene("two", [](Engine& en) { en.CreateObject("other"); });
  // Called outside a frame, this load is complete on return, so the handles below can be taken at
  // once. LoadScene, used further down, waits for the end of a frame.
  e->LoadSceneNow("one");
  EXPECT_EQ(e->ActiveScene()->Name(), "one");
  Ref<Object> kept = e->Find("kept");
  Ref<Object> local = e->Find("local");
  e->LoadScene("two");
  EXPECT_EQ(e->ActiveScene()->Name(), "one") << "a load happens at the end of the frame";
  e->Frame(1.0 / 60);
  EXPECT_EQ(e->ActiveScene()->Name(), "two");
  EXPECT_TRUE(kept);
  EXPECT_FALSE(local);
  EXPECT_NE(e->Find("other"), nullptr);
  EXPECT_EQ(e->Find("kept"), kept.Get());
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "local.destroy"), g_calls.end());

  // The failure is logged by the call itself; no frame has to run first.
  e->LoadScene("nowhere");
  EXPECT_TRUE(e.Log().Contains("scene 'nowhere' could not be loaded"));
}

TEST_F(EngineLifecycle, ABackgroundLoadWaitsUntilActivationIsAllowed) {
  e->RegisterScene("first", [](Engine&) {});
  e->RegisterScene("loader", [](Engine&) {});
  e->LoadSceneNow("first");
  auto load = e->LoadSceneAsync("loader");
  // Cleared before any frame runs, as the load could otherwise finish in one of the ten below.
  load->allowSceneActivation = false;
  e.Frames(10);
  EXPECT_EQ(e->ActiveScene()->Name(), "first");
  // Progress stops at 0.9 while activation is held back, so code that waits for 1.0 or for isDone
  // before allowing it would wait forever.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  EXPECT_FALSE(load->isDone);
  load->allowSceneActivation = true;
  e.Frames(1);
  EXPECT_EQ(e->ActiveScene()->Name(), "loader");
  EXPECT_TRUE(load->isDone);
}
