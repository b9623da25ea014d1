// Clips: curves reaching properties of the animated object and its descendants, the
// interpolations, events, and the after-animation step seeing the animated pose.

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim_fixture.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "support/TestEngine.h"

using namespace platform;
using anim_test::Errors;
using anim_test::Rig;
using anim_test::Warnings;

namespace {

// One state playing one clip written in place.
std::string OneClip(const std::string& clip) {
  // The clip text is spliced in as it stands, so it must be one complete JSON object. With a
  // single state and no transitions, what plays depends on the clip's own keys, length and loop
  // flag.
  return R"({ "layers": [ { "states": [ { "name": "s", "clip": )" + clip + " } ] } ] }";
}

// A picture selector with an integer index, as the face's pictures have.
class IndexedPicture : public Behaviour {
 public:
  TAVIK_COMPONENT(IndexedPicture, Behaviour)
  static void Describe(TypeBuilder<IndexedPicture>& t) { t.Field("tex_index", &IndexedPicture::tex_index); }
  // No curve of these tests writes -1, so reading 0 proves that the curve reached the field rather
  // than leaving it at its default.
  int tex_index = -1;
};

// Receives clip events.
class Receiver : public Behaviour {
 public:
  TAVIK_COMPONENT(Receiver, Behaviour)
  static void Describe(TypeBuilder<Receiver>& t) {
    // The strings are what a clip's "function" is matched with, so renaming one here breaks the
    // clips that call it. Take has a parameter, which the event's "argument" fills.
    t.Op("Hit", &Receiver::Hit).Op("Take", &Receiver::Take).Op("FadeOutComplete", &Receiver::FadeOutComplete);
  }
  int hits = 0, fades = 0;
  // Every call appends, so comparing with a list of one number checks the argument and the number
  // of calls together.
  std::vector<int> taken;
  void Hit() { ++hits; }
  void Take(int v) { taken.push_back(v); }
  void FadeOutComplete() { ++fades; }
};

// Answers to the same event name as Receiver, so one "Hit" reaches both a handler that fails and
// one that works.
class Thrower : public Behaviour {
 public:
  TAVIK_COMPONENT(Thrower, Behaviour)
  static void Describe(TypeBuilder<Thrower>& t) { t.Op("Hit", &Thrower::Hit); }
  void Hit() { throw std::runtime_error("the handler failed"); }
};

// The after-animation step: reads the animated pose, then overrides it.
class LateOverride : public Behaviour {
 public:
  TAVIK_COMPONENT(LateOverride, Behaviour)
  static void Describe(TypeBuilder<LateOverride>&) {}
  // One entry for each late update, so the size tells how many times the step ran.
  std::vector<float> seen;
  void OnLateUpdate() override {
    Transform* t = GetTransform();
    // The read has to come before the write below. Were the clip's value not written anew each
    // frame, this would find the 100 left by the previous one.
    seen.push_back(t->LocalPosition().x);
    t->SetLocalPosition({100, 0, 0});
  }
};

// Counts the callbacks, not the flag: a flag merely overwritten would leave both counts as they
// were.
class EnableCounter : public Behaviour {
 public:
  TAVIK_COMPONENT(EnableCounter, Behaviour)
  static void Describe(TypeBuilder<EnableCounter>&) {}
  // The first enabling, when the component is added to an active object, is counted too. One
  // switch off and on again therefore ends at two enables and one disable.
  int enables = 0, disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

}  // namespace

// ---- which objects ------------------------------------------------------------------

TEST(AnimCurves, ReachTheObjectsTheirPathsName) {
  TestEngine e;
  Object* rig = nullptr;
  // The controller is given before the objects below the rig exist. Paths start at the rig, and a
  // curve without a path acts on the rig itself. A single key gives a constant value, so the time
  // of the check does not matter.
  Rig(*e, OneClip(R"({ "curves": [
        { "component": "Transform", "property": "localPosition.x", "keys": [[0, 1]] },
        { "path": "Arm", "component": "Transform", "property": "localScale.y", "keys": [[0, 2]] },
        { "path": "Arm/Hand", "component": "Transform", "property": "localPosition.z", "keys": [[0, 3]] },
        { "path": "Leg", "component": "Transform", "property": "localPosition.x", "keys": [[0, 9]] } ] })"),
      &rig);
  Transform* arm = e->CreateObject("Arm", rig->GetTransform())->GetTransform();
  Transform* hand = e->CreateObject("Hand", arm)->GetTransform();
  // Its path is "Hand", not "Arm/Hand": a search by the last name alone could pick this one.
  Transform* decoy = e->CreateObject("Hand", rig->GetTransform())->GetTransform();  // same name, other place
  e.Frames(2);
  EXPECT_FLOAT_EQ(rig->GetTransform()->LocalPosition().x, 1);
  EXPECT_FLOAT_EQ(arm->LocalScale().y, 2);
  EXPECT_FLOAT_EQ(arm->LocalScale().x, 1) << "the other parts are kept";
  EXPECT_FLOAT_EQ(hand->LocalPosition().z, 3);
  EXPECT_EQ(decoy->LocalPosition(), Vec3(0));
  EXPECT_EQ(Errors(e) + Warnings(e), 0) << "a missing object is skipped quietly";
  // The clip has already run for two frames without this object, so a lookup done once at the
  // start would miss it.
  Transform* leg = e->CreateObject("Leg", rig->GetTransform())->GetTransform();
  e.Frames(1);
  EXPECT_FLOAT_EQ(leg->LocalPosition().x, 9) << "bound once it appears";
}

