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
// Writing goes to a temporary file of the writer's own in the same folder,
// "<file>.tmp.<pid>.<n>", which is synced and renamed over the file, and then the folder is
// synced: a crash at any moment leaves the old or the new file whole.
//
// One writer per file: the store holds an advisory lock (flock) on "<file>.lock" beside the
// file for as long as it lives; the lock file itself stays. A store that finds the lock held
// (another copy of the program on the same folder, or a second store on the file in this
// process) reads the file but never writes anything, and says so once. When the lock file
// cannot be made yet (no folder yet, a read-only one) the store takes the lock at its first
// write. Only the lock holder removes the leftover temporary files of earlier writers
// ("<file>.tmp", "<file>.tmp.*") when it opens.
//
// Reading never destroys anything:
// - A file that cannot be read (not JSON, not an object, cut short, nested deeper than
//   kMaxDepth, not a regular file: a FIFO or a directory, which is never opened) is moved
//   aside to "<file>.bad", or "<file>.bad.1", ".bad.2"... whichever is free, byte for byte,
//   and the store starts empty. The next save writes a good file.
// - An entry whose value is odd ({"int": "x"}, an unknown kind, a bare number, a number too
//   large for a double such as 1e999) reads as absent through every getter, but is kept and
//   written back byte for byte until its key is set or deleted; the rest of the file loads.
// Each of these reports one error through the reportError callback. The depth is checked
// before anything else reads the file, so that no deep document ever reaches recursive code.
//
// Saving. The engine calls SaveInBackground at the end of every frame: when something
// changed, it hands a copy of the values to a worker thread, which writes the newest copy it
// has (copies handed meanwhile are dropped), at most about five times a second, so a kill
// loses a fraction of a second of changes at most. The engine calls Flush, which writes on
// the calling thread, at quit, when the application is paused and before a scene change.
// A save that fails (a read-only folder, a full disk) keeps the values in memory and the
// store dirty; the worker tries again after half a second, then less and less often, up to
// every 30 seconds. The first failure is reported once, and so is the first save that works
// again; SaveFailure tells the caller at quit.
//
// Threads: every function is for the main thread (the one that made the store); the worker
// only writes the file, and never calls reportError. No exception leaves this class, apart
// from std::bad_alloc when memory runs out outside SaveInBackground and Flush.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace platform {

class StoreFile;
class StoreSaver;

// One store per file.
class Store {
 public:
  enum class Kind { Int, Float, Text };
  // Files nested deeper than this are unreadable. Entries are flat: {"KEY": {"int": 1}} is 2.
  static constexpr int kMaxDepth = 64;

  // Opens the store kept in `file`, takes its lock and loads it. A missing file gives an
  // empty store and no error; an unreadable file, odd entries and a lock held elsewhere are
  // handled as described above, each reported through `reportError` (which may be empty:
  // errors are then dropped). What is worth telling but lost nothing (another copy holds
  // the lock, saving works again after failing) goes to `reportNotice`, or to
  // `reportError` when there is none.
  explicit Store(std::filesystem::path file, std::function<void(const std::string&)> reportError = {},
                 std::function<void(const std::string&)> reportNotice = {});

  // Neither copyable nor movable: it owns the lock on its file and the worker that writes it.
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  // Waits for the write in flight, stops the worker, then writes what is not saved yet, as
  // Flush does, but reports nothing (the reporter may be gone by then). Releases the lock.
  ~Store();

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

  // True when the file does not hold the newest values yet: something changed since the
  // last save that worked (or since loading, which leaves the store dirty when it had to move
  // a bad file aside). A change made while the worker writes an older copy keeps it dirty.
  bool Dirty() const;
  // Never waits on the disk: when dirty and the newest values are not with the worker yet,
  // hands it a copy of them. Also reports what the worker found since the last call (the
  // first failure, the first save that works again, the lock held elsewhere). Never throws.
  void SaveInBackground();
  // Writes the file now, on this thread, when dirty: waits for the write in flight first.
  // True when the file now holds the store. On failure the values stay in memory and the
  // store stays dirty (SaveInBackground and later Flushes try again); false as well when
  // another copy holds the lock. Never throws.
  bool Flush();
  // Why the last save failed; "" when it worked, none was tried, or another copy holds the
  // lock (which is by design, not a failure).
  std::string SaveFailure() const;

  // The file this store is kept in, as given to the constructor.
  const std::filesystem::path& File() const;

 private:
  using Value = std::variant<int, float, std::string>;

  void Load();
  // The file is there but cannot be read: moves it aside (unless another copy holds it).
  void Unreadable(const std::string& why);
  void Put(const std::string& key, Value value);
  void Changed() { ++change_; }
  // Reports what the saver found since the last call.
  void ReportSaving();
  void Report(const std::string& message) const;
  void Notice(const std::string& message) const;

  std::function<void(const std::string&)> reportError_;
  std::function<void(const std::string&)> reportNotice_;
  // After construction only saves touch it, one at a time.
  std::unique_ptr<StoreFile> disk_;
  std::unique_ptr<StoreSaver> saver_;
  std::map<std::string, Value> values_;
  // Entries we could not read, as their JSON text in the file, written back unchanged. Their
  // keys are never in values_ as well.
  std::map<std::string, std::string> kept_;
  // Counts the changes; the saver knows which of them the file holds.
  std::uint64_t change_ = 0;
  // The change last handed to the saver, or saved by Flush; 0 when none.
  std::uint64_t handed_ = 0;
  // A failure was reported and no save has worked since.
  bool failureReported_ = false;
  // Another copy holds the lock: known on this thread, reported once, nothing is written.
  bool lockedElsewhere_ = false;
};

}  // namespace platform
