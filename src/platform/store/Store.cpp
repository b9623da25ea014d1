#include "platform/store/Store.h"

#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/base/ShortestText.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr const char* kIntName = "int";
constexpr const char* kFloatName = "float";
constexpr const char* kTextName = "text";

fs::path WithSuffix(const fs::path& file, const std::string& suffix) {
  fs::path p = file;
  p += suffix;
  return p;
}

fs::path TempPath(const fs::path& file) { return WithSuffix(file, ".tmp"); }

// Quoted as in the file, so that blanks at the ends of a key show.
std::string Quoted(const std::string& text) {
  return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool ValidUtf8(const std::string& text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

// JSON numbers are doubles: write the double nearest the float's shortest text, so the file
// says 0.1 rather than 0.10000000149011612, unless that would not read back as the same float.
double AsWritten(float f) {
  const std::string text = ShortestText(f);
  double d = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return static_cast<float>(d) == f ? d : static_cast<double>(f);
}

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  // Bitwise, so that -0.0f replaces 0.0f.
  if (const float* f = std::get_if<float>(&a)) {
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  }
  return a == b;
}

json ToJson(const Value& value) {
  if (const int* i = std::get_if<int>(&value)) return json{{kIntName, *i}};
  if (const float* f = std::get_if<float>(&value)) return json{{kFloatName, AsWritten(*f)}};
  return json{{kTextName, std::get<std::string>(value)}};
}

// The value of one entry; nullopt when it is odd.
std::optional<Value> FromJson(const json& entry) {
  if (!entry.is_object() || entry.size() != 1) return std::nullopt;
  const std::string& kind = entry.begin().key();
  const json& v = entry.begin().value();
  if (kind == kIntName && v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      const auto u = v.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(u);
    } else {
      const auto i = v.get<std::int64_t>();
      if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max()) return static_cast<int>(i);
    }
    return std::nullopt;
  }
  if (kind == kFloatName && v.is_number()) {
    const auto d = v.get<double>();
    // Below FLT_MAX plus half a step the value still rounds to a finite float; the shortest
    // text of FLT_MAX itself (3.4028235e+38) lies just above FLT_MAX.
    constexpr double kFloatLimit = 0x1.ffffffp+127;
    if (std::fabs(d) < kFloatLimit) return static_cast<float>(d);
    return std::nullopt;
  }
  if (kind == kTextName && v.is_string()) return v.get<std::string>();
  return std::nullopt;
}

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
  const int e = errno;
  ::close(fd);
  errno = e;
  return ok;
}

// Replaces `file` with `text` so that a crash leaves either the old or the new file whole.
// Returns "" on success, else what failed.
std::string ReplaceFile(const fs::path& file, const std::string& text) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return "cannot create " + dir.string() + ": " + ec.message();

  const fs::path tmp = TempPath(file);
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return ErrnoText("cannot create", tmp);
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
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    std::string failure = ErrnoText("cannot replace", file);
    ::unlink(tmp.c_str());
    return failure;
  }
  if (!SyncDirectory(dir)) return ErrnoText("cannot sync", dir);
  return {};
}

// The whole file, or nullopt (with `why` set) when it cannot be read.
std::optional<std::string> ReadFile(const fs::path& file, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot open it";
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) text.append(chunk, static_cast<std::size_t>(in.gcount()));
  if (in.bad()) {
    why = "cannot read it";
    return std::nullopt;
  }
  return text;
}

}  // namespace

Store::Store(std::filesystem::path file, std::function<void(const std::string&)> reportError)
    : file_(std::move(file)), reportError_(std::move(reportError)) {
  try {
    Load();
  } catch (const std::exception& e) {
    // Only part of the file may have loaded: keep it from being written over with less.
    badFileInPlace_ = true;
    Report("store: cannot load " + file_.string() + ": " + e.what());
  }
}

