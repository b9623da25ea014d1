// The localisation: the language selectors on the real main canvas (their ring and
// labels, the stored choice, the companion's old sentence stopped), TextLanguage and the
// translated components with their failure cases, and the per-language clip path.

#include <gtest/gtest.h>

#include <string>

#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "core/TextLanguage.h"
#include "core/Translated.h"
#include "core/Util.h"
#include "ar/Speak.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "support/AudioTestSupport.h"
#include "support/TestEngine.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

// Only tests that load the game's own scenes need this configuration. The others start a default
// engine and build the few objects they use themselves.
TestEngine::Config WithScenes() {
  TestEngine::Config c;
  c.registerScenes = true;
  return c;
}

// The lambda returns false at the first match and true otherwise, so the first object with that
// name is kept. The result is null when there is none, and callers dereference it unchecked, so
// the name has to exist in the loaded scene.
Object* Named(Engine& e, const std::string& name) {
  Object* found = nullptr;
  e.ForEachObject(true, [&](Object& o) { return o.Name() == name ? (found = &o, false) : true; });
  return found;
}

// Holds copies of the ring state and label colour, so LookOf has to be called again after each
// press to see a change.
struct Look {
  bool ring;
  Color label;
};
Look LookOf(LanguageSelector* s) { return {s->iconBorder->ActiveSelf(), s->text->color}; }

// The library with its language window opened by its button.
void OpenLanguageWindow(TestEngine& e) {
  // Simulated time passes after the load and again after the press, because the callers look up
  // and press the language buttons as soon as this returns.
  e->LoadSceneNow(kFirstScene);
  e.Seconds(1.2);
  Named(*e, "ButtonLanguage")->GetComponent<Button>()->Press();
  e.Seconds(0.6);
}

}  // namespace

TEST(LanguageSelectors, TouchingOneStoresItRingsItAloneAndRelabelsAtOnce) {
  TestEngine e(WithScenes());
  OpenLanguageWindow(e);
  auto* en = Named(*e, "LanguageEN")->GetComponent<LanguageSelector>();
  auto* es = Named(*e, "LanguageES")->GetComponent<LanguageSelector>();
  ASSERT_TRUE(en && es);
  EXPECT_EQ(en->text->text, "English");
  EXPECT_EQ(es->text->text, "Español");
  // The two colours must differ, or the label checks further down could not tell a chosen selector
  // from an unchosen one.
  const Color active = G::Instance()->langActiveColor, normal = G::Instance()->textNormalColor;
  EXPECT_NE(active, normal);
  // The run started in English (the headless system language): that one is ringed.
  EXPECT_TRUE(LookOf(en).ring);
  EXPECT_FALSE(LookOf(es).ring);

  // A translated label on screen changes with the choice, at once.
  Object* title = e->CreateObject<RectTransform>("Title");
  // The entries are assigned after AddComponent but inside Build, and the label is checked right
  // after it with no frame run. Both components and their data therefore have to be set up in this
  // one block.
  e->Build([&] {
    title->AddComponent<Text>();
    title->AddComponent<TextLanguage>()->languages = {{"EN", "The red cape"}, {"ES", "La capa roja"}};
  });
  EXPECT_EQ(title->GetComponent<Text>()->text, "The red cape");

  // No frame runs between the press and the checks, so the stored preference, the current
  // language, both selectors and the title must all change inside the press itself.
  Named(*e, "LanguageES")->GetComponent<Button>()->Press();
  EXPECT_TRUE(LanguageSelector::changeLanguage);
  EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), "ES");
  EXPECT_EQ(M::LANGUAGE_APP, LANGUAGES::ES);
  EXPECT_TRUE(LookOf(es).ring);
  EXPECT_EQ(LookOf(es).label, active);
  EXPECT_FALSE(LookOf(en).ring);
  EXPECT_EQ(LookOf(en).label, normal);
  EXPECT_EQ(title->GetComponent<Text>()->text, "La capa roja");

  // Going back proves that the ring moves in both directions and that the stored "ES" is
  // overwritten.
  Named(*e, "LanguageEN")->GetComponent<Button>()->Press();
  EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), "EN");
  EXPECT_TRUE(LookOf(en).ring);
  EXPECT_FALSE(LookOf(es).ring);
}

