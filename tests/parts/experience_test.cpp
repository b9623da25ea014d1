// The toolkit of the cube experiences: resource path rules, transform, collider and
// mirroring helpers, audio sources and mixers, animation controllers and the shuffle of
// sentence lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ar/Experience.h"
#include "core/TavikStoriesManager.h"
#include "parts/ArTestPack.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/CanvasGroup.h"
#include "support/TestEngine.h"

using namespace platform;
using ar_test::TestPack;

namespace {

// The object and its component live in the engine passed in, so the pointer is good only as long
// as that engine.
Experience* NewExperience(TestEngine& e) { return e->CreateObject("experience")->AddComponent<Experience>(); }

// Compares axis by axis with a tolerance, because rotated and parented positions carry small
// rounding errors.
void ExpectNear(const Vec3& got, const Vec3& want, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// Registers a template that builds one object named after its path.
void RegisterNamed(Engine& e, const std::string& path) {
  // The path is captured by value, since the builder is kept and run after this function has
  // returned.
  e.RegisterTemplate(path, [path](Engine& engine, Transform* parent) { return engine.CreateObject(path, parent); });
}

}  // namespace

// ==== GetPrefab ===============================================================================

TEST(ExperiencePrefab, TypeCodesChooseTheFolderAndOtherCodesReuseTheLastPath) {
  TestEngine e;
  RegisterNamed(*e, "Prefabs/Cube 1/Wolf_AR");
  RegisterNamed(*e, "Prefabs/Letters Numbers/A");
  RegisterNamed(*e, "Prefabs/A");
  Experience* x = NewExperience(e);

  struct Step {
    const char* name;
    const char* type;
    // Carries the "Prefabs/" prefix, which is added for the lookup only and is absent from
    // path_after.
    const char* template_path;  // nullptr: nothing loads
    const char* path_after;
  };
  // The order matters: the steps run on one Experience, and a code that is neither "EX" nor "LN"
  // works with the path left by the step before. "EX" takes the name as it is, "LN" puts "Letters
  // Numbers/" in front of it.
  const Step steps[] = {
      {"Cube 1/Wolf_AR", "EX", "Prefabs/Cube 1/Wolf_AR", "Cube 1/Wolf_AR"},
      {"A", "LN", "Prefabs/Letters Numbers/A", "Letters Numbers/A"},
      {"Cube 1/Wolf_AR", "XX", "Prefabs/Letters Numbers/A", "Letters Numbers/A"},  // name unused
      {"", "", "Prefabs/Letters Numbers/A", "Letters Numbers/A"},
      {"A", "ln", "Prefabs/Letters Numbers/A", "Letters Numbers/A"},  // codes are case-sensitive
      {"A", "EX", "Prefabs/A", "A"},
      {"Missing", "EX", nullptr, "Missing"},
      {"A", "?", nullptr, "Missing"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.name) + " / " + s.type);
    const Template* t = x->GetPrefab(s.name, s.type);
    if (s.template_path) {
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->path, s.template_path);
    } else {
      // A failed lookup still replaces the stored path. After "Missing", the code "?" therefore
      // finds nothing, although a template for A is registered.
      EXPECT_EQ(t, nullptr);
    }
    EXPECT_EQ(x->path, s.path_after);
  }
}

TEST(ExperiencePrefab, TheTemplateReturnedIsTheCallersToCopy) {
  TestEngine e;
  RegisterNamed(*e, "Prefabs/Cube 1/Wolf_AR");
  Experience* x = NewExperience(e);
  // Counted after the Experience has been created, so that only objects made by the lookup would
  // change the number.
  const size_t before = e->ObjectCount();
  const Template* t = x->GetPrefab("Cube 1/Wolf_AR", "EX");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(e->ObjectCount(), before) << "looking the template up builds nothing";
  // Building is a separate step taken by the caller. The copy bears the template's path with
  // "(Clone)" added, not the name its builder gave it.
  Object* copy = e->Instantiate(*t);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "Prefabs/Cube 1/Wolf_AR(Clone)");
}

// ==== GetAudioClip ============================================================================

namespace {

// Every clip has its own length, so a test can tell which file loaded.
struct ClipFile {
  // Path inside the pack without a file extension, in the same form as the resource paths the
  // lookups build.
  const char* rel;
  double seconds;
};
// The ES and EN versions of a name differ in length too, so a lookup in the wrong language folder
// shows up: A lasts 0.10 s in ES and 0.15 s in EN.
constexpr ClipFile kClipFiles[] = {
    {"Sounds/ES/Text 3D/A", 0.10},   {"Sounds/EN/Text 3D/A", 0.15},  {"Sounds/ES/Companion/Hello", 0.20},
    {"Sounds/EN/Companion/Hello", 0.25}, {"Sounds/ES/Teacher/Page_1", 0.30}, {"Sounds/EN/Teacher/Page_1", 0.35},
    {"Sounds/Steps/step_1", 0.40},   {"Sounds/Ambience/forest", 0.45},
};

// Call it before building the engine from the pack's configuration, as the tests below do.
void WriteClips(TestPack& pack) {
  for (const ClipFile& f : kClipFiles) pack.WriteMono(f.rel, f.seconds);
}

}  // namespace

