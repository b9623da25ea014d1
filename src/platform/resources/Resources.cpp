/*
 * Turns a path without extension into a file of the pack, runs the loader registered for the
 * requested type on it, and caches the result by type and path. A type's loader has to be
 * registered before its first load. The static functions need no instance: they choose the pack
 * folder and compare it with the list in its marker. LocatePack can return a folder without a
 * marker, so its result still has to go through CheckPack.
 */
#include "platform/resources/Resources.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<TextAsset> LoadTextFile(const fs::path& file, const Resources::ErrorFn& report) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (report) report("the text " + file.string() + " could not be read");
    return nullptr;
  }
  // An empty file gives an asset with empty text, not nullptr; only a failed open counts as
  // unreadable.
  std::ostringstream s;
  s << in.rdbuf();
  return std::make_shared<TextAsset>(TextAsset{s.str()});
}

bool IsPack(const fs::path& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(dir / Resources::kPackMarker, ec);
}

}  // namespace

Resources::Resources(fs::path root, ErrorFn reportError) : root_(std::move(root)), reportError_(std::move(reportError)) {
  // The lambda reads the member reportError_ through this, because the parameter has already been
  // moved from.
  RegisterLoader<TextAsset>({".json", ".txt"},
                            [this](const fs::path& file) { return LoadTextFile(file, reportError_); });
}

std::optional<fs::path> Resources::Find(std::string_view path, const std::vector<std::string>& extensions) const {
  const fs::path rel(path);
  if (path.empty() || rel.is_absolute()) return std::nullopt;
  // Compares whole path parts, so "a..b" is allowed while "a/../b" is refused even though it stays
  // inside the pack.
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  for (const auto& ext : extensions) {
    fs::path file = root_ / rel;
    // Appends instead of replacing an extension, so "c1.2" with ".png" becomes "c1.2.png" and
    // keeps its ".2".
    file += ext;
    if (fs::is_regular_file(file, ec)) return file;
  }
  return std::nullopt;
}

std::shared_ptr<void> Resources::LoadErased(std::type_index kind, std::string_view path) {
  auto loader = loaders_.find(kind);
  if (loader == loaders_.end()) {
    if (reportError_) reportError_("no loader for resources of kind " + std::string(kind.name()));
    return nullptr;
  }
  // Must be built exactly as Forget builds it, or Forget would erase nothing.
  std::string key = std::string(kind.name()) + '\n' + std::string(path);
  if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
  const auto file = Find(path, loader->second.extensions);
  // A missing file is not cached, so one that appears later is found by the next load.
  if (!file) return nullptr;
  // A file that fails to load is remembered as nothing, so that its loader reports it
  // once and it is not read again on every ask.
  std::shared_ptr<void> res = loader->second.load(*file);
  cache_.emplace(std::move(key), res);
  return res;
}

std::vector<fs::path> Resources::PackFolders() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  const fs::path bin = exe.parent_path();
  // For a program in /opt/x/bin the second folder becomes /opt/x/share/tavik/resources.
  return {bin / "resources", (bin / ".." / "share" / "tavik" / "resources").lexically_normal()};
}

fs::path Resources::LocatePack(const fs::path& given) {
  if (!given.empty()) return given;
  const std::vector<fs::path> folders = PackFolders();
  std::error_code ec;
  // Two passes, so that a marked pack in the second folder wins over a bare directory in the
  // first.
  for (const fs::path& candidate : folders)
    if (IsPack(candidate)) return fs::weakly_canonical(candidate, ec);
  for (const fs::path& candidate : folders)
    if (fs::is_directory(candidate, ec)) return candidate;
  return {};
}

std::string Resources::CheckPack(const fs::path& folder) {
  const std::string named = "the resource pack " + folder.string();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return named + " does not exist";
  const fs::path marker = folder / kPackMarker;
  if (!fs::is_regular_file(marker, ec))
    return named + " is not whole: it has no " + kPackMarker + ", which the content build writes last";
  std::ifstream in(marker, std::ios::binary);
  // With exceptions turned off, malformed or empty input comes back as a discarded value, tested
  // next.
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return named + " has a " + kPackMarker + " that is not a JSON object";
  const auto files = doc.find("files");
  // A marker that lists no files at all is accepted as whole.
  if (files == doc.end()) return {};
  if (!files->is_array()) return named + " has a " + kPackMarker + " whose \"files\" is not a list";
  std::vector<std::string> missing;
  for (const nlohmann::json& file : *files)
    if (!file.is_string() || !fs::is_regular_file(folder / file.get<std::string>(), ec))
      missing.push_back(file.is_string() ? file.get<std::string>() : file.dump());
  if (missing.empty()) return {};
  std::string problem = named + " is incomplete: " + missing.front();
  // With three files missing, the first is named and the sentence goes on "and 2 other files are
  // missing".
  if (const size_t others = missing.size() - 1; others > 0)
    return problem + " and " + std::to_string(others) + (others == 1 ? " other file are" : " other files are") + " missing";
  return problem + " is missing";
}

}  // namespace platform
