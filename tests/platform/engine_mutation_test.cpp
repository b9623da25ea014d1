// Entry points that tear down, create and move objects while the engine is calling them,
// and component code that throws: the frame must go on, with no freed memory touched.
// Run under the address sanitizer, each case here once read freed memory.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Sequence.h"
#include "platform/engine/Transform.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Separate from the list of the same name in the lifecycle tests, as both are in unnamed
// namespaces. Entries outlive the hooks that wrote them, so calls can be counted after the objects
// are gone.
std::vector<std::string> g_calls;

// A behaviour whose entry points run what a test gives it, and note that they ran.
class Hook : public Behaviour {
 public:
  TAVIK_COMPONENT(Hook, Behaviour)
  std::string tag = "h";
  // An empty function is allowed and does nothing. onCreate has to be set inside a build or a
  // scene builder, before the hook comes to life; the others only have to be set before their
  // entry point is due.
  std::function<void(Hook&)> onCreate, onDisable, onDestroy, onUpdate;
  std::function<void(bool)> onPause;
  void OnCreate() override { Run("create", onCreate); }
  void OnDisable() override { Run("disable", onDisable); }
  void OnDestroy() override { Run("destroy", onDestroy); }
  void OnUpdate() override { Run("update", onUpdate); }
  // Unlike the entry points above, this one leaves no note in g_calls.
  void OnApplicationPause(bool paused) override {
    if (onPause) onPause(paused);
  }

 private:
  // The note is written before the function runs, so the call is counted even if the function
  // throws or destroys the hook. Keep the call last: the hook may be destroyed when it returns, so
  // nothing of it should be used afterwards.
  void Run(const char* what, const std::function<void(Hook&)>& f) {
    g_calls.push_back(tag + "." + what);
    if (f) f(*this);
  }
};

// Adds a hook whose fields are set before it comes to life.
Hook* AddHook(Object* o, const std::string& tag, const std::function<void(Hook&)>& setUp = {}) {
  // Both the tag and setUp are applied inside the build, so OnCreate already sees them. Builds
  // nest: when this is called within an outer build, the hook stays asleep until the outer one
  // ends, as the first test below relies on.
  Hook* h = nullptr;
  o->GetEngine().Build([&] {
    h = o->AddComponent<Hook>();
    h->tag = tag;
    if (setUp) setUp(*h);
  });
  return h;
}

// Compares whole entries, so "b.destroy" does not count "b.disable" or another tag's destroy.
int Count(const std::string& call) { return static_cast<int>(std::count(g_calls.begin(), g_calls.end(), call)); }

class EngineMutation : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e->Frame(1.0 / 60);
  }
  TestEngine e;
};

}  // namespace

// ---- destruction at once inside an entry point -------------------------------------------

TEST_F(EngineMutation, AnObjectDestroyedAtOnceInItsOwnCreationStopsWakingAndIsGone) {
  // Declared outside the build and held as a handle, because the object is already destroyed when
  // the build returns and a plain pointer would dangle.
  Ref<Object> kept;
  e->Build([&] {
    Object* o = e->CreateObject("self");
    kept = o;
    Object* child = e->CreateObject("child", o->GetTransform());
    AddHook(child, "child");
    Hook* first = o->AddComponent<Hook>();
    first->tag = "first";
    // Setting the function after AddComponent is in time here, because the build delays OnCreate.
    // The hook then removes its own object while the engine is still walking that object's
    // components.
    first->onCreate = [](Hook& h) { h.GetEngine().DestroyImmediate(h.GetObject()); };
    o->AddComponent<Hook>()->tag = "second";
  });
  EXPECT_FALSE(kept);
  EXPECT_EQ(e->ObjectCount(), 0u);
  EXPECT_EQ(Count("second.create"), 0) << "the wake loop stopped at the destroyed object";
  EXPECT_EQ(Count("child.create"), 0);
  EXPECT_EQ(Count("first.destroy"), 1);
  // Further frames would run into anything the engine still kept of the destroyed tree.
  Frames(2);
}