struct ClipCase {
  LANGUAGES lang;
  const char* name;
  const char* type;
  const char* path;  // the resource path built
  double seconds;    // of the file it names; 0: none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClipCase. It makes a failing case print as readable text instead of raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << LanguageCode(c.lang) << " " << c.name << " " << c.type; }

// Needs no set-up of its own: the class only carries the parameter, and the test body builds pack
// and engine for each case.
class ExperienceAudioClip : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ExperienceAudioClip, BuildsThePathOfTheTypeCode) {
  const ClipCase c = GetParam();
  TestPack pack;
  WriteClips(pack);
  TestEngine e(pack.Config());
  // The language is static state that outlives a single test, and the path is built from its value
  // at the time of the call, so it is set for each case before the lookup.
  TavikStoriesManager::LANGUAGE_APP = c.lang;
  Experience* x = NewExperience(e);

  std::shared_ptr<AudioClip> clip = x->GetAudioClip(c.name, c.type);
  // Checked before the clip, because the path is stored even when no file answers to it, as in the
  // "Missing" case.
  EXPECT_EQ(x->path, c.path);
  if (c.seconds > 0) {
    ASSERT_TRUE(clip);
    // The length identifies the file. A correct path with another file's sound behind it would
    // fail here.
    EXPECT_DOUBLE_EQ(clip->Length(), c.seconds);
  } else {
    EXPECT_FALSE(clip);
  }
  // Only "ALL" leaves a trace of its path in the log.
  EXPECT_EQ(e.Log().Contains("P: "), std::string(c.type) == "ALL");
  if (std::string(c.type) == "ALL") {
    EXPECT_TRUE(e.Log().Contains(std::string("P: ") + c.path));
  }
}

// "ST" and "T" insert a fixed folder between language and name, "ALL" puts the name straight below
// the language folder, and "EN" leaves the language folder out.
INSTANTIATE_TEST_SUITE_P(
    TypeCodes, ExperienceAudioClip,
    ::testing::Values(ClipCase{LANGUAGES::ES, "A", "ST", "Sounds/ES/Text 3D/A", 0.10},
                      ClipCase{LANGUAGES::EN, "A", "ST", "Sounds/EN/Text 3D/A", 0.15},
                      ClipCase{LANGUAGES::ES, "Companion/Hello", "ALL", "Sounds/ES/Companion/Hello", 0.20},
                      ClipCase{LANGUAGES::EN, "Companion/Hello", "ALL", "Sounds/EN/Companion/Hello", 0.25},
                      ClipCase{LANGUAGES::ES, "Page_1", "T", "Sounds/ES/Teacher/Page_1", 0.30},
                      ClipCase{LANGUAGES::EN, "Page_1", "T", "Sounds/EN/Teacher/Page_1", 0.35},
                      // "EN" means no language, whatever the language is.
                      ClipCase{LANGUAGES::ES, "Steps/step_1", "EN", "Sounds/Steps/step_1", 0.40},
                      ClipCase{LANGUAGES::EN, "Steps/step_1", "EN", "Sounds/Steps/step_1", 0.40},
                      ClipCase{LANGUAGES::ES, "Missing", "ALL", "Sounds/ES/Missing", 0}));

TEST(ExperienceAudioClipReuse, AnUnknownCodeLoadsTheLastPathAgainWhateverTheName) {
  TestPack pack;
  WriteClips(pack);
  TestEngine e(pack.Config());
  TavikStoriesManager::LANGUAGE_APP = LANGUAGES::ES;
  Experience* x = NewExperience(e);

  // Fills the stored path with the Spanish file, which the calls in the loop then go back to.
  std::shared_ptr<AudioClip> first = x->GetAudioClip("A", "ST");
  ASSERT_TRUE(first);
  // The language changing in between does not matter: the stored path is reused as it is.
  TavikStoriesManager::LANGUAGE_APP = LANGUAGES::EN;
  // The lower-case "st" and "all" count as unknown, since the codes are case-sensitive.
  for (const char* type : {"", "XX", "st", "all"}) {
    SCOPED_TRACE(type);
    std::shared_ptr<AudioClip> again = x->GetAudioClip("Companion/Hello", type);
    // Compares pointers, not contents: the same clip object has to come back, not a second one of
    // equal length.
    EXPECT_EQ(again, first);
    EXPECT_EQ(x->path, "Sounds/ES/Text 3D/A");
  }
  // Covers the "all" call as well, which would have logged its path had it been taken for "ALL".
  EXPECT_FALSE(e.Log().Contains("P: "));
}

