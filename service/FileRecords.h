#pragma once
// The file records of loomserve (family "file_record"): what is kept of each stored object of a
// colour number, an accessory, a style or a print template, with its owner (nOwnerID, and
// cOwnerKind one of "color", "fuliao", "style", "repx"). The factory's records live under its
// code; those of the public template library under kPublicTemplateFolder and are read-only for
// every factory. Whatever stores a new file record (an upload's callback) goes through here.
#include "Database.h"
#include "ObjectStorage.h"
#include "RecordStore.h"
#include "RouteTable.h"

#include <rapidjson/document.h>

#include <string>

namespace loomserve {

inline constexpr const char* kFileRecordFamily = "file_record";

// The file records of the factory, or of the public library.
RecordStore FileRecordStore(Connection& db, const RouteTable& routes, const std::string& factory, bool publicLibrary);

// First start: each element {"record": {...}, "content": "text", "public": bool} stores the
// content as the object of the record's cRelativePath and the record with the content's size
// and MD5.
void SeedStoredFiles(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                     const rapidjson::Value& files);

}  // namespace loomserve
