// The animator's state machine: parameters and conditions, triggers, exit times, the state
// information of layer 0, playback speed, layers, and controllers that cannot be loaded.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "anim_fixture.h"
#include "platform/engine/Engine.h"
#include "support/TestEngine.h"

using namespace platform;
using anim_test::Controller;
using anim_test::Errors;
using anim_test::Warnings;
using anim_test::Hash;
using anim_test::Rig;
using anim_test::State;

namespace {

// Two states "a" and "b" and one transition a -> b on the given condition.
std::string OneTransition(const std::string& parameter, const std::string& condition) {
  // Both arguments are spliced as they stand between the array brackets, so a caller may pass
  // several comma-separated objects to get several parameters or conditions. The transition has no
  // exit time, which leaves the conditions alone to decide when it is taken. Neither the layer's
  // name nor a default state is given: the tests find the layer as "Base Layer" and the machine
  // starting in "a".
  return R"({ "parameters": [)" + parameter + R"(],
    "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
                  "transitions": [ { "from": "a", "to": "b", "conditions": [)" + condition + R"(] } ] } ] })";
}

// Samples layer 0 in every frame step, as the characters do.
class StateWatcher : public Behaviour {
 public:
  TAVIK_COMPONENT(StateWatcher, Behaviour)
  static void Describe(TypeBuilder<StateWatcher>& t) { t.Field("anim", &StateWatcher::anim); }
  Ref<Animator> anim;
  // One hash for each update, in order, so a state's number of entries equals the number of
  // updates that saw it.
  std::vector<int> seen;
  // The reference is used without a check, so a test has to assign anim before it steps a frame.
  void OnUpdate() override { seen.push_back(anim->GetCurrentAnimatorStateInfo(0).fullPathHash); }
};

}  // namespace

// ---- conditions on each kind of parameter ------------------------------------------------

struct ConditionCase {
  // Also becomes the last part of the googletest name, so it must be unique in the suite and hold
  // only letters, digits and underscores.
  const char* name;
  // One or more JSON objects without the surrounding brackets, which OneTransition adds.
  const char* parameter;
  // The same form as parameter. "mode" may be left out, as the trigger case and the second
  // condition of TwoConditionsBothNeeded do.
  const char* condition;
  std::function<void(Animator&)> almost;  // a value next to the condition: no move
  // Runs on the same animator after almost, and may build on it: TwoConditionsBothNeeded sets p to
  // 1 in almost and only adds q here.
  std::function<void(Animator&)> meet;
};

// Printed by name: googletest would print the bytes, padding included.
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimConditions : public ::testing::TestWithParam<ConditionCase> {};

// Walks one animator through three phases: the parameter's default, a value that just misses, and
// a value that fits. The state may change in the last phase only.
TEST_P(AnimConditions, MoveOnlyWhenTheConditionHolds) {
  const ConditionCase& c = GetParam();
  TestEngine e;
  Animator* a = Rig(*e, OneTransition(c.parameter, c.condition));
  // The default itself must not meet the condition, or this phase fails. That is why BoolIfNot
  // starts at true, IntLess at 5 and FloatLess at 1: a start at false or 0 would fit their
  // conditions straight away.
  e.Frames(3);
  EXPECT_EQ(State(*a), Hash("Base Layer.a")) << "before anything is set";
  c.almost(*a);
  e.Frames(3);
  EXPECT_EQ(State(*a), Hash("Base Layer.a")) << "next to the condition";
  c.meet(*a);
  // A single frame, because a transition without an exit time has to be taken in the first step
  // after its conditions hold.
  e.Frames(1);
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
  EXPECT_EQ(Errors(e), 0);
}

// The near misses sit on the limit itself, which pins "greater" and "less" as strict: 2 is not
// greater than 2, and 0.5 is neither greater nor less than 0.5. A float holds 0.5 exactly, so
// rounding cannot blur the comparison; 0.51 and 0.49 then lie clearly on the fitting side.
INSTANTIATE_TEST_SUITE_P(
    EachKind, AnimConditions,
    ::testing::Values(
        ConditionCase{"BoolIf", R"({"name":"p","type":"bool"})", R"({"parameter":"p","mode":"if"})",
                      [](Animator& a) { a.SetBool("p", false); }, [](Animator& a) { a.SetBool("p", true); }},
        ConditionCase{"BoolIfNot", R"({"name":"p","type":"bool","default":true})", R"({"parameter":"p","mode":"ifNot"})",
                      [](Animator& a) { a.SetBool("p", true); }, [](Animator& a) { a.SetBool("p", false); }},
        ConditionCase{"IntEquals", R"({"name":"p","type":"int"})", R"({"parameter":"p","mode":"equals","value":3})",
                      [](Animator& a) { a.SetInteger("p", 2); }, [](Animator& a) { a.SetInteger("p", 3); }},
        ConditionCase{"IntNotEqual", R"({"name":"p","type":"int"})", R"({"parameter":"p","mode":"notEqual","value":0})",
                      [](Animator& a) { a.SetInteger("p", 0); }, [](Animator& a) { a.SetInteger("p", -1); }},
        ConditionCase{"IntGreater", R"({"name":"p","type":"int"})", R"({"parameter":"p","mode":"greater","value":2})",
                      [](Animator& a) { a.SetInteger("p", 2); }, [](Animator& a) { a.SetInteger("p", 3); }},
        ConditionCase{"IntLess", R"({"name":"p","type":"int","default":5})", R"({"parameter":"p","mode":"less","value":2})",
                      [](Animator& a) { a.SetInteger("p", 2); }, [](Animator& a) { a.SetInteger("p", 1); }},
        ConditionCase{"FloatGreater", R"({"name":"p","type":"float"})", R"({"parameter":"p","mode":"greater","value":0.5})",
                      [](Animator& a) { a.SetFloat("p", 0.5f); }, [](Animator& a) { a.SetFloat("p", 0.51f); }},
        ConditionCase{"FloatLess", R"({"name":"p","type":"float","default":1})", R"({"parameter":"p","mode":"less","value":0.5})",
                      [](Animator& a) { a.SetFloat("p", 0.5f); }, [](Animator& a) { a.SetFloat("p", 0.49f); }},
        ConditionCase{"Trigger", R"({"name":"p","type":"trigger"})", R"({"parameter":"p"})",
                      [](Animator& a) { a.ResetTrigger("p"); }, [](Animator& a) { a.SetTrigger("p"); }},
        ConditionCase{"TwoConditionsBothNeeded", R"({"name":"p","type":"int"},{"name":"q","type":"bool"})",
                      R"({"parameter":"p","mode":"equals","value":1},{"parameter":"q"})",
                      [](Animator& a) { a.SetInteger("p", 1); }, [](Animator& a) { a.SetBool("q", true); }}),
    [](const ::testing::TestParamInfo<ConditionCase>& i) { return std::string(i.param.name); });