TEST_F(EngineMutation, ASiblingDestroyedAtOnceDuringADeactivationGetsEachEntryPointOnce) {
  Object* parent = e->CreateObject("parent");
  Object* a = e->CreateObject("a", parent->GetTransform());
  Object* b = e->CreateObject("b", parent->GetTransform());
  Object* c = e->CreateObject("c", parent->GetTransform());
  Ref<Object> rb = b;
  // The outer function runs during AddHook and may capture by reference. The inner one stays with
  // the hook, so it keeps its own copy of the handle.
  AddHook(a, "a", [&](Hook& h) { h.onDisable = [rb](Hook& self) { self.GetEngine().DestroyImmediate(rb.Get()); }; });
  AddHook(b, "b");
  AddHook(c, "c");
  Frames(1);
  g_calls.clear();
  // The walk disables a first, whose hook removes b, the next sibling in line. Both the removal
  // and the walk could disable b, so the counts below must be exactly one.
  parent->SetActive(false);
  EXPECT_FALSE(rb);
  EXPECT_EQ(Count("b.disable"), 1);
  EXPECT_EQ(Count("b.destroy"), 1);
  EXPECT_EQ(Count("c.disable"), 1) << "the rest of the deactivation went on";
  parent->SetActive(true);
  EXPECT_EQ(Count("a.create"), 0);
  Frames(2);
  // Three children less the destroyed one: a and c are still attached.
  EXPECT_EQ(parent->GetTransform()->ChildCount(), 2);
}

TEST_F(EngineMutation, AChildDestroyedAtOnceInItsParentsOnDestroyGoesOnce) {
  Object* parent = e->CreateObject("parent");
  Object* child = e->CreateObject("child", parent->GetTransform());
  Ref<Object> rc = child;
  AddHook(parent, "p", [&](Hook& h) { h.onDestroy = [rc](Hook& self) { self.GetEngine().DestroyImmediate(rc.Get()); }; });
  AddHook(child, "c");
  Object* grandchild = e->CreateObject("grandchild", child->GetTransform());
  AddHook(grandchild, "g");
  Frames(1);
  // The deferred round comes first and uses up the tree built above, so the second round needs a
  // pair of its own. In both, the child is due to go with its parent as well as by the hook's
  // call, and must go once.
  for (bool immediate : {false, true}) {
    SCOPED_TRACE(immediate ? "parent destroyed at once" : "parent destroyed at the end of the frame");
    g_calls.clear();
    if (immediate) {
      Object* p2 = e->CreateObject("parent2");
      Object* c2 = e->CreateObject("child2", p2->GetTransform());
      Ref<Object> rc2 = c2;
      AddHook(p2, "p", [&](Hook& h) { h.onDestroy = [rc2](Hook& self) { self.GetEngine().DestroyImmediate(rc2.Get()); }; });
      AddHook(c2, "c");
      e->DestroyImmediate(p2);
    } else {
      e->Destroy(parent);
      Frames(1);
    }
    EXPECT_EQ(Count("c.destroy"), 1);
    EXPECT_EQ(Count("c.disable"), 1);
    // Zero also covers the grandchild, which no hook destroys directly, and confirms that the
    // first round leaves nothing behind for the second.
    EXPECT_EQ(e->ObjectCount(), 0u);
  }
  EXPECT_FALSE(rc);
  Frames(1);
}

// ---- the shape of a tree while it is destroyed -------------------------------------------

