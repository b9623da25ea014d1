// The global manager's start-up: settings, language choice, sound, the cube face table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/TavikStoriesManager.h"
#include "scenes/Scenes.h"
#include "support/TestEngine.h"

using M = TavikStoriesManager;

namespace {

// Sets the system language for one test and puts the environment back afterwards.
class SystemLocale {
 public:
  // Each variable is saved before it is cleared, and LANG is set only after all four are gone. A
  // null lang leaves them all unset.
  explicit SystemLocale(const char* lang) {
    for (const char* v : kVars) {
      const char* old = std::getenv(v);
      // The value is copied into a string because the pointer from getenv may not survive later
      // changes to the environment. An empty optional marks a variable that was not set, which
      // differs from one set to an empty text.
      saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
      unsetenv(v);
    }
    if (lang) setenv("LANG", lang, 1);
  }
  ~SystemLocale() {
    // The environment belongs to the whole process, so without this the next test would inherit
    // the locale. Variables that were unset before are removed again rather than set to empty.
    for (auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  // The first three take precedence over LANG in the usual locale lookup, so one left over from
  // the developer's machine would override the language under test.
  static constexpr const char* kVars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  // The names point at string literals, so keeping raw pointers is fine; the values are owned
  // copies.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TestEngine::Config WithScenes() {
  TestEngine::Config c;
  c.registerScenes = true;
  return c;
}

// Stores the given settings, then starts the first scene and runs a frame.
void Start(TestEngine& e, const std::function<void(platform::Store&)>& prefs = {}) {
  // The settings go in before the scene loads because the manager reads them as it starts. An
  // empty function counts as false, so the default stores nothing.
  if (prefs) prefs(e->Prefs());
  e->LoadSceneNow(kFirstScene);
  e.Frames(1);
}

}  // namespace

TEST(ManagerStartUp, AFreshInstallChoosesTheLanguageOfTheDeviceOnce) {
  struct Case {
    const char* locale;
    const char* line;
    const char* stored;
    LANGUAGES lang;
  };
  // German and the plain C locale both end as English, just like en_GB, so only the log line tells
  // a detected language from the fallback.
  for (const Case& c : {Case{"es_ES.UTF-8", "<language> = DetectLanguage - SPANISH LANGUAGE", "ES", LANGUAGES::ES},
                        Case{"en_GB.UTF-8", "<language> = DetectLanguage ENGLISH LANGUAGE", "EN", LANGUAGES::EN},
                        Case{"de_DE.UTF-8", "<language> = DetectLanguage DEFAULT LANGUAGE EN", "EN", LANGUAGES::EN},
                        Case{"C", "<language> = DetectLanguage DEFAULT LANGUAGE EN", "EN", LANGUAGES::EN}}) {
    SystemLocale locale(c.locale);
    TestEngine e(WithScenes());
    Start(e);
    EXPECT_TRUE(e.Log().Contains(c.line)) << c.locale;
    EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), c.stored);
    EXPECT_EQ(M::LANGUAGE_APP, c.lang);
    EXPECT_EQ(M::Instance()->lang, c.lang);
    // The store survives the restart while the log begins afresh, so a DetectLanguage line found
    // afterwards could come only from the second start.
    e.Restart();
    Start(e);
    EXPECT_FALSE(e.Log().Contains("DetectLanguage")) << "a second start does not detect again";
    EXPECT_EQ(M::LANGUAGE_APP, c.lang);
  }
}

TEST(ManagerStartUp, StoredSettingsAreReadWithTheirDefaults) {
  SystemLocale locale("es_ES.UTF-8");
  TestEngine e(WithScenes());
  Start(e);
  EXPECT_TRUE(M::SOUND_MODE_APP);
  EXPECT_TRUE(M::soundOn);
  EXPECT_EQ(e->ListenerVolume(), 1.0f);
  // A fresh install does not merely assume that sound is on; the value is also written to the
  // store.
  EXPECT_EQ(e->Prefs().GetInt(M::SOUND_MODE), 1);
  EXPECT_TRUE(M::NARRATION_MODE_APP);
  EXPECT_TRUE(M::ACTIVED_NARRATION_MODE_APP);
  EXPECT_FALSE(M::NIGHT_MODE_APP);
  EXPECT_EQ(M::SLIDER_POS_FONT_SIZE_APP, 1.0f);
  // Position 3 is the middle of the slider's 0 to 6, which the pitch formula turns into normal
  // speed.
  EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 3.0f);
  EXPECT_EQ(M::CAMERA_MODE_APP, CAMERA_MODES::BACK) << "nothing stored is not FRONT";
  EXPECT_TRUE(e.Log().Contains("<app> - HAVE_CUBE_APP  False"));
  EXPECT_FALSE(M::VIEWED_AR_HUB_APP);
}

