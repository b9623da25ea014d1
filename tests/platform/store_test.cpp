#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::Store;
using Value = std::variant<int, float, std::string>;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

void Set(Store& s, const std::string& key, const Value& v) {
  if (const int* i = std::get_if<int>(&v)) s.SetInt(key, *i);
  if (const float* f = std::get_if<float>(&v)) s.SetFloat(key, *f);
  if (const std::string* t = std::get_if<std::string>(&v)) s.SetString(key, *t);
}

// What `key` holds, read through the getter of its kind; nullopt when absent.
std::optional<Value> Read(const Store& s, const std::string& key) {
  const auto kind = s.KindOf(key);
  if (!kind) return std::nullopt;
  switch (*kind) {
    case Store::Kind::Int:
      return s.GetInt(key);
    case Store::Kind::Float:
      return s.GetFloat(key);
    case Store::Kind::Text:
      return s.GetString(key);
  }
  return std::nullopt;
}

// Floats compare bit for bit, so -0.0 and 0.0 differ.
bool Same(const std::optional<Value>& a, const Value& b) {
  if (!a || a->index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&b)) {
    return std::bit_cast<std::uint32_t>(std::get<float>(*a)) == std::bit_cast<std::uint32_t>(*f);
  }
  return *a == b;
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "store_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "settings.json";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Store Open(const fs::path& file) {
    return Store(file, [this](const std::string& message) { errors_.push_back(message); });
  }
  Store Open() { return Open(file_); }

  int ErrorsContaining(const std::string& text) const {
    int n = 0;
    for (const auto& e : errors_) n += e.find(text) != std::string::npos;
    return n;
  }
  std::string Errors() const {
    std::ostringstream out;
    for (const auto& e : errors_) out << "\n  " << e;
    return out.str();
  }

  fs::path dir_;
  fs::path file_;
  std::vector<std::string> errors_;
};

TEST_F(StoreTest, EveryKindReadsBackExactlyAfterAReopen) {
  const std::vector<std::pair<std::string, Value>> entries = {
      {"NARRATION_MODE", 1},
      {"NARRATION_MODE ", 2},
      {" NARRATION_MODE", std::string("leading blank")},
      {"", std::string("empty key")},
      {"niño 🐉 ключ", std::string("añadir ✓")},
      {"quote \" backslash \\ newline \n tab \t", std::string("a\0b", 3)},
      {"INT_MIN", std::numeric_limits<int>::min()},
      {"INT_MAX", std::numeric_limits<int>::max()},
      {"TENTH", 0.1f},
      {"THIRD", 1.0f / 3.0f},
      {"PI", 3.14159265f},
      {"WHOLE", 16777216.0f},
      {"DENORM_MIN", std::numeric_limits<float>::denorm_min()},
      {"FLOAT_MIN", std::numeric_limits<float>::min()},
      {"FLOAT_MAX", std::numeric_limits<float>::max()},
      {"FLOAT_LOWEST", std::numeric_limits<float>::lowest()},
      {"NEGATIVE_ZERO", -0.0f},
      {"EMPTY_TEXT", std::string()},
  };
  {
    Store s = Open();
    for (const auto& [key, value] : entries) Set(s, key, value);
    ASSERT_TRUE(s.Flush());
  }
  const Store s = Open();
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_FALSE(s.Dirty());
  for (const auto& [key, value] : entries) {
    EXPECT_TRUE(Same(Read(s, key), value)) << "key \"" << key << "\" read back as " << s.Describe(key).value_or("absent");
  }
}

TEST_F(StoreTest, FileIsSortedPrettyJsonOfTypedEntries) {
  Store s = Open();
  s.SetInt("SOUND_MODE", 1);
  s.SetString("ÑANDÚ", "sí");
  s.SetFloat("TENTH", 0.1f);
  s.SetString("LANGUAGE", "ES");
  s.SetFloat("SLIDER_POS_FONT_SIZE", 2.5f);
  ASSERT_TRUE(s.Flush());
  EXPECT_EQ(ReadText(file_),
            "{\n"
            "  \"LANGUAGE\": {\n    \"text\": \"ES\"\n  },\n"
            "  \"SLIDER_POS_FONT_SIZE\": {\n    \"float\": 2.5\n  },\n"
            "  \"SOUND_MODE\": {\n    \"int\": 1\n  },\n"
            "  \"TENTH\": {\n    \"float\": 0.1\n  },\n"
            "  \"ÑANDÚ\": {\n    \"text\": \"sí\"\n  }\n"
            "}\n");
}

