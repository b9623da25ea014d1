// The story's text database, read from the pack's "Text Story" files: the text parsed into
// records by field name. Beyond "no crash": a text that is not a story text yields nothing
// and one reason; every record is filed under its own id; keyframe times are finite (a
// number a float cannot hold is refused, not turned into infinity).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "Require.h"
#include "story/Tale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::map<std::string, Tale::TText> db;
  std::vector<std::string> errors;
  const bool read = Tale::ParseTextDB(std::string_view(reinterpret_cast<const char*>(data), size), db, errors);
  Require(read || (db.empty() && errors.size() == 1), "a text refused whole still gave records or several reasons");
  for (const auto& [id, record] : db) {
    Require(id == record.id, "a record is filed under another id");
    if (record.keyframes)
      for (const Tale::TKF& k : *record.keyframes) Require(std::isfinite(k.t), "a keyframe's time is not finite");
  }
  return 0;
}