TEST_F(EngineMutation, ADyingTreeKeepsItsShapeAndNewChildrenGoToTheRootOfTheActiveScene) {
  // Each case gives the parent's OnDestroy something forbidden to do. objectsLeft counts the
  // survivor, so the first two cases leave 1, while the late child, made at the root instead,
  // brings the third to 2.
  struct Case {
    const char* name;
    std::function<void(Hook&)> onDestroy;
    int objectsLeft;  // after the frame
    const char* error;
  };
  const std::vector<Case> cases = {
      {"a child moved out of the dying tree",
       [](Hook& h) { h.GetTransform()->GetChild(0)->SetParent(nullptr); }, 1, "cannot move: it is being destroyed"},
      {"a survivor moved into the dying tree",
       [](Hook& h) {
         if (Object* s = h.GetEngine().Find("survivor")) s->GetTransform()->SetParent(h.GetTransform());
       },
       1, "cannot move under 'parent'"},
      {"a child made under the dying object",
       [](Hook& h) { h.GetEngine().CreateObject("late child", h.GetTransform()); }, 2,
       "'late child' was made at the root of the scene"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.Log().Clear();
    // Clears what the previous case left, such as its survivor. Destroy is deferred, so the list
    // of roots does not change while this loop walks it.
    for (const auto& r : e->ActiveScene()->Roots()) e->Destroy(r->GetObject());
    Frames(1);
    e->CreateObject("survivor");
    Object* parent = e->CreateObject("parent");
    e->CreateObject("child", parent->GetTransform());
    AddHook(parent, "p", [&](Hook& h) { h.onDestroy = c.onDestroy; });
    e->Destroy(parent);
    Frames(1);
    EXPECT_TRUE(e.Log().Contains(c.error));
    EXPECT_EQ(e->ObjectCount(), static_cast<size_t>(c.objectsLeft));
    // Every object left is reachable from the roots, each with a live parent.
    size_t reached = 0;
    // Returning true lets the walk go on to the next object.
    e->ForEachObject(true, [&](Object& o) {
      ++reached;
      if (Transform* p = o.GetTransform()->Parent()) {
        EXPECT_TRUE(Ref<Object>(p->GetObject()));
      }
      return true;
    });
    // ObjectCount also counts an object that hangs from no root, which the walk cannot reach.
    // Equal numbers mean that nothing was cut loose from the scene.
    EXPECT_EQ(reached, e->ObjectCount());
    // The child goes with its parent in all three cases, including the one that tried to move it
    // out.
    EXPECT_EQ(e->Find("child"), nullptr);
  }
}

namespace {
Ref<Object> g_madeWhileUnloading;  // class-wide, as a singleton's instance would be
}

TEST(EngineMutationScenes, AnObjectMadeByAnOnDestroyOfAnOutgoingSceneLandsInTheIncomingOne) {
  // The table is shared by the whole process, so the test compares with the count at its start and
  // does not assume zero.
  const size_t liveBefore = SlotTable::Instance().LiveCount();
  {
    // The inner block ends the engine before the last two checks, which are about what remains
    // after it.
    TestEngine e;
    e->RegisterScene("first", [](Engine& en) {
      Object* o = en.CreateObject("leaving");
      o->AddComponent<Hook>()->onDestroy = [](Hook& h) {
        g_madeWhileUnloading = h.GetEngine().CreateObject("made while unloading");
      };
    });
    e->RegisterScene("second", [](Engine& en) { en.CreateObject("arriving"); });
    e->LoadSceneNow("first");
    // Unloading the first scene runs the hook's OnDestroy in the middle of the change. The new
    // object must not join the scene that is going away, or it would be lost with it.
    e->LoadSceneNow("second");
    ASSERT_TRUE(g_madeWhileUnloading);
    EXPECT_EQ(g_madeWhileUnloading->GetScene(), e->ActiveScene());
    EXPECT_EQ(e->ActiveScene()->Name(), "second");
    EXPECT_EQ(e->Find("made while unloading"), g_madeWhileUnloading.Get());
    e->Frame(1.0 / 60);
    // The next load takes it away with the scene it joined.
    e->LoadSceneNow("first");
    // Leaving the first scene again runs the OnDestroy of a newly built "leaving", which fills the
    // handle with another object.
    e->LoadSceneNow("second");
    EXPECT_TRUE(g_madeWhileUnloading) << "made again by the next unload of the first scene";
  }
  // The engine that made it is gone: the class-wide handle reads empty, every slot is free.
  EXPECT_FALSE(g_madeWhileUnloading);
  EXPECT_EQ(SlotTable::Instance().LiveCount(), liveBefore);
}

TEST(EngineMutationScenes, ObjectsMadeByOnDestroyAsTheEngineEndsAreReleasedToo) {
  const size_t liveBefore = SlotTable::Instance().LiveCount();
  {
    // Each OnDestroy makes another object with the same habit: more than any round allows.
    // Declared before the engine, so that it outlives the engine's last OnDestroy.
    std::function<void(Hook&)> spawn = [&spawn](Hook& h) {
      Object* o = h.GetEngine().CreateObject("again");
      // The hook stores a copy of spawn, and each copy refers back to the one variable. Destroying
      // "first" makes an "again", whose own OnDestroy makes the next, so the chain does not end by
      // itself and the engine has to release the last object regardless.
      o->AddComponent<Hook>()->onDestroy = spawn;
      g_madeWhileUnloading = o;
    };
    TestEngine e;
    e->CreateObject("first")->AddComponent<Hook>()->onDestroy = spawn;
  }
  EXPECT_FALSE(g_madeWhileUnloading);
  // An object left over from the chain would keep its slot and raise this count.
  EXPECT_EQ(SlotTable::Instance().LiveCount(), liveBefore);
}

TEST_F(EngineMutation, ASceneLoadAskedForInsideTheFrameWaitsForItsEnd) {
  e->RegisterScene("busy", [](Engine& en) {
    for (int i = 0; i < 200; ++i) en.CreateObject("resident")->AddComponent<Hook>()->tag = "resident";
  });
  e->RegisterScene("calm", [](Engine& en) { en.CreateObject("calm"); });
  e->LoadSceneNow("busy");
  Frames(1);
  // From a frame phase, and from a frame step halfway through the pass.
  const int phase = e->AddFramePhase(FramePhase::Physics, [&] { e->LoadSceneNow("calm"); });
  Frames(1);
  // Left in place, this work would ask for the calm scene again in the later frames and spoil the
  // second half of the test.
  e->RemoveFramePhase(phase);
  EXPECT_EQ(e->ActiveScene()->Name(), "calm");
  EXPECT_EQ(e->Find("resident"), nullptr);

  // The caller comes first in the pass, so the residents after it go while the pass runs.
  e->RegisterScene("busy behind a caller", [](Engine& en) {
    Object* caller = en.CreateObject("caller");
    Hook* h = caller->AddComponent<Hook>();
    h->tag = "caller";
    h->onUpdate = [](Hook& self) { self.GetEngine().LoadSceneNow("calm"); };
    for (int i = 0; i < 200; ++i) en.CreateObject("resident")->AddComponent<Hook>()->tag = "resident";
  });
  e->LoadSceneNow("busy behind a caller");
  // Drops the create entries of the load just made, along with the destroy entries of the first
  // 200 residents, so the counts below belong to one frame.
  g_calls.clear();
  e->Frame(1.0 / 60);
  EXPECT_EQ(e->ActiveScene()->Name(), "calm");
  EXPECT_EQ(Count("caller.update"), 1);
  EXPECT_EQ(Count("resident.update"), 200) << "the rest of the pass ran, once each";
  // All 200 were destroyed by the end of the same frame, after their update. The caller has a tag
  // of its own and is not in this number.
  EXPECT_EQ(Count("resident.destroy"), 200);
  Frames(2);
}

// ---- component code that throws -----------------------------------------------------------

namespace {
// The condition is taken by value, so it lives in the sequence itself and stays valid after the
// caller's lambda is gone.
Sequence WaitFor(std::function<bool()> condition) { co_await Until(std::move(condition)); }
}  // namespace

TEST_F(EngineMutation, WhateverComponentCodeThrowsIsLoggedAndTheFrameGoesOn) {
  Object* o = e->CreateObject("thrower");
  Hook* h = AddHook(o, "t");
  // arrange sets up the error and may run frames itself; three more frames follow. logged is the
  // text expected, the error and then where it happened.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"the condition of a sequence",
       [&] {
         int calls = 0;
         // The counter is captured by value and kept inside the condition. The first check returns
         // false, so the sequence really waits, and the second one throws.
         h->StartSequence(WaitFor([calls]() mutable -> bool {
           if (++calls > 1) throw std::runtime_error("condition failed");
           return false;
         }));
       },
       "condition failed (in Hook on 'thrower')"},
      {"work of a frame phase",
       [&] {
         const int id = e->AddFramePhase(FramePhase::Animation, [] { throw std::runtime_error("phase failed"); });
         e->Frame(1.0 / 60);
         // Removed again so that it cannot throw in the frames of the following cases.
         e->RemoveFramePhase(id);
       },
       "phase failed (in the animation step of the frame)"},
      {"a phase that throws something other than an exception",
       [&] {
         // An int carries no message, so the log can only say "unknown error", but it must still
         // name the step.
         const int id = e->AddFramePhase(FramePhase::Layout, [] { throw 7; });
         e->Frame(1.0 / 60);
         e->RemoveFramePhase(id);
       },
       "unknown error (in the layout step of the frame)"},
      {"a pause handler that throws something other than an exception",
       [&] {
         h->onPause = [](bool) { throw 42; };
         e->SetApplicationPaused(true);
         h->onPause = nullptr;
       },
       "unknown error (in Hook on 'thrower')"},
      {"a frame step that destroys its object at once and throws",
       [&] {
         // The hook destroys its object before it throws, yet the log must still name both the
         // component and 'short-lived'.
         Object* x = e->CreateObject("short-lived");
         AddHook(x, "x", [](Hook& hx) {
           hx.onUpdate = [](Hook& self) {
             self.GetEngine().DestroyImmediate(self.GetObject());
             throw std::runtime_error("gone and failed");
           };
         });
       },
       "gone and failed (in Hook on 'short-lived')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two cases expect an "unknown error", and clearing the log keeps a case from passing on the
    // text of an earlier one.
    e.Log().Clear();
    ASSERT_NO_THROW({
      c.arrange();
      Frames(3);
    });
    EXPECT_TRUE(e.Log().Contains(c.logged)) << (e.Log().Entries().empty() ? "" : e.Log().Entries().back().text);
  }
  EXPECT_EQ(e->SequenceCount(), 0u) << "the sequence ended with its error";
  g_calls.clear();
  Frames(1);
  EXPECT_EQ(Count("t.update"), 1) << "the thrower itself goes on";
}