TEST(ExperienceAudioClipReuse, GetPrefabAndGetAudioClipShareTheLastPath) {
  TestPack pack;
  WriteClips(pack);
  TestEngine e(pack.Config());
  RegisterNamed(*e, "Prefabs/Letters Numbers/A");
  Experience* x = NewExperience(e);
  // Stores "Letters Numbers/A", without the "Prefabs/" used for the lookup. The unknown code below
  // then tries that same string as a clip path.
  ASSERT_NE(x->GetPrefab("A", "LN"), nullptr);
  EXPECT_FALSE(x->GetAudioClip("ignored", "?")) << "the letter's template path is no clip";
  EXPECT_EQ(x->path, "Letters Numbers/A");
}

// ==== transforms ==============================================================================

TEST(ExperienceTransform, ScaleAndPositionAreLocal) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* parent = e->CreateObject("parent");
  // A scaled and shifted parent makes local and world values differ, so a helper that wrote world
  // values would fail the local checks.
  parent->GetTransform()->SetLocalScale({2, 2, 2});
  parent->GetTransform()->SetLocalPosition({5, 0, 0});
  Object* o = e->CreateObject("o", parent->GetTransform());
  // The negative factor has to arrive unchanged, since mirroring depends on it.
  x->SetScale(o, 0.5f, -1, 3);
  x->SetPosition(o, 1, 2, 3);
  ExpectNear(o->GetTransform()->LocalScale(), {0.5f, -1, 3});
  ExpectNear(o->GetTransform()->LocalPosition(), {1, 2, 3});
  // World position is the parent's offset plus twice the local one: 5 + 2 * 1 = 7, 2 * 2 = 4, 2 *
  // 3 = 6. The object's own scale plays no part.
  ExpectNear(o->GetTransform()->Position(), {7, 4, 6});
}

TEST(ExperienceTransform, SetRotationForgetsThePreviousRotation) {
  TestEngine e;
  Experience* x = NewExperience(e);
  // Includes a pitch of 90, where Euler angles are ambiguous, and a start already at the target.
  // Turning on from {0, 90, 0} instead of replacing it would end at -90 and not at 180.
  const Vec3 before[] = {{0, 0, 0}, {0, 90, 0}, {30, 45, 60}, {-80, 10, 170}, {0, -180, 0}, {90, 0, 0}};
  for (const Vec3& b : before) {
    SCOPED_TRACE(testing::Message() << b.x << " " << b.y << " " << b.z);
    Object* o = e->CreateObject("o");
    o->GetTransform()->SetLocalEulerAngles(b);
    x->SetRotation(o, 0, -180, 0);
    const Quat q = o->GetTransform()->LocalRotation();
    // Measures the angle between the two rotations, because -180 and 180 name the same turn and
    // comparing the raw numbers would fail.
    EXPECT_LT(Angle(q, Euler(0, 180, 0)), 0.05f);
    // A half turn about the vertical reverses forward and right and leaves up alone. Checking all
    // three directions excludes a half turn about another axis.
    ExpectNear(q * Vec3(0, 0, 1), {0, 0, -1});
    ExpectNear(q * Vec3(1, 0, 0), {-1, 0, 0});
    ExpectNear(q * Vec3(0, 1, 0), {0, 1, 0});  // only about the vertical axis

    // Applied to the object just turned by 180, so this second call must replace a rotation the
    // helper itself has set.
    x->SetRotation(o, 30, 45, 60);
    EXPECT_LT(Angle(o->GetTransform()->LocalRotation(), Euler(30, 45, 60)), 0.05f);
  }
}

TEST(ExperienceTransform, SetParentKeepsLocalValuesOrTheWorldPlacement) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* parent = e->CreateObject("parent");
  parent->GetTransform()->SetLocalPosition({1, 2, 3});
  parent->GetTransform()->SetLocalEulerAngles({0, 90, 0});

  Object* keepLocal = e->CreateObject("local");
  // Five units forward, turned by the parent's 90 degrees, point along x: (5, 0, 0) plus the
  // parent's (1, 2, 3) gives the world position (6, 2, 3).
  keepLocal->GetTransform()->SetLocalPosition({0, 0, 5});
  x->SetParent(keepLocal, parent, false);
  EXPECT_EQ(keepLocal->GetTransform()->Parent(), parent->GetTransform());
  ExpectNear(keepLocal->GetTransform()->LocalPosition(), {0, 0, 5});
  ExpectNear(keepLocal->GetTransform()->Position(), {6, 2, 3});

  Object* keepWorld = e->CreateObject("world");
  keepWorld->GetTransform()->SetLocalPosition({0, 0, 5});
  // With true the object stays where it was in the world, so its local values have to be worked
  // out anew under the turned parent.
  x->SetParent(keepWorld, parent, true);
  EXPECT_EQ(keepWorld->GetTransform()->Parent(), parent->GetTransform());
  ExpectNear(keepWorld->GetTransform()->Position(), {0, 0, 5});

  // A null parent detaches the object, again without moving it in the world.
  x->SetParent(keepWorld, nullptr, true);
  EXPECT_EQ(keepWorld->GetTransform()->Parent(), nullptr);
  ExpectNear(keepWorld->GetTransform()->Position(), {0, 0, 5});
}