// Five bad calls on two names must leave two warnings, since warnings are counted for each name
// and not for each call.
TEST(AnimParameters, WrongKindsAndUnknownNamesAreIgnoredWithOneWarningEach) {
  TestEngine e;
  Animator* a = Rig(*e, OneTransition(R"({"name":"p","type":"int"})", R"({"parameter":"p","mode":"equals","value":1})"));
  a->SetBool("p", true);
  a->SetBool("p", true);
  a->SetFloat("p", 1);
  a->SetInteger("nope", 1);
  a->SetInteger("nope", 1);
  e.Frames(2);
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  // A value of the wrong kind is dropped, not converted. Had SetBool(true) or SetFloat(1) been
  // stored as 1, the condition "equals 1" would have held and the state would have moved to b.
  EXPECT_EQ(a->GetInteger("p"), 0);
  EXPECT_EQ(e.Log().Count("of another kind"), 1);  // SetBool and SetFloat share the name's one warning
  EXPECT_EQ(e.Log().Count("no parameter \"nope\""), 1);
  EXPECT_EQ(Errors(e), 0);
}

// ---- triggers ------------------------------------------------------------------------

TEST(AnimTriggers, OneTriggerMovesExactlyOneTransition) {
  TestEngine e;
  // Both transitions wait for the same trigger. If a -> b left it set, b -> c would fire on a
  // following frame and the machine would run through to c.
  Animator* a = Rig(*e, R"({ "parameters": [ { "name": "go", "type": "trigger" } ],
    "layers": [ { "states": [ { "name": "a" }, { "name": "b" }, { "name": "c" } ],
      "transitions": [ { "from": "a", "to": "b", "conditions": [ { "parameter": "go" } ] },
                       { "from": "b", "to": "c", "conditions": [ { "parameter": "go" } ] } ] } ] })");
  e.Frames(1);
  a->SetTrigger("go");
  // GetBool also reads triggers: true from SetTrigger until a transition takes the trigger or
  // ResetTrigger clears it.
  EXPECT_TRUE(a->GetBool("go"));
  // The first frame is enough for a -> b; the rest give b -> c the chance to fire wrongly.
  e.Frames(10);
  EXPECT_EQ(State(*a), Hash("Base Layer.b")) << "the trigger was spent on a -> b";
  EXPECT_FALSE(a->GetBool("go"));
  a->SetTrigger("go");
  e.Frames(10);
  EXPECT_EQ(State(*a), Hash("Base Layer.c"));
}

TEST(AnimTriggers, ATriggerStaysSetUntilATransitionTakesIt) {
  TestEngine e;
  // With two conditions the trigger can be set while the transition as a whole does not hold,
  // which is the case under test.
  Animator* a = Rig(*e, OneTransition(R"({"name":"go","type":"trigger"},{"name":"ready","type":"bool"})",
                                      R"({"parameter":"go"},{"parameter":"ready"})"));
  a->SetTrigger("go");
  // In each of these frames "go" fits and "ready" does not. Checking the conditions must leave the
  // trigger alone; only taking the transition may clear it.
  e.Frames(20);
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  EXPECT_TRUE(a->GetBool("go")) << "no transition took it yet";
  a->SetBool("ready", true);
  e.Frames(1);
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
  EXPECT_FALSE(a->GetBool("go"));
}

TEST(AnimTriggers, ResetTriggerWithdrawsIt) {
  TestEngine e;
  // No frame runs between setting and resetting, so no transition has a chance to take the trigger
  // first.
  Animator* a = Rig(*e, OneTransition(R"({"name":"go","type":"trigger"})", R"({"parameter":"go"})"));
  a->SetTrigger("go");
  a->ResetTrigger("go");
  e.Frames(5);
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
}

// ---- exit times ------------------------------------------------------------------------