TEST(AnimCurves, FollowATargetReplacedByAnotherOfTheSameName) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(R"({ "curves": [ { "path": "Lid", "component": "Transform", "property": "localScale.x", "keys": [[0, 4]] } ] })"), &rig);
  Object* first = e->CreateObject("Lid", rig->GetTransform());
  e.Frames(1);
  EXPECT_FLOAT_EQ(first->GetTransform()->LocalScale().x, 4);
  e->Destroy(first);
  // This frame is evaluated with no Lid to write to. The curve has to let go of the destroyed
  // object here, and not hold on to the old pointer when the next Lid comes.
  e.Frames(1);
  Object* second = e->CreateObject("Lid", rig->GetTransform());
  e.Frames(1);
  EXPECT_FLOAT_EQ(second->GetTransform()->LocalScale().x, 4);
}

// ---- interpolation --------------------------------------------------------------------

namespace {
// Builds a curve without going through JSON. Times and values run in parallel, one value for each
// time, with the times rising. Prepare comes after all of them are set and before the first
// Evaluate.
AnimationCurve Curve(Interpolation in, std::vector<float> times, std::vector<float> values) {
  AnimationCurve c;
  c.interpolation = in;
  c.times = std::move(times);
  c.values = std::move(values);
  c.Prepare();
  return c;
}
// Evaluate writes its result through the pointer. One float is enough here because these curves
// have one value per key.
float At(const AnimationCurve& c, float t, bool stepped = false) {
  float v = 0;
  c.Evaluate(t, stepped, &v);
  return v;
}
}  // namespace

struct InterpCase {
  const char* name;
  Interpolation interpolation;
  // The time is on the scale of the keys at 1 and 3, and the expected value on their 0 to 10.
  float t, expected;
};

// googletest would print the case's bytes, padding included: its name is enough.
void PrintTo(const InterpCase& c, std::ostream* os) { *os << c.name; }

// googletest registers the parameterised cases under the prefix "Cases/", so the plain TESTs named
// AnimInterpolation form a separate suite and do not clash with this fixture.
class AnimInterpolation : public ::testing::TestWithParam<InterpCase> {};

TEST_P(AnimInterpolation, BetweenTwoKeys) {
  const auto c = Curve(GetParam().interpolation, {1, 3}, {0, 10});
  EXPECT_NEAR(At(c, GetParam().t), GetParam().expected, 1e-4);
}