TEST(ExperienceTransform, FlippingMirrorsTheXScaleAndTwiceGivesItBack) {
  TestEngine e;
  Experience* x = NewExperience(e);
  // Covers an x that is already negative, and an x of 0, where the flip yields -0, which compares
  // equal to 0.
  const Vec3 scales[] = {{1, 1, 1}, {0.3f, 2, -4}, {-2, 1, 1}, {0, 5, 5}};
  for (const Vec3& s : scales) {
    Object* o = e->CreateObject("o");
    o->GetTransform()->SetLocalScale(s);
    x->flippedObject(o);
    EXPECT_EQ(o->GetTransform()->LocalScale(), Vec3(-s.x, s.y, s.z));
    x->flippedObject(o);
    // Compared exactly: changing a sign loses no precision, so two flips give back the very same
    // numbers.
    EXPECT_EQ(o->GetTransform()->LocalScale(), s);
  }
}

TEST(ExperienceTransform, AMissingObjectIsSkipped) {
  TestEngine e;
  Experience* x = NewExperience(e);
  // The calls without a result are tested by getting through them: a null dereference would end
  // the run. Those that return something must give null or an empty list.
  x->SetScale(nullptr, 1, 1, 1);
  x->SetPosition(nullptr, 1, 1, 1);
  x->SetRotation(nullptr, 1, 1, 1);
  // Here the object to move is missing. A null parent for an existing object is a valid request
  // and detaches it.
  x->SetParent(nullptr, nullptr, true);
  x->flippedObject(nullptr);
  EXPECT_EQ(x->AddBoxCollider(nullptr, 1, 1, 1), nullptr);
  EXPECT_EQ(x->AddSphereCollider(nullptr, 1, 0, 0, 0), nullptr);
  EXPECT_EQ(x->AddCapsuleCollider(nullptr, {0, 0, 0}, 1, 1, 1), nullptr);
  EXPECT_TRUE(x->AddAudioSources(nullptr, 2).empty());
  EXPECT_EQ(x->SetAnimator(nullptr, "Animations/book_open"), nullptr);
  x->SetAudioEnvironment(nullptr, "Ambience/forest");
  x->SetAudioMixer(nullptr, "Experience", "Voice");
  x->PlayAudio(nullptr);
  Experience::SetLayer(nullptr, 3);
  x->DestroyChilds(nullptr);
  x->TurnOnCanvasGroup(nullptr);
  x->TurnOffCanvasGroup(nullptr);
  // Runs a frame, so that work a call might have put off is carried out before the test ends.
  e.Frames(1);
  // The environment call above got no object, so it must not have set a source.
  EXPECT_FALSE(x->aEnv);
}

// ==== colliders ===============================================================================

TEST(ExperienceColliders, BoxAndSphereTakeSizeAndCentre) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("o");
  BoxCollider* plain = x->AddBoxCollider(o, 1, 2, 3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->size, Vec3(1, 2, 3));
  // No centre was passed, so this is the default of the helper's last argument.
  EXPECT_EQ(plain->center, Vec3(0, 0, 0));
  // Adds a second box beside the first rather than changing it, which is why three colliders are
  // counted at the end.
  BoxCollider* centred = x->AddBoxCollider(o, 4, 5, 6, {0, 0.5f, -1});
  EXPECT_EQ(centred->size, Vec3(4, 5, 6));
  EXPECT_EQ(centred->center, Vec3(0, 0.5f, -1));
  SphereCollider* sphere = x->AddSphereCollider(o, 0.7f, 1, 2, 3);
  EXPECT_FLOAT_EQ(sphere->radius, 0.7f);
  EXPECT_EQ(sphere->center, Vec3(1, 2, 3));
  EXPECT_EQ(o->GetComponents<Collider>().size(), 3u);
}