TEST(AnimExitTime, TakenAtTheEndOfTheClipWithTheRestOfTheTimeCarriedOver) {
  TestEngine e;
  // At 60 frames a second the half-second clip ends after 30 frames. Frame 28 is at 0.467 s, or
  // 0.933 of the clip, still before the exit point. Frame 36 is at 0.6 s, so 0.1 s of it belongs
  // to b, which is 0.1 / 2 = 0.05 of the two-second clip.
  Animator* a = Rig(*e, R"({ "clips": { "half": { "length": 0.5 }, "two": { "length": 2 } },
    "layers": [ { "states": [ { "name": "a", "clip": "half" }, { "name": "b", "clip": "two" } ],
                  "transitions": [ { "from": "a", "to": "b", "exitTime": 1 } ] } ] })");
  e.Frames(28);  // 0.467 s
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 28.0 / 60 / 0.5, 1e-3);
  e.Frames(8);  // 0.6 s: 0.1 s into b
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1 / 2, 1e-3);
}

TEST(AnimExitTime, BelowOneInALoopingStateComesRoundEveryPass) {
  TestEngine e;
  // The loop lasts 1 s, so an exit time of 0.25 is passed at 0.25 s, 1.25 s, 2.25 s and so on. The
  // transition needs p to hold when one of these points is passed.
  Animator* a = Rig(*e, R"({ "parameters": [ { "name": "p", "type": "bool" } ],
    "clips": { "loop": { "length": 1, "loop": true } },
    "layers": [ { "states": [ { "name": "a", "clip": "loop" }, { "name": "b" } ],
                  "transitions": [ { "from": "a", "to": "b", "exitTime": 0.25, "conditions": [ { "parameter": "p" } ] } ] } ] })");
  e.Seconds(0.5);
  a->SetBool("p", true);  // past this pass's point: waits for the next one, at 1.25 s
  // Now at 0.5 + 0.7 = 1.2 s, just short of the second point. Comparing the total time with 0.25
  // would have left the state long before.
  e.Seconds(0.7);
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  // Reaches 1.3 s and so crosses 1.25 s with p set.
  e.Seconds(0.1);
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
}

TEST(AnimExitTime, InAStateThatDoesNotLoopItHoldsOnceReached) {
  TestEngine e;
  // The clip ends at 0.5 s and does not repeat, so the exit point is passed once. From then on it
  // counts as reached, and the condition alone holds the transition back.
  Animator* a = Rig(*e, R"({ "parameters": [ { "name": "p", "type": "bool" } ],
    "clips": { "once": { "length": 0.5 } },
    "layers": [ { "states": [ { "name": "a", "clip": "once" }, { "name": "b" } ],
                  "transitions": [ { "from": "a", "to": "b", "exitTime": 1, "conditions": [ { "parameter": "p" } ] } ] } ] })");
  e.Seconds(1);
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  a->SetBool("p", true);
  e.Frames(1);
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
  // b has no clip and so lasts one second: a frame is 1/60 = 0.0167 of it, just under the limit.
  // Carrying over the half second since the clip's end would give about 0.5.
  EXPECT_LT(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.02f) << "nothing carried: the point was passed long ago";
}

TEST(AnimExitTime, ExitTimeOfZeroLeavesTheStateInTheNextFrame) {
  TestEngine e;
  // An exit time of 0 is not the same as none: a transition with neither a condition nor an exit
  // time is refused when the controller is parsed.
  Animator* a = Rig(*e, R"({ "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
    "transitions": [ { "from": "a", "to": "b", "exitTime": 0 } ] } ] })");
  e.Frames(1);
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
}

// ---- normalised time and length ----------------------------------------------------------

struct TimeCase {
  // Used as the googletest name, with the same limits as in ConditionCase.
  const char* name;
  const char* state;  // the one state of the controller
  double seconds;
  float animatorSpeed;
  // Expected results. normalizedTime counts in lengths of the state and is not wrapped at 1;
  // length is in seconds, the clip's length divided by the state's own speed.
  float normalizedTime, length;
  bool loop;
};

// Printed by name: googletest would print the bytes, padding included.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

class AnimStateTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(AnimStateTime, NormalizedTimeAndLength) {
  const TimeCase& c = GetParam();
  TestEngine e;
  // Both clips are in every controller and the case picks one, or none, through its state. That
  // state must be named "s", which the name checks below rely on.
  Animator* a = Rig(*e, std::string(R"({ "clips": { "two": { "length": 2, "loop": true }, "once": { "length": 2 } },
    "layers": [ { "states": [ )") + c.state + " ] } ] }");
  a->speed = c.animatorSpeed;
  e.Seconds(c.seconds);
  const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(info.normalizedTime, c.normalizedTime, 0.01);
  EXPECT_FLOAT_EQ(info.length, c.length);
  EXPECT_EQ(info.loop, c.loop);
  EXPECT_TRUE(info.IsName("Base Layer.s"));
  // IsName takes the full path with the layer as well as the bare state name.
  EXPECT_TRUE(info.IsName("s"));
  EXPECT_FALSE(info.IsName("Base Layer.t"));
}