TEST_F(StoreTest, KindsAreStrictAndAbsentKeysReadAsDefaults) {
  struct Row {
    std::string key;
    int i;
    float f;
    std::string text;
    std::optional<Store::Kind> kind;
  };
  const std::vector<Row> rows = {
      {"I", 7, 0.0f, "", Store::Kind::Int},
      {"F", 0, 2.5f, "", Store::Kind::Float},
      {"T", 0, 0.0f, "x", Store::Kind::Text},
      {"I ", 0, 0.0f, "", std::nullopt},
      {"ABSENT", 0, 0.0f, "", std::nullopt},
  };
  Store written = Open();
  written.SetInt("I", 7);
  written.SetFloat("F", 2.5f);
  written.SetString("T", "x");
  ASSERT_TRUE(written.Flush());
  const Store reopened = Open();
  for (const Store* s : std::initializer_list<const Store*>{&written, &reopened}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(s == &written ? "as set, key " + r.key : "reopened, key " + r.key);
      EXPECT_EQ(s->GetInt(r.key), r.i);
      EXPECT_EQ(s->GetFloat(r.key), r.f);
      EXPECT_EQ(s->GetString(r.key), r.text);
      EXPECT_EQ(s->KindOf(r.key), r.kind);
      EXPECT_EQ(s->HasKey(r.key), r.kind.has_value());
      EXPECT_EQ(s->Describe(r.key).has_value(), r.kind.has_value());
    }
  }
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, DescribeGivesTheShortestExactText) {
  struct Row {
    std::string key;
    Value value;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"ONE", 1, "1"},
      {"MINUS", -42, "-42"},
      {"HALVES", 2.5f, "2.5"},
      {"TENTH", 0.1f, "0.1"},
      {"WHOLE", 3.0f, "3"},
      {"THIRD", 1.0f / 3.0f, "0.33333334"},
      {"DENORM_MIN", std::numeric_limits<float>::denorm_min(), "1e-45"},
      {"BIG", 1e20f, "1e+20"},
      {"LANGUAGE", std::string("ES"), "ES"},
      {"BLANKS", std::string(" a b "), " a b "},
  };
  Store s = Open();
  for (const Row& r : rows) Set(s, r.key, r.value);
  ASSERT_TRUE(s.Flush());
  const Store reopened = Open();
  for (const Row& r : rows) {
    EXPECT_EQ(s.Describe(r.key), r.text);
    EXPECT_EQ(reopened.Describe(r.key), r.text);
  }
}

TEST_F(StoreTest, RefusedValuesChangeNothing) {
  const std::vector<std::pair<std::string, std::function<void(Store&)>>> refusals = {
      {"NaN", [](Store& s) { s.SetFloat("F", std::numeric_limits<float>::quiet_NaN()); }},
      {"infinity", [](Store& s) { s.SetFloat("F", std::numeric_limits<float>::infinity()); }},
      {"minus infinity", [](Store& s) { s.SetFloat("F", -std::numeric_limits<float>::infinity()); }},
      {"NaN over a text", [](Store& s) { s.SetFloat("T", std::numeric_limits<float>::quiet_NaN()); }},
      {"text not UTF-8", [](Store& s) { s.SetString("T", "bad \xff byte"); }},
      {"key not UTF-8", [](Store& s) { s.SetInt("\xc3(", 1); }},
  };
  Store s = Open();
  s.SetFloat("F", 2.5f);
  s.SetString("T", "kept");
  ASSERT_TRUE(s.Flush());
  const std::string before = ReadText(file_);
  for (const auto& [name, refuse] : refusals) {
    SCOPED_TRACE(name);
    errors_.clear();
    refuse(s);
    EXPECT_EQ(errors_.size(), 1u) << Errors();
    EXPECT_FALSE(s.Dirty());
    EXPECT_EQ(s.GetFloat("F"), 2.5f);
    EXPECT_EQ(s.GetString("T"), "kept");
    EXPECT_FALSE(s.HasKey("\xc3("));
  }
  EXPECT_TRUE(s.Flush());
  EXPECT_EQ(ReadText(file_), before);
}