TEST(ManagerStartUp, EachStoredValueHasItsEffect) {
  SystemLocale locale("en_US.UTF-8");
  // Each row writes its settings into an empty store, starts the scene and then checks the flags.
  // The text in what names the row in a failure message.
  struct Case {
    const char* what;
    std::function<void(platform::Store&)> store;
    std::function<void(TestEngine&)> check;
  };
  const Case cases[] = {
      {"sound off", [](auto& s) { s.SetInt(M::SOUND_MODE, 2); },
       [](TestEngine& e) {
         // Off has to show in both flags and in the listener's volume, and start-up must not
         // overwrite the stored 2.
         EXPECT_FALSE(M::SOUND_MODE_APP);
         EXPECT_FALSE(M::soundOn);
         EXPECT_EQ(e->ListenerVolume(), 0.0f);
         EXPECT_EQ(e->Prefs().GetInt(M::SOUND_MODE), 2);
       }},
      {"sound other", [](auto& s) { s.SetInt(M::SOUND_MODE, 7); }, [](TestEngine&) { EXPECT_TRUE(M::SOUND_MODE_APP); }},
      {"narration off", [](auto& s) { s.SetInt("NARRATION_MODE ", 2); },
       [](TestEngine&) {
         // The single stored value feeds both narration flags.
         EXPECT_FALSE(M::NARRATION_MODE_APP);
         EXPECT_FALSE(M::ACTIVED_NARRATION_MODE_APP);
       }},
      {"narration key without its blank", [](auto& s) { s.SetInt("NARRATION_MODE", 2); },
       [](TestEngine&) { EXPECT_TRUE(M::NARRATION_MODE_APP); }},
      {"night on", [](auto& s) { s.SetInt(M::NIGHT_MODE, 1); }, [](TestEngine&) { EXPECT_TRUE(M::NIGHT_MODE_APP); }},
      {"night other", [](auto& s) { s.SetInt(M::NIGHT_MODE, 2); }, [](TestEngine&) { EXPECT_FALSE(M::NIGHT_MODE_APP); }},
      {"sliders", [](auto& s) { s.SetFloat(M::SLIDER_POS_FONT_SIZE, 4), s.SetFloat(M::SLIDER_POS_AUDIO_SPEED, 2.5f); },
       [](TestEngine&) {
         EXPECT_EQ(M::SLIDER_POS_FONT_SIZE_APP, 4.0f);
         EXPECT_EQ(M::SLIDER_POS_AUDIO_SPEED_APP, 2.5f);
       }},
      {"camera front", [](auto& s) { s.SetString(M::CAMERA_MODE, "FRONT"); },
       [](TestEngine&) { EXPECT_EQ(M::CAMERA_MODE_APP, CAMERA_MODES::FRONT); }},
      {"camera lower case", [](auto& s) { s.SetString(M::CAMERA_MODE, "front"); },
       [](TestEngine&) { EXPECT_EQ(M::CAMERA_MODE_APP, CAMERA_MODES::BACK); }},
      {"language ES", [](auto& s) { s.SetString(M::LANGUAGE, "ES"); },
       [](TestEngine& e) {
         // A stored language suppresses detection even where it differs from the device, which is
         // set to English here.
         EXPECT_EQ(M::LANGUAGE_APP, LANGUAGES::ES);
         EXPECT_FALSE(e.Log().Contains("DetectLanguage"));
       }},
      {"language unknown", [](auto& s) { s.SetString(M::LANGUAGE, "FR"); },
       [](TestEngine& e) {
         // The language stays as it was and setLanguage stores it.
         EXPECT_EQ(M::LANGUAGE_APP, LANGUAGES::EN);
         // The unknown "FR" is replaced in the store, yet it still counts as a stored choice, so
         // detection does not run.
         EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), "EN");
         EXPECT_FALSE(e.Log().Contains("DetectLanguage"));
       }},
      {"have cube", [](auto& s) { s.SetInt(M::HAVE_CUBE, 1); },
       [](TestEngine& e) {
         EXPECT_TRUE(M::HAVE_CUBE_APP);
         EXPECT_TRUE(e.Log().Contains("<app> - HAVE_CUBE_APP  True"));
       }},
      {"unlocks", [](auto& s) { s.SetInt(M::VIEWED_AR_HUB, 1), s.SetInt(M::VIEWED_AR_WOLF, 1), s.SetInt(M::VIEWED_AR_HOUSE, 3); },
       [](TestEngine& e) {
         EXPECT_TRUE(M::VIEWED_AR_HUB_APP);
         EXPECT_TRUE(e.Log().Contains("<app> - Enabled HUB"));
         EXPECT_TRUE(M::VIEWED_AR_WOLF_APP);
         // Only a stored 1 unlocks: the 3 leaves the house locked, and so does the absent value
         // for the next flag.
         EXPECT_FALSE(M::VIEWED_AR_HOUSE_APP);
         EXPECT_FALSE(M::VIEWED_AR_REDCAP_APP);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for every row keeps one row's stored values out of the next.
    TestEngine e(WithScenes());
    Start(e, c.store);
    c.check(e);
  }
}