TEST(ExperienceColliders, CapsuleAxisIsSetUnlessMinusOne) {
  struct Case {
    int d;
    int direction;
  };
  // -1 leaves the direction the component was created with, which is 1, so it ends like the case
  // that asks for 1.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{-1, 1}}) {
    SCOPED_TRACE(c.d);
    TestEngine e;
    Experience* x = NewExperience(e);
    Object* o = e->CreateObject("o");
    CapsuleCollider* capsule = x->AddCapsuleCollider(o, {0, 0.9f, -0.1f}, 0.7f, 1.6f, c.d);
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->center, Vec3(0, 0.9f, -0.1f));
    EXPECT_FLOAT_EQ(capsule->radius, 0.7f);
    EXPECT_FLOAT_EQ(capsule->height, 1.6f);
    EXPECT_EQ(capsule->direction, c.direction);
  }
}

TEST(ExperienceColliders, AnAddedColliderIsHitByRays) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("o");
  o->GetTransform()->SetLocalPosition({0, 0, 10});
  BoxCollider* box = x->AddBoxCollider(o, 2, 2, 2, {0, 3, 0});
  // Cast directly after adding, with no frame in between: the new collider must be known to
  // physics at once.
  const auto hit = e->GetService<Physics>().Raycast({{0, 3, 0}, {0, 0, 1}});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, box);
  // The centre lies at z = 10 and the box is 2 deep, so its near face is at 10 - 1 = 9.
  EXPECT_NEAR(hit->distance, 9, 1e-4f);
  // With its centre raised by 3 and a height of 2, the box spans y from 2 to 4. A ray at y = 0
  // passes below it, though it runs through the object's own position.
  EXPECT_FALSE(e->GetService<Physics>().Raycast({{0, 0, 0}, {0, 0, 1}})) << "the box sits around its centre";
}

// ==== audio ===================================================================================

TEST(ExperienceAudio, AddedSourcesDoNotPlayOnCreation) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("o");
  // Present before the call, to show that the helper returns only the sources it has added.
  AudioSource* existing = o->AddComponent<AudioSource>();
  const std::vector<AudioSource*> added = x->AddAudioSources(o, 3);
  ASSERT_EQ(added.size(), 3u);
  const std::vector<AudioSource*> all = o->GetComponents<AudioSource>();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], existing);
  for (size_t i = 0; i < added.size(); ++i) {
    // The returned order is the order on the object, shifted by one for the source that was there
    // first. Callers can therefore address sources by index.
    EXPECT_EQ(all[i + 1], added[i]);
    EXPECT_FALSE(added[i]->playOnAwake);
    EXPECT_FALSE(added[i]->IsPlaying());
  }
  EXPECT_TRUE(x->AddAudioSources(o, 0).empty());
  EXPECT_EQ(o->GetComponents<AudioSource>().size(), 4u);
}

TEST(ExperienceAudio, TheEnvironmentLoopsInItsGroupAndPlays) {
  TestPack pack;
  WriteClips(pack);
  TestEngine e(pack.Config());
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("forest");
  // The name is looked up below "Sounds/" with no language folder, which leads to the 0.45 s file.
  x->SetAudioEnvironment(o, "Ambience/forest");
  ASSERT_TRUE(x->aEnv);
  // The object had no source, so this one was added by the call.
  EXPECT_EQ(o->GetComponents<AudioSource>().size(), 1u);
  EXPECT_EQ(x->aEnv.Get(), o->GetComponent<AudioSource>());
  ASSERT_TRUE(x->aEnv->clip);
  EXPECT_DOUBLE_EQ(x->aEnv->clip->Length(), 0.45);
  EXPECT_TRUE(x->aEnv->loop);
  ASSERT_TRUE(x->aEnv->outputAudioMixerGroup);
  EXPECT_EQ(x->aEnv->outputAudioMixerGroup->Name(), "Environment");
  EXPECT_EQ(x->aEnv->outputAudioMixerGroup->GetMixer().Name(), "Experience");
  EXPECT_TRUE(x->aEnv->IsPlaying());
  // One second is more than two rounds of the 0.45 s clip, so playing on needs loop to be in
  // effect.
  e.Seconds(1);  // past the clip's length: it loops
  EXPECT_TRUE(x->aEnv->IsPlaying());
}

TEST(ExperienceAudio, TheEnvironmentIsTheFirstSourceOfTheObject) {
  TestPack pack;
  WriteClips(pack);
  TestEngine e(pack.Config());
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("forest");
  AudioSource* first = o->AddComponent<AudioSource>();
  // Off, so that only the environment call can be the reason it plays.
  first->playOnAwake = false;
  x->SetAudioEnvironment(o, "Ambience/forest");
  EXPECT_EQ(o->GetComponents<AudioSource>().size(), 2u) << "a source is added all the same";
  // The call adds a source and then works on the first one found on the object. An earlier source
  // is thus taken over, and the added one stays idle.
  EXPECT_EQ(x->aEnv.Get(), first);
  EXPECT_TRUE(first->IsPlaying());
  EXPECT_TRUE(first->loop);
  EXPECT_FALSE(o->GetComponents<AudioSource>()[1]->IsPlaying());
}

