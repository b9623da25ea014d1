// Materials: named properties, and a renderer's shared material against its own copy.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "support/TestEngine.h"

using namespace platform;

TEST(RenderMaterial, NamedFloatsAndColours) {
  Material m("Book");
  EXPECT_FALSE(m.HasFloat("_Alpha"));
  // An unset float reads as 0, so HasFloat is the way to tell it from one that was set to 0.
  EXPECT_EQ(m.GetFloat("_Alpha"), 0);
  m.SetFloat("_Alpha", 0.25f);
  m.SetFloat("_Alpha", 0.5f);
  EXPECT_TRUE(m.HasFloat("_Alpha"));
  EXPECT_EQ(m.GetFloat("_Alpha"), 0.5f);
  // Setting the same name twice replaces the value and does not add a second entry.
  EXPECT_EQ(m.Floats().size(), 1u);
  EXPECT_FALSE(m.HasColor("_Emission"));
  EXPECT_EQ(m.GetColor("_Emission"), (Color{0, 0, 0, 0}));
  m.SetColor("_Emission", {1, 0.5f, 0, 1});
  EXPECT_EQ(m.GetColor("_Emission"), (Color{1, 0.5f, 0, 1}));
}

// The name "_Color" leads to the color field in both directions: SetColor writes the field, and a
// change to the field shows in GetColor. Colors() stays empty, so there is no second copy that
// could fall out of step.
TEST(RenderMaterial, TheMainColourIsTheNamedColourColor) {
  Material m;
  EXPECT_TRUE(m.HasColor("_Color"));
  m.SetColor("_Color", {0.2f, 0.3f, 0.4f, 0.5f});
  EXPECT_EQ(m.color, (Color{0.2f, 0.3f, 0.4f, 0.5f}));
  m.color.a = 1;
  EXPECT_EQ(m.GetColor("_Color").a, 1);
  EXPECT_TRUE(m.Colors().empty());
}

TEST(RenderMaterial, ARenderersOwnMaterialLeavesTheSharedOneAlone) {
  TestEngine e;
  auto shared = std::make_shared<Material>("Book");
  shared->SetFloat("_Alpha", 1);
  shared->renderQueue = Material::kTransparentQueue;
  auto* a = e->CreateObject("a")->AddComponent<SpriteRenderer>();
  auto* b = e->CreateObject("b")->AddComponent<SpriteRenderer>();
  a->sharedMaterial = b->sharedMaterial = shared;
  EXPECT_FALSE(a->HasOwnMaterial());
  // The first ask copies the shared material, adds " (Instance)" to the name and puts the copy in
  // sharedMaterial. Later asks return the same pointer, so changes made through it add up on one
  // material.
  Material* own = a->GetMaterial();
  EXPECT_EQ(a->GetMaterial(), own) << "made once";
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_EQ(a->sharedMaterial.get(), own) << "the copy is what is drawn";
  EXPECT_EQ(own->name, "Book (Instance)");
  EXPECT_EQ(own->renderQueue, Material::kTransparentQueue) << "a copy of the shared one";
  own->SetFloat("_Alpha", 0);
  EXPECT_EQ(shared->GetFloat("_Alpha"), 1);
  EXPECT_EQ(b->sharedMaterial, shared);
  // A material assigned later is shared again until the next ask.
  auto other = std::make_shared<Material>("Other");
  // Assigning sharedMaterial is enough to end ownership. The next GetMaterial copies the new
  // material, which is why "Other" never gets the float set below.
  a->sharedMaterial = other;
  EXPECT_FALSE(a->HasOwnMaterial());
  a->GetMaterial()->SetFloat("_Alpha", 0.3f);
  EXPECT_FALSE(other->HasFloat("_Alpha"));
}

TEST(RenderMaterial, WithoutAMaterialTheOwnOneIsADefault) {
  TestEngine e;
  auto* r = e->CreateObject("a")->AddComponent<MeshRenderer>();
  // With no material assigned the queue depends on the kind of renderer: geometry for a mesh,
  // transparent for a sprite.
  EXPECT_EQ(r->RenderQueue(), Material::kGeometryQueue);
  auto* s = e->CreateObject("s")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(s->RenderQueue(), Material::kTransparentQueue) << "sprites draw with the transparent ones";
  // Even without a shared material GetMaterial gives a usable one, with a white main colour.
  Material* m = r->GetMaterial();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->color, (Color{1, 1, 1, 1}));
}

TEST(RenderMaterial, ACopiedRendererSharesTheMaterialUntilItAsksForItsOwn) {
  TestEngine e;
  Object* o = e->CreateObject("book");
  auto* r = o->AddComponent<SpriteRenderer>();
  r->GetMaterial()->SetFloat("_Alpha", 0.5f);
  // The copy points at the very material that the original had made for itself, yet it does not
  // count as the owner. Its first GetMaterial makes another copy, so writing 0 there leaves the
  // original's 0.5 as it was.
  Object* copy = e->Instantiate(*o);
  auto* c = copy->GetComponent<SpriteRenderer>();
  EXPECT_EQ(c->sharedMaterial, r->sharedMaterial);
  EXPECT_FALSE(c->HasOwnMaterial());
  c->GetMaterial()->SetFloat("_Alpha", 0);
  EXPECT_EQ(r->sharedMaterial->GetFloat("_Alpha"), 0.5f);
}