TEST(ManagerStartUp, SleepModeIsOffAfterEveryStartAndUnlocksAreNeverCleared) {
  SystemLocale locale("en_US.UTF-8");
  TestEngine e(WithScenes());
  // Set after the engine is built and before the scene starts, as if left over from earlier in the
  // same run.
  M::SLEEP_MODE_APP = true;
  M::VIEWED_AR_REDCAP_APP = true;  // unlocked earlier in this run, not stored
  Start(e);
  EXPECT_FALSE(M::SLEEP_MODE_APP);
  // Start-up may raise an unlock flag but must not lower it, or a scene loaded again would take
  // back what was unlocked but not yet stored. Sleep mode is treated the other way and is forced
  // off.
  EXPECT_TRUE(M::VIEWED_AR_REDCAP_APP);
}

TEST(Manager, LanguageSoundTabletRuleAndCubeFaces) {
  SystemLocale locale("en_US.UTF-8");
  TestEngine e(WithScenes());
  Start(e);
  M* m = M::Instance();
  // The call has to update the store and the manager's own field together.
  m->setLanguage(LANGUAGES::ES);
  EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), "ES");
  EXPECT_EQ(m->lang, LANGUAGES::ES);
  m->setLanguage(LANGUAGES::EN);
  EXPECT_EQ(e->Prefs().GetString(M::LANGUAGE), "EN");

  // Each call flips the sound rather than just checking it: the first mutes and stores 2, the
  // second restores the volume and stores 1.
  m->ReviewSound();
  EXPECT_FALSE(M::soundOn);
  EXPECT_FALSE(M::SOUND_MODE_APP);
  EXPECT_EQ(e->ListenerVolume(), 0.0f);
  EXPECT_EQ(e->Prefs().GetInt(M::SOUND_MODE), 2);
  m->ReviewSound();
  EXPECT_TRUE(M::soundOn);
  EXPECT_TRUE(M::SOUND_MODE_APP);
  EXPECT_EQ(e->ListenerVolume(), 1.0f);
  EXPECT_EQ(e->Prefs().GetInt(M::SOUND_MODE), 1);
  // The same through the named operations that buttons and scripts call.
  m->GetType().FindOp("DisableSound")->call(*m, {});
  EXPECT_EQ(e->Prefs().GetInt(M::SOUND_MODE), 2);
  m->GetType().FindOp("EnableSound")->call(*m, {});
  EXPECT_EQ(e->Prefs().GetInt(M::SOUND_MODE), 1);

  // The limit is exclusive: 250 itself is not a tablet, anything above it is.
  EXPECT_FALSE(m->IsTablet(250));
  EXPECT_TRUE(m->IsTablet(250.5f));

  const std::map<char, std::string> faces = {{'1', "cube_stories_icon_02_1"}, {'L', "cube_stories_icon_01_1"},
                                             {'W', "cube_stories_icon_03_1"}, {'G', "cube_stories_icon_04_1"},
                                             {'H', "cube_stories_icon_05_1"}, {'R', "cube_stories_icon_06_1"}};
  // The whole map is compared, so an extra or missing face fails just as a wrong name does.
  EXPECT_EQ(M::Cube1.trackables, faces) << "filled when the manager starts";
  EXPECT_FALSE(M::Cube1.experienceInCube);

  m->SetNightShift();
  // Only the manager's log line is checked here; the effect on the camera has its own tests.
  EXPECT_TRUE(e.Log().Contains("<night> = SetNightShift()"));
}

TEST(ManagerStartUp, ReloadingTheFirstSceneKeepsOnePersistentObjectAndReadsTheSettingsOnce) {
  SystemLocale locale("en_US.UTF-8");
  TestEngine e(WithScenes());
  Start(e);
  M* m = M::Instance();
  e->LoadScene(kFirstScene);
  // The load is requested rather than done at once, so frames have to run before the copies are
  // counted.
  e.Frames(2);
  int copies = 0;
  // The comma expression adds 1 for each match and then yields true, so the walk visits every
  // object, inactive ones included.
  e->ForEachObject(true, [&](platform::Object& o) { return copies += o.Name() == "Tavik Stories", true; });
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(M::Instance(), m);
  // The log spans both loads, so a count of 1 means that the second load did not read the settings
  // again.
  EXPECT_EQ(e.Log().Count("<app> - HAVE_CUBE_APP"), 1);
  EXPECT_EQ(m->GetObject()->GetTransform()->GetChild(0)->GetObject()->Name(), "Canvas");
}