TEST(ExperienceAudio, AMissingAmbienceLeavesTheSourceSilent) {
  TestPack pack;
  TestEngine e(pack.Config());
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("forest");
  x->SetAudioEnvironment(o, "Ambience/none");
  // The source is kept even without a clip, so aEnv being set does not mean that there is
  // something to hear.
  ASSERT_TRUE(x->aEnv);
  EXPECT_FALSE(x->aEnv->clip);
  EXPECT_FALSE(x->aEnv->IsPlaying());
  EXPECT_TRUE(e.Log().Contains("audio clip 'Sounds/Ambience/none' is missing from the pack"));
  // Runs on with a source that has no clip, which must cause no trouble in later frames.
  e.Frames(2);
}

TEST(ExperienceAudio, SourcesAreRoutedToTheFirstMatchingGroup) {
  struct Case {
    const char* mixer;
    const char* group;
    const char* path;  // of the group routed to; nullptr: the routing stays
    const char* log;   // a line that says why, when it stays
  };
  // A group is found by part of its path: "Env" is enough for "Master/Environment". "Master"
  // occurs in the path of each group, so there the first match decides, which is Master itself.
  const Case cases[] = {
      {"Experience", "Environment", "Master/Environment", nullptr},
      {"Experience", "Voice", "Master/Voice", nullptr},
      {"Experience", "Character", "Master/Character", nullptr},
      {"Challenges", "Voice", "Master/Voice", nullptr},
      {"Experience", "Master", "Master", nullptr},  // the first of every group's path
      {"Experience", "Env", "Master/Environment", nullptr},
      {"Challenges", "Environment", nullptr, "mixer 'Challenges' has no group 'Environment'"},
      {"Nope", "Voice", nullptr, "audio mixer 'Sounds/Mixers/Nope' is missing from the pack"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mixer) + "/" + c.group);
    TestEngine e;
    Experience* x = NewExperience(e);
    AudioSource* s = e->CreateObject("o")->AddComponent<AudioSource>();
    x->SetAudioMixer(s, c.mixer, c.group);
    if (c.path) {
      ASSERT_TRUE(s->outputAudioMixerGroup);
      EXPECT_EQ(s->outputAudioMixerGroup->Path(), c.path);
      // Both mixers have a "Master/Voice", so the path alone would not show which mixer was used.
      EXPECT_EQ(s->outputAudioMixerGroup->GetMixer().Name(), c.mixer);
    } else {
      // A new source starts without a group, so a routing that stays as it was means none here.
      // The next test starts from a source that has one.
      EXPECT_FALSE(s->outputAudioMixerGroup);
      EXPECT_TRUE(e.Log().Contains(c.log));
    }
  }
}

TEST(ExperienceAudio, AFailedRoutingKeepsTheGroupTheSourceHad) {
  TestEngine e;
  Experience* x = NewExperience(e);
  AudioSource* s = e->CreateObject("o")->AddComponent<AudioSource>();
  x->SetAudioMixer(s, "Experience", "Voice");
  const auto voice = s->outputAudioMixerGroup;
  // The two ways to fail: first a mixer that exists but lacks the group, then a mixer that does
  // not exist.
  x->SetAudioMixer(s, "Challenges", "Environment");
  EXPECT_EQ(s->outputAudioMixerGroup, voice);
  x->SetAudioMixer(s, "Nope", "Voice");
  EXPECT_EQ(s->outputAudioMixerGroup, voice);
}

TEST(ExperienceAudio, SetAudioMixersRoutesEverySourceOfTheList) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("o");
  for (AudioSource* s : x->AddAudioSources(o, 3)) x->sounds.push_back(s);
  // Placed second, so that two sources follow it: a loop that stopped at the gap would leave them
  // without a group.
  x->sounds.insert(x->sounds.begin() + 1, Ref<AudioSource>());  // an empty entry is skipped
  x->SetAudioMixers(x->sounds, "Experience", "Voice");
  // Goes over the object's own sources instead of the list, so the empty entry needs no handling
  // here.
  for (AudioSource* s : o->GetComponents<AudioSource>()) {
    ASSERT_TRUE(s->outputAudioMixerGroup);
    EXPECT_EQ(s->outputAudioMixerGroup->Path(), "Master/Voice");
  }
}