TEST_F(EngineMutation, ASceneWhoseBuilderThrowsHalfWayLeavesNothingOfItAndTheFrameGoesOn) {
  Object* kept = e->CreateObject("kept");
  e->DontDestroyOnLoad(kept);
  // The plain pointer stays valid in both loads because kept survives scene changes.
  e->RegisterScene("broken", [kept](Engine& en) {
    Object* half = en.CreateObject("half built");
    AddHook(en.CreateObject("child", half->GetTransform()), "child");
    // This hook belongs to an object that outlives the failed scene, so it must survive while the
    // objects made above it are thrown away.
    AddHook(kept, "added to kept");
    throw std::runtime_error("no floor");
  });
  std::vector<SceneLoadFailure> told;
  e->AddSceneLoadFailureListener([&](const SceneLoadFailure& f) { told.push_back(f); });

  // A direct load at the end of a frame, and one in the background.
  e->LoadScene("broken");
  // LoadScene only asks for the load; the builder runs, and fails, at the end of this frame.
  ASSERT_NO_THROW(Frames(1));
  EXPECT_TRUE(e.Log().Contains("scene 'broken' could not be loaded: its builder failed: no floor"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].scene, "broken");
  EXPECT_EQ(told[0].reason, "its builder failed: no floor");
  EXPECT_EQ(e->Find("half built"), nullptr);
  EXPECT_EQ(e->Find("child"), nullptr);
  EXPECT_EQ(Count("child.create"), 0) << "nothing of the failed scene came to life";
  // Only the direct load has run so far, so there is one such hook.
  EXPECT_EQ(Count("added to kept.create"), 1) << "what it added to a kept object lives";

  auto load = e->LoadSceneAsync("broken");
  ASSERT_NO_THROW(Frames(1));
  // isDone alone does not mean success: a failed load is done too, so callers have to look at
  // failed as well.
  EXPECT_TRUE(load->isDone && load->failed);
  EXPECT_EQ(load->error, "its builder failed: no floor");
  EXPECT_EQ(told.size(), 1u) << "a background load reports on its record";
  EXPECT_EQ(e->Find("half built"), nullptr);
  g_calls.clear();
  Frames(1);
  // The builder ran twice and put a hook on the kept object each time; in one frame each of the
  // two updates once.
  EXPECT_EQ(Count("added to kept.update"), 2) << "the next frame runs, with what each load added";
}

