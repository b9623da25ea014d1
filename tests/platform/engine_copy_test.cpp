// Copying objects and templates: field values cloned, references inside the copy remapped.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "support/TestEngine.h"

using namespace platform;

namespace {

// Describe registers speed, target, peer and list, but not created. The original already counts 1
// when it is copied, so a copy that also reads 1 started from zero and ran its own OnCreate once;
// a counter carried over would read 2.
class Link : public Behaviour {
 public:
  TAVIK_COMPONENT(Link, Behaviour)
  static void Describe(TypeBuilder<Link>& t) {
    t.Field("speed", &Link::speed).Field("target", &Link::target).Field("peer", &Link::peer).Field("list", &Link::list);
    t.Op("Faster", &Link::Faster).Op("SetSpeed", &Link::SetSpeed);
  }
  float speed = 1;
  Ref<Object> target;
  Ref<Link> peer;
  std::vector<Ref<Object>> list;
  int created = 0;
  void OnCreate() override { created++; }
  void Faster() { speed *= 2; }
  void SetSpeed(float s) { speed = s; }
};

}  // namespace

TEST(EngineCopy, ACopyPointsInsideItselfAndKeepsOutsideReferences) {
  TestEngine e;
  Object* outside = e->CreateObject("outside");
  Object* root = e->CreateObject("root");
  Object* child = e->CreateObject("child", root->GetTransform());
  child->SetTag("Leaf");
  child->SetLayer(5);
  child->GetTransform()->SetLocalPosition({1, 2, 3});
  auto* a = root->AddComponent<Link>();
  auto* b = child->AddComponent<Link>();
  a->speed = 7;
  a->target = child;
  a->peer = b;
  // One list holds a descendant, an object outside the tree and the copied root itself. The copy
  // must hold the cloned child, the same outside object and the copy, in that order.
  a->list = {child, outside, root};
  b->target = outside;
  // The two components point at each other, so whichever is copied first refers to one that has no
  // copy yet. Remapping must therefore cope with references in both directions.
  b->peer = a;

  Object* copy = e->Instantiate(*root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Name(), "root(Clone)");
  auto* ca = copy->GetComponent<Link>();
  // Only the copied root gets the "(Clone)" suffix, so the child is found under its old name.
  Transform* cchild = copy->GetTransform()->Find("child");
  ASSERT_NE(cchild, nullptr);
  auto* cb = cchild->GetObject()->GetComponent<Link>();
  EXPECT_EQ(ca->speed, 7);
  EXPECT_EQ(ca->target.Get(), cchild->GetObject());
  EXPECT_EQ(ca->peer.Get(), cb);
  EXPECT_EQ(cb->peer.Get(), ca);
  EXPECT_EQ(cb->target.Get(), outside) << "references outside the copied tree stay";
  EXPECT_EQ(ca->list, (std::vector<Ref<Object>>{cchild->GetObject(), outside, copy}));
  EXPECT_EQ(cchild->GetObject()->Tag(), "Leaf");
  EXPECT_EQ(cchild->GetObject()->Layer(), 5);
  EXPECT_EQ(cchild->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(ca->created, 1) << "a copy comes to life after its fields are set";
  EXPECT_EQ(a->target.Get(), child) << "the original is untouched";
}

TEST(EngineCopy, AnInactiveOriginalGivesAnInactiveCopy) {
  TestEngine e;
  Object* root = e->CreateObject("template");
  root->AddComponent<Link>();
  // The component was added while root was still active, so the original has already counted 1.
  // The copy reads 0 because its OnCreate waits for its first activation.
  root->SetActive(false);
  Object* copy = e->Instantiate(*root);
  EXPECT_FALSE(copy->ActiveSelf());
  EXPECT_EQ(copy->GetComponent<Link>()->created, 0);
  copy->SetActive(true);
  EXPECT_EQ(copy->GetComponent<Link>()->created, 1);
}

TEST(EngineCopy, TemplatesAreBuiltByPathAndAMissingOneIsNothing) {
  TestEngine e;
  e->RegisterTemplate("Prefabs/Thing", [](Engine& en, Transform* parent) {
    Object* o = en.CreateObject("Thing", parent);
    o->AddComponent<Link>()->speed = 3;
    return o;
  });
  Object* holder = e->CreateObject("holder");
  const Template* t = e->LoadTemplate("Prefabs/Thing");
  ASSERT_NE(t, nullptr);
  Object* a = e->Instantiate(*t, holder->GetTransform());
  EXPECT_EQ(a->Name(), "Thing(Clone)");
  EXPECT_EQ(a->GetTransform()->Parent(), holder->GetTransform());
  EXPECT_EQ(a->GetComponent<Link>()->created, 1);
  EXPECT_EQ(e->LoadTemplate("Prefabs/Nothing"), nullptr);
}

TEST(EngineReflection, FieldsAndOperationsAreReachedByName) {
  TestEngine e;
  auto* l = e->CreateObject("l")->AddComponent<Link>();
  const TypeInfo& type = l->GetType();
  EXPECT_EQ(type.Name(), "Link");
  EXPECT_TRUE(type.IsA(TypeOf<Behaviour>()));
  ASSERT_NE(type.FindField("enabled"), nullptr) << "fields of the bases are found too";
  const FieldInfo* speed = type.FindField("speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_TRUE(speed->Set(*l, Value(2.5f)));
  EXPECT_EQ(std::get<float>(speed->Get(*l)), 2.5f);
  // The refusal must also leave the field alone: the doubling below gives 5.0 only if speed is
  // still 2.5.
  EXPECT_FALSE(speed->Set(*l, Value(std::string("fast")))) << "a value of another kind is refused";
  type.FindOp("Faster")->call(*l, {});
  EXPECT_EQ(l->speed, 5.0f);
  // The argument is an integer while SetSpeed takes a float; the call converts it to 4.0.
  type.FindOp("SetSpeed")->call(*l, Value(4));
  EXPECT_EQ(l->speed, 4.0f);
  EXPECT_EQ(type.FindOp("Nothing"), nullptr);
}