// 5 s of a 2 s loop is 2.5 passes, and 3 s of a 2 s clip that plays once is 1.5. A state at speed
// 0.5 lasts 2 / 0.5 = 4 s, so 1 s is 0.25 of it. An animator speed of 2 plays 2 s in one second,
// which is 1.0, but leaves the length at 2. Without a clip the length is 1 s and 0.5 s is 0.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimStateTime,
    ::testing::Values(TimeCase{"LoopingCountsWholePasses", R"({"name":"s","clip":"two"})", 5, 1, 2.5f, 2, true},
                      TimeCase{"OnceGoesOnCountingPastTheEnd", R"({"name":"s","clip":"once"})", 3, 1, 1.5f, 2, false},
                      TimeCase{"HalfSpeedStateLastsTwiceAsLong", R"({"name":"s","clip":"two","speed":0.5})", 1, 1, 0.25f, 4, true},
                      TimeCase{"AnimatorSpeedScalesTimeNotLength", R"({"name":"s","clip":"two"})", 1, 2, 1.0f, 2, true},
                      TimeCase{"NoClipLastsOneSecond", R"({"name":"s"})", 0.5, 1, 0.5f, 1, false}),
    [](const ::testing::TestParamInfo<TimeCase>& i) { return std::string(i.param.name); });

// ---- playback speed ------------------------------------------------------------------

TEST(AnimSpeed, ZeroFreezesThePoseAndTheStateAndOneResumes) {
  TestEngine e;
  Object* o = nullptr;
  // The curve moves x from 0 to 10 in one second, so half a second gives 5. State a has two ways
  // out, by time to b and by trigger to c, so the state reached at the end tells which of them
  // acted.
  Animator* a = Rig(*e, R"({ "parameters": [ { "name": "go", "type": "trigger" } ],
    "clips": { "move": { "curves": [ { "component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ] } },
    "layers": [ { "states": [ { "name": "a", "clip": "move" }, { "name": "b" }, { "name": "c" } ],
                  "transitions": [ { "from": "a", "to": "b", "exitTime": 1 },
                                   { "from": "a", "to": "c", "conditions": [ { "parameter": "go" } ] } ] } ] })",
                &o);
  e.Seconds(0.5);
  const float x = o->GetTransform()->LocalPosition().x;
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // The tolerance is a little more than one frame of movement, 10 / 60 = 0.167.
  EXPECT_NEAR(x, 5, 0.2);
  a->speed = 0;
  a->SetTrigger("go");  // set while frozen: acts only on resuming
  // Only half a second was left before the exit time, so three seconds would reach b easily if
  // time still ran.
  e.Seconds(3);
  EXPECT_EQ(State(*a), Hash("Base Layer.a")) << "neither the exit time nor the trigger moved it";
  // Compared exactly, here and for x: at speed 0 not even a rounding step may be added.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, t);
  EXPECT_EQ(o->GetTransform()->LocalPosition().x, x);
  // The speed reported for the state takes in the animator's own speed.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).speed, 0);
  a->speed = 1;
  e.Frames(1);
  // The transition to b is listed first, but its exit time is still almost half a second away, so
  // the trigger's transition is the one that holds.
  EXPECT_EQ(State(*a), Hash("Base Layer.c")) << "the waiting trigger acts at once";
}

TEST(AnimSpeed, ResumingGoesOnFromWhereThePoseStopped) {
  TestEngine e;
  Object* o = nullptr;
  // x gives the time played so far, at 10 units a second. Two quarters of a second give 5;
  // counting the frozen second as well would put the time at 1.5 s, beyond the last key.
  Animator* a = Rig(*e, R"({ "clips": { "move": { "curves": [ { "component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 10]] } ] } },
    "layers": [ { "states": [ { "name": "a", "clip": "move" } ] } ] })",
                &o);
  e.Seconds(0.25);
  a->speed = 0;
  e.Seconds(1);
  a->speed = 1;
  e.Seconds(0.25);
  EXPECT_NEAR(o->GetTransform()->LocalPosition().x, 5, 0.2);
}

// ---- sampling layer 0 every frame ------------------------------------------------------

TEST(AnimSampling, AStateEnteredForASingleFrameIsSeenByAPerFrameSampler) {
  TestEngine e;
  Object* o = nullptr;
  // The exit time of 0 takes roar to walk in the frame after it is entered. This is the shortest
  // stay, and so the hardest for a sampler to catch. Passing idle -> roar -> walk within one step
  // would hide roar altogether.
  Animator* a = Rig(*e, R"({ "parameters": [ { "name": "go", "type": "trigger" } ],
    "layers": [ { "states": [ { "name": "idle" }, { "name": "roar" }, { "name": "walk" } ],
      "transitions": [ { "from": "idle", "to": "roar", "conditions": [ { "parameter": "go" } ] },
                       { "from": "roar", "to": "walk", "exitTime": 0 } ] } ] })",
                &o);
  auto* w = o->AddComponent<StateWatcher>();
  // Set before the first frame, since OnUpdate uses the reference at once.
  w->anim = a;
  e.Frames(3);
  a->SetTrigger("go");
  e.Frames(5);
  // The armed-flag convention: act once on each entry into a watched state.
  int roars = 0;
  // Counts entries, not frames: idle, roar, roar, walk would give 1, and roar, walk, roar would
  // give 2.
  bool armed = true;
  for (int h : w->seen) {
    if (h == Hash("Base Layer.roar") && armed) ++roars, armed = false;
    // Any other state arms the flag again, so a later return to roar counts as a new entry.
    if (h != Hash("Base Layer.roar")) armed = true;
  }
  EXPECT_EQ(roars, 1);
  // Needed beside the count above, because the armed flag would not show a second frame spent in
  // roar.
  EXPECT_EQ(std::count(w->seen.begin(), w->seen.end(), Hash("Base Layer.roar")), 1) << "in roar for exactly one frame";
  EXPECT_EQ(w->seen.back(), Hash("Base Layer.walk"));
}

