/*
 * Does the disk work for one file under an advisory lock: reads it whole, moves it aside, or swaps
 * in new text through a temporary file and a rename. Every method works from file_, and the lock,
 * temporary and set-aside names are that path with a suffix, so all of them sit in the same
 * folder. The lock state decides whether Replace may write at all; Read and MoveAside do not look
 * at it, so the caller must. Failures come back as text, where an empty string means success.
 */
#include "platform/store/StoreFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {
namespace {

namespace fs = std::filesystem;

// Appends with += because / would start a new path component: "a/s.json" with ".lock" gives
// "a/s.json.lock".
fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

// A bare file name has an empty parent path, which could be neither opened nor listed, so "."
// stands in for it.
fs::path Folder(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// Reads errno first, before anything else can change it.
std::string ErrnoText(const char* what, const fs::path& path) {
  const int e = errno;
  return std::string(what) + " " + path.string() + ": " + std::generic_category().message(e);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may take only part of the data; the loop goes on with what is left.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable.
bool SyncDirectory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Some filesystems cannot sync a directory (EINVAL); the rename is then as durable as it gets.
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
  // close may change errno, and the caller builds its message from it afterwards.
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

const char* KindName(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory:
      return "a directory";
    case fs::file_type::fifo:
      return "a FIFO";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "something";
  }
}

constexpr const char* kLockedElsewhere = "another copy of the program holds its lock";

}  // namespace

StoreFile::StoreFile(std::filesystem::path file) : file_(std::move(file)) {}

StoreFile::~StoreFile() {
  // Closing the descriptor releases the flock, so it stays open for the object's whole life.
  if (lockFd_ >= 0) ::close(lockFd_);
}

StoreFile::Lock StoreFile::TakeLock() {
  // Held and Elsewhere are final. Only NotYet, left when the lock file cannot be opened, lets a
  // later call try again.
  if (lock_ != Lock::NotYet) return lock_;
  const fs::path lockFile = WithSuffix(file_, ".lock");
  const int fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return lock_;
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    lock_ = Lock::Elsewhere;
    return lock_;
  }
  // Locked, or a file system without locks (ENOLCK): then writing goes on as it can.
  lockFd_ = fd;
  lock_ = Lock::Held;
  return lock_;
}

// Call only while holding the lock, since a matching name could otherwise be another writer's file
// in progress. For "s.json" it removes "s.json.tmp" and "s.json.tmp.812.0" but leaves
// "s.json.tmpl".
void StoreFile::RemoveLeftovers() const {
  const std::string ours = file_.filename().string() + ".tmp";
  std::error_code ec;
  for (fs::directory_iterator it(Folder(file_), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name == ours || name.starts_with(ours + ".")) fs::remove(it->path(), ignored);
  }
}

StoreFile::Contents StoreFile::Read() const {
  Contents contents;
  std::error_code ec;
  const fs::file_status status = fs::status(file_, ec);
  // Tested before ec, because a missing file may set ec too and must count as a first run, not an
  // error.
  if (status.type() == fs::file_type::not_found) return contents;
  contents.found = true;
  if (ec) {
    contents.why = "cannot look at it: " + ec.message();
    return contents;
  }
  if (status.type() != fs::file_type::regular) {
    contents.why = std::string("it is ") + KindName(status.type()) + ", not a regular file";
    return contents;
  }
  // Without blocking, and checked again once open: it may have been replaced meanwhile.
  const int fd = ::open(file_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    contents.why = ErrnoText("cannot open", file_);
    return contents;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    contents.why = "it is not a regular file";
    return contents;
  }
  char chunk[4096];
  while (true) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0) {
      contents.text.append(chunk, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      // The part already read stays in text, so callers must check why before using it.
      contents.why = ErrnoText("cannot read", file_);
      break;
    }
  }
  ::close(fd);
  return contents;
}

bool StoreFile::MoveAside(std::string& movedTo, std::string& why) const {
  // Never over an earlier bad file: each one may be a child's progress to recover by hand.
  for (int n = 0;; ++n) {
    std::string suffix = ".bad";
    if (n > 0) suffix += "." + std::to_string(n);
    const fs::path target = WithSuffix(file_, suffix);
    std::error_code ec;
    // Looks at the link itself, so a dangling symlink also counts as taken; rename would replace
    // it.
    const fs::file_status status = fs::symlink_status(target, ec);
    if (status.type() != fs::file_type::not_found) {
      if (!ec) continue;  // taken
      why = target.string() + ": " + ec.message();
      return false;
    }
    fs::rename(file_, target, ec);
    if (ec) {
      why = ec.message();
      return false;
    }
    movedTo = target.string();
    return true;
  }
}

std::string StoreFile::Replace(std::string_view text) {
  if (lock_ == Lock::Elsewhere) return kLockedElsewhere;
  const fs::path dir = Folder(file_);
  std::error_code ec;
  // The lock file lives in this folder, so the folder must exist before TakeLock can succeed.
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();
  if (TakeLock() == Lock::Elsewhere) return kLockedElsewhere;

  // The unreadable file must be out of the way before the rename below. If moving it fails, the
  // flag stays set and the next call tries again.
  if (unreadableInPlace_) {
    const bool stillThere = fs::symlink_status(file_, ec).type() != fs::file_type::not_found;
    std::string movedTo;
    std::string why;
    if (stillThere && !MoveAside(movedTo, why)) return "the unreadable file there cannot be moved aside (" + why + ")";
    unreadableInPlace_ = false;
  }

  const std::string temp = ".tmp." + std::to_string(::getpid()) + ".";
  fs::path tmp;
  int fd = -1;
  // O_EXCL: never into a file that someone else may be writing.
  for (int attempt = 0; fd < 0 && attempt < 8; ++attempt) {
    // The counter runs on across calls, so each attempt gets a fresh name, such as ".tmp.812.3"
    // and then ".tmp.812.4".
    tmp = WithSuffix(file_, temp + std::to_string(nextTemp_++));
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return ErrnoText("cannot create", tmp);
  // Synced before the rename, or a crash could leave the final name on incomplete data.
  if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
    std::string failure = ErrnoText("cannot write", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return failure;
  }
  // close can report a late write error on network filesystems.
  if (::close(fd) != 0) {
    std::string failure = ErrnoText("cannot write", tmp);
    ::unlink(tmp.c_str());
    return failure;
  }
  if (::rename(tmp.c_str(), file_.c_str()) != 0) {
    std::string failure = ErrnoText("cannot replace", file_);
    ::unlink(tmp.c_str());
    return failure;
  }
  // The new text is already in place here, so an error means only that the rename may not survive
  // a crash.
  if (!SyncDirectory(dir)) return ErrnoText("cannot sync", dir);
  return {};
}

}  // namespace platform
