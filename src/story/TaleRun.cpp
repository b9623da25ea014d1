// The run of the story sequencer: entering segments, playing and highlighting their
// passages, the per-frame step, the page buttons and the experiences.

#include <algorithm>
#include <cmath>

#include "ar/Speak.h"
#include "ar/TavikDataTrackable.h"
#include "ar/VoiceSeq.h"
#include "core/LanguageSelector.h"
#include "core/TavikStoriesGlobalVariables.h"
#include "core/TavikStoriesManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/engine/Engine.h"
#include "story/Storyteller.h"
#include "story/Tale.h"
#include "story/TavikStoryBubbleFixer.h"
#include "ui/GlobalSoundsManager.h"
#include "ui/ScreenOverlayHelper.h"
#include "ui/TavikCanvasGroup.h"

using namespace platform;
using M = TavikStoriesManager;
using G = TavikStoriesGlobalVariables;

namespace {

constexpr float kBubbleFade = 0.4f;
constexpr const char* kHighlightOpen = "<color=#4C91FF>";
constexpr const char* kHighlightClose = "</color>";

// Characters (code points) of a UTF-8 text.
int CodePoints(const std::string& s) {
  // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts one per
  // character.
  const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  return static_cast<int>(std::count_if(s.begin(), s.end(), starts));
}

// The byte where character n of a UTF-8 text begins (the text's size past its end).
size_t ByteOfCodePoint(const std::string& s, int n) {
  int seen = 0;
  for (size_t b = 0; b < s.size(); ++b) {
    if ((static_cast<unsigned char>(s[b]) & 0xC0) == 0x80) continue;
    // In "año" the characters begin at bytes 0, 1 and 3, so n = 2 returns 3. Cutting there cannot
    // split the two bytes of the ñ.
    if (seen++ == n) return b;
  }
  return s.size();
}

Text* LabelIn(Transform* bubble, const char* name) {
  Transform* t = Tale::FindRecursive(bubble, name);
  return t ? t->GetObject()->GetComponent<Text>() : nullptr;
}

const char* Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

void Tale::Describe(TypeBuilder<Tale>& t) {
  t.Field("segments_parent", &Tale::segments_parent)
      .Field("main_bubble", &Tale::main_bubble)
      .Op("ButtonGoNextSegment", &Tale::ButtonGoNextSegment)
      .Op("ButtonGoBackSegment", &Tale::ButtonGoBackSegment)
      .Op("Jump", &Tale::Jump)
      .Op("JumpToSegment", &Tale::JumpToSegment);
}

void Tale::ChapterSegment::Start() {
  if (model) model->PlayNarration(text_id);
}

void Tale::TextSegment::Start() {
  if (!model) return;
  model->PlayNarration(text_id);
  if (model->comp) model->comp->SetMoodFaceCompanion(mood);
}

// ---- creation and start ----

void Tale::OnCreate() {
  if (Object* root = GetEngine().Find("Tavik Stories"); root && root->GetTransform()->ChildCount() > 0)
    canvasUI = root->GetTransform()->GetChild(0)->GetObject();
  M* manager = M::Instance();
  manager->taleStorie = this;
  speak = G::Instance()->companionSpeak;
  comp = manager->comStoryteller;
  if (speak) companion = speak->GetObject();
  audio_source = GetComponent<AudioSource>();
}

void Tale::OnStart() {
  M* manager = M::Instance();
  manager->SetUIStoryModeView();
  manager->ShowUITop();
  if (M::NIGHT_MODE_APP) manager->SetNightShift();

  G* settings = G::Instance();
  nextPageBtn = settings->storiesViewNextPage;
  previousPageBtn = settings->storiesViewPreviousPage;
  if (nextPageBtn) {
    // Listeners added earlier are dropped first, so one press does not also run an older action.
    nextPageBtn->onClick.RemoveAllListeners();
    nextAction_ = nextPageBtn->onClick.AddListener(*GetObject(), [this] { ButtonGoNextSegment(); });
  }
  if (previousPageBtn) {
    previousPageBtn->onClick.RemoveAllListeners();
    backAction_ = previousPageBtn->onClick.AddListener(*GetObject(), [this] { ButtonGoBackSegment(); });
  }
  // The narrator's references, should the main canvas have set them after creation.
  if (!speak) speak = settings->companionSpeak;
  if (!comp) comp = manager->comStoryteller;
  // The clips are played through speak, so the source it speaks with replaces this object's own:
  // the highlight and the automatic step must read the time and playing state of that one.
  if (speak && speak->audioToSpeak) audio_source = speak->audioToSpeak;

  // The language loaded now is the current one: a change made before the reader opened
  // must not enter the segment a second time.
  LanguageSelector::changeLanguage = false;
  // The index must exist before a segment is entered: EnterStartSegment reads chapters, and
  // GoSegment reads visual_representations.
  LoadTale();
  if (M::chapterSelected == 0) M::chapterSelected = 1;
  if (loaded) EnterStartSegment();
  else ShowLoadFailure();

  if (manager->screenOverlayHelper) manager->screenOverlayHelper->FadeOutOverlay();
  manager->AddAREventButtonARVR();
}

void Tale::LoadTale() {
  LoadLanguage(LanguageCode(M::LANGUAGE_APP));
  for (auto& s : segments) s->Prepare();
  BuildIndex();
}

void Tale::EnterStartSegment() {
  // segment_index is static and outlived the scene change, so the reader resumes at the segment it
  // left. The flag is cleared so that the next opening follows the chosen chapter again.
  if (G::fromARStorie) {
    G::fromARStorie = false;
    GoSegment(segment_index);
    return;
  }
  // chapterSelected counts from 1, and the "end" card counts as the fifth chapter. Choosing 3
  // takes chapters[2], whose index is 40; a choice of 9 is clamped to 5 and opens "end" at 75. The
  // clamp needs at least one chapter, which the constructor's script provides.
  const int chapter = std::clamp(M::chapterSelected, 1, static_cast<int>(chapters.size()));
  GoSegment(chapters[static_cast<size_t>(chapter - 1)]->index);
}

void Tale::PrepareTale() {
  // Read before LoadTale, which overwrites loaded.
  const bool failedBefore = !loaded;
  LoadTale();
  if (!loaded) {
    ShowLoadFailure();
    return;
  }
  if (failedBefore) EnterStartSegment();
  else if (segment_index >= 0) GoSegment(segment_index);
}

void Tale::ShowLoadFailure() {
  StopNarration();
  HideLastBubble();
  // With the passage's label, text and keyframes forgotten, a later SetOriginalBubbleText cannot
  // write the old passage over the message.
  bubble_text_widget.Reset();
  bubble_text.clear();
  bubble_text_hl_keyframes.clear();
  Object* bubble = main_bubble.Get();
  if (!bubble) return;
  lastBubble = bubble->GetTransform();
  if (Text* label = LabelIn(bubble->GetTransform(), "Text"))
    label->text = M::LANGUAGE_APP == LANGUAGES::ES ? kLoadFailedES : kLoadFailedEN;
  else
    GetEngine().GetLog().Warning("- NOT label Text in " + bubble->Name());
  ShowBubble(bubble);
}

// ---- entering a segment ----

void Tale::StopNarration() {
  // The clip stays on the source here; StopAudio is the one that clears it and marks the passage
  // as cut off.
  if (audio_source) audio_source->Stop();
  if (speak) speak->StopVoiceSeq();
}

void Tale::GoSegment(int index) {
  StopNarration();
  Log& log = GetEngine().GetLog();
  // Reached by stepping past either end. segment_index keeps its value, so after the last segment
  // (75) a press of the back button enters 74. endStory stops the automatic step and makes the
  // next button lead home.
  if (index < 0 || index >= static_cast<int>(segments.size())) {
    log.Warning("DONE STORY");
    endStory = true;
    TavikDataTrackable::UnlockHub();
    return;
  }
  M* manager = M::Instance();
  endStory = false;
  segment_index = index;
  TaleSegment& seg = *segments[static_cast<size_t>(index)];
  // Must precede Start, which does nothing without a model.
  seg.model = this;
  seg.Start();
  current_segment = &seg;
  // The wait is refilled on each entry and runs down in OnUpdate while no clip is playing: 4 s for
  // a card, 1 s for a passage.
  wait_time = seg.added_time;
  // The hub opens as soon as the last segment is entered, without waiting for the step beyond it.
  if (index == static_cast<int>(segments.size()) - 1) TavikDataTrackable::UnlockHub();

  if (seg.type == SegType::TEXT) {
    tSeg = static_cast<TextSegment*>(&seg);
    // Sleep mode treats a passage with an experience as a plain one, so the story does not pause
    // there.
    if (tSeg->typeExp == TYPE_EXP::NULL_ || M::SLEEP_MODE_APP) {
      log.Info("- Not AR/VR Content");
      goToAR = goToVR = false;
      manager->StopAnimButtonARVR();
      manager->AddNormalAREventButtonARVR();
      manager->ShowBubbleExpSegment(false);
      G::indicatorAR = "";
    } else {
      manager->PlayAnimButtonARVR();
      if (tSeg->typeExp == TYPE_EXP::AR) {
        log.Info("- AR");
        // Makes GoNextSegment pause after this passage until a page button is pressed.
        goToAR = true;
        manager->AddAREventButtonARVR();
        manager->SetImageIndicator(tSeg->nameExp);
        manager->SetImageBubbleExpSegment(tSeg->nameExp);
        manager->ShowBubbleExpSegment(true);
      } else {
        log.Info("- VR FOREST");
        goToVR = true;
        SetSpecialScence(tSeg->nameExp);
      }
    }
  }

  if (static_cast<size_t>(index) >= visual_representations.size()) return;
  Object* page = visual_representations[static_cast<size_t>(index)].Get();
  if (!page) return;
  // Neighbouring segments can share a page, which then stays active instead of being switched off
  // and on.
  if (last_segment && last_segment.Get() != page) last_segment->SetActive(false);
  page->SetActive(true);
  last_segment = page;
  if (index > 0) segments[static_cast<size_t>(index - 1)]->End();
}

void Tale::JumpToSegment(const std::string& seg_id) {
  for (size_t i = 0; i < segments.size(); ++i)
    if (segments[i]->text_id == seg_id) return GoSegment(static_cast<int>(i));
  GetEngine().GetLog().Error(">> JumpToSegment - Segment not found: " + seg_id);
}

// ---- a passage ----

void Tale::HideLastBubble() {
  Transform* last = lastBubble.Get();
  if (!last) return;
  // The bubble fades out when its fixer has a canvas group; otherwise it is switched off at once.
  if (auto* fixer = last->GetObject()->GetComponent<TavikStoryBubbleFixer>()) {
    fixer->HideBarShadow();
    if (fixer->cGroup) StartSequence(fixer->cGroup->FadeOut(kBubbleFade, true));
    else last->GetObject()->SetActive(false);
  } else {
    GetEngine().GetLog().Warning("- NOT bubbleFixer to hide in " + last->GetObject()->Name());
    last->GetObject()->SetActive(false);
  }
}

void Tale::ShowBubble(Object* bubble) {
  // Assigned even when the bubble has no fixer, so that GoNextSegment does not ask the previous
  // bubble about unread lines.
  bubbleFixer = bubble->GetComponent<TavikStoryBubbleFixer>();
  if (TavikStoryBubbleFixer* fixer = bubbleFixer.Get()) {
    fixer->SetParameters();
    fixer->RefreshBubble();
    fixer->ShowBarShadow();
    if (fixer->cGroup) StartSequence(fixer->cGroup->FadeIn(kBubbleFade));
    else bubble->SetActive(true);
  } else {
    GetEngine().GetLog().Warning("- NOT bubbleFixer to show in " + bubble->Name());
    bubble->SetActive(true);
  }
}

void Tale::PlayNarration(const std::string& id) {
  StopNarration();
  HideLastBubble();
  const auto entry = db.find(id);
  // An id without a text leaves the old narration stopped and the old bubble hidden, and shows
  // nothing new.
  if (entry == db.end()) return;
  const TText& t = entry->second;
  Transform* own = FindRecursive(GetTransform(), id + "_bubble");
  Object* bubble = own ? own->GetObject() : main_bubble.Get();
  Log& log = GetEngine().GetLog();
  if (!bubble) {
    log.Warning("- no bubble for " + id);
    return;
  }
  lastBubble = bubble->GetTransform();
  log.Info("- New Bubble to show: [" + bubble->Name() + "]: " + t.text);

  // The id decides this, not the segment type. "chapter1" is split over two labels, while "end",
  // though a ChapterSegment, is written whole into the "Text" label and can be highlighted like a
  // passage.
  const bool card = id.find("chapter") != std::string::npos;
  if (card) {
    log.Info(">>>> " + id + " <<<<<");
    const size_t star = t.text.find('*');
    const std::string first = t.text.substr(0, star);
    // "Title*Part" gives "Title" and "Part". Without a star the first part takes the whole text;
    // the test is needed because npos + 1 wraps to 0 and would repeat it in the second label.
    const std::string second = star == std::string::npos ? "" : t.text.substr(star + 1);
    for (auto [name, part] : {std::pair{"Text1", &first}, std::pair{"Text2", &second}}) {
      if (Text* label = LabelIn(bubble->GetTransform(), name)) label->text = *part;
      else log.Warning(std::string("- NOT label ") + name + " in " + bubble->Name());
    }
  } else {
    Text* label = LabelIn(bubble->GetTransform(), "Text");
    if (label) label->text = t.text;
    else log.Warning("- NOT label Text in " + bubble->Name());
    bubble_text_widget = label;
    bubble_text = t.text;
  }
  bubble_text_hl_keyframes = t.keyframes.value_or(std::vector<TKF>{});
  // Starts the keyframe walk over, since StepHighlight does not move this position back on its
  // own.
  bubble_text_hl_pos = 0;
  ShowBubble(bubble);

  // With narration off the passage is shown plain, and the child turns the pages.
  if (!M::NARRATION_MODE_APP) return;
  auto clip = LoadClip(GetEngine(), "Audios/" + LanguageCode(M::LANGUAGE_APP) + "/Story/" + id);
  if (!clip) return;
  const double length = clip->Length();
  if (TavikStoryBubbleFixer* fixer = bubbleFixer.Get()) {
    // The time the clip really takes at the chosen speed; at pitch 0, its length.
    const float pitch = audio_source ? std::fabs(audio_source->pitch) : 1.0f;
    // A 10 s clip at pitch 1.25 gives 8 s. The bubble is refreshed again because ShowBubble
    // refreshed it before this time was known.
    fixer->timeClip = static_cast<float>(pitch > 0 ? length / pitch : length);
    fixer->RefreshBubble();
  }
  if (speak) speak->PlayVoiceSeq(std::make_shared<VoiceSeq>(clip));
  // A passage without keyframes is highlighted evenly over its clip; a card never is.
  if (!t.keyframes && !card)
    bubble_text_hl_keyframes = {TKF(0, 0), TKF(static_cast<float>(length), CodePoints(bubble_text) + 1)};
}

void Tale::StopAudio() {
  if (audio_source && audio_source->IsPlaying()) {
    audio_source->Stop();
    audio_source->clip.reset();
    // With the clip gone, OnUpdate takes its branch without a clip, where this flag makes it
    // re-enter the interrupted segment instead of moving on.
    nWasDisablePlaying = true;
  }
}

void Tale::SetBubbleTextHightlightPos(int i) {
  Text* label = bubble_text_widget.Get();
  if (!label) return;
  // A negative i highlights nothing and one past the end highlights everything. The label is
  // rebuilt from the untouched bubble_text, so tags from earlier frames do not pile up: "Hola"
  // with i = 2 puts "Ho" inside the tags and "la" after them.
  const size_t cut = ByteOfCodePoint(bubble_text, std::max(i, 0));
  label->text = kHighlightOpen + bubble_text.substr(0, cut) + kHighlightClose + bubble_text.substr(cut);
}

void Tale::SetOriginalBubbleText() {
  if (Text* label = bubble_text_widget.Get()) label->text = bubble_text;
}

void Tale::StepHighlight() {
  const auto& k = bubble_text_hl_keyframes;
  if (k.empty() || !audio_source) return;
  const float time = audio_source->Time();
  const int last = static_cast<int>(k.size()) - 1;
  // Keeps the index inside the current list before it is used; the loop below then moves to the
  // last keyframe already reached.
  bubble_text_hl_pos = std::clamp(bubble_text_hl_pos, 0, last);
  while (bubble_text_hl_pos < last && k[static_cast<size_t>(bubble_text_hl_pos + 1)].t <= time) ++bubble_text_hl_pos;
  const TKF& a = k[static_cast<size_t>(bubble_text_hl_pos)];
  int position = a.i;
  if (bubble_text_hl_pos < last) {
    const TKF& b = k[static_cast<size_t>(bubble_text_hl_pos + 1)];
    const float span = b.t - a.t;
    // Between keyframes (1 s, 4) and (3 s, 10), time 2 gives 0.5 and position 7. Before the first
    // keyframe the clamp holds the fraction at 0; two keyframes at the same time skip the division
    // by zero.
    const float fraction = span > 0 ? std::clamp((time - a.t) / span, 0.0f, 1.0f) : 1.0f;
    position = static_cast<int>(static_cast<float>(a.i) + static_cast<float>(b.i - a.i) * fraction);
  }
  // The even keyframes end one past the character count so that the last character lights up
  // before the clip ends. For 20 characters over 10 s they run from 0 to 21: position 20 is
  // reached at about 9.5 s, and the clamp holds it there.
  SetBubbleTextHightlightPos(std::clamp(position, 0, CodePoints(bubble_text)));
}

// ---- the per-frame step ----

void Tale::OnUpdate() {
  // Handled ahead of the loaded test, so that changing language can recover from a failed load.
  if (LanguageSelector::changeLanguage) {
    LanguageSelector::changeLanguage = false;
    StopNarration();
    PrepareTale();
  }
  if (!loaded) return;
  const float dt = GetEngine().GetTime().deltaTime;
  if (M::NARRATION_MODE_APP) {
    // A touch replays the current segment from its start, with the highlight tags removed first.
    if (bubbleTouched) {
      bubbleTouched = false;
      StopAudio();
      SetOriginalBubbleText();
      GoSegment(segment_index);
      return;
    }
    // Remembers that narration was on, so the code at the end of this method runs once when it is
    // switched off.
    narrationMode = true;
    if (current_segment) current_segment->Update();
    if (audio_source && audio_source->clip) {
      if (audio_source->IsPlaying()) {
        StepHighlight();
        return;
      }
      // The clip has stopped but is still set: the wait runs out first, then the story moves on.
      // Once the story has ended it stays put, or in sleep mode quits the application.
      if (wait_time > 0) wait_time -= dt;
      else if (!endStory) GoNextSegment();
      else if (M::SLEEP_MODE_APP) GetEngine().Quit();
      return;
    }
    // Without a clip the same wait applies, after which an ended story or an idle segment stays
    // where it is.
    if (wait_time > 0) {
      wait_time -= dt;
    } else if (endStory || (current_segment && current_segment->type == SegType::IDLE)) {
    } else if (nWasDisablePlaying) {
      // Cleared before re-entering, so the interrupted segment is replayed once and the step after
      // it goes forward.
      nWasDisablePlaying = false;
      GoSegment(segment_index);
    } else {
      GoNextSegment();
    }
    return;
  }
  if (narrationMode) {
    // Runs on the first frame with narration off; later frames leave the passage to the page
    // buttons.
    narrationMode = false;
    StopAudio();
    SetOriginalBubbleText();
  }
}

// ---- stepping on ----

void Tale::GoNextSegment() {
  GetEngine().GetLog().Warning(">> GoNextSegment: " + std::to_string(segment_index) + " " + Flag(goToAR) + " " +
                               Flag(goToVR));
  if (goToAR || goToVR) {
    // Turning narration off keeps OnUpdate from calling this again every frame while the
    // experience is pending.
    M::NARRATION_MODE_APP = false;
    if (goToVR && tSeg) GoToSpecialScene(tSeg->nameExp);
    return;
  }
  TavikStoryBubbleFixer* fixer = bubbleFixer.Get();
  // With narration on, unread lines do not hold the story back; with it off, the bubble must be
  // scrolled to its end before the next segment is entered.
  if (M::NARRATION_MODE_APP || !fixer || fixer->AllLinesViewed()) GoSegment(segment_index + 1);
  else fixer->MoveNextContentScroll();
}

void Tale::ButtonGoNextSegment() {
  M* manager = M::Instance();
  // After the end, or with no story loaded, this button leaves for the home scene.
  if (endStory || !loaded) {
    manager->LoadHomeSceneFromStory();
    return;
  }
  GetEngine().GetLog().Warning(">> GoNextSegment: " + std::to_string(segment_index + 1));
  TavikStoryBubbleFixer* fixer = bubbleFixer.Get();
  // The sound tells a page turn from a mere scroll within the bubble.
  if (!fixer || fixer->AllLinesViewed()) GlobalSoundsManager::Instance()->PlayBookPageChangedSound();
  else GlobalSoundsManager::Instance()->PlayBtn1ClickSound();
  // Undoes the switch-off made by GoNextSegment at an experience, provided narration is activated.
  if (M::ACTIVED_NARRATION_MODE_APP) M::NARRATION_MODE_APP = true;
  // Pressing next passes over a pending AR experience; without this GoNextSegment would pause
  // again.
  goToAR = false;
  // A pending forest opens instead of the page turning. GoToSpecialScene clears goToVR, so a
  // further press in the same segment goes on.
  if (goToVR && !readyVR) {
    readyVR = true;
    if (tSeg) GoToSpecialScene(tSeg->nameExp);
  } else {
    GoNextSegment();
  }
}

void Tale::ButtonGoBackSegment() {
  if (!loaded) {
    M::Instance()->LoadHomeSceneFromStory();
    return;
  }
  GetEngine().GetLog().Warning(">> GoBackSegment " + std::to_string(segment_index - 1));
  GlobalSoundsManager::Instance()->PlayBookPageChangedSound();
  if (M::ACTIVED_NARRATION_MODE_APP) M::NARRATION_MODE_APP = true;
  // GoSegment clears these just for passages that offer no experience, so stepping back onto a
  // card would otherwise keep the pause of the passage left behind.
  goToAR = goToVR = false;
  GoSegment(segment_index - 1);
}

// ---- the forest ----

void Tale::GoToSpecialScene(const std::string& n) {
  goToVR = false;
  readyVR = true;
  // Set before the scene is left, so that EnterStartSegment returns to this segment afterwards.
  G::fromARStorie = true;
  if (n == "forest") M::Instance()->LoadForestActivity();
}

void Tale::SetSpecialScence(const std::string& n) {
  if (n == "forest") M::Instance()->AddForestEventButtonARVR();
}