TEST(ExperienceAudio, PlayAudioRestartsFromTheBeginning) {
  TestEngine e;
  Experience* x = NewExperience(e);
  AudioSource* s = e->CreateObject("o")->AddComponent<AudioSource>();
  s->playOnAwake = false;
  // Mono at 8000 samples a second, 32000 samples in all: four seconds, so the clip cannot run out
  // during the test.
  s->clip = std::make_shared<AudioClip>("long", 1, 8000, std::vector<float>(8000 * 4, 0.1f));

  x->PlayAudio(s);  // not playing: just plays
  EXPECT_TRUE(s->IsPlaying());
  e.Seconds(1);
  // The tolerance allows for time moving on in whole steps.
  EXPECT_NEAR(s->Time(), 1.0f, 0.02f);
  x->PlayAudio(s);  // playing: from the start again
  EXPECT_TRUE(s->IsPlaying());
  // Exactly zero, since no time passes between the call and the check. A call that let the sound
  // run on would still show about 1.
  EXPECT_EQ(s->Time(), 0.0f);
  e.Seconds(0.5);
  EXPECT_NEAR(s->Time(), 0.5f, 0.02f);
}

// ==== animation ===============================================================================

TEST(ExperienceAnimator, GivesAControllerOnceAndLoadsTheStateMachine) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("book");
  // The object has no Animator yet, so the call adds one as well as loading the state machine.
  Animator* a = x->SetAnimator(o, "Animations/book_open");
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->HasController());
  EXPECT_EQ(a->ControllerPath(), "Animations/book_open");

  Animator* b = x->SetAnimator(o, "Animations/button_arvr");
  // The component is reused, but what it runs is replaced: the path checked below is the one from
  // the second call.
  EXPECT_EQ(b, a) << "an object that has a controller keeps it";
  EXPECT_EQ(o->GetComponents<Animator>().size(), 1u);
  EXPECT_EQ(b->ControllerPath(), "Animations/button_arvr");
}

TEST(ExperienceAnimator, AMissingStateMachineLeavesAControllerAtRest) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* o = e->CreateObject("o");
  Animator* a = x->SetAnimator(o, "Animations/none");
  ASSERT_NE(a, nullptr);
  // The returned Animator is not null, so a caller has to ask HasController to learn whether the
  // load worked. The state query still answers, with a hash of 0.
  EXPECT_FALSE(a->HasController());
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
  e.Frames(2);
}

TEST(ExperienceAnimator, RandomAnimationsNeverRepeatTwiceInARow) {
  // Two is the tightest case: with the last index ruled out, only one choice is left and the
  // results simply alternate.
  for (int num : {2, 3, 5}) {
    SCOPED_TRACE(num);
    TestEngine e;
    Experience* x = NewExperience(e);
    EXPECT_EQ(x->lastNumAnimation, -1);
    std::vector<int> seen(static_cast<size_t>(num), 0);
    // Starts at -1 like the field, a value outside the range, so the first draw is free to be any
    // index.
    int last = -1;
    for (int i = 0; i < 300; ++i) {
      const int n = x->GetRandomAnimation(num);
      ASSERT_GE(n, 0);
      ASSERT_LT(n, num);
      EXPECT_NE(n, last);
      // The field carries the previous result from call to call; it is the value the next draw has
      // to avoid.
      EXPECT_EQ(x->lastNumAnimation, n);
      ++seen[static_cast<size_t>(n)];
      last = n;
    }
    // A draw that merely stepped between two indices would satisfy the checks in the loop but
    // leave a zero here for 3 and 5.
    for (int count : seen) EXPECT_GT(count, 0) << "every animation comes up";
  }
}

TEST(ExperienceAnimator, ASingleAnimationRepeatsInsteadOfDrawingForever) {
  TestEngine e;
  Experience* x = NewExperience(e);
  // From the second call on, 0 is both the previous result and the only possible one, so drawing
  // until the value differs would never end.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(x->GetRandomAnimation(1), 0);
  EXPECT_EQ(x->lastNumAnimation, 0);
}

// ==== other helpers ===========================================================================

TEST(ExperienceHelpers, SetLayerReachesEveryDescendant) {
  TestEngine e;
  Object* root = e->CreateObject("root");
  Object* child = e->CreateObject("child", root->GetTransform());
  Object* grandchild = e->CreateObject("grandchild", child->GetTransform());
  Object* inactive = e->CreateObject("inactive", root->GetTransform());
  // An inactive child must get the layer too, or it would show up on the wrong one once it is
  // switched on.
  inactive->SetActive(false);
  Object* outside = e->CreateObject("outside");
  // Static, so it is called without creating an Experience.
  Experience::SetLayer(root, 9);
  for (Object* o : {root, child, grandchild, inactive}) EXPECT_EQ(o->Layer(), 9) << o->Name();
  EXPECT_EQ(outside->Layer(), 0);
}

TEST(ExperienceHelpers, DestroyChildsRemovesTheChildrenOnly) {
  TestEngine e;
  Experience* x = NewExperience(e);
  Object* root = e->CreateObject("root");
  // A Ref turns false once its object has been destroyed. A raw pointer could not be tested safely
  // after the frame below.
  Ref<Object> a = e->CreateObject("a", root->GetTransform());
  Ref<Object> b = e->CreateObject("b", root->GetTransform());
  Ref<Object> grandchild = e->CreateObject("grandchild", a->GetTransform());
  x->DestroyChilds(root);
  EXPECT_TRUE(a) << "destruction waits for the end of the frame";
  e.Frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  // Never named in the call: it goes because its parent goes.
  EXPECT_FALSE(grandchild);
  EXPECT_EQ(root->GetTransform()->ChildCount(), 0);
  EXPECT_FALSE(root->IsDestroying());
}

