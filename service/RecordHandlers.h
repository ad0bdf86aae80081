#pragma once
// Pieces of the generic record handlers that custom handlers use too.
#include "RecordStore.h"
#include "Service.h"

#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace loomserve {

// Checks a record object against its family (known fields, types, factory code, required and
// unique fields) and stores it: as a new record when id <= 0, else over the stored record of
// that id (members absent from the object keep their stored values). Returns the record's id.
// Throws RequestError for every fault, before anything is written.
// stored, when given: the document as it was stored, and its text.
struct StoredDocument {
  rapidjson::Document doc;
  std::string text;
};
long long StoreRecord(RecordStore& store, const rapidjson::Value& object, const std::string& factory, long long id,
                      StoredDocument* stored = nullptr);
// The document and text StoreRecord would store for the object as a new record, checked as it
// checks them, for an insert of many (RecordStore::InsertAll); the object sets no secret.
StoredDocument NewRecordOf(RecordStore& store, const rapidjson::Value& object, const std::string& factory);

// The id a record object names in its family's id field (0 when absent).
long long RecordIdOf(const Family& family, const rapidjson::Value& object);

// One record as JSON text by an exact match on a field; nothing when there is none.
std::optional<StoredRecord> FindRecord(RecordStore& store, std::string_view field, const std::string& value);

}  // namespace loomserve
