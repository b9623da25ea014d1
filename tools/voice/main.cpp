// tavik_voice --content DIR --pack DIR --stamps DIR [--workers N]
//
// Voices the tale into the resource pack with espeak-ng: every story entry of each
// language but the idle one into "Audios/<code>/Story/<id>.ogg" in its speaker's voice
// (content/Voices.json), the companion's lines into "Sounds/<code><folder><id>.ogg", and the
// story texts with the keyframes of their clips into "Text Story/<code>.json". A clip whose
// stamp (under the stamps folder) matches is not synthesised again. Exits 1, naming the
// language and id, when a clip fails its checks; 2 on a bad command line.

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Clips.h"
#include "Workers.h"

namespace {

constexpr const char* kLanguages[] = {"EN", "ES"};

struct Options {
  std::filesystem::path content, pack, stamps;
  int workers = 2;
};

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int a = 1; a + 1 < argc; a += 2) {
    const std::string name = argv[a];
    const char* value = argv[a + 1];
    if (name == "--content")
      o.content = value;
    else if (name == "--pack")
      o.pack = value;
    else if (name == "--stamps")
      o.stamps = value;
    else if (name == "--workers")
      o.workers = std::atoi(value);
    else
      return false;
  }
  return argc % 2 == 1 && !o.content.empty() && !o.pack.empty() && !o.stamps.empty() && o.workers > 0;
}

bool ReadText(const std::filesystem::path& file, std::string& text) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return static_cast<bool>(in);
}

bool WriteText(const std::filesystem::path& file, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::filesystem::path part = file;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) return false;
  }
  std::filesystem::rename(part, file, ec);
  return !ec;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "tavik_voice: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: tavik_voice --content DIR --pack DIR --stamps DIR [--workers N]\n");
    return 2;
  }

  std::string text, error;
  std::map<std::string, voice::LanguageVoices> voices;
  const std::filesystem::path voicesFile = options.content / "Voices.json";
  if (!ReadText(voicesFile, text)) return Fail("cannot read " + voicesFile.string());
  if (!voice::ParseVoices(text, voices, error)) return Fail(voicesFile.string() + " " + error);

  std::map<std::string, nlohmann::ordered_json> stories;
  std::map<std::string, std::vector<voice::Clip>> storyClips;
  std::vector<voice::Clip> all;
  for (const std::string code : kLanguages) {
    const auto v = voices.find(code);
    if (v == voices.end()) return Fail(voicesFile.string() + " has no voices for " + code);
    const std::filesystem::path storyFile = options.content / "Text Story" / (code + ".json");
    if (!ReadText(storyFile, text)) return Fail("cannot read " + storyFile.string());
    try {
      stories[code] = nlohmann::ordered_json::parse(text);
      storyClips[code] = voice::StoryClips(code, stories[code], v->second, options.pack, options.stamps);
    } catch (const nlohmann::json::exception& e) {
      return Fail(storyFile.string() + " is not a story text: " + e.what());
    }
    all.insert(all.end(), storyClips[code].begin(), storyClips[code].end());
    const auto companion = voice::CompanionClips(code, v->second, options.pack, options.stamps);
    all.insert(all.end(), companion.begin(), companion.end());
  }

  // The clips to make, longest text first, so the last ones to finish are short.
  std::vector<const voice::Clip*> todo;
  for (const voice::Clip& clip : all)
    if (!voice::UpToDate(clip)) todo.push_back(&clip);
  std::stable_sort(todo.begin(), todo.end(),
                   [](const voice::Clip* a, const voice::Clip* b) { return a->text.size() > b->text.size(); });
  if (!todo.empty())
    std::printf("tavik_voice: synthesising %zu of %zu clips on %d workers\n", todo.size(), all.size(),
                std::min(options.workers, static_cast<int>(todo.size())));

  const bool made = voice::RunOnWorkers(static_cast<int>(todo.size()), options.workers, [&](voice::JobQueue& queue) {
    voice::Synthesiser synthesiser;
    bool ok = true;
    while (const std::optional<int> job = queue.Next()) {
      const voice::Clip& clip = *todo[static_cast<size_t>(*job)];
      std::string why;
      if (!voice::MakeClip(clip, synthesiser, why)) {
        std::fprintf(stderr, "tavik_voice: %s %s: %s\n", clip.language.c_str(), clip.id.c_str(), why.c_str());
        ok = false;
      }
    }
    return ok;
  });
  if (!made) return Fail("some clips failed; the story texts were not written");

  for (const std::string code : kLanguages) {
    if (!voice::AddKeyframes(stories[code], storyClips[code], error)) return Fail(code + ": " + error);
    const std::filesystem::path out = options.pack / "Text Story" / (code + ".json");
    if (!WriteText(out, stories[code].dump(2) + "\n")) return Fail("cannot write " + out.string());
  }
  return 0;
}
