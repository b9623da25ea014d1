#pragma once
// The story sequencer of the reader scene: its script and per-language text database
// (the 76 segments of the tale: chapter cards, narrated passages, one idle entry; the
// words and highlight keyframes of each text id; the chapter index and the page object of
// every segment), and the run that walks them: each segment's passage in its bubble, its
// clip through the companion's speech player, the narrator's mood, the spoken words
// highlighted from the keyframes, the page shown, and the experiences offered.
//
// With narration on the story goes on by itself (1 s after a passage's clip, 4 s after a
// card's); off, the child pages with the next and back buttons or a touch on the bubble.
// Positions in a passage count characters (UTF-8 code points), never bytes.
// Main thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class Speak;
class Storyteller;
class TavikStoryBubbleFixer;

class Tale : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Tale, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Tale>& t);

  enum class SegType { NEW_CHAPTER = 0, TEXT = 1, IDLE = 2 };

  // ---- text database records ----
  struct TKF {
    float t = 0;  // seconds from the start of the narration clip
    int i = 0;    // at time t the first i characters are highlighted
    TKF() = default;
    TKF(float time, int index) : t(time), i(index) {}
  };
  struct TText {
    std::string id;
    std::string text;  // chapter ids hold "title*subtitle"
    std::optional<std::vector<TKF>> keyframes;  // absent is not the same as empty
  };
  struct TextDB {
    std::vector<TText> segments;
  };

  // ---- segment records ----
  struct TaleSegment {
    SegType type = SegType::TEXT;
    std::string text_id;
    platform::Ref<Tale> model;  // set each time the segment is entered
    float added_time = default_segment_time;  // seconds waited after the narration
    virtual ~TaleSegment() = default;
    virtual void Prepare() {}
    virtual void Start() {}
    virtual void End() {}
    virtual void Update() {}
  };
  struct ChapterSegment : TaleSegment {
    int index = 0;  // position in the script, set by BuildIndex
    explicit ChapterSegment(std::string text);
    void Start() override;  // plays the card
  };
  struct TextSegment : TaleSegment {
    int mood = 0;  // 0 normal, 1 sad, 2 terrible, 3 pensive
    TYPE_EXP typeExp = TYPE_EXP::NULL_;
    std::string nameExp;
    bool endStory = false;
    TextSegment(std::string text, int mood, bool final);
    TextSegment(std::string text, TYPE_EXP typeExp, std::string nameExp, int mood);
    // Plays the passage, then sets the narrator's mood.
    void Start() override;
  };
  struct IdleSegment : TaleSegment {
    int index = 0;  // not set
    explicit IdleSegment(std::string text);
  };

  static inline float default_segment_time = 1;
  static inline float chapter_time = 4;
  // ---- class-wide run state (survives scene loads: the reader resumes where it was) ----
  static inline int segment_index = -1;      // the current segment; -1 before the first
  static inline bool bubbleTouched = false;  // the child asked to hear the segment again
  // The message shown when the story text of the language cannot be loaded.
  static constexpr const char* kLoadFailedEN = "The story could not be loaded.";
  static constexpr const char* kLoadFailedES = "No se pudo cargar el cuento.";
  static void ResetClassWideState() {
    segment_index = -1;
    bubbleTouched = false;
  }

  // The script is built here, before any scene callback runs.
  Tale();

  // Loads the database of one language ("EN" or "ES") from "Text Story/" + code. A
  // missing or unreadable database leaves db empty, loaded false, and logs why; a
  // malformed entry is skipped with an error and the others load. Keyframes out of order
  // in time are sorted, with a warning naming the id.
  void LoadLanguage(const std::string& code);
  // Reads a text database from the JSON text of a story text file ({"segments": [...]}) into
  // db, which it empties first. Returns false when the text is not a story text, with the
  // reason in errors; a malformed entry is skipped, its reason added to errors, and the
  // others load. Each reason reads after the file's name: "is not JSON".
  static bool ParseTextDB(std::string_view json, std::map<std::string, TText>& db, std::vector<std::string>& errors);
  // Builds chapters and visual_representations from the script and segments_parent.
  void BuildIndex();
  // The first object named s in p's hierarchy, p itself included (p first, then each
  // child's hierarchy in child order); nullptr when there is none.
  static platform::Transform* FindRecursive(platform::Transform* p, const std::string& s);

  // ---- per-language data (not copied: LoadLanguage makes it) ----
  std::map<std::string, TText> db;
  std::vector<ChapterSegment*> chapters;  // point into segments
  std::vector<platform::Ref<platform::Object>> visual_representations;  // one per script position
  std::vector<std::unique_ptr<TaleSegment>> segments;  // the script

  // ---- the run ----
  // (Re)loads the current language; re-enters the current segment in it, or, when the
  // last load had failed, starts the chapter as the first frame does. A failed load
  // shows the message instead and enters nothing.
  void PrepareTale();
  // Enters the segment at index: stops the narration, plays the segment, offers its
  // experience and shows its page. Outside the script: "DONE STORY", the story ends and
  // the hub is unlocked.
  void GoSegment(int index);
  // The automatic or manual step on: pauses at an experience, scrolls a bubble with lines
  // left (narration off), else enters the next segment.
  void GoNextSegment();
  void ButtonGoNextSegment();
  void ButtonGoBackSegment();
  void Jump(int seg_index) { GoSegment(seg_index); }
  // Enters the first segment of that text id; logs an error when there is none.
  void JumpToSegment(const std::string& seg_id);
  // Shows one text id in its bubble (id + "_bubble" under this object, else main_bubble)
  // and, with narration on, plays its clip.
  void PlayNarration(const std::string& id);
  // Stops a playing narration, clears its clip and remembers it was cut off.
  void StopAudio();
  // The first i characters of the passage highlighted; the passage as it is.
  void SetBubbleTextHightlightPos(int i);
  void SetOriginalBubbleText();
  // The forest hooks: SetSpecialScence lets the camera button open the forest ("forest");
  // GoToSpecialScene opens it.
  void GoToSpecialScene(const std::string& n);
  void SetSpecialScence(const std::string& n);

  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;

  // The scene object that holds the story's page objects.
  platform::Ref<platform::Object> segments_parent;
  // The bubble of the ids that have none of their own (set in the scene).
  platform::Ref<platform::Object> main_bubble;

  // not copied: the run's state and the references taken at creation and start
  bool loaded = false;  // the database of the current language was read
  float wait_time = 0;
  platform::Ref<Speak> speak;
  platform::Ref<Storyteller> comp;
  bool endStory = false;
  platform::Ref<platform::AudioSource> audio_source;
  platform::Ref<platform::Object> companion, canvasUI;
  platform::Ref<platform::Button> previousPageBtn, nextPageBtn;
  bool narrationMode = true;
  bool nWasDisablePlaying = false;
  platform::Ref<platform::Text> bubble_text_widget;
  std::string bubble_text;
  int bubble_text_hl_pos = 0;
  std::vector<TKF> bubble_text_hl_keyframes;
  platform::Ref<platform::Transform> lastBubble;
  platform::Ref<TavikStoryBubbleFixer> bubbleFixer;
  platform::Ref<platform::Object> last_segment;
  TaleSegment* current_segment = nullptr;  // points into segments
  TextSegment* tSeg = nullptr;             // points into segments
  bool goToAR = false, goToVR = false, readyVR = false;

 private:
  // Loads db and the index of the current language.
  void LoadTale();
  // Enters the segment the reader opens at (back from an experience, or the chapter).
  void EnterStartSegment();
  void ShowLoadFailure();
  void StopNarration();
  void HideLastBubble();
  void ShowBubble(platform::Object* bubble);
  void StepHighlight();
  platform::ActionId nextAction_ = 0, backAction_ = 0;  // not copied: the buttons' actions
};