// ---- layers ----------------------------------------------------------------------------

namespace {
// Each curve has one key and so holds one value. Both layers set localPosition.x, to 2 and to 10,
// while only "Top" sets localScale.y, so that value has no layer below it to blend with. "Top"
// starts at weight 0 and has no effect until a test raises it.
const char* kTwoLayers = R"({
  "clips": { "base": { "curves": [ { "component": "Transform", "property": "localPosition.x", "keys": [[0, 2]] } ] },
             "over": { "curves": [ { "component": "Transform", "property": "localPosition.x", "keys": [[0, 10]] },
                                   { "component": "Transform", "property": "localScale.y", "keys": [[0, 3]] } ] } },
  "layers": [ { "states": [ { "name": "a", "clip": "base" } ] },
              { "name": "Top", "weight": 0, "states": [ { "name": "t", "clip": "over" } ] } ] })";
}

TEST(AnimLayers, TheBaseLayerAlwaysCountsFully) {
  TestEngine e;
  Object* o = nullptr;
  Animator* a = Rig(*e, kTwoLayers, &o);
  // Layer 0 has nothing beneath it to blend with, so the weight is not taken: it reads back as 1
  // and x gets the full 2.
  a->SetLayerWeight(0, 0.2f);
  e.Frames(1);
  EXPECT_EQ(a->GetLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(o->GetTransform()->LocalPosition().x, 2);
  EXPECT_EQ(a->LayerCount(), 2);
  EXPECT_EQ(a->GetLayerName(1), "Top");
  EXPECT_EQ(a->GetLayerIndex("Top"), 1);
  // A layer index out of range reads as weight 0.
  EXPECT_EQ(a->GetLayerWeight(5), 0);
}

// A weight for the upper layer, and the x position and y scale expected from it.
struct WeightCase {
  float weight, x, scaleY;
};

class AnimLayerWeight : public ::testing::TestWithParam<WeightCase> {};

TEST_P(AnimLayerWeight, AHigherLayerBlendsOverTheOnesBelow) {
  TestEngine e;
  Object* o = nullptr;
  Animator* a = Rig(*e, kTwoLayers, &o);
  a->SetLayerWeight(1, GetParam().weight);
  // The second frame shows that blending starts afresh each time. If the scale were blended from
  // the last frame's result, weight 0.5 would give 2 and then 2 + (3 - 2) * 0.5 = 2.5.
  e.Frames(2);
  EXPECT_FLOAT_EQ(o->GetTransform()->LocalPosition().x, GetParam().x) << "blended from the base layer's value";
  EXPECT_FLOAT_EQ(o->GetTransform()->LocalScale().y, GetParam().scaleY) << "blended from the value found at the start";
  // The layer plays its state whatever its weight, even at 0; the full path begins with the
  // layer's own name.
  EXPECT_EQ(State(*a, 1), Hash("Top.t"));
}

// x is 2 + (10 - 2) * weight and the scale is 1 + (3 - 1) * weight, so 0.5 gives 6 and 2. A weight
// of 7 is limited to 1 and gives 10 and 3, where the bare formula would give 58 for x.
INSTANTIATE_TEST_SUITE_P(Weights, AnimLayerWeight,
                         ::testing::Values(WeightCase{0, 2, 1}, WeightCase{0.5f, 6, 2}, WeightCase{1, 10, 3}, WeightCase{7, 10, 3}));

// ---- playing a state, enabling, copying ----------------------------------------------------

TEST(AnimPlay, EntersAStateAtOnceByFullPathOrShortName) {
  TestEngine e;
  Animator* a = Rig(*e, R"({ "clips": { "two": { "length": 2 } },
    "layers": [ { "states": [ { "name": "a" }, { "name": "b", "clip": "two" } ] },
                { "name": "Intro State", "states": [ { "name": "wait" }, { "name": "finish" } ] } ] })");
  // A layer of -1 leaves the search to the animator. The last argument is the normalised start
  // time: 0.5 is one second into the two-second clip. No frame runs before the checks, so Play
  // itself has to change the state.
  EXPECT_TRUE(a->Play("b", -1, 0.5f));
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  // The path alone picks layer 1, and a space in the layer's name is no obstacle.
  EXPECT_TRUE(a->Play("Intro State.finish"));
  EXPECT_EQ(State(*a, 1), Hash("Intro State.finish"));
  EXPECT_TRUE(a->HasState(1, Hash("Intro State.wait")));
  // An unknown name returns false and leaves one message in the log.
  EXPECT_FALSE(a->Play("nowhere"));
  EXPECT_EQ(e.Log().Count("no state \"nowhere\""), 1);
}