// The keys lie two seconds apart, so 1.5 is a quarter of the way. Linear gives 0.25 * 10 = 2.5.
// Smooth, flat at both ends, gives 3 * 0.25² - 2 * 0.25³ = 0.15625, times 10 = 1.5625. Step still
// holds 0 at 2.99 and takes the new value exactly at 3. Outside the keys the nearest one is held.
INSTANTIATE_TEST_SUITE_P(Cases, AnimInterpolation,
                         ::testing::Values(InterpCase{"LinearMiddle", Interpolation::Linear, 2, 5},
                                           InterpCase{"LinearQuarter", Interpolation::Linear, 1.5f, 2.5f},
                                           InterpCase{"StepHolds", Interpolation::Step, 2.99f, 0},
                                           InterpCase{"StepAtTheKey", Interpolation::Step, 3, 10},
                                           InterpCase{"SmoothMiddle", Interpolation::Smooth, 2, 5},
                                           InterpCase{"SmoothEasesIn", Interpolation::Smooth, 1.5f, 1.5625f},
                                           InterpCase{"HeldBeforeTheFirstKey", Interpolation::Smooth, 0, 0},
                                           InterpCase{"HeldAfterTheLastKey", Interpolation::Linear, 9, 10}),
                         [](const ::testing::TestParamInfo<InterpCase>& i) { return std::string(i.param.name); });

TEST(AnimInterpolation, SmoothNeverOvershootsItsKeys) {
  // The slopes between the keys are 1, 9 and 2.5, uneven on purpose. Simply averaging them at the
  // second key gives (1 + 9) / 2 = 5, steep enough against a slope of 1 to make the first stretch
  // dip before it rises.
  const auto rising = Curve(Interpolation::Smooth, {0, 1, 2, 2.2f}, {0, 1, 10, 10.5f});
  // Below the first value, so that the first comparison passes.
  float last = -1;
  for (float t = 0; t <= 2.2f; t += 0.01f) {
    const float v = At(rising, t);
    EXPECT_GE(v, last - 1e-5f) << "rises where the keys rise, at " << t;
    EXPECT_LE(v, 10.5f);
    last = v;
  }
  // The slope turns from 5 to -5 at the middle key. Unless the curve is flat there, it passes
  // above 5 on one side or the other.
  const auto peak = Curve(Interpolation::Smooth, {0, 1, 2}, {0, 5, 0});
  for (float t = 0; t <= 2; t += 0.01f) EXPECT_LE(At(peak, t), 5.0f + 1e-5f) << "at " << t;
  EXPECT_FLOAT_EQ(At(peak, 1), 5);
}

TEST(AnimInterpolation, SteppedEvaluationHoldsEvenALinearCurve) {
  const auto c = Curve(Interpolation::Linear, {0, 1}, {0, 4});
  // Interpolated, this would be 2.4; held, it is the value of the key at 0.
  EXPECT_EQ(At(c, 0.6f, true), 0);
  EXPECT_EQ(At(c, 1, true), 4);
}

TEST(AnimCurves, IntegerFieldsChangeBySteps) {
  TestEngine e;
  Object* rig = nullptr;
  // The field is an int while the keys are plain numbers with no interpolation named, so the
  // holding has to follow from the field's type.
  Rig(*e, OneClip(R"({ "curves": [ { "component": "IndexedPicture", "property": "tex_index", "keys": [[0, 0], [1, 4]] } ] })"), &rig);
  auto* pic = rig->AddComponent<IndexedPicture>();
  // At 0.6 s a straight line from 0 to 4 would be at 2.4, which cut to an integer shows picture 2.
  e.Seconds(0.6);
  EXPECT_EQ(pic->tex_index, 0) << "no in-between picture";
  // Now 1.1 s in all, past the last key, whose value stays because the clip does not loop.
  e.Seconds(0.5);
  EXPECT_EQ(pic->tex_index, 4);
}

// ---- what is animated -----------------------------------------------------------------

