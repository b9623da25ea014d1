#pragma once
// Resources loaded by path ("Text Story/EN", "Audios/EN/Story/c1_1") from the resource
// pack: a folder whose layout mirrors the paths, the file name adding an extension.
// Each kind of resource has a loader, registered by the module that owns the kind; a
// loaded resource is kept, so a second load of the same path returns the same one.
// A missing resource loads as nothing (nullptr); the caller goes on.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

// A text file of the pack (JSON documents, tables).
struct TextAsset {
  std::string text;
};

class Resources {
 public:
  using ErrorFn = std::function<void(const std::string&)>;

  explicit Resources(std::filesystem::path root, ErrorFn reportError = {});
  Resources(const Resources&) = delete;  // its loaders may point back at it
  Resources& operator=(const Resources&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  // The file of a resource: the first of root/path + ext for the given extensions that
  // exists. Paths that would leave the pack (absolute, or with a ".." part) find nothing.
  std::optional<std::filesystem::path> Find(std::string_view path, const std::vector<std::string>& extensions) const;

  // Registers the loader of kind T for files with these extensions (".png", ".json").
  // The loader returns nullptr when the file cannot be read and reports why; a file that
  // failed is not read again until ClearCache.
  template <class T>
  void RegisterLoader(std::vector<std::string> extensions,
                      std::function<std::shared_ptr<T>(const std::filesystem::path&)> load) {
    loaders_[std::type_index(typeid(T))] = {std::move(extensions),
                                            [load = std::move(load)](const std::filesystem::path& p) {
                                              return std::static_pointer_cast<void>(load(p));
                                            }};
  }

  // Loads a resource of kind T by path; nullptr when it is missing or unreadable.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
  }

  // Forgets every loaded resource (they live on while someone holds them).
  void ClearCache() { cache_.clear(); }
  // Forgets the resource of kind T at path, so that it is freed once nobody holds it and
  // the next load reads its file again (a big picture that is only needed now and then).
  template <class T>
  void Forget(std::string_view path) {
    cache_.erase(std::string(typeid(T).name()) + '\n' + std::string(path));
  }

  // Where a program looks for its pack when none is given, in order:
  // <folder of the program>/resources (a build tree) and
  // <folder of the program>/../share/tavik/resources (an installed program).
  static std::vector<std::filesystem::path> PackFolders();
  // The pack to use: the given folder if not empty, else the first of PackFolders() that
  // holds a pack, else the first of them that exists (a pack that lost its marker, for
  // CheckPack to name). Empty when none exists.
  static std::filesystem::path LocatePack(const std::filesystem::path& given);
  // Why the folder cannot serve as the pack, in one sentence naming it: it has no marker,
  // its marker cannot be read, or files the marker lists are missing. Empty when it is whole.
  static std::string CheckPack(const std::filesystem::path& folder);
  // The file that marks a folder as a pack, written last by the content build: a JSON
  // object whose "files" array lists the pack's files (paths relative to the pack).
  static constexpr const char* kPackMarker = "pack.json";

 private:
  struct Loader {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<void>(const std::filesystem::path&)> load;
  };
  std::shared_ptr<void> LoadErased(std::type_index kind, std::string_view path);

  std::filesystem::path root_;
  ErrorFn reportError_;
  std::unordered_map<std::type_index, Loader> loaders_;
  std::unordered_map<std::string, std::shared_ptr<void>> cache_;  // key: kind name + '\n' + path
};

}  // namespace platform
