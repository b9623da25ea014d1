#pragma once
// The store's file on disk: reading it, the lock that keeps a second copy of the program
// from writing it, replacing it whole, and moving an unreadable one aside. Store.h tells the
// story; this is the file system side of it. Not thread-safe: the store uses it from one
// thread at a time.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class StoreFile {
 public:
  enum class Lock {
    Held,       // this object holds the lock: it alone writes the file
    Elsewhere,  // another open lock file holds it (another process, or another store here)
    NotYet,     // the lock file could not be opened (no folder yet, a read-only one)
  };

  explicit StoreFile(std::filesystem::path file);
  // Releases the lock.
  ~StoreFile();
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  const std::filesystem::path& Path() const { return file_; }

  // Takes the lock on "<file>.lock" without waiting, unless it is held already or Elsewhere.
  // Where the file system keeps no locks, the lock counts as held. Returns the state.
  Lock TakeLock();
  Lock LockState() const { return lock_; }

  // Removes the temporary files of earlier writers that did not finish: "<file>.tmp" and
  // "<file>.tmp.*". For the lock holder only, which knows that no one else writes them.
  void RemoveLeftovers() const;

  struct Contents {
    bool found = false;  // false for a missing file: a first run
    std::string text;    // the whole file
    std::string why;     // set when the file is there but cannot be read
  };
  // Reads the whole file. Anything but a regular file (a FIFO, a directory) is refused
  // without being opened for reading.
  Contents Read() const;

  // Renames the file to "<file>.bad", or ".bad.1", ".bad.2"... whichever is free; false,
  // with `why` set, when it cannot.
  bool MoveAside(std::string& movedTo, std::string& why) const;
  // The unreadable file is still in place: the next Replace moves it aside first, and does
  // not write when it cannot.
  void KeepUnreadableFromBeingReplaced() { unreadableInPlace_ = true; }

  // Replaces the file with `text` so that a crash at any moment leaves the old or the new
  // file whole: creates the folder, takes the lock if it was not held yet, writes and syncs
  // a temporary file of its own ("<file>.tmp.<pid>.<n>"), renames it over the file and syncs
  // the folder. Writes nothing when the lock is Elsewhere. Returns "" on success, else what
  // failed.
  std::string Replace(std::string_view text);

 private:
  std::filesystem::path file_;
  int lockFd_ = -1;
  Lock lock_ = Lock::NotYet;
  bool unreadableInPlace_ = false;
  // Numbers the temporary files. Processes that share a process id (containers on one
  // folder) tell theirs apart by creating them exclusively, trying the next number.
  std::uint64_t nextTemp_ = 0;
};

}  // namespace platform