TEST(AnimCurves, PartsOfColoursAndVectors) {
  TestEngine e;
  Object* rig = nullptr;
  // The curves mix one part of a value (color.a, anchoredPosition.y) with a whole one: sizeDelta
  // has no suffix, so its key carries both numbers.
  Rig(*e, OneClip(R"({ "length": 1, "curves": [
        { "path": "Label", "component": "Graphic", "property": "color.a", "keys": [[0, 1], [1, 0]] },
        { "path": "Book", "component": "SpriteRenderer", "property": "color.g", "keys": [[0, 0.25]] },
        { "path": "Panel", "component": "RectTransform", "property": "anchoredPosition.y", "keys": [[0, 0], [1, 40]] },
        { "path": "Panel", "component": "RectTransform", "property": "sizeDelta", "keys": [[0, [200, 50]]] },
        { "path": "Ball", "component": "Transform", "property": "localPosition.y", "keys": [[0, 5]] } ] })"),
      &rig);
  auto* label = e->CreateObject<RectTransform>("Label", rig->GetTransform())->AddComponent<Graphic>();
  // Grey rather than white, so a write that replaced the whole colour instead of its alpha would
  // show in the red channel.
  label->color = {0.5f, 0.5f, 0.5f, 1};
  auto* book = e->CreateObject("Book", rig->GetTransform())->AddComponent<SpriteRenderer>();
  auto* panelObj = e->CreateObject<RectTransform>("Panel", rig->GetTransform());
  auto* panel = static_cast<RectTransform*>(panelObj->GetTransform());
  Transform* ball = e->CreateObject("Ball", rig->GetTransform())->GetTransform();
  // x and z are given values of their own for the same reason: the curve may change y alone.
  ball->SetLocalPosition({7, 0, 2});
  e.Seconds(0.5);
  // A frame lasts 1/60 s, in which the alpha falls by about 0.017, so the tolerance allows for one
  // frame more or less. The panel below moves 40 / 60 = 0.67 a frame, hence its tolerance of 1.
  EXPECT_NEAR(label->color.a, 0.5f, 0.02);
  EXPECT_FLOAT_EQ(label->color.r, 0.5f) << "the other channels are kept";
  EXPECT_FLOAT_EQ(book->color.g, 0.25f);
  EXPECT_FLOAT_EQ(book->color.r, 1);
  EXPECT_NEAR(panel->AnchoredPosition().y, 20, 1);
  EXPECT_EQ(panel->SizeDelta(), Vec2(200, 50));
  EXPECT_FLOAT_EQ(panel->GetRect().width, 200) << "laid out again after the values were written";
  EXPECT_NEAR(panel->LocalPosition().y, panel->AnchoredPosition().y, 1e-4);
  EXPECT_EQ(ball->LocalPosition(), Vec3(7, 5, 2));
}

TEST(AnimCurves, ARectTransformMovedByItsLocalPositionKeepsItsAnchoredPosition) {
  TestEngine e;
  // Built by hand because the curve has to act on a RectTransform at the rig itself.
  Object* rig = e->CreateObject<RectTransform>("Rig");
  auto* a = rig->AddComponent<Animator>();
  a->SetController(anim_test::Controller(OneClip(R"({ "curves": [ { "component": "Transform", "property": "localPosition.x", "keys": [[0, 30]] } ] })")));
  e.Frames(1);
  auto* rect = static_cast<RectTransform*>(rig->GetTransform());
  EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, 30);
  // Layout works the local position out again from the anchored one. Had the curve changed the
  // local position alone, the object would jump back here.
  rect->Layout();
  EXPECT_FLOAT_EQ(rect->LocalPosition().x, 30);
}

TEST(AnimCurves, AMaterialFloatChangesThatRendererOnly) {
  TestEngine e;
  Object* rig = nullptr;
  // Both curves go to one renderer's material: a float found by its name, and the alpha of _Color,
  // which the checks below read from the material's color field.
  Rig(*e, OneClip(R"({ "length": 1, "curves": [
        { "path": "Book", "component": "Renderer", "property": "material._Alpha", "keys": [[0, 1], [1, 0]] },
        { "path": "Book", "component": "Renderer", "property": "material._Color.a", "keys": [[0, 0.5]] } ] })"),
      &rig);
  auto shared = std::make_shared<Material>("Book");
  shared->SetFloat("_Alpha", 1);
  auto* book = e->CreateObject("Book", rig->GetTransform())->AddComponent<SpriteRenderer>();
  auto* other = e->CreateObject("Other")->AddComponent<SpriteRenderer>();
  // Both renderers start on the same material object. The animated one needs a copy of its own
  // before the first write, or the fade would reach the other as well.
  book->sharedMaterial = other->sharedMaterial = shared;
  e.Seconds(0.5);
  EXPECT_TRUE(book->HasOwnMaterial());
  EXPECT_NEAR(book->sharedMaterial->GetFloat("_Alpha"), 0.5f, 0.02);
  EXPECT_FLOAT_EQ(book->sharedMaterial->color.a, 0.5f);
  // The copy has kept the part of the colour that no curve touches.
  EXPECT_FLOAT_EQ(book->sharedMaterial->color.r, 1);
  // Compares the pointers: the other renderer still uses the very object it was given. The next
  // two checks show that its values were not written either.
  EXPECT_EQ(other->sharedMaterial, shared);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Alpha"), 1);
  EXPECT_FLOAT_EQ(shared->color.a, 1);
}

