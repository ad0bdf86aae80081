#pragma once
// What the custom handlers share: the stored records of a family as parsed documents, members
// of request bodies read without regard to case, and a change of some members of one record.
#include "QueryParams.h"
#include "RecordDocument.h"
#include "RecordHandlers.h"
#include "RecordStore.h"
#include "Service.h"
#include "StoredRow.h"

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

const Family& FamilyOf(Context& c, const char* name);
RecordStore StoreOf(Context& c, const char* family);

// The query of the records matching every (field, value) pair, sorted by the field named (row
// order without).
RecordQuery FilterQuery(const RecordStore& store, const std::vector<std::pair<const char*, std::string>>& filters,
                        const char* sortField = nullptr);

// The records of FilterQuery.
std::vector<Row> Rows(RecordStore& store, const std::vector<std::pair<const char*, std::string>>& filters,
                      const char* sortField = nullptr);

// The rows' documents as one JSON array text.
std::string RowsJson(const std::vector<Row>& rows);

// A member found without regard to case (the client spells some members in two ways).
const rapidjson::Value* FindAnyCase(const rapidjson::Value& object, std::string_view name);
std::string TextOf(const rapidjson::Value& object, std::string_view name);
std::string NeedText(const rapidjson::Value& object, std::string_view name);
// An integer member, or a text holding one.
std::optional<long long> IntOf(const rapidjson::Value& object, std::string_view name);
const rapidjson::Value& NeedObject(Context& c);
const rapidjson::Value& NeedArray(Context& c);

// A change of some members of one stored record.
class Change {
 public:
  Change() : doc_(rapidjson::kObjectType) {}
  Change& Set(const char* name, const std::string& text);
  Change& Set(const char* name, long long value);
  long long Store(RecordStore& store, const std::string& factory, long long id) const {
    return StoreRecord(store, doc_, factory, id);
  }
  // The same change of every record of the ids, in one statement; the number changed.
  int StoreEach(RecordStore& store, const std::vector<long long>& ids) const;

 private:
  rapidjson::Document doc_;
};

Reply IdReply(long long id);

}  // namespace loomserve