void Store::Load() {
  std::error_code ec;
  // A write cut short by a crash; the file itself is whole.
  fs::remove(TempPath(file_), ec);

  const bool exists = fs::exists(file_, ec);
  if (!exists && !ec) return;  // a first run

  std::string why;
  json doc;
  if (ec) {
    why = ec.message();
  } else if (const auto text = ReadFile(file_, why)) {
    try {
      doc = json::parse(*text);
      if (!doc.is_object()) why = "it is not a JSON object";
    } catch (const json::parse_error& e) {
      why = e.what();
    }
  }

  if (!why.empty()) {
    // Starting empty, so the next Flush writes a good file.
    dirty_ = true;
    std::string movedTo;
    std::string moveFailure;
    if (MoveAside(movedTo, moveFailure)) {
      Report("store: cannot read " + file_.string() + " (" + why + "); moved it to " + movedTo +
             " and started empty");
    } else {
      badFileInPlace_ = true;
      Report("store: cannot read " + file_.string() + " (" + why + ") nor move it aside (" + moveFailure +
             "); started empty and will not write over it");
    }
    return;
  }

  for (const auto& [key, entry] : doc.items()) {
    if (auto value = FromJson(entry)) {
      values_.emplace(key, std::move(*value));
    } else {
      kept_.emplace(key, entry.dump());
      Report("store: " + file_.string() + ": key " + Quoted(key) + " has an odd value " + entry.dump() +
             "; it reads as absent and is kept as it is");
    }
  }
}

bool Store::MoveAside(std::string& movedTo, std::string& why) const {
  // Never over an earlier bad file: each one may be a child's progress to recover by hand.
  for (int n = 0;; ++n) {
    std::string suffix = ".bad";
    if (n > 0) suffix += "." + std::to_string(n);
    const fs::path target = WithSuffix(file_, suffix);
    std::error_code ec;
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

void Store::Report(const std::string& message) const {
  if (!reportError_) return;
  try {
    reportError_(message);
  } catch (...) {
    // A failing reporter must not take the store down with it.
  }
}

int Store::GetInt(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float Store::GetFloat(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

std::string Store::GetString(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return {};
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string();
}

void Store::SetInt(const std::string& key, int value) { Put(key, value); }

void Store::SetFloat(const std::string& key, float value) {
  if (!std::isfinite(value)) {
    Report("store: refused to set " + Quoted(key) + " to " + ShortestText(value) +
           ": the file can only hold finite floats");
    return;
  }
  Put(key, value);
}

void Store::SetString(const std::string& key, const std::string& value) {
  if (!ValidUtf8(value)) {
    Report("store: refused to set " + Quoted(key) + ": the text is not valid UTF-8");
    return;
  }
  Put(key, value);
}

void Store::Put(const std::string& key, Value value) {
  if (!ValidUtf8(key)) {
    Report("store: refused to set key " + Quoted(key) + ": it is not valid UTF-8");
    return;
  }
  const auto it = values_.find(key);
  if (it != values_.end() && SameValue(it->second, value)) return;
  values_.insert_or_assign(key, std::move(value));
  kept_.erase(key);
  dirty_ = true;
}

bool Store::HasKey(const std::string& key) const { return values_.contains(key); }

std::optional<Store::Kind> Store::KindOf(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (std::holds_alternative<int>(it->second)) return Kind::Int;
  if (std::holds_alternative<float>(it->second)) return Kind::Float;
  return Kind::Text;
}

std::optional<std::string> Store::Describe(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const int* i = std::get_if<int>(&it->second)) return std::to_string(*i);
  if (const float* f = std::get_if<float>(&it->second)) return ShortestText(*f);
  return std::get<std::string>(it->second);
}

void Store::DeleteKey(const std::string& key) {
  if (values_.erase(key) + kept_.erase(key) > 0) dirty_ = true;
}

void Store::DeleteAll() {
  if (values_.empty() && kept_.empty()) return;
  values_.clear();
  kept_.clear();
  dirty_ = true;
}

bool Store::Flush() {
  if (!dirty_) return true;
  try {
    if (badFileInPlace_) {
      std::error_code ec;
      const bool stillThere = fs::symlink_status(file_, ec).type() != fs::file_type::not_found;
      std::string movedTo;
      std::string why;
      if (stillThere && !MoveAside(movedTo, why)) {
        Report("store: not writing " + file_.string() + ": the unreadable file there cannot be moved aside (" +
               why + ")");
        return false;
      }
      badFileInPlace_ = false;
    }
    json doc = json::object();
    for (const auto& [key, value] : values_) doc[key] = ToJson(value);
    for (const auto& [key, text] : kept_) doc[key] = json::parse(text);
    const std::string failure = ReplaceFile(file_, doc.dump(2) + "\n");
    if (!failure.empty()) {
      Report("store: " + failure + "; the values stay in memory and the next flush retries");
      return false;
    }
    dirty_ = false;
    return true;
  } catch (const std::exception& e) {
    Report("store: cannot write " + file_.string() + ": " + e.what());
    return false;
  }
}

}  // namespace platform
