#pragma once
// The story sequencer's script and its per-language text database: the 76 segments of
// the tale (chapter cards, narrated passages, one idle entry), the words and highlight
// keyframes of each text id, the chapter index and the page object of every segment.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Enums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Tale : public platform::Behaviour {
 public:
  TAVIK_COMPONENT(Tale, platform::Behaviour)
  static void Describe(platform::TypeBuilder<Tale>& t) { t.Field("segments_parent", &Tale::segments_parent); }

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
  };
  struct TextSegment : TaleSegment {
    int mood = 0;  // 0 normal, 1 sad, 2 terrible, 3 pensive
    TYPE_EXP typeExp = TYPE_EXP::NULL_;
    std::string nameExp;
    bool endStory = false;
    TextSegment(std::string text, int mood, bool final);
    TextSegment(std::string text, TYPE_EXP typeExp, std::string nameExp, int mood);
  };
  struct IdleSegment : TaleSegment {
    int index = 0;  // not set
    explicit IdleSegment(std::string text);
  };

  static inline float default_segment_time = 1;
  static inline float chapter_time = 4;

  // The script is built here, before any scene callback runs.
  Tale();

  // Loads the database of one language ("EN" or "ES") from "Text Story/" + code. A
  // missing or unreadable database leaves db empty and logs why; a malformed entry is
  // skipped with an error and the others load.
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

  // The scene object that holds the story's page objects.
  platform::Ref<platform::Object> segments_parent;
};