TEST(ExperienceHelpers, CanvasGroupsTurnFullyOnAndOff) {
  TestEngine e;
  Experience* x = NewExperience(e);
  CanvasGroup* g = e->CreateObject<RectTransform>("group")->AddComponent<CanvasGroup>();
  // Off comes first, so that the call that turns the group on has all three values to change.
  x->TurnOffCanvasGroup(g);
  EXPECT_EQ(g->alpha, 0);
  EXPECT_FALSE(g->interactable);
  // An invisible group that still blocked raycasts would catch touches meant for what lies behind
  // it, so the three values have to move together.
  EXPECT_FALSE(g->blocksRaycasts);
  x->TurnOnCanvasGroup(g);
  EXPECT_EQ(g->alpha, 1);
  EXPECT_TRUE(g->interactable);
  EXPECT_TRUE(g->blocksRaycasts);
}

// ==== DisorderStringOptions ===================================================================

TEST(ExperienceShuffle, TwoElementsAlwaysComeOutReversed) {
  // The shuffle is static but draws from the engine's random numbers, so an engine has to exist
  // although the test never calls it.
  TestEngine e;
  for (int i = 0; i < 50; ++i) {
    std::vector<std::string> v = {"first", "second"};
    // With two elements the partner can only be index 0. The first step swaps element 0 with
    // itself and the second swaps 1 with 0, so the result is the same each time.
    Experience::DisorderStringOptions(v);
    EXPECT_EQ(v, (std::vector<std::string>{"second", "first"}));
  }
}

TEST(ExperienceShuffle, TheLastOfThreeOrMoreNeverStaysLast) {
  TestEngine e;
  for (int n : {3, 4, 7}) {
    SCOPED_TRACE(n);
    std::vector<std::string> original;
    // The single digit makes alphabetical order equal to the original order, so sorting restores
    // the list. It also lets the index be read back from the name.
    for (int i = 0; i < n; ++i) original.push_back("s" + std::to_string(i));
    std::vector<int> firstCount(static_cast<size_t>(n), 0);
    for (int round = 0; round < 200; ++round) {
      std::vector<std::string> v = original;
      Experience::DisorderStringOptions(v);
      // Partners lie below the last index, so nothing touches the last element until its own step,
      // which then has to move it. For three elements that step swaps index 2 with 0 or 1.
      EXPECT_NE(v.back(), original.back());
      std::vector<std::string> sorted = v;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, original) << "a permutation: nothing lost or doubled";
      // Turns the name of the first element back into its index: "s2" counts for 2.
      ++firstCount[static_cast<size_t>(std::stoi(v.front().substr(1)))];
    }
    for (int count : firstCount) EXPECT_GT(count, 0) << "every element can come first";
  }
}

TEST(ExperienceShuffle, NoneOrOneElementIsLeftAsItIs) {
  TestEngine e;
  std::vector<std::string> none;
  Experience::DisorderStringOptions(none);
  EXPECT_TRUE(none.empty());
  std::vector<std::string> one = {"only"};
  // A single element has no other place to go, and the call has to return without spoiling it.
  Experience::DisorderStringOptions(one);
  EXPECT_EQ(one, std::vector<std::string>{"only"});
}

TEST(ExperienceShuffle, SwapsEachElementWithAPartnerDrawnBelowTheLastIndex) {
  TestEngine e;
  const std::vector<std::string> original = {"a", "b", "c", "d", "e"};
  for (uint64_t seed : {1u, 7u, 99u}) {
    // Seeded directly before the call, so that the shuffle's first draw is the first number of the
    // sequence.
    e->GetRandom().Seed(seed);
    std::vector<std::string> got = original;
    Experience::DisorderStringOptions(got);

    // A second generator with the same seed yields the same numbers without disturbing the
    // engine's. The lists agree only if the shuffle makes the same draws in the same order.
    Random replay(seed);
    std::vector<std::string> want = original;
    const int n = static_cast<int>(want.size());
    // Range leaves out its upper bound: for five elements it gives 0 to 3. One number is drawn for
    // each element, even when the partner turns out to be the element itself; skipping such a draw
    // would shift those that follow.
    for (int i = 0; i < n; ++i) std::swap(want[static_cast<size_t>(i)], want[static_cast<size_t>(replay.Range(0, n - 1))]);
    EXPECT_EQ(got, want) << "seed " << seed;
  }
}