TEST(AnimPlay, EnablingAgainRestartsAtTheDefaultStateAndKeepsParameters) {
  TestEngine e;
  Animator* a = Rig(*e, OneTransition(R"({"name":"p","type":"int"})", R"({"parameter":"p","mode":"equals","value":4})"));
  a->SetInteger("p", 4);
  e.Frames(1);
  // Asserted, because without having reached b the return to a below would prove nothing.
  ASSERT_EQ(State(*a), Hash("Base Layer.b"));
  a->SetEnabled(false);
  a->SetEnabled(true);
  // Checked with no frame in between: enabling itself puts the machine back in its default state.
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  EXPECT_EQ(a->GetInteger("p"), 4);
  // p still holds 4, so the condition fits at once and the first frame moves to b again.
  e.Frames(1);
  EXPECT_EQ(State(*a), Hash("Base Layer.b"));
}

TEST(AnimPlay, ADisabledAnimatorDoesNotAdvance) {
  TestEngine e;
  Animator* a = Rig(*e, R"({ "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
    "transitions": [ { "from": "a", "to": "b", "exitTime": 1 } ] } ] })");
  // Disabled before any frame has run, so the time must stay at exactly 0. The state information
  // can still be read meanwhile. State a has no clip and lasts one second, so two seconds would
  // have led to b in a running animator.
  a->SetEnabled(false);
  e.Seconds(2);
  EXPECT_EQ(State(*a), Hash("Base Layer.a"));
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST(AnimPlay, ACopyPlaysTheSameControllerFromItsStart) {
  TestEngine e;
  Object* o = nullptr;
  Animator* a = Rig(*e, OneTransition(R"({"name":"p","type":"bool"})", R"({"parameter":"p"})"), &o);
  // Puts the source in b with p set, so that a copy taking over either its state or its parameters
  // would show.
  a->SetBool("p", true);
  e.Frames(1);
  Object* copy = e->Instantiate(*o);
  auto* b = copy->GetComponent<Animator>();
  // The copy gets the controller without a SetController call. Asserted, since the checks after it
  // mean nothing without one.
  ASSERT_TRUE(b->HasController());
  EXPECT_EQ(State(*b), Hash("Base Layer.a"));
  EXPECT_FALSE(b->GetBool("p")) << "parameters are not copied";
  b->SetBool("p", true);
  e.Frames(1);
  EXPECT_EQ(State(*b), Hash("Base Layer.b"));
}

TEST(AnimPlay, AnyStateTransitionDoesNotReenterItselfUnlessAllowed) {
  TestEngine e;
  // "on" is true from the start and is never cleared, so the transition from "*" holds in every
  // frame and only the rule about the current state keeps it from firing. One second of a
  // ten-second clip is then 0.1.
  Animator* a = Rig(*e, R"({ "parameters": [ { "name": "on", "type": "bool", "default": true } ],
    "clips": { "long": { "length": 10 } },
    "layers": [ { "states": [ { "name": "a", "clip": "long" }, { "name": "b", "clip": "long" } ],
      "transitions": [ { "from": "*", "to": "a", "conditions": [ { "parameter": "on" } ] } ] } ] })");
  e.Seconds(1);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1, 0.005) << "not restarted every frame";
  // The same condition with canTransitionToSelf set restarts the state in each frame, so its time
  // never gets beyond about one frame: 1/60 s of 10 s is 0.0017, against 0.1 if it were left to
  // run.
  Animator* again = Rig(*e, R"({ "parameters": [ { "name": "on", "type": "bool", "default": true } ],
    "clips": { "long": { "length": 10 } },
    "layers": [ { "states": [ { "name": "a", "clip": "long" } ],
      "transitions": [ { "from": "*", "to": "a", "canTransitionToSelf": true, "conditions": [ { "parameter": "on" } ] } ] } ] })");
  e.Seconds(1);
  EXPECT_LT(again->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.005) << "restarted by itself every frame";
}

// ---- files -----------------------------------------------------------------------------

struct BadCase {
  const char* name;
  // Complete controller text, passed to the parser directly; no file is involved.
  const char* json;
  const char* fault;  // part of the error
};

class AnimBadController : public ::testing::TestWithParam<BadCase> {};

// A refused controller gives null and a filled error text. Only a part of that text is compared,
// so the wording around it may change freely.
TEST_P(AnimBadController, IsRefusedWithWhereAndWhat) {
  std::string error;
  EXPECT_EQ(ParseAnimatorController(GetParam().json, "x", error), nullptr);
  EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
}