TEST(LanguageSelectors, ChoosingStopsTheCompanionsSentenceInTheOldLanguage) {
  TestEngine e(WithScenes());
  OpenLanguageWindow(e);
  Speak* speak = G::Instance()->companionSpeak.Get();
  ASSERT_TRUE(speak && speak->audioToSpeak);
  speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(audio_test::Named("companion_hello", 3)));
  e.Frames(5);
  // Without this the check after the press would pass even if the voice had never started.
  ASSERT_TRUE(speak->audioToSpeak->IsPlaying());
  Named(*e, "LanguageES")->GetComponent<Button>()->Press();
  EXPECT_FALSE(speak->audioToSpeak->IsPlaying());
  EXPECT_FALSE(speak->current_voice);
}

TEST(LanguageSelectors, SetLanguageMarksOnlyTheSelectorsThereAre) {
  TestEngine e;
  Object* root = e->CreateObject("Tavik Stories");
  M* manager = nullptr;
  LanguageSelector* en = nullptr;
  e->Build([&] {
    manager = root->AddComponent<M>();
    root->AddComponent<G>();
    en = e->CreateObject("LanguageEN")->AddComponent<LanguageSelector>();
    // The ring is a plain object wired by hand, since no scene is loaded here to provide one.
    en->iconBorder = e->CreateObject("ring");
  });
  // Starting with the ring off lets the pass with the empty list show that it is left untouched.
  en->iconBorder->SetActive(false);
  // The first pass has no selectors, so the ring stays off throughout. The second has only the
  // English one at [0]: Spanish leaves its ring off, then English turns it on.
  for (const auto& selectors : {std::vector<Ref<LanguageSelector>>{}, std::vector<Ref<LanguageSelector>>{en}}) {
    manager->languageSelectors = selectors;
    manager->setLanguage(LANGUAGES::ES);  // there is no [1]: nothing to mark for Spanish
    EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), "ES");
    EXPECT_FALSE(en->iconBorder->ActiveSelf() && !selectors.empty());
    manager->setLanguage(LANGUAGES::EN);
    EXPECT_EQ(en->iconBorder->ActiveSelf(), !selectors.empty());
  }
}

TEST(TextLanguage, ShowsItsLanguagesEntryOrNothingAndThePermissionTextOnItsObject) {
  TestEngine e;
  e->Build([&] { e->CreateObject("Tavik Stories")->AddComponent<M>(); });
  // Builds one object with its entries in place before Build returns. The name is a parameter
  // because TextLanguage treats the object named kPermissionObject differently, and the label
  // starts as "old" so that a skipped write would show.
  auto make = [&](const std::string& name, std::vector<TextI18N> entries, bool label) {
    Object* o = e->CreateObject<RectTransform>(name);
    TextLanguage* t = nullptr;
    e->Build([&] {
      if (label) o->AddComponent<Text>()->text = "old";
      t = o->AddComponent<TextLanguage>();
      t->languages = std::move(entries);
    });
    return t;
  };
  TextLanguage* both = make("both", {{"EN", "wolf"}, {"ES", "lobo"}, {"ES", "second"}}, true);
  TextLanguage* none = make("none", {}, true);
  // The entry given here must lose: on this object the permission text is shown instead of "own
  // entry".
  TextLanguage* permission = make(TextLanguage::kPermissionObject, {{"EN", "own entry"}}, true);
  TextLanguage* bare = make("bare", {{"EN", "no label"}}, false);
  EXPECT_EQ(both->txtUI->text, "wolf");
  EXPECT_EQ(none->txtUI->text, "") << "a missing translation empties the label";
  EXPECT_EQ(permission->txtUI->text, TextLanguage::PermissionText(LANGUAGES::EN));
  EXPECT_EQ(bare->getCurrentLangText(), "no label");
  EXPECT_FALSE(bare->txtUI);
  bare->updateText();  // no label: nothing to write, no error

  EXPECT_EQ(both->getText(LANGUAGES::ES), "lobo") << "the first entry of the language";
  EXPECT_EQ(permission->getText(LANGUAGES::ES), TextLanguage::PermissionText(LANGUAGES::ES));
  // If both texts were equal, the permission label's check after the switch to Spanish would prove
  // nothing.
  EXPECT_NE(TextLanguage::PermissionText(LANGUAGES::ES), TextLanguage::PermissionText(LANGUAGES::EN));
  M::Instance()->setLanguage(LANGUAGES::ES);
  EXPECT_EQ(both->txtUI->text, "lobo");
  EXPECT_EQ(permission->txtUI->text, TextLanguage::PermissionText(LANGUAGES::ES));
}

