#include "platform/store/Store.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <utility>

#include "platform/base/ShortestText.h"
#include "platform/store/JsonOutline.h"
#include "platform/store/StoreFile.h"
#include "platform/store/StoreSaver.h"

namespace platform {
namespace {

using nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr const char* kIntName = "int";
constexpr const char* kFloatName = "float";
constexpr const char* kTextName = "text";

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

// The file's text: as nlohmann-json pretty-prints the object (indent 2, keys sorted), with
// the kept entries spliced in as they were written.
std::string FileText(const std::map<std::string, Value>& values, const std::map<std::string, std::string>& kept) {
  std::string out = "{";
  auto v = values.begin();
  auto k = kept.begin();
  while (v != values.end() || k != kept.end()) {
    out += out.size() == 1 ? "\n  " : ",\n  ";
    if (k == kept.end() || (v != values.end() && v->first < k->first)) {
      out += json(v->first).dump() + ": ";
      // One level in: every line after the first moves two blanks right.
      for (const char c : ToJson(v->second).dump(2)) {
        out += c;
        if (c == '\n') out += "  ";
      }
      ++v;
    } else {
      out += json(k->first).dump() + ": " + k->second;
      ++k;
    }
  }
  out += out.size() == 1 ? "}\n" : "\n}\n";
  return out;
}

std::string InUse(const std::filesystem::path& file) {
  return "store: " + file.string() +
         " is in use by another copy of this program; the changes made in this copy will not be saved";
}

StoreSaver::Outcome SaveTo(StoreFile& disk, const std::map<std::string, Value>& values,
                           const std::map<std::string, std::string>& kept) {
  if (disk.LockState() == StoreFile::Lock::Elsewhere) return {StoreSaver::Outcome::Blocked, {}};
  std::string why = disk.Replace(FileText(values, kept));
  if (disk.LockState() == StoreFile::Lock::Elsewhere) return {StoreSaver::Outcome::Blocked, {}};
  if (!why.empty()) return {StoreSaver::Outcome::Failed, std::move(why)};
  return {};
}

}  // namespace

Store::Store(std::filesystem::path file, std::function<void(const std::string&)> reportError,
             std::function<void(const std::string&)> reportNotice)
    : reportError_(std::move(reportError)),
      reportNotice_(std::move(reportNotice)),
      disk_(std::make_unique<StoreFile>(std::move(file))),
      saver_(std::make_unique<StoreSaver>()) {
  try {
    const StoreFile::Lock lock = disk_->TakeLock();
    if (lock == StoreFile::Lock::Elsewhere) {
      lockedElsewhere_ = true;
      Notice(InUse(File()));
    } else if (lock == StoreFile::Lock::Held) {
      // Writes cut short by a crash; the file itself is whole.
      disk_->RemoveLeftovers();
    }
    Load();
  } catch (const std::exception& e) {
    // Only part of the file may have loaded: keep it from being written over with less.
    disk_->KeepUnreadableFromBeingReplaced();
    Report("store: cannot load " + File().string() + ": " + e.what());
  }
}

Store::~Store() {
  try {
    if (!lockedElsewhere_ && Dirty()) saver_->RunNow(change_, [this] { return SaveTo(*disk_, values_, kept_); });
  } catch (...) {
    // Nothing can be done about it here, and nothing reported.
  }
}

const std::filesystem::path& Store::File() const { return disk_->Path(); }

void Store::Load() {
  const StoreFile::Contents contents = disk_->Read();
  if (!contents.found) return;  // a first run

  std::string why = contents.why;
  JsonOutline outline;
  json doc;
  // No JSON text holds a NUL byte, and the parser would stop reading there.
  if (why.empty() && contents.text.find('\0') != std::string::npos) why = "it holds a NUL byte";
  if (why.empty()) {
    // Before anything recursive sees the text.
    outline = OutlineJson(contents.text, kMaxDepth);
    if (outline.tooDeep) why = "it is nested deeper than " + std::to_string(kMaxDepth) + " levels";
  }
  if (why.empty()) {
    try {
      // Numbers too large for a double would make the parser refuse the whole file: it
      // reads 0 in their place, and their entries are kept as written.
      doc = json::parse(outline.overflows.empty() ? contents.text : WithoutOverflows(contents.text, outline));
      if (!doc.is_object()) why = "it is not a JSON object";
    } catch (const json::exception& e) {
      why = e.what();
    }
  }
  if (!why.empty()) {
    Unreadable(why);
    return;
  }

  // Each entry as written; the last one wins when a key comes twice, as in the parser.
  std::map<std::string, const JsonOutline::Member*> written;
  for (const JsonOutline::Member& m : outline.members) {
    const json key = json::parse(m.key, nullptr, false);
    if (key.is_string()) written.insert_or_assign(key.get<std::string>(), &m);
  }
  for (const auto& [key, entry] : doc.items()) {
    const auto it = written.find(key);
    const JsonOutline::Member* member = it != written.end() ? it->second : nullptr;
    if (member && !member->overflow.empty()) {
      kept_.emplace(key, std::string(member->value));
      Report("store: " + File().string() + ": key " + Quoted(key) + " holds a number too large to read (" +
             std::string(member->overflow) + "); it reads as absent and is kept as it is");
    } else if (auto value = FromJson(entry)) {
      values_.emplace(key, std::move(*value));
    } else {
      kept_.emplace(key, member ? std::string(member->value) : entry.dump());
      Report("store: " + File().string() + ": key " + Quoted(key) + " has an odd value " + entry.dump() +
             "; it reads as absent and is kept as it is");
    }
  }
}

void Store::Unreadable(const std::string& why) {
  const std::string file = File().string();
  if (disk_->LockState() == StoreFile::Lock::Elsewhere) {
    Report("store: cannot read " + file + " (" + why + "); started empty and left it as it is");
    return;
  }
  // Starting empty, so the next save writes a good file.
  Changed();
  std::string movedTo;
  std::string moveFailure;
  if (disk_->MoveAside(movedTo, moveFailure)) {
    Report("store: cannot read " + file + " (" + why + "); moved it to " + movedTo + " and started empty");
  } else {
    disk_->KeepUnreadableFromBeingReplaced();
    Report("store: cannot read " + file + " (" + why + ") nor move it aside (" + moveFailure +
           "); started empty and will not write over it");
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

void Store::Notice(const std::string& message) const {
  if (!reportNotice_) return Report(message);
  try {
    reportNotice_(message);
  } catch (...) {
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
  Changed();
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
  if (values_.erase(key) + kept_.erase(key) > 0) Changed();
}

void Store::DeleteAll() {
  if (values_.empty() && kept_.empty()) return;
  values_.clear();
  kept_.clear();
  Changed();
}

bool Store::Dirty() const { return saver_->Peek().saved < change_; }

void Store::SaveInBackground() {
  try {
    ReportSaving();
    if (lockedElsewhere_ || change_ == handed_ || !Dirty()) return;
    // A copy: the main thread goes on changing its own.
    saver_->Hand(change_, [this, values = values_, kept = kept_] { return SaveTo(*disk_, values, kept); });
    handed_ = change_;
  } catch (const std::exception&) {
    // Out of memory for the copy: the next frame tries again, and Flush needs none.
  }
}

bool Store::Flush() {
  try {
    ReportSaving();
    if (lockedElsewhere_) return false;
    if (!Dirty()) return true;
    const StoreSaver::Outcome outcome = saver_->RunNow(change_, [this] { return SaveTo(*disk_, values_, kept_); });
    // After a failure the worker tries again, paced, from the next SaveInBackground.
    handed_ = outcome.kind == StoreSaver::Outcome::Saved ? change_ : 0;
    ReportSaving();
    return outcome.kind == StoreSaver::Outcome::Saved;
  } catch (const std::exception& e) {
    Report("store: cannot write " + File().string() + ": " + e.what());
    return false;
  }
}

void Store::ReportSaving() {
  const StoreSaver::State state = saver_->Peek();
  if (state.blocked && !lockedElsewhere_) {
    lockedElsewhere_ = true;
    Notice(InUse(File()));
  }
  if (state.failing && !failureReported_) {
    failureReported_ = true;
    Report("store: cannot save " + File().string() + " (" + saver_->Failure() +
           "); the values stay in memory and saving is tried again");
  } else if (!state.failing && failureReported_ && !lockedElsewhere_) {
    failureReported_ = false;
    Notice("store: " + File().string() + " is saved again");
  }
}

std::string Store::SaveFailure() const { return saver_->Failure(); }

}  // namespace platform