TEST_F(EngineMutation, AnUnknownSceneFailsAtOnceAndLeavesTheLoadedScene) {
  e->RegisterScene("here", [](Engine& en) { en.CreateObject("floor"); });
  e->LoadSceneNow("here");
  std::vector<std::string> told;
  const int id = e->AddSceneLoadFailureListener([&](const SceneLoadFailure& f) { told.push_back(f.scene); });

  // An unknown name is settled within the call, before any frame, unlike a builder that fails
  // while the load runs.
  auto load = e->LoadSceneAsync("nowhere");
  EXPECT_TRUE(load->isDone && load->failed) << "it must not read as a success";
  EXPECT_EQ(load->error, "there is no such scene");
  e->LoadScene("elsewhere");
  // "nowhere" is missing because the background load reports on its own record; only the direct
  // load reaches the listener.
  EXPECT_EQ(told, std::vector<std::string>{"elsewhere"});
  Frames(2);
  EXPECT_EQ(e->ActiveScene()->Name(), "here");
  EXPECT_NE(e->Find("floor"), nullptr);
  EXPECT_TRUE(e.Log().Contains("scene 'nowhere' could not be loaded: there is no such scene"));

  e->RemoveSceneLoadFailureListener(id);
  e->LoadScene("elsewhere");
  // Still one entry: the second failure came after the listener was removed.
  EXPECT_EQ(told.size(), 1u);
}

namespace {
// The sequence keeps the reference across frames, so the vector must outlive it, as g_calls does.
// The first entry is written only after a wait, so finding one means that the sequence was
// resumed.
Sequence Forever(std::vector<std::string>& calls) {
  for (;;) {
    co_await NextFrame();
    calls.push_back("still running");
  }
}
}  // namespace

TEST_F(EngineMutation, ASequenceStartedByAnOnDestroyEndsWithItsOwner) {
  Object* o = e->CreateObject("o");
  // The sequence is started while its owner is already being destroyed, too late for a stop that
  // happens only before OnDestroy.
  AddHook(o, "h", [](Hook& h) { h.onDestroy = [](Hook& self) { self.StartSequence(Forever(g_calls)); }; });
  e->Destroy(o);
  // The object goes at the end of the first frame; the other two give a leftover sequence the
  // chance to resume.
  Frames(3);
  EXPECT_EQ(Count("still running"), 0);
  EXPECT_EQ(e->SequenceCount(), 0u);
}