TEST(AnimCurves, ABlendShapeWeightByNameOrIndex) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(R"({ "length": 1, "curves": [
        { "path": "Head", "component": "SkinnedMeshRenderer", "property": "blendShape.mouth_open", "keys": [[0, 0], [1, 100]] },
        { "path": "Head", "component": "SkinnedMeshRenderer", "property": "blendShape.0", "keys": [[0, 30]] } ] })"),
      &rig);
  auto mesh = CreatePrimitiveMesh(PrimitiveType::Quad);
  // The order of these calls sets the indices: smile is 0, the shape the second curve addresses,
  // and mouth_open is 1. Each shape gets one offset for every vertex of the mesh.
  mesh->AddBlendShape("smile", std::vector<Vec3>(mesh->vertices.size(), Vec3(0, 1, 0)));
  mesh->AddBlendShape("mouth_open", std::vector<Vec3>(mesh->vertices.size(), Vec3(0, 0, 1)));
  auto* head = e->CreateObject("Head", rig->GetTransform())->AddComponent<SkinnedMeshRenderer>();
  head->sharedMesh = mesh;
  e.Seconds(0.5);
  // Half of the way from 0 to 100, on the shape found by name. One frame is worth 1.67, within the
  // tolerance of 2.
  EXPECT_NEAR(head->GetBlendShapeWeight(1), 50, 2);
  EXPECT_FLOAT_EQ(head->GetBlendShapeWeight(0), 30);
}

TEST(AnimCurves, TheActiveFlagOfAnObject) {
  TestEngine e;
  Object* rig = nullptr;
  // The flag is on in the first half of every second and off in the other. The checks fall at
  // 0.25, 0.75 and 1.25 s, the last a quarter into the second pass.
  Rig(*e, OneClip(R"({ "length": 1, "loop": true, "curves": [
        { "path": "Sparkle", "component": "Object", "property": "active", "keys": [[0, true], [0.5, false]] } ] })"),
      &rig);
  Object* sparkle = e->CreateObject("Sparkle", rig->GetTransform());
  auto* counter = sparkle->AddComponent<EnableCounter>();
  e.Seconds(0.25);
  EXPECT_TRUE(sparkle->ActiveSelf());
  e.Seconds(0.5);
  EXPECT_FALSE(sparkle->ActiveSelf()) << "an inactive object is still found by its path";
  EXPECT_EQ(counter->disables, 1);
  e.Seconds(0.5);
  EXPECT_TRUE(sparkle->ActiveSelf());
  // Once when the component was added, and once when the second pass switched the object on again.
  EXPECT_EQ(counter->enables, 2);
}

TEST(AnimCurves, TheEnabledFlagOfABehaviourGoesThroughEnabling) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(R"({ "length": 1, "curves": [ { "component": "EnableCounter", "property": "enabled", "keys": [[0, 1], [0.5, 0]] } ] })"), &rig);
  auto* counter = rig->AddComponent<EnableCounter>();
  e.Seconds(0.75);
  EXPECT_FALSE(counter->Enabled());
  // The curve goes on giving 0 for another quarter of a second, some fifteen frames, and writing
  // the same state again must not call OnDisable again.
  EXPECT_EQ(counter->disables, 1);
}

