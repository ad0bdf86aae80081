/*
 * Turns client-supplied ids, from a JSON array or comma-joined text, into a vector without
 * repeats, throwing RequestError on the first bad element. Both readers check the size before
 * parsing, so an oversized request costs no conversion. The result can then go to the store check,
 * which sends it as one JSON text.
 */
#include "IdBatch.h"

#include "Envelope.h"
#include "Text.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace loomserve {

namespace {

std::string TooMany(std::size_t count) {
  return "一次最多处理 " + std::to_string(kIdBatchLimit) + " 个 id（收到 " + std::to_string(count) +
         " 个），请分批提交";
}

void AddOnce(std::vector<long long>& ids, std::unordered_set<long long>& seen, long long id) {
  // The set only detects repeats; the vector keeps first-seen order, so 3,1,3 gives 3,1.
  if (seen.insert(id).second) ids.push_back(id);
}

}  // namespace

std::vector<long long> ReadIdBatch(const rapidjson::Value& array, bool allowText) {
  if (!array.IsArray()) throw RequestError("请求体必须是 id 的数组");
  if (array.Size() > kIdBatchLimit) throw RequestError(TooMany(array.Size()));
  std::vector<long long> ids;
  std::unordered_set<long long> seen;
  for (const auto& value : array.GetArray()) {
    std::optional<long long> id;
    if (value.IsInt64())
      id = value.GetInt64();
    else if (allowText && value.IsString())
      id = ParseInteger(Trim(value.GetString()));
    if (!id) throw RequestError("id 必须是整数");
    AddOnce(ids, seen, *id);
  }
  return ids;
}

std::vector<long long> ReadIdList(std::string_view text, const char* name) {
  const std::size_t parts = text.empty() ? 0 : static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
  // Repeats count towards the limit, since parts are commas plus one: "7,7,7" is 3.
  if (parts > kIdBatchLimit) throw RequestError(TooMany(parts));
  std::vector<long long> ids;
  std::unordered_set<long long> seen;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view part = text.substr(start, comma - start);
    // The digit test refuses signs and spaces before parsing, so "-5" fails here though
    // ReadIdBatch accepts the number -5.
    auto id =
        part.find_first_not_of("0123456789") == std::string_view::npos ? ParseInteger(std::string(part)) : std::nullopt;
    if (!id) throw RequestError(std::string(name) + " 应为以逗号分隔的数字");
    AddOnce(ids, seen, *id);
    // After the last part comma equals text.size(), so start passes the end and the loop stops.
    start = comma + 1;
  }
  return ids;
}

void NeedKnownIds(RecordStore& store, const std::vector<long long>& ids, const std::string& what) {
  if (auto unknown = store.FirstUnknown(IdArrayJson(ids)))
    throw RequestError(what + std::to_string(*unknown), kCodeRefused);
}

std::string IdArrayJson(const std::vector<long long>& ids) {
  std::string out = "[";
  for (long long id : ids) {
    // Length above 1 means an id already follows the bracket.
    if (out.size() > 1) out += ',';
    out += std::to_string(id);
  }
  return out + "]";
}

}  // namespace loomserve
