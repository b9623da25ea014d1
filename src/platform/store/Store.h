#pragma once
// The persistent key/value store: the product's settings and the child's progress. Losing it
// is the worst bug we can have, so every choice below leans towards keeping data.
//
// Values are typed: integers, floats and texts. Keys are any UTF-8 text and come back exactly
// as written, blanks included ("MODE " and "MODE" are two keys). Kinds are strict: an int
// asked for as a float reads as absent.
//
// The file is one human-readable UTF-8 JSON object, pretty-printed (indent 2), keys sorted,
// each entry an object naming its kind:
//   {
//     "LANGUAGE": { "text": "ES" },
//     "SLIDER_POS_FONT_SIZE": { "float": 2.5 },
//     "SOUND_MODE": { "int": 1 }
//   }
// Floats are written in their shortest form that reads back bit for bit.
//
// Writing goes to "<file>.tmp" in the same directory, which is synced and renamed over the
// file, and then the directory is synced: a crash at any moment leaves the old or the new
// file whole. A leftover "<file>.tmp" is removed when the store is opened.
//
// Reading never destroys anything:
// - A file that cannot be read (not JSON, not an object, cut short) is moved aside to
//   "<file>.bad", or "<file>.bad.1", ".bad.2"... whichever is free, and the store starts
//   empty. The next Flush writes a good file.
// - An entry whose value is odd ({"int": "x"}, an unknown kind, a bare number) reads as
//   absent through every getter, but is kept and written back as it was until its key is
//   set or deleted.
// Each of these reports one error through the reportError callback.
//
// Main thread only. No exception leaves this class, apart from std::bad_alloc when memory
// runs out outside Flush. Nothing is written on destruction: the engine calls Flush at the
// end of every frame in which something changed.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// One store per file. Every function is for the main thread only.
class Store {
 public:
  enum class Kind { Int, Float, Text };

  // Opens the store kept in `file` and loads it. A missing file gives an empty store and no
  // error; an unreadable file or odd entries are handled as described above, each reported
  // through `reportError` (which may be empty: errors are then dropped).
  explicit Store(std::filesystem::path file, std::function<void(const std::string&)> reportError = {});

  // Movable, not copyable: two stores on one file would write over each other.
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  Store(Store&&) = default;
  Store& operator=(Store&&) = default;
  ~Store() = default;

  // The value under `key`; 0, 0.0f or "" when the key is absent, holds another kind, or
  // holds an odd value.
  int GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  std::string GetString(const std::string& key) const;

  // Stores `value` under `key`, replacing whatever the key held, of any kind. Setting the
  // value the key already holds changes nothing (and leaves the store clean). Refused, with
  // an error reported and nothing changed, when the key or the text is not valid UTF-8 or
  // the float is not finite (JSON cannot hold NaN or infinity).
  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);

  // True when `key` holds a readable value of any kind (false for odd entries).
  bool HasKey(const std::string& key) const;
  // The kind `key` holds; nullopt when it is absent or odd.
  std::optional<Kind> KindOf(const std::string& key) const;
  // The value as text, for the script runner: an int as "1", a float in its shortest form
  // that reads back exactly ("2.5", "0.1"), a text as it is. nullopt when absent or odd.
  std::optional<std::string> Describe(const std::string& key) const;

  // Removes `key`, odd entries included. Nothing happens when it is absent.
  void DeleteKey(const std::string& key);
  // Removes every key, odd entries included.
  void DeleteAll();

  // True when something changed since the last successful write (or since loading, which
  // leaves the store dirty when it had to move a bad file aside).
  bool Dirty() const { return dirty_; }
  // Writes the file when dirty; true when the file now holds the store. On failure (read-only
  // directory, full disk) reports an error and returns false; the values stay in memory and
  // the store stays dirty, so a later Flush retries. Never throws.
  bool Flush();

  // The file this store is kept in, as given to the constructor.
  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;

  void Load();
  void Put(const std::string& key, Value value);
  // Moves the unreadable file out of the way; false (with `why` set) when it could not.
  bool MoveAside(std::string& movedTo, std::string& why) const;
  void Report(const std::string& message) const;

  std::filesystem::path file_;
  std::function<void(const std::string&)> reportError_;
  std::map<std::string, Value> values_;
  // Entries we could not read, as their JSON text, written back unchanged. Their keys are
  // never in values_ as well.
  std::map<std::string, std::string> kept_;
  bool dirty_ = false;
  // A file we could not read or load fully is still in place: Flush must move it aside
  // before writing over it.
  bool badFileInPlace_ = false;
};

}  // namespace platform