TEST(Translated, TheyPickTheCurrentLanguageWhenShownAndLeaveTheObjectAloneWithoutAMatch) {
  TestEngine e;
  // The sprites are empty but separate objects, so comparing pointers is enough to tell which
  // translation was applied.
  auto enSprite = std::make_shared<Sprite>(), esSprite = std::make_shared<Sprite>(), esLast = std::make_shared<Sprite>();
  auto esTexture = std::make_shared<Texture>(2, 2);
  Object *picture, *raw, *label, *untranslated, *voice;
  e->Build([&] {
    picture = e->CreateObject<RectTransform>("picture");
    picture->AddComponent<Image>();
    // Two Spanish entries settle which one wins. Here it is the last, whereas TextLanguage takes
    // the first.
    picture->AddComponent<TranslatedImage>()->translations = {{"EN", enSprite}, {"ES", esSprite}, {"ES", esLast}};
    raw = e->CreateObject<RectTransform>("raw");
    raw->AddComponent<RawImage>();
    // With no English entry the texture stays null until Spanish is current and the object is
    // shown again.
    raw->AddComponent<TranslatedRawImage>()->translations = {{"ES", esTexture}};
    label = e->CreateObject<RectTransform>("label");
    label->AddComponent<Text>()->text = "kept";
    label->AddComponent<TranslatedText>()->translations = {{"ES", "hola"}};
    untranslated = e->CreateObject<RectTransform>("untranslated");
    untranslated->AddComponent<TranslatedImage>();  // no image, no entries: nothing to do
    voice = e->CreateObject("voice");
    voice->AddComponent<AudioSource>()->playOnAwake = false;
    voice->AddComponent<TranslatedAudio>()->rel_path = "Story/none_such";
  });
  EXPECT_EQ(picture->GetComponent<Image>()->sprite, enSprite);
  EXPECT_EQ(label->GetComponent<Text>()->text, "kept") << "no English entry: unchanged";
  EXPECT_FALSE(raw->GetComponent<RawImage>()->texture);
  EXPECT_FALSE(voice->GetComponent<AudioSource>()->clip) << "no clip at that path";

  // Spanish chosen while they are hidden: they show it when shown again.
  for (Object* o : {picture, raw, label}) o->SetActive(false);
  // The language is set directly instead of through setLanguage, so being shown again is the only
  // thing that can make these components pick it up.
  M::LANGUAGE_APP = LANGUAGES::ES;
  EXPECT_EQ(picture->GetComponent<Image>()->sprite, enSprite) << "not while hidden";
  for (Object* o : {picture, raw, label}) o->SetActive(true);
  EXPECT_EQ(picture->GetComponent<Image>()->sprite, esLast) << "of several matches the last stays";
  EXPECT_EQ(raw->GetComponent<RawImage>()->texture, esTexture);
  EXPECT_EQ(label->GetComponent<Text>()->text, "hola");
}

TEST(Translated, ClipsComeFromTheCurrentLanguagesAudioFolder) {
  TestEngine e;
  // The path is built from the current language at each call: "Story/c1_1" gains the prefix
  // "Audios/EN/" now and "Audios/ES/" after the switch, with no file needed.
  EXPECT_EQ(Util::ClipPath("Story/c1_1"), "Audios/EN/Story/c1_1");
  M::LANGUAGE_APP = LANGUAGES::ES;
  EXPECT_EQ(Util::ClipPath("Story/c1_1"), "Audios/ES/Story/c1_1");
  // A missing file gives an empty result that callers can test, not an exception.
  EXPECT_FALSE(Util::getClip(*e, "Story/none_such"));
  // A picture at the path is no clip.
  EXPECT_FALSE(Util::getClip(*e, "../Images/UI/bubble"));
}
