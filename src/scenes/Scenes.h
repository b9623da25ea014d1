#pragma once
// The registry of the storybook's scenes and object templates.
//
//   scene            builder                 what it holds
//   "stories_main"   BuildStoriesMain        the persistent "Tavik Stories" object with the
//                                            global manager and the main canvas; the library
//   "stories_view"   BuildStoriesView        the reader: the fifteen pages and the story's
//                                            bubbles, played by Tale
//   "loader"         BuildLoader             the safety message shown while the AR camera,
//                                            an activity or the way back loads
//   "camera_ar"      BuildCameraAR           the AR camera: the camera's picture, the cube's
//                                            six marker objects and the AR screen
//                                            (CameraAR.cpp)
//
// Templates: the page view's dots, "Page View/Prefabs/PageIndicatorFullCircle" and
// "Page View/Prefabs/PageIndicatorEmptyCircle" (PageViewDots.cpp); the library's books,
// "Prefabs/Books/<book>" (Library.cpp), and their chapter lists, "Prefabs/Chapters/<book>"
// (ChapterList.cpp), for "Book_Caperucita", "Book_Soon_1" and "Book_Soon_2".
//
// The first scene of a run is kFirstScene.

namespace platform {
class Camera;
class Engine;
class Object;
}  // namespace platform
class SliderAudioSpeedController;
class TavikStoriesGlobalVariables;
class TavikStoriesManager;

inline constexpr const char* kFirstScene = "stories_main";

// Registers every scene and template with the engine.
void RegisterScenes(platform::Engine& engine);

// One builder per scene.
void BuildStoriesMain(platform::Engine& engine);
void BuildStoriesView(platform::Engine& engine);
void BuildLoader(platform::Engine& engine);
void BuildCameraAR(platform::Engine& engine);

// The page view's dot templates (PageViewDots.cpp).
void RegisterPageViewDots(platform::Engine& engine);
// The books' templates, each a copy of its cover (Library.cpp), and the chapter lists
// (ChapterList.cpp).
void RegisterBookTemplates(platform::Engine& engine);
void RegisterChapterLists(platform::Engine& engine);

// The library of "stories_main" (Library.cpp): the shelf, the books and, on the main
// camera (which holds TavikStoriesCameraHome), the views and the shelf drag; the
// overlay's completion opens the reader. Sets the manager's initialStory to the tale.
void BuildLibrary(platform::Engine& engine, platform::Camera* camera, TavikStoriesManager* manager);
// The home title on the top bar (HomeTitle.cpp): a TitleAdapter, in the home group, with
// its icon (UIAnimations) and its text ("My stories"), starting in its text look; points
// the settings holder's homeTitleAdapter and animHomeTitleIcon at them.
platform::Object* BuildHomeTitle(platform::Engine& engine, platform::Object* topBar, TavikStoriesGlobalVariables* settings);

// The story scenes' main camera with its night mode (MainCamera.cpp).
platform::Camera* BuildMainCamera(platform::Engine& engine, const TavikStoriesGlobalVariables& settings);

// The content of the persistent main canvas (MainCanvas.cpp): makes `canvas` a screen
// canvas and builds on it the bars, buttons and option windows that its UIResize (added
// before) places, and points that UIResize, the manager and the settings holder on the
// manager's object at them.
void BuildMainCanvas(platform::Engine& engine, platform::Object* canvas, TavikStoriesManager* manager);
// The narrator on the main canvas (Narrator.cpp): on the companion's picture object, its
// face's animation, mood and mouth layers, the speech player and its source, which the
// audio-speed slider's controller drives; points the manager and the settings at them.
void BuildNarrator(platform::Engine& engine, platform::Object* companion, TavikStoriesManager* manager,
                   SliderAudioSpeedController* speed);

// Opens the reader at a chapter (1 to 4) on the first frame, in place of the library.
void OpenChapterOnFirstFrame(platform::Engine& engine, int chapter);

// The companion's dialogue box on the main canvas (DialogueBox.cpp): a COMPANION story
// bubble above the bottom bar that takes no touches, with its DialogueController on
// `canvas` (the manager's dialogueCtrl), bound to the font-size slider of the settings
// holder. Called at the end of BuildMainCanvas.
void BuildDialogueBox(platform::Engine& engine, platform::Object* canvas, TavikStoriesManager* manager);

// Puts every class-wide value of the storybook back as a new process has it
// (ClassWideState.cpp), for tests and benchmarks that run one engine after another.
void ResetStorybookClassWideState();
