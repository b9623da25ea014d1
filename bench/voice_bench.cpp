// The content build's speech synthesis (tools/voice): every clip of both languages from
// scratch on two worker processes, beside the espeak-ng program voicing the same texts in
// the same voices (a process per clip, two at a time, into WAV files) in the same run; and
// an unchanged rebuild, which synthesises nothing. Targets: from scratch under 10 s and at
// most 1.5 times the program; an unchanged rebuild under 1 s.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FreshDir.h"
#include "voice/Clips.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kWorkers = 2;

// Starts a program (looked up on PATH) with its output discarded; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

bool Succeeded(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

bool RunTool(const fs::path& pack, const fs::path& stamps) {
  const pid_t pid = Spawn({TAVIK_VOICE_TOOL, "--content", TAVIK_CONTENT_DIR, "--pack", pack.string(), "--stamps",
                           stamps.string(), "--workers", std::to_string(kWorkers)});
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && Succeeded(status);
}

// The clips the tool makes, with their texts and voices, read by the tool's own code.
std::vector<voice::Clip> AllClips() {
  const fs::path content = TAVIK_CONTENT_DIR;
  auto read = [](const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::map<std::string, voice::LanguageVoices> voices;
  std::string error;
  std::vector<voice::Clip> clips;
  if (!voice::ParseVoices(read(content / "Voices.json"), voices, error)) return clips;
  for (const std::string code : {"EN", "ES"}) {
    const auto story = nlohmann::ordered_json::parse(read(content / "Text Story" / (code + ".json")), nullptr, false);
    if (story.is_discarded()) return {};
    for (auto part : {voice::StoryClips(code, story, voices[code], "pack", "stamps"),
                      voice::CompanionClips(code, voices[code], "pack", "stamps")})
      clips.insert(clips.end(), part.begin(), part.end());
  }
  return clips;
}

// The espeak-ng program voicing every clip into a WAV file in dir, a process per clip and
// kWorkers at a time. It has no setting for the pitch range, and a card's '*' becomes a
// sentence's end.
bool RunProgram(const std::vector<voice::Clip>& clips, const fs::path& dir) {
  size_t next = 0;
  int running = 0;
  bool ok = true;
  while (next < clips.size() || running > 0) {
    if (next < clips.size() && running < kWorkers) {
      const voice::Clip& c = clips[next];
      std::string text = c.text;
      if (const size_t star = text.find('*'); c.card && star != std::string::npos) text.replace(star, 1, ". ");
      const fs::path wav = dir / (c.language + "_" + std::to_string(next) + ".wav");
      const pid_t pid =
          Spawn({"espeak-ng", "-b", "1", "-v", voice::EspeakName(c.voice), "-s", std::to_string(c.voice.rate), "-p",
                 std::to_string(c.voice.pitch), "-w", wav.string(), text});
      if (pid < 0) return false;
      ++running;
      ++next;
      continue;
    }
    int status = 0;
    if (wait(&status) < 0) return false;
    --running;
    ok = ok && Succeeded(status);
  }
  return ok;
}

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The time is the tool's; "program_s" is the program's on the same texts, "ratio" the two.
void BM_VoiceFromScratchBesideProgram(benchmark::State& state) {
  const std::vector<voice::Clip> clips = AllClips();
  if (clips.empty()) {
    state.SkipWithError("the content's texts or voices cannot be read");
    return;
  }
  double tool = 0, program = 0;
  for (auto _ : state) {
    const fs::path dir = FreshDir("voice");
    auto start = std::chrono::steady_clock::now();
    const bool toolOk = RunTool(dir / "pack", dir / "stamps");
    const double toolTime = Seconds(start);
    start = std::chrono::steady_clock::now();
    const bool programOk = RunProgram(clips, dir);
    const double programTime = Seconds(start);
    fs::remove_all(dir);
    if (!toolOk || !programOk) {
      state.SkipWithError(toolOk ? "the espeak-ng program failed" : "the voice tool failed");
      return;
    }
    state.SetIterationTime(toolTime);
    tool += toolTime;
    program += programTime;
  }
  state.counters["clips"] = static_cast<double>(clips.size());
  state.counters["program_s"] = benchmark::Counter(program, benchmark::Counter::kAvgIterations);
  state.counters["ratio"] = tool / program;
}
BENCHMARK(BM_VoiceFromScratchBesideProgram)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// A second run over a pack whose clips all match their stamps.
void BM_VoiceUnchanged(benchmark::State& state) {
  const fs::path dir = FreshDir("voice");
  if (!RunTool(dir / "pack", dir / "stamps")) {
    state.SkipWithError("the voice tool failed");
    return;
  }
  for (auto _ : state)
    if (!RunTool(dir / "pack", dir / "stamps")) state.SkipWithError("the voice tool failed");
  fs::remove_all(dir);
}
BENCHMARK(BM_VoiceUnchanged)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