// Many faults include the path to the element, such as layers[0].states[0], so the place is tested
// along with the reason. Equal key times already count as not rising. In OnePropertyTwoSizes no
// state plays clip d, yet its curve is still compared with the one in c. 1e39 is a valid double
// but lies above a float's largest value, about 3.4e38; 4294967296 is 2^32, which would become 0
// if simply cut to 32 bits. Only the first layer may go without a name.
INSTANTIATE_TEST_SUITE_P(
    Faults, AnimBadController,
    ::testing::Values(
        BadCase{"NotJson", R"({ "layers": [ )", "parse error"},
        BadCase{"NoLayers", R"({ "parameters": [] })", "\"layers\" is missing"},
        BadCase{"NoStates", R"({ "layers": [ { "states": [] } ] })", "layers[0]: a layer needs at least one state"},
        BadCase{"UnknownKey", R"({ "layers": [ { "states": [ { "name": "a", "sped": 2 } ] } ] })", "layers[0].states[0]: unknown key \"sped\""},
        BadCase{"TwoStatesOneName", R"({ "layers": [ { "states": [ { "name": "a" }, { "name": "a" } ] } ] })", "a second state \"a\""},
        BadCase{"UnknownDefault", R"({ "layers": [ { "defaultState": "z", "states": [ { "name": "a" } ] } ] })", "no state \"z\""},
        BadCase{"UnknownClip", R"({ "layers": [ { "states": [ { "name": "a", "clip": "walk" } ] } ] })", "no clip \"walk\""},
        BadCase{"TransitionToNowhere",
                R"({ "layers": [ { "states": [ { "name": "a" } ], "transitions": [ { "from": "a", "to": "b", "exitTime": 1 } ] } ] })",
                "layers[0].transitions[0]: no state \"b\""},
        BadCase{"TransitionWithNothingToWaitFor",
                R"({ "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ], "transitions": [ { "from": "a", "to": "b" } ] } ] })",
                "needs a condition or an exit time"},
        BadCase{"UnknownParameter",
                R"({ "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
                     "transitions": [ { "from": "a", "to": "b", "conditions": [ { "parameter": "id" } ] } ] } ] })",
                "conditions[0]: no parameter \"id\""},
        BadCase{"ModeOfAnotherKind",
                R"({ "parameters": [ { "name": "f", "type": "float" } ], "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
                     "transitions": [ { "from": "a", "to": "b", "conditions": [ { "parameter": "f", "mode": "equals", "value": 1 } ] } ] } ] })",
                "does not fit"},
        BadCase{"IntComparedWithAFraction",
                R"({ "parameters": [ { "name": "i", "type": "int" } ], "layers": [ { "states": [ { "name": "a" }, { "name": "b" } ],
                     "transitions": [ { "from": "a", "to": "b", "conditions": [ { "parameter": "i", "mode": "greater", "value": 1.5 } ] } ] } ] })",
                "whole number"},
        BadCase{"UnknownParameterType", R"({ "parameters": [ { "name": "p", "type": "string" } ], "layers": [ { "states": [ { "name": "a" } ] } ] })",
                "unknown type \"string\""},
        BadCase{"TimesNotRising",
                R"({ "clips": { "c": { "curves": [ { "component": "Transform", "property": "localScale.x", "keys": [[0, 1], [0, 2]] } ] } },
                     "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
                "clips.c.curves[0].keys[1]: times must rise"},
        BadCase{"KeysOfDifferentSizes",
                R"({ "clips": { "c": { "curves": [ { "component": "Transform", "property": "localScale", "keys": [[0, [1, 1, 1]], [1, 2]] } ] } },
                     "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
                "same number of parts"},
        BadCase{"OnePropertyTwoSizes",
                R"({ "clips": { "c": { "curves": [ { "component": "Transform", "property": "localScale", "keys": [[0, [1, 1, 1]]] } ] },
                                "d": { "curves": [ { "component": "Transform", "property": "localScale", "keys": [[0, [1, 1]]] } ] } },
                     "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
                "different numbers of parts"},
        BadCase{"UnknownInterpolation",
                R"({ "clips": { "c": { "curves": [ { "component": "Transform", "property": "localScale.x", "interpolation": "cubic", "keys": [[0, 1]] } ] } },
                     "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
                "unknown interpolation"},
        BadCase{"NegativeSpeed", R"({ "layers": [ { "states": [ { "name": "a", "speed": -1 } ] } ] })", "the speed is negative"},
        BadCase{"SpeedBeyondAFloat", R"({ "layers": [ { "states": [ { "name": "a", "speed": 1e39 } ] } ] })",
                "layers[0].states[0]: the number 1e+39 is beyond a float's range"},
        BadCase{"KeyBeyondAFloat",
                R"({ "clips": { "c": { "curves": [ { "component": "Transform", "property": "localScale.x", "keys": [[0, -1e39]] } ] } },
                     "layers": [ { "states": [ { "name": "a", "clip": "c" } ] } ] })",
                "clips.c.curves[0].keys[0]: the number -1e+39 is beyond a float's range"},
        BadCase{"IntDefaultBeyondAnInt", R"({ "parameters": [ { "name": "i", "type": "int", "default": 4294967296 } ], "layers": [ { "states": [ { "name": "a" } ] } ] })",
                "beyond an int's range"},
        BadCase{"SecondLayerWithoutName", R"({ "layers": [ { "states": [ { "name": "a" } ] }, { "states": [ { "name": "b" } ] } ] })",
                "layers[1]: \"name\" is missing"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

namespace {

// A pack of its own for one test, removed afterwards.
class TempPack {
 public:
  // The process id keeps test programs running side by side out of each other's directory. Two
  // packs alive in one process would share it, so a test makes only one. Clearing first removes
  // what an earlier run with the same id may have left; the directories must exist before Write,
  // since a file stream does not create them.
  TempPack() : dir_(std::filesystem::temp_directory_path() / ("tavik-anim-pack-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Animations");
    Write("pack.json", "{}");
  }
  // The tests declare the pack before the engine, so the engine is destroyed first and the files
  // outlive it.
  ~TempPack() { std::filesystem::remove_all(dir_); }
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before the caller goes on. An existing file is replaced, which the test of shared controllers
  // uses.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir_ / rel) << text; }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};

// What an animator without a controller must do: report zeros for state and layers, accept calls
// to its setters without storing anything, and refuse Play. It sets values itself, so it is meant
// for an animator that should have no controller.
void ExpectAtRest(Animator& a) {
  EXPECT_FALSE(a.HasController());
  const AnimatorStateInfo info = a.GetCurrentAnimatorStateInfo(0);
  EXPECT_EQ(info.fullPathHash, 0);
  EXPECT_EQ(info.normalizedTime, 0);
  EXPECT_EQ(info.length, 0);
  EXPECT_EQ(a.LayerCount(), 0);
  // From here on the setters are called first and the getters then have to return 0 and false,
  // which shows that nothing was kept.
  a.SetInteger("mod", 2);
  a.SetBool("show", true);
  a.SetTrigger("go");
  a.SetLayerWeight(1, 1);
  EXPECT_EQ(a.GetInteger("mod"), 0);
  EXPECT_FALSE(a.GetBool("show"));
  EXPECT_FALSE(a.Play("anything"));
}

}  // namespace

TEST(AnimFiles, AMissingControllerLeavesTheAnimatorAtRestWithOneError) {
  TempPack pack;
  TestEngine e(TestEngine::Config{.pack = pack.Dir()});
  Object* o = e->CreateObject("Face");
  auto* a = o->AddComponent<Animator>();
  // The path is relative to the pack and has no extension; the error checked below names it with
  // ".json" added.
  EXPECT_FALSE(a->LoadController("Animations/missing"));
  ExpectAtRest(*a);
  // Further frames must not try the load again, which would add an error each time.
  e.Frames(10);
  EXPECT_EQ(Errors(e), 1);
  EXPECT_EQ(e.Log().Count("Animations/missing.json"), 1);
  // The calls in ExpectAtRest name parameters, a layer and a state that do not exist. With a
  // controller loaded, unknown names give warnings; without one they must not.
  EXPECT_EQ(Warnings(e), 0) << "calls on a controller at rest are silent";
}

TEST(AnimFiles, AMalformedControllerNamesTheFileAndTheFault) {
  TempPack pack;
  // Valid JSON with a fault in its content: the state names a clip that the controller does not
  // define.
  pack.Write("Animations/broken.json", R"({ "layers": [ { "states": [ { "name": "a", "clip": "nope" } ] } ] })");
  TestEngine e(TestEngine::Config{.pack = pack.Dir()});
  Object* o = e->CreateObject("Book");
  auto* a = o->AddComponent<Animator>();
  EXPECT_FALSE(a->LoadController("Animations/broken"));
  ExpectAtRest(*a);
  e.Frames(5);
  // The three checks below look for the file's full path, the fault and the object's name, which
  // together lead from the log to the cause.
  ASSERT_EQ(Errors(e), 1);
  EXPECT_TRUE(e.Log().Contains((pack.Dir() / "Animations" / "broken.json").string()));
  EXPECT_TRUE(e.Log().Contains("no clip \"nope\""));
  EXPECT_TRUE(e.Log().Contains("'Book'"));
}

TEST(AnimFiles, AControllerIsReadOnceAndSharedByItsAnimators) {
  TempPack pack;
  pack.Write("Animations/pop.json", R"({ "layers": [ { "states": [ { "name": "intro" } ] } ] })");
  TestEngine e(TestEngine::Config{.pack = pack.Dir()});
  auto* a = e->CreateObject("a")->AddComponent<Animator>();
  auto* b = e->CreateObject("b")->AddComponent<Animator>();
  ASSERT_TRUE(a->LoadController("Animations/pop"));
  // The file is spoiled between the two loads, so the second can succeed only if it does not read
  // the file again.
  pack.Write("Animations/pop.json", "not json any more");
  ASSERT_TRUE(b->LoadController("Animations/pop"));
  // Compares pointers: both animators hold the same controller object, not equal copies.
  EXPECT_EQ(a->Controller(), b->Controller());
  // The path is kept as it was given, without the extension.
  EXPECT_EQ(a->ControllerPath(), "Animations/pop");
  EXPECT_EQ(State(*b), Hash("Base Layer.intro"));
}

TEST(AnimFiles, TheControllerNamedOnAComponentLoadsWhenItComesToLife) {
  TempPack pack;
  pack.Write("Animations/pop.json", R"({ "layers": [ { "states": [ { "name": "intro" } ] } ] })");
  TestEngine e(TestEngine::Config{.pack = pack.Dir()});
  Animator* a = nullptr;
  // The field has to be set before the component comes to life, so both steps happen inside the
  // Build callback. The pointer is captured by reference to be used after Build returns.
  e->Build([&] {
    a = e->CreateObject("letter")->AddComponent<Animator>();
    // Sets the field by its name through the type description, with no call to LoadController, so
    // the load has to come from the component itself.
    a->GetType().FindField("controller")->Set(*a, Value(std::string("Animations/pop")));
  });
  EXPECT_TRUE(a->HasController());
  EXPECT_EQ(State(*a), Hash("Base Layer.intro"));
}

// The hash is a 32-bit unsigned value cast to int, so values from 0x80000000 up, such as the one
// for "a", come out negative. Tests for order or sign on a hash therefore mean nothing; only
// equality does.
TEST(AnimHash, IsStableFnv1a) {
  // Fixed values: hashes may be kept in scene data and compared across builds.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int>(2166136261u));
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int>(0xe40c292cu));
  // Being a static_assert, it also requires StringToHash to be usable in constant expressions. The
  // two names differ only by an ending, so the hash has to run over the whole string.
  static_assert(Animator::StringToHash("Base Layer.walk") != Animator::StringToHash("Base Layer.walk 0"));
}