TEST(AnimCurves, APropertyThatCannotTakeItsCurveIsReportedOnceAndTheOthersGoOn) {
  TestEngine e;
  Object* rig = nullptr;
  // The first curve names a field that does not exist, the second gives one number to a vector of
  // three, and the third is sound. It comes last, so stopping at a bad curve would leave it
  // unapplied.
  Rig(*e, OneClip(R"({ "length": 1, "loop": true, "curves": [
        { "component": "Transform", "property": "wobble", "keys": [[0, 1]] },
        { "component": "Transform", "property": "localPosition", "keys": [[0, 1]] },
        { "component": "Transform", "property": "localScale.x", "keys": [[0, 3]] } ] })"),
      &rig);
  // Two and a half passes, about 150 frames: a report made per frame or per pass would be counted
  // more than once.
  e.Seconds(2.5);
  EXPECT_FLOAT_EQ(rig->GetTransform()->LocalScale().x, 3);
  EXPECT_EQ(e.Log().Count("no field \"wobble\""), 1);
  EXPECT_EQ(e.Log().Count("takes 3"), 1) << "one part given where three are taken";
  EXPECT_EQ(Errors(e), 0);
}

// ---- events -------------------------------------------------------------------------

struct EventCase {
  const char* name;
  const char* clip;
  double seconds;
  int hits;
};

void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class AnimEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimEvents, FireOncePerPass) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(GetParam().clip), &rig);
  // Added before the first frame runs, so even an event at time 0 finds its receiver.
  auto* r = rig->AddComponent<Receiver>();
  e.Seconds(GetParam().seconds);
  EXPECT_EQ(r->hits, GetParam().hits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnimEvents,
    ::testing::Values(EventCase{"LoopingMiddle", R"({ "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Hit" } ] })", 3.2, 3},
                      EventCase{"LoopingStart", R"({ "length": 1, "loop": true, "events": [ { "time": 0, "function": "Hit" } ] })", 2.1, 3},
                      EventCase{"LoopingEnd", R"({ "length": 1, "loop": true, "events": [ { "time": 1, "function": "Hit" } ] })", 2.1, 2},
                      EventCase{"OnceOnly", R"({ "length": 1, "events": [ { "time": 0.5, "function": "Hit" } ] })", 3, 1},
                      EventCase{"OnceAtTheEnd", R"({ "length": 1, "events": [ { "time": 1, "function": "Hit" } ] })", 3, 1},
                      EventCase{"NotYet", R"({ "length": 1, "events": [ { "time": 0.5, "function": "Hit" } ] })", 0.45, 0}),
    [](const ::testing::TestParamInfo<EventCase>& i) { return std::string(i.param.name); });

TEST(AnimEvents, ALongFramePassesEveryCopyOfTheEvent) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(R"({ "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Hit" } ] })"), &rig);
  auto* r = rig->AddComponent<Receiver>();
  // A single step of 2.7 s, not many short ones. It crosses 0.5, 1.5 and 2.5, and looking just at
  // where the clip lands, 0.7 into its third pass, would find one event at most.
  e->Frame(2.7);
  EXPECT_EQ(r->hits, 3);
}

TEST(AnimEvents, TheEventAtTheEndOfAFadeRunsOnceAsTheStateMovesOn) {
  TestEngine e;
  Object* rig = nullptr;
  // An exitTime of 1 is one whole pass, so the state is left at the same moment the event is due.
  // Leaving first would lose the event; handling it on both sides of the change would run it
  // twice.
  Animator* a = Rig(*e, R"({ "clips": { "fade": { "length": 1, "events": [ { "time": 1, "function": "FadeOutComplete" } ] } },
    "layers": [ { "states": [ { "name": "fading", "clip": "fade" }, { "name": "done" } ],
                  "transitions": [ { "from": "fading", "to": "done", "exitTime": 1 } ] } ] })",
                    &rig);
  auto* r = rig->AddComponent<Receiver>();
  e.Seconds(3);
  EXPECT_EQ(r->fades, 1);
  // A state's hash covers its layer and its own name joined by a dot. The layer has no name in the
  // JSON and goes by "Base Layer".
  EXPECT_EQ(anim_test::State(*a), anim_test::Hash("Base Layer.done"));
}

