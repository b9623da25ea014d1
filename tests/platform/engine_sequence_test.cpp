// Timed sequences: waits, their resume points, nesting, stopping and errors.

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/engine/Engine.h"
#include "platform/engine/internal/Scheduler.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// The sequences and the frame steps share this component's state: Mark notes each event with its
// frame number, flag releases a waiting sequence, and inLate tells whether the late step has run.
class Timer : public Behaviour {
 public:
  TAVIK_COMPONENT(Timer, Behaviour)
  std::vector<std::pair<std::string, uint64_t>> marks;  // what happened, at which frame
  bool flag = false;
  bool inLate = false;

  void Mark(const std::string& what) { marks.emplace_back(what, GetEngine().GetTime().frameCount); }
  void OnLateUpdate() override { inLate = true; }
  void OnUpdate() override { inLate = false; }

  Sequence Waits() {
    Mark("begin");
    co_await Wait(1.0f);
    Mark("after 1 s");
    co_await NextFrame();
    Mark("next frame");
    // The condition reads flag through this, so it depends on the component outliving the wait.
    co_await Until([this] { return flag; });
    Mark("until");
    co_await EndOfFrame();
    // OnUpdate clears inLate and OnLateUpdate sets it, so a resume before the late step would mark
    // "too early" instead.
    Mark(inLate ? "end of frame" : "too early");
  }
  Sequence Inner() {
    Mark("inner");
    co_await NextFrame();
    Mark("inner done");
  }
  Sequence Outer() {
    co_await Inner();
    Mark("outer done");
  }
  Sequence Forever() {
    for (;;) {
      Mark("tick");
      co_await NextFrame();
    }
  }
  // The wait puts the error inside a later frame; without it the body would throw during the
  // StartSequence call.
  Sequence Failing() {
    co_await NextFrame();
    throw std::runtime_error("broken step");
  }
};

struct SequenceTest : ::testing::Test {
  TestEngine e;
  Timer* t = nullptr;
  void SetUp() override { t = e->CreateObject("timer")->AddComponent<Timer>(); }
  int Count(const std::string& what) const {
    return static_cast<int>(std::count_if(t->marks.begin(), t->marks.end(), [&](auto& m) { return m.first == what; }));
  }
  // Gives the first match only, and 0 when there is none. "begin" also happens at frame 0, so a
  // check for absence has to use Count.
  uint64_t FrameOf(const std::string& what) const {
    for (auto& m : t->marks)
      if (m.first == what) return m.second;
    return 0;
  }
};

}  // namespace

TEST_F(SequenceTest, WaitsResumeExactlyWhenDueOnTheSimulatedClock) {
  t->StartSequence(t->Waits());
  EXPECT_EQ(FrameOf("begin"), 0u) << "runs at once up to its first wait";
  // After 59 of the 60 frames that make one second the wait must still hold.
  e.Frames(59);
  EXPECT_EQ(Count("after 1 s"), 0);
  e.Frames(1);
  EXPECT_EQ(FrameOf("after 1 s"), 60u) << "one second at 60 frames a second";
  e.Frames(1);
  EXPECT_EQ(FrameOf("next frame"), 61u);
  e.Frames(5);
  EXPECT_EQ(Count("until"), 0);
  t->flag = true;
  // Frames 62 to 66 passed with the flag down, so this is frame 67. The end-of-frame wait resumes
  // within it too.
  e.Frames(1);
  EXPECT_EQ(FrameOf("until"), 67u);
  EXPECT_EQ(Count("end of frame"), 1) << "resumed after the frame's late step";
}

TEST_F(SequenceTest, AnAwaitedSequenceRunsToItsEndBeforeTheOuterGoesOn) {
  t->StartSequence(t->Outer());
  EXPECT_EQ(Count("inner"), 1);
  EXPECT_EQ(Count("outer done"), 0);
  e.Frames(1);
  EXPECT_EQ(Count("inner done"), 1);
  EXPECT_EQ(Count("outer done"), 1);
  // The outer sequence goes on in the same frame in which the inner one ends, with no extra frame
  // between them.
  EXPECT_EQ(FrameOf("outer done"), FrameOf("inner done"));
}

TEST_F(SequenceTest, SequencesStopByHandleWithTheirOwnerAndOnDeactivation) {
  SequenceHandle h = t->StartSequence(t->Forever());
  e.Frames(3);
  // One tick at the start and one for each of the three frames.
  EXPECT_EQ(Count("tick"), 4);
  t->StopSequence(h);
  e.Frames(3);
  EXPECT_EQ(Count("tick"), 4);

  t->StartSequence(t->Forever());
  t->GetObject()->SetActive(false);
  t->GetObject()->SetActive(true);
  e.Frames(3);
  // Only the tick made on starting is added to the 4; reactivating the object does not bring the
  // sequence back.
  EXPECT_EQ(Count("tick"), 5) << "deactivation stops it for good";

  t->StartSequence(t->Forever());
  t->SetEnabled(false);
  e.Frames(1);
  // The new sequence ticks once on starting, for 6, and once in the frame, for 7.
  EXPECT_EQ(Count("tick"), 7) << "disabling a behaviour leaves its sequences running";

  e->Destroy(t->GetObject());
  e.Frames(3);  // the owner and its sequence are gone; nothing touches freed memory
  EXPECT_EQ(e->SequenceCount(), 0u);
}

TEST_F(SequenceTest, AnErrorEndsTheSequenceAndIsLoggedWithItsOwner) {
  t->StartSequence(t->Failing());
  e.Frames(2);
  EXPECT_TRUE(e.Log().Contains("broken step (in Timer on 'timer')"));
  EXPECT_EQ(e->SequenceCount(), 0u);
}

TEST_F(SequenceTest, StartingOnAnInactiveObjectIsRefused) {
  t->GetObject()->SetActive(false);
  // The handle of a refused start converts to false. The body does not run at all, or Forever
  // would have marked a tick at once.
  EXPECT_FALSE(t->StartSequence(t->Forever()));
  EXPECT_TRUE(e.Log().Contains("inactive"));
  EXPECT_EQ(Count("tick"), 0);
}

TEST_F(SequenceTest, WaitsFollowTheTimeScale) {
  e->SetTimeScale(0.5f);
  t->StartSequence(t->Waits());
  // At half speed 60 frames give 0.5 s of simulated time, so the wait of one second needs 120.
  e.Frames(60);
  EXPECT_EQ(Count("after 1 s"), 0);
  e.Frames(60);
  EXPECT_EQ(Count("after 1 s"), 1);
}