TEST_F(StoreTest, DirtyOnlyWhenSomethingChanged) {
  Store s = Open();
  EXPECT_FALSE(s.Dirty());
  EXPECT_TRUE(s.Flush());
  EXPECT_FALSE(fs::exists(file_)) << "a store with nothing to say wrote a file";

  s.SetFloat("F", 0.0f);
  s.SetInt("GONE", 1);
  EXPECT_TRUE(s.Dirty());
  ASSERT_TRUE(s.Flush());
  EXPECT_FALSE(s.Dirty());

  s.SetFloat("F", 0.0f);
  s.DeleteKey("NEVER_SET");
  EXPECT_FALSE(s.Dirty()) << "nothing changed";
  s.SetFloat("F", -0.0f);
  EXPECT_TRUE(s.Dirty()) << "-0.0 is another float";
  s.SetInt("F", 0);
  s.DeleteKey("GONE");
  ASSERT_TRUE(s.Flush());

  Store reopened = Open();
  EXPECT_EQ(reopened.KindOf("F"), Store::Kind::Int);
  EXPECT_FALSE(reopened.HasKey("GONE"));
  reopened.DeleteAll();
  EXPECT_TRUE(reopened.Dirty());
  ASSERT_TRUE(reopened.Flush());
  EXPECT_FALSE(Open().HasKey("F"));
  EXPECT_TRUE(errors_.empty()) << Errors();
}

TEST_F(StoreTest, UnreadableFilesAreMovedAsideAndNeverOverwritten) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"empty", ""},
      {"truncated", "{\n  \"A\": {\n    \"int\": 1\n"},
      {"binary garbage", std::string("\x00\xff\xfe\x01\x7fgarbage\x00", 13)},
      {"an array", "[{\"A\": {\"int\": 1}}]"},
      {"a bare number", "42"},
      {"text not UTF-8", "{\"A\": {\"text\": \"\xff\"}}"},
      {"junk after the object", "{\"A\": {\"int\": 1}} }"},
  };
  std::vector<std::pair<fs::path, std::string>> movedAside;
  for (const auto& [name, content] : files) {
    SCOPED_TRACE(name);
    errors_.clear();
    WriteText(file_, content);
    const fs::path bad =
        movedAside.empty() ? fs::path(file_.string() + ".bad") : fs::path(file_.string() + ".bad." + std::to_string(movedAside.size()));
    movedAside.emplace_back(bad, content);
    {
      Store s = Open();
      EXPECT_EQ(errors_.size(), 1u) << Errors();
      EXPECT_EQ(ErrorsContaining(file_.string()), 1) << Errors();
      EXPECT_FALSE(s.HasKey("A"));
      EXPECT_EQ(s.GetInt("A"), 0);
      EXPECT_FALSE(fs::exists(file_));
      for (const auto& [path, text] : movedAside) EXPECT_EQ(ReadText(path), text) << path;
      EXPECT_TRUE(s.Dirty());
      EXPECT_TRUE(s.Flush());
    }
    errors_.clear();
    Store good = Open();
    EXPECT_TRUE(errors_.empty()) << Errors();
    EXPECT_FALSE(good.HasKey("A"));
    EXPECT_FALSE(fs::exists(file_.string() + ".bad." + std::to_string(movedAside.size())));
  }
}

