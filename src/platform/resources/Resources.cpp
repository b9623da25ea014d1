#include "platform/resources/Resources.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::shared_ptr<TextAsset> LoadTextFile(const fs::path& file, const Resources::ErrorFn& report) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (report) report("the text " + file.string() + " could not be read");
    return nullptr;
  }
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
  RegisterLoader<TextAsset>({".json", ".txt"},
                            [this](const fs::path& file) { return LoadTextFile(file, reportError_); });
}

std::optional<fs::path> Resources::Find(std::string_view path, const std::vector<std::string>& extensions) const {
  const fs::path rel(path);
  if (path.empty() || rel.is_absolute()) return std::nullopt;
  for (const auto& part : rel)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  for (const auto& ext : extensions) {
    fs::path file = root_ / rel;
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
  std::string key = std::string(kind.name()) + '\n' + std::string(path);
  if (auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
  const auto file = Find(path, loader->second.extensions);
  if (!file) return nullptr;
  // A file that fails to load is remembered as nothing, so that its loader reports it
  // once and it is not read again on every ask.
  std::shared_ptr<void> res = loader->second.load(*file);
  cache_.emplace(std::move(key), res);
  return res;
}

fs::path Resources::LocatePack(const fs::path& given) {
  if (!given.empty()) return given;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (const fs::path& candidate : {exe.parent_path() / "resources", exe.parent_path() / ".." / "share" / "tavik" / "resources"})
    if (IsPack(candidate)) return fs::weakly_canonical(candidate, ec);
  return {};
}

}  // namespace platform
