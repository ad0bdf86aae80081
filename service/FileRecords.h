#pragma once
// The file records of loomserve (family "file_record"): what is kept of each stored object, with
// its owner (nOwnerID, and cOwnerKind one of the kinds below). The factory's records live under
// its code; those of the public template library under kPublicTemplateFolder and are read-only
// for every factory. The file lists read these records and the upload callback writes them.
#include "Database.h"
#include "ObjectStorage.h"
#include "RecordStore.h"
#include "RouteTable.h"

#include <rapidjson/document.h>

#include <optional>
#include <string>

namespace loomserve {

inline constexpr const char* kFileRecordFamily = "file_record";

// Owner kinds (cOwnerKind).
inline constexpr const char* kOwnerOrder = "order";      // nOwnerID: the order's ID
inline constexpr const char* kOwnerStyle = "style";      // the style's ID
inline constexpr const char* kOwnerColor = "color";      // the colour number's ID
inline constexpr const char* kOwnerFuliao = "fuliao";    // the accessory's ID
inline constexpr const char* kOwnerWelcome = "welcome";  // none: the factory's welcome pictures
inline constexpr const char* kOwnerRepx = "repx";        // none for templates, the template's ID for previews

// The owner kind of the files of a kind (nParam_FileType); nothing for a kind no file list keeps.
std::optional<std::string> OwnerKindOfFileKind(long long fileKind);

// The file records of the factory, or of the public library.
RecordStore FileRecordStore(Connection& db, const RouteTable& routes, const std::string& factory, bool publicLibrary);

// One stored object as its upload reported it.
struct UploadedFile {
  std::string key;     // cRelativePath; its last segment is cFileName
  std::string md5;     // lower-case MD5 of the bytes
  long long kind = 0;  // nParam_FileType
  std::string uploader;
  long long bp = 0;
  std::string remark;
  std::string code;  // the business object: order number, style number, colour or accessory ID, template ID
  long long size = 0;
  std::string mimeType;
};
// Stores the record of the object, in the public library for a key of the public template folder,
// over the record of the same key; its id. The owner follows from the kind and the code (an order
// or style that loomserve does not know gives owner 0). RequestError for a kind without owner kind.
long long StoreUploadedFile(Connection& db, const RouteTable& routes, const std::string& factory,
                            const UploadedFile& file);

// First start: each element {"record": {...}, "content": "text", "public": bool} stores the
// content as the object of the record's cRelativePath and the record with the content's size
// and MD5 (a digest the record gives is kept). "ownerCode" gives the owner by its number instead of
// the record's nOwnerID (std::runtime_error when the seed lacks that owner).
void SeedStoredFiles(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                     const rapidjson::Value& files);

// The test seeds' stored file: the content as the object of the key and its record (the owner,
// the kind, the key's last segment as the name, uploaded by "admin" at the time given).
struct SeedFile {
  const char* ownerKind;
  long long ownerId;
  int fileKind;
  std::string key;
  std::string content;
  std::string uploadTime;
};
void SeedStoredFile(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                    const SeedFile& file);
// A small PNG picture (8 x 8 pixels, one colour) that the client can show.
const std::string& SeedPictureBytes();

}  // namespace loomserve