TEST_F(StoreTest, OddEntriesReadAsAbsentAndSurviveRewrites) {
  const nlohmann::json original = nlohmann::json::parse(R"({
    "GOOD_INT": {"int": 7},
    "GOOD_TEXT": {"text": "Ana"},
    "NOT_INT": {"int": "x"},
    "NOT_FLOAT": {"float": true},
    "BARE": 5,
    "NULL": null,
    "UNKNOWN_KIND": {"blob": 1},
    "TWO_KINDS": {"int": 1, "text": "a"},
    "NO_KIND": {},
    "TOO_BIG": {"int": 10000000000},
    "FRACTION": {"int": 1.5},
    "HUGE_FLOAT": {"float": 1e300},
    "ODD ": {"text": 3}
  })");
  const std::vector<std::string> odd = {"NOT_INT",  "NOT_FLOAT", "BARE",     "NULL",       "UNKNOWN_KIND", "TWO_KINDS",
                                        "NO_KIND", "TOO_BIG",   "FRACTION", "HUGE_FLOAT", "ODD "};
  WriteText(file_, original.dump(2));

  const auto expectOddEntriesAbsent = [&](const Store& s, const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
      SCOPED_TRACE(key);
      EXPECT_EQ(ErrorsContaining("\"" + key + "\""), 1) << Errors();
      EXPECT_FALSE(s.HasKey(key));
      EXPECT_FALSE(s.KindOf(key));
      EXPECT_FALSE(s.Describe(key));
      EXPECT_EQ(s.GetInt(key), 0);
      EXPECT_EQ(s.GetFloat(key), 0.0f);
      EXPECT_EQ(s.GetString(key), "");
    }
    EXPECT_EQ(errors_.size(), keys.size()) << Errors();
  };

  Store s = Open();
  expectOddEntriesAbsent(s, odd);
  EXPECT_EQ(s.GetInt("GOOD_INT"), 7);
  EXPECT_EQ(s.GetString("GOOD_TEXT"), "Ana");
  EXPECT_FALSE(s.Dirty());

  s.SetInt("GOOD_INT", 8);
  ASSERT_TRUE(s.Flush());
  nlohmann::json written = nlohmann::json::parse(ReadText(file_));
  for (const std::string& key : odd) EXPECT_EQ(written.at(key), original.at(key)) << key;

  errors_.clear();
  Store again = Open();
  expectOddEntriesAbsent(again, odd);
  EXPECT_EQ(again.GetInt("GOOD_INT"), 8);
  EXPECT_EQ(again.GetString("GOOD_TEXT"), "Ana");

  again.SetString("NOT_INT", "fixed");
  again.DeleteKey("BARE");
  ASSERT_TRUE(again.Flush());
  written = nlohmann::json::parse(ReadText(file_));
  EXPECT_EQ(written.at("NOT_INT"), nlohmann::json({{"text", "fixed"}}));
  EXPECT_FALSE(written.contains("BARE"));
  EXPECT_EQ(written.at("NULL"), original.at("NULL"));
  EXPECT_EQ(written.at("ODD "), original.at("ODD "));

  errors_.clear();
  const Store last = Open();
  EXPECT_EQ(errors_.size(), odd.size() - 2) << Errors();
  EXPECT_EQ(last.GetString("NOT_INT"), "fixed");
  EXPECT_EQ(last.GetInt("GOOD_INT"), 8);
}

TEST_F(StoreTest, FailedWriteKeepsTheValuesAndALaterFlushRetries) {
  struct Case {
    std::string name;
    fs::path file;
    std::function<void()> breakIt;
    std::function<void()> repair;
  };
  const fs::path blocker = dir_ / "blocker";
  const fs::path occupied = dir_ / "occupied.json";
  const std::vector<Case> cases = {
      {"a parent is a regular file", blocker / "deeper" / "settings.json", [&] { WriteText(blocker, "x"); },
       [&] { fs::remove(blocker); }},
      {"a directory stands where the file goes", occupied, [&] { fs::create_directories(occupied / "child"); },
       [&] { fs::remove_all(occupied); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    errors_.clear();
    Store s = Open(c.file);
    s.SetInt("LEVEL", 3);
    s.SetString("NAME", "Ana");
    c.breakIt();
    EXPECT_FALSE(s.Flush());
    EXPECT_FALSE(s.Flush());
    EXPECT_EQ(errors_.size(), 2u) << Errors();
    EXPECT_TRUE(s.Dirty());
    EXPECT_EQ(s.GetInt("LEVEL"), 3);
    EXPECT_EQ(s.GetString("NAME"), "Ana");
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
      EXPECT_NE(entry.path().extension(), ".tmp") << "left behind " << entry.path();
    }

    c.repair();
    EXPECT_TRUE(s.Flush());
    EXPECT_FALSE(s.Dirty());
    errors_.clear();
    const Store reopened = Open(c.file);
    EXPECT_TRUE(errors_.empty()) << Errors();
    EXPECT_EQ(reopened.GetInt("LEVEL"), 3);
    EXPECT_EQ(reopened.GetString("NAME"), "Ana");
  }
}

TEST_F(StoreTest, LeftoverTemporaryFileIsIgnoredAndRemoved) {
  {
    Store s = Open();
    s.SetInt("LEVEL", 4);
    ASSERT_TRUE(s.Flush());
  }
  const fs::path tmp = file_.string() + ".tmp";
  WriteText(tmp, "{\"LEVEL\": {\"int\"");
  const Store s = Open();
  EXPECT_TRUE(errors_.empty()) << Errors();
  EXPECT_EQ(s.GetInt("LEVEL"), 4);
  EXPECT_FALSE(fs::exists(tmp));
}

}  // namespace