TEST(AnimEvents, CarryTheirArgumentAndReachEveryEnabledReceiverOfTheObject) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(R"({ "length": 1, "events": [ { "time": 0.1, "function": "Take", "argument": 7 } ] })"), &rig);
  auto* first = rig->AddComponent<Receiver>();
  auto* second = rig->AddComponent<Receiver>();
  auto* off = rig->AddComponent<Receiver>();
  // Switched off before the first frame, so it is already disabled when the event comes at 0.1 s.
  off->SetEnabled(false);
  auto* child = e->CreateObject("child", rig->GetTransform())->AddComponent<Receiver>();
  e.Seconds(0.5);
  EXPECT_EQ(first->taken, std::vector<int>{7});
  EXPECT_EQ(second->taken, std::vector<int>{7});
  EXPECT_TRUE(off->taken.empty());
  EXPECT_TRUE(child->taken.empty()) << "events go to the animated object only";
}

TEST(AnimEvents, AHandlerThatThrowsIsLoggedAndTheOthersStillRun) {
  TestEngine e;
  Object* rig = nullptr;
  Rig(*e, OneClip(R"({ "length": 1, "events": [ { "time": 0.1, "function": "Hit" } ] })"), &rig);
  // Added before the Receiver, so in the order of adding the exception comes before the other
  // handler's turn.
  rig->AddComponent<Thrower>();
  auto* r = rig->AddComponent<Receiver>();
  e.Seconds(0.5);
  EXPECT_EQ(r->hits, 1);
  EXPECT_EQ(Errors(e), 1);
  EXPECT_TRUE(e.Log().Contains("the handler failed"));
}

TEST(AnimEvents, AnEventNobodyReceivesIsReportedOnce) {
  TestEngine e;
  Rig(*e, OneClip(R"({ "length": 0.5, "loop": true, "events": [ { "time": 0.1, "function": "Nobody" } ] })"));
  // The half-second clip passes its event at 0.1, 0.6, 1.1 and 1.6 s: four chances to report, one
  // report expected.
  e.Seconds(2);
  EXPECT_EQ(e.Log().Count("\"Nobody\""), 1);
  EXPECT_EQ(Errors(e), 0);
}

TEST(AnimEvents, NoneFireWhileFrozen) {
  TestEngine e;
  Object* rig = nullptr;
  Animator* a = Rig(*e, OneClip(R"({ "length": 1, "loop": true, "events": [ { "time": 0.5, "function": "Hit" } ] })"), &rig);
  auto* r = rig->AddComponent<Receiver>();
  // Stops halfway to the event. With the speed at 0 the clip's time stays at 0.25, whereas two
  // seconds at full speed would pass the event twice.
  e.Seconds(0.25);
  a->speed = 0;
  e.Seconds(2);
  EXPECT_EQ(r->hits, 0);
}

// ---- the after-animation step -------------------------------------------------------------

TEST(AnimLateStep, SeesTheAnimatedPoseOfTheFrameAndItsOverrideStands) {
  TestEngine e;
  Object* rig = nullptr;
  // 60 units in one second at 60 frames a second make one unit a frame, so the position read back
  // is the number of the frame.
  Rig(*e, OneClip(R"({ "length": 1, "curves": [ { "component": "Transform", "property": "localPosition.x", "keys": [[0, 0], [1, 60]] } ] })"),
      &rig);
  auto* late = rig->AddComponent<LateOverride>();
  e.Frames(10);
  // The exact count shows that the late step runs once in every frame, the first included.
  ASSERT_EQ(late->seen.size(), 10u);
  for (size_t k = 0; k < late->seen.size(); ++k)
    EXPECT_NEAR(late->seen[k], static_cast<float>(k + 1), 1e-3) << "the pose of frame " << k + 1 << ", not last frame's override";
  // Nothing writes the position after the late step, so the override is what remains when the
  // frame ends.
  EXPECT_FLOAT_EQ(rig->GetTransform()->LocalPosition().x, 100) << "what is drawn is the override";
}
