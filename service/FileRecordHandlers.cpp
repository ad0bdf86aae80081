// The routes of the file records: one owner's files, the templates, the main pictures of many
// owners, deletions and template remarks.
#include "Crypto.h"
#include "FileRecords.h"
#include "HandlerSupport.h"
#include "ObjectStorage.h"
#include "Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>

namespace loomserve {

namespace {

// How an upload's code names the owner of its file.
enum class OwnerCode {
  None,    // the file has no owner record
  Number,  // the owner's number, looked up in its family
  Id,      // the owner's ID in decimal
  Folder,  // the owner's number, the folder "…/<number>/图片文件/" of the key, looked up in its family
};

// A row ties one file kind to its owner kind and to the way OwnerIdOf finds the owner's ID. A kind
// 59 upload with the code "S-1" looks in the family "style" for the record whose cStyleNo is
// "S-1".
struct FileKindOwner {
  long long fileKind;
  const char* ownerKind;
  OwnerCode code;
  // Folder rows need this pair as well; None and Id rows leave it null, as OwnerIdOf returns for
  // them before it reads either member.
  const char* family = nullptr;  // OwnerCode::Number: the owner's family and its number field
  const char* numberField = nullptr;
};

// StoreUploadedFile refuses a kind without a row here. FindFileKind takes the first match, so each
// kind stands once.
constexpr FileKindOwner kFileKindOwners[] = {
    {55, kOwnerOrder, OwnerCode::Number, "order", "cWeaveOrder"},
    {56, kOwnerOrder, OwnerCode::Number, "order", "cWeaveOrder"},
    {59, kOwnerStyle, OwnerCode::Number, "style", "cStyleNo"},
    {60, kOwnerStyle, OwnerCode::Number, "style", "cStyleNo"},
    {61, kOwnerFuliao, OwnerCode::Number, "accessory", "cFuliaoNo"},
    {62, kOwnerColor, OwnerCode::Folder, "color", "cColorName"},
    {63, kOwnerWelcome, OwnerCode::None},
    {98, kOwnerRepx, OwnerCode::None},
    {99, kOwnerRepx, OwnerCode::Id},
};

const FileKindOwner* FindFileKind(long long fileKind) {
  for (const auto& owner : kFileKindOwners)
    if (owner.fileKind == fileKind) return &owner;
  return nullptr;
}

// The code that file records are stored under. The store opened by FileRecordStore and the later
// store call must get the same one, which is why both ask here.
std::string PublicOr(const std::string& factory, bool publicLibrary) {
  return publicLibrary ? std::string(kPublicTemplateFolder) : factory;
}

// The folder name above the key's last folder ("…/C01/图片文件/a.jpg" gives "C01").
std::string OwnerFolderOfKey(const std::string& key) {
  // In "F1/C01/图片文件/a.jpg" `name` is the slash before a.jpg and `part` the slash before 图片文件; the
  // folder that ends at `part` is "C01". A key that starts with the owner's folder has no slash
  // before it and is read from its first character.
  const size_t name = key.rfind('/');
  // The tests for 0 keep `name - 1` and `part - 1` from wrapping to the largest size_t, with which
  // rfind would search the whole key again.
  if (name == std::string::npos || name == 0) return std::string();
  const size_t part = key.rfind('/', name - 1);
  if (part == std::string::npos || part == 0) return std::string();
  if (key.compare(part + 1, name - part - 1, "图片文件") != 0) return std::string();
  const size_t owner = key.rfind('/', part - 1);
  return key.substr(owner == std::string::npos ? 0 : owner + 1, part - (owner == std::string::npos ? 0 : owner + 1));
}

// Gives 0 for whatever does not lead to an owner: a kind without one, a blank code, an unknown
// number. An upload stores that 0 and goes on, while SeedStoredFiles treats it as an error when
// the seed names an owner.
long long OwnerIdOf(Connection& db, const RouteTable& routes, const std::string& factory, const FileKindOwner& owner,
                    const std::string& code, const std::string& key) {
  const std::string text = Trim(owner.code == OwnerCode::Folder ? OwnerFolderOfKey(key) : code);
  if (owner.code == OwnerCode::None || text.empty()) return 0;
  if (owner.code == OwnerCode::Id) {
    // Digits only: "42" gives 42, while "-42" or "42a" gives 0. The ID is taken as given, without
    // a look at whether such a template exists.
    const auto id = text.find_first_not_of("0123456789") == std::string::npos ? ParseInteger(text) : std::nullopt;
    return id.value_or(0);
  }
  const Family* family = routes.FindFamily(owner.family);
  if (!family) return 0;
  // Owners are looked up among the factory's own records, also when the file itself goes to the
  // public library.
  RecordStore owners(db, *family, factory);
  const auto found = FindRecord(owners, owner.numberField, text);
  return found ? found->id : 0;
}

}  // namespace

std::optional<std::string> OwnerKindOfFileKind(long long fileKind) {
  const FileKindOwner* owner = FindFileKind(fileKind);
  if (!owner) return std::nullopt;
  return owner->ownerKind;
}

// Uploads, seeds and handlers all open their store here, so the choice between the factory's code
// and the public folder is made once. A missing family is an error of the route table, not of the
// request, hence std::logic_error.
RecordStore FileRecordStore(Connection& db, const RouteTable& routes, const std::string& factory, bool publicLibrary) {
  const Family* family = routes.FindFamily(kFileRecordFamily);
  if (!family) throw std::logic_error("the route table has no family file_record");
  return RecordStore(db, *family, PublicOr(factory, publicLibrary));
}

// The key alone decides the library; the kind decides whether the code or the key names the owner.
// The object's bytes are not touched here, only the record is written.
long long StoreUploadedFile(Connection& db, const RouteTable& routes, const std::string& factory,
                            const UploadedFile& file) {
  const FileKindOwner* owner = FindFileKind(file.kind);
  if (!owner) throw RequestError("不支持的文件类型: " + std::to_string(file.kind));
  const auto folder = FolderOwnerOfKey(file.key);
  const bool publicLibrary = folder && *folder == kPublicTemplateFolder;
  const std::string name = file.key.substr(file.key.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  const long long ownerId = OwnerIdOf(db, routes, factory, *owner, file.code, file.key);
  // Every member is written, so that a record stored over another keeps nothing of it but its ID.
  Change record;
  record.Set("cRelativePath", file.key)
      .Set("cFileName", name)
      .Set("cFileExtension", dot == std::string::npos ? std::string() : name.substr(dot + 1))
      .Set("cFileMD5", file.md5)
      .Set("nFileSize", file.size)
      .Set("nParam_FileType", file.kind)
      .Set("cUploadUserID", file.uploader)
      .Set("cUploadTime", NowText())
      .Set("cRemark", file.remark)
      .Set("bPublic", publicLibrary ? 1LL : 0LL)
      .Set("nParam_WholeType", 0LL)
      .Set("cParam_Size", std::string())
      .Set("nPictureID", 0LL)
      .Set("cOwnerKind", owner->ownerKind)
      .Set("nOwnerID", ownerId)
      .Set("nBp", file.bp)
      .Set("cCode", file.code)
      .Set("cMimeType", file.mimeType)
      .Set("nTemplateId", owner->fileKind == 99 ? ownerId : 0LL);
  RecordStore store = FileRecordStore(db, routes, factory, publicLibrary);
  // The key identifies the record within its library: a second upload of the same key finds the
  // first record and is stored over its ID, so the lists do not show the object twice. The 0 asks
  // for a new record.
  const auto existing = FindRecord(store, "cRelativePath", file.key);
  return record.Store(store, PublicOr(factory, publicLibrary), existing ? existing->id : 0);
}

void SeedStoredFiles(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                     const rapidjson::Value& files) {
  if (!files.IsArray()) throw std::runtime_error("the seed: storedFiles is not an array");
  for (const auto& file : files.GetArray()) {
    const auto record = file.FindMember("record");
    // "content" holds the bytes as text, "contentBase64" (pictures) in Base64.
    const auto content = file.FindMember("content");
    const auto encoded = file.FindMember("contentBase64");
    // Stays empty when neither member is a string or the Base64 does not decode, which the check
    // below refuses. An empty "content" still counts and gives an object of 0 bytes. With both
    // members given, "content" wins.
    std::optional<std::string> bytesOf;
    if (content != file.MemberEnd() && content->value.IsString())
      bytesOf = std::string(content->value.GetString(), content->value.GetStringLength());
    else if (encoded != file.MemberEnd() && encoded->value.IsString())
      bytesOf = Base64Decode(std::string_view(encoded->value.GetString(), encoded->value.GetStringLength()));
    if (record == file.MemberEnd() || !record->value.IsObject() || !bytesOf)
      throw std::runtime_error("the seed: a stored file needs its record and content");
    const bool isPublic = file.HasMember("public") && file["public"].IsTrue();
    const std::string& bytes = *bytesOf;
    rapidjson::Document doc;
    doc.CopyFrom(record->value, doc.GetAllocator());
    // `key` points into the members of `doc`, and adding or removing members can move them. Its
    // last use therefore has to come before the first change of the document.
    const auto key = doc.FindMember("cRelativePath");
    if (key == doc.MemberEnd() || !key->value.IsString()) throw std::runtime_error("the seed: no cRelativePath");
    const auto path = storage.PathOf(key->value.GetString());
    if (!path) throw std::runtime_error(std::string("the seed: unsafe key ") + key->value.GetString());
    std::filesystem::create_directories(path->parent_path());
    std::ofstream(*path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    auto& alloc = doc.GetAllocator();
    // "ownerCode" names the owner by its number (a style's cStyleNo), as an upload's code does.
    if (const auto ownerCode = file.FindMember("ownerCode"); ownerCode != file.MemberEnd()) {
      // The kind selects the family to search, so "ownerCode" without an integer nParam_FileType
      // ends in the error below, as does a kind without owner such as 98.
      const auto kind = doc.FindMember("nParam_FileType");
      const FileKindOwner* owner =
          kind != doc.MemberEnd() && kind->value.IsInt64() ? FindFileKind(kind->value.GetInt64()) : nullptr;
      const long long ownerId =
          owner && ownerCode->value.IsString()
              ? OwnerIdOf(db, routes, factory, *owner, ownerCode->value.GetString(), key->value.GetString())
              : 0;
      if (ownerId == 0) throw std::runtime_error(std::string("the seed: no owner for ") + key->value.GetString());
      // RapidJSON's AddMember does not replace a member of the same name, so the old nOwnerID is
      // removed first.
      doc.RemoveMember("nOwnerID");
      doc.AddMember("nOwnerID", static_cast<int64_t>(ownerId), alloc);
    }
    // The size of the bytes, not of the text in the seed: "aGk=" has 4 characters but stores 2
    // bytes.
    doc.AddMember("nFileSize", static_cast<int64_t>(bytes.size()), alloc);
    // A file stored packed (a zip of one file) keeps the digest of the file it packs.
    if (!doc.HasMember("cFileMD5")) doc.AddMember("cFileMD5", rapidjson::Value(Md5Hex(bytes).c_str(), alloc), alloc);
    RecordStore store = FileRecordStore(db, routes, factory, isPublic);
    StoreRecord(store, doc, PublicOr(factory, isPublic), 0);
  }
}

// Builds a one-element array in the shape SeedStoredFiles reads, so that size, digest and object
// are handled there alone. The entry has neither "public" nor "ownerCode": the record goes to the
// factory's own library with the owner ID as given.
void SeedStoredFile(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                    const SeedFile& file) {
  rapidjson::Document files(rapidjson::kArrayType);
  auto& alloc = files.GetAllocator();
  rapidjson::Value record(rapidjson::kObjectType);
  auto text = [&](const char* field, const std::string& value) {
    // StringRef keeps only the pointer to the name, so `field` must be a literal; the value is
    // copied into the allocator.
    record.AddMember(rapidjson::StringRef(field), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  const std::string name = file.key.substr(file.key.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  text("cOwnerKind", file.ownerKind);
  record.AddMember("nOwnerID", static_cast<int64_t>(file.ownerId), alloc);
  record.AddMember("nParam_FileType", file.fileKind, alloc);
  text("cRelativePath", file.key);
  text("cFileName", name);
  text("cFileExtension", dot == std::string::npos ? std::string() : name.substr(dot + 1));
  text("cUploadUserID", "admin");
  text("cUploadTime", file.uploadTime);
  text("cRemark", "");
  record.AddMember("bPublic", 0, alloc);
  rapidjson::Value entry(rapidjson::kObjectType);
  // AddMember moves its value and leaves `record` null, so every field has to be in before this
  // line. The same holds for `entry` and PushBack.
  entry.AddMember("record", record, alloc);
  entry.AddMember("content",
                  rapidjson::Value(file.content.data(), static_cast<rapidjson::SizeType>(file.content.size()), alloc),
                  alloc);
  files.PushBack(entry, alloc);
  SeedStoredFiles(db, routes, storage, factory, files);
}

const std::string& SeedPictureBytes() {
  static const char kPicture[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x08\x00\x00\x00\x08\x08\x02"
      "\x00\x00\x00\x4b\x6d\x29\xdc\x00\x00\x00\x11\x49\x44\x41\x54\x78\xda\x63\x50\x9f\x74\x12\x2b\x62\x18\x5a"
      "\x12\x00\x8c\x73\x60\x81\xa8\x33\xdc\x95\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82";
  // The literal holds zero bytes, so the length comes from sizeof; a string built from the pointer
  // alone would end at the first of them. The 1 taken off is the literal's closing zero.
  static const std::string bytes(kPicture, sizeof kPicture - 1);
  return bytes;
}

namespace {

// What the path of a request fixes for the owner handlers: the owner kind to filter by, the
// parameters that carry the owner's ID and the kind of the main picture.
struct OwnerRoute {
  std::string_view pathPart;  // "color" in /order/file/get/color/file/list
  const char* kind;           // cOwnerKind
  const char* listParam;      // owner id of the lists
  const char* deleteParam;    // owner id of the deletions
  int pictureType;            // nParam_FileType of the main picture
};

// OwnerOf takes the first row that matches, so the order counts when a path holds two of the
// names. "color" and "yarn" lead to the same owners.
constexpr OwnerRoute kOwners[] = {
    {"color", kOwnerColor, "nColorId", "nYarnId", 62},  {"fuliao", kOwnerFuliao, "nFuliaoId", "nFuliaoId", 61},
    {"style", kOwnerStyle, "nStyleId", "nStyleId", 59}, {"yarn", kOwnerColor, "nColorId", "nYarnId", 62},
    {"order", kOwnerOrder, "nOrderId", "nOrderId", 56},
};

// The owner kind a route's path names ("/color/", "/colors/", "/yarn" ...).
const OwnerRoute& OwnerOf(Context& c) {
  // "/order/file/get/color/file/list" matches the row "color" by "/color/"; "/colors/" or a path
  // ending in "/color" would match too. A longer word such as "/colorful/" does not.
  const std::string& path = c.route.path;
  for (const auto& owner : kOwners) {
    const std::string segment = "/" + std::string(owner.pathPart);
    // From the second character: every path begins with "/order/".
    for (const std::string& form : {segment + "/", segment + "s/"})
      if (path.find(form, 1) != std::string::npos) return owner;
    if (path.size() >= segment.size() && path.compare(path.size() - segment.size(), segment.size(), segment) == 0)
      return owner;
  }
  throw std::logic_error("no file owner in the path " + path);
}

RecordStore Files(Context& c, bool publicLibrary = false) {
  return FileRecordStore(c.db, c.service.Routes(), c.factory, publicLibrary);
}

// The value 0 passes, which the flags read through it need: bPublic 0 and bIsPic 0 are answers,
// not omissions.
long long NeedId(Context& c, const char* name) {
  const auto id = ParamInt(c, name);
  if (!id) throw RequestError(std::string("缺少 ") + name);
  return *id;
}

// "1,2,3": digits and commas only, no empty item.
std::vector<long long> IdList(Context& c) {
  const std::string text = NeedParam(c, "Ids");
  std::vector<long long> ids;
  size_t start = 0;
  // `<=` gives the empty text after a closing comma its own turn, so "1,2," is refused: after "2"
  // start is 4, the size of the text, and the item is empty. For "1,2,3" the last turn sets start
  // to 6 and ends the loop.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos)
      throw RequestError("Ids 只能是以逗号分隔的数字");
    auto id = ParseInteger(item);
    if (!id) throw RequestError("Ids 只能是以逗号分隔的数字");
    ids.push_back(*id);
    start = comma + 1;
  }
  return ids;
}

// Order files carry their kind also as nFileType, the member the order pages read.
std::string OwnerRowsJson(const OwnerRoute& owner, std::vector<Row> rows) {
  if (std::string_view(owner.kind) == "order")
    for (auto& row : rows)
      row.doc.AddMember("nFileType", static_cast<int64_t>(row.Int("nParam_FileType")), row.doc.GetAllocator());
  return RowsJson(rows);
}

Reply FileOwnerList(Context& c) {
  const OwnerRoute& owner = OwnerOf(c);
  const long long ownerId = NeedId(c, owner.listParam);
  const long long type = NeedId(c, "nFileType");
  RecordStore files = Files(c);
  return MakeSuccessRaw(OwnerRowsJson(owner, Rows(files, {{"cOwnerKind", owner.kind},
                                                          {"nOwnerID", std::to_string(ownerId)},
                                                          {"nParam_FileType", std::to_string(type)}})));
}

// A preview is answered under its template's id: the library ties the two by ID. The list is
// kept while nothing is written, so a refresh of the library reads the store once.
Reply FileTemplateList(Context& c) {
  // Any value but 0 means the public library, which every factory may list; only changes go
  // through PublicWrite.
  const long long isPublic = NeedId(c, "bPublic");
  const long long type = NeedId(c, "nFileType");
  if (type != 98 && type != 99) throw RequestError("nFileType 应为 98 或 99");
  // Holds all request values the answer depends on, one to a line: factory F1's own templates give
  // "repx list", "F1", "0" and "98". bPublic is reduced to 0 or 1, so 1 and 2 share an entry.
  const std::string key = "repx list\n" + c.factory + '\n' + (isPublic != 0 ? '1' : '0') + '\n' + std::to_string(type);
  // The cast is right only while every entry kept under such a key holds a const std::string, as
  // the one stored below does.
  if (auto kept = c.service.Kept(key, c.generation); kept && kept->object)
    return MakeSuccessRaw(*std::static_pointer_cast<const std::string>(kept->object));
  RecordStore files = Files(c, isPublic != 0);
  auto rows = Rows(files, {{"cOwnerKind", kOwnerRepx}, {"nParam_FileType", std::to_string(type)}});
  if (type == 99)
    for (auto& row : rows) {
      // Both the row's id and the "ID" member are replaced: a preview with ID 12 and nOwnerID 7 is
      // answered as 7 in each. FileTemplateDelete accordingly takes template IDs for previews.
      const long long owner = row.Int("nOwnerID");
      row.id = owner;
      if (auto member = row.doc.FindMember("ID"); member != row.doc.MemberEnd()) member->value.SetInt64(owner);
    }
  auto json = std::make_shared<const std::string>(RowsJson(rows));
  auto kept = std::make_shared<Service::KeptResult>();
  kept->object = json;
  c.service.Keep(key, c.generation, std::move(kept));
  return MakeSuccessRaw(*json);
}

// The first picture of each owner named, in the order named; owners without one give nothing.
Reply FileMainPictures(Context& c) {
  const OwnerRoute& owner = OwnerOf(c);
  RecordStore files = Files(c);
  std::vector<Row> pictures;
  for (long long ownerId : IdList(c)) {
    auto found = Rows(files, {{"cOwnerKind", owner.kind},
                              {"nOwnerID", std::to_string(ownerId)},
                              {"nParam_FileType", std::to_string(owner.pictureType)}});
    if (!found.empty()) pictures.push_back(std::move(found.front()));
  }
  return MakeSuccessRaw(OwnerRowsJson(owner, std::move(pictures)));
}

// Only the owner's records of this factory; `data` the number deleted.
Reply FileOwnerDelete(Context& c) {
  // Removes records only; the stored objects stay. An id of another owner is passed over without
  // an error as long as at least one record is deleted.
  const OwnerRoute& owner = OwnerOf(c);
  const long long ownerId = NeedId(c, owner.deleteParam);
  RecordStore files = Files(c);
  long long deleted = 0;
  for (long long id : IdList(c)) {
    // Read anew for each id, so a repeated id finds nothing the second time: Ids "5,6,5" with only
    // 5 belonging to the owner gives 1.
    auto found = Rows(files, {{"cOwnerKind", owner.kind}, {"nOwnerID", std::to_string(ownerId)}});
    for (const auto& row : found)
      if (row.id == id && files.Delete(id)) ++deleted;
  }
  if (deleted == 0) throw RequestError("没有可删除的文件", kCodeRefused);
  return IdReply(deleted);
}

// The public library (bPublic 1) is written only by a factory marked to keep it; true for it.
bool PublicWrite(Context& c) {
  // A missing bPublic counts as 0, the factory's own library. The handlers call this first, so a
  // refusal comes before any file record is read.
  const auto isPublic = ParamInt(c, "bPublic");
  if (!isPublic || *isPublic == 0) return false;
  if (!PublicTemplatesAllowed(c.db, c.factory)) throw RequestError("公共目录的文件不能修改", kCodeRefused);
  return true;
}

// Templates (bIsPic 0) of the ids in the body, or the previews (1) of the templates of those ids
// with their objects; of the factory's own library or, for a marked factory, the public one.
Reply FileTemplateDelete(Context& c) {
  const bool publicLibrary = PublicWrite(c);
  const bool pictures = NeedId(c, "bIsPic") != 0;
  const auto& body = NeedArray(c);
  RecordStore files = Files(c, publicLibrary);
  const auto found = Rows(files, {{"cOwnerKind", kOwnerRepx}, {"nParam_FileType", pictures ? "99" : "98"}});
  // Every id names a template before any is deleted.
  for (const auto& value : body.GetArray()) {
    if (!value.IsInt64()) throw RequestError("请求体应为数字数组");
    if (std::none_of(found.begin(), found.end(),
                     [&](const Row& row) { return (pictures ? row.Int("nOwnerID") : row.id) == value.GetInt64(); }))
      throw RequestError("模板不存在: " + std::to_string(value.GetInt64()), kCodeRefused);
  }
  long long deleted = 0;
  for (const auto& value : body.GetArray()) {
    // A template may have several previews and all of them go: with previews 12 and 15 of template
    // 7, the body [7] gives 2. `found` still lists records already deleted, so the result of
    // Delete decides what is counted.
    for (const auto& row : found) {
      if ((pictures ? row.Int("nOwnerID") : row.id) != value.GetInt64()) continue;
      const std::string key = row.Text("cRelativePath");
      if (!files.Delete(row.id)) continue;
      ++deleted;
      std::error_code ignored;
      // Only previews lose their object; for templates the path stays empty and the file remains.
      // This form of remove does not throw, so an object already gone does not fail the request.
      if (const auto path = pictures ? c.service.Storage().PathOf(key) : std::nullopt)
        std::filesystem::remove(*path, ignored);
    }
  }
  return IdReply(deleted);
}

Reply FileTemplateRemark(Context& c) {
  const bool publicLibrary = PublicWrite(c);
  const long long id = NeedId(c, "nRepxId");
  // A missing cRemark clears the remark.
  const std::string* remark = c.Param("cRemark");
  RecordStore files = Files(c, publicLibrary);
  const auto text = files.StoredDoc(id);
  Row record;
  if (text) record.doc.Parse(text->c_str(), text->size());
  // File records of all owner kinds share one family, so the ID of a style's picture would be
  // found too; the owner kind test refuses it. `!text` stands first because the document is parsed
  // only when there is a text.
  if (!text || !record.doc.IsObject() || record.Text("cOwnerKind") != kOwnerRepx)
    throw RequestError("模板不存在", kCodeRefused);
  // Only cRemark is set; the other members of the record keep their values.
  return IdReply(
      Change().Set("cRemark", remark ? *remark : std::string()).Store(files, PublicOr(c.factory, publicLibrary), id));
}

// The factory codes marked to keep the public template library, in code order.
Reply InnerAccounts(Context& c) {
  auto stmt = c.db.Prepare("SELECT key FROM meta WHERE key LIKE 'public_templates:%' AND value = '1' ORDER BY key");
  rapidjson::Document codes(rapidjson::kArrayType);
  constexpr std::string_view prefix = "public_templates:";
  while (stmt.Step()) {
    const std::string key = stmt.Text(0);
    codes.PushBack(rapidjson::Value(key.substr(prefix.size()).c_str(), codes.GetAllocator()), codes.GetAllocator());
  }
  return MakeSuccessRaw(ToJsonText(codes));
}

// Test fixture: the body's files, each {key, content or contentBase64 (neither: no object), kind, owner, id, public,
// remark}, stored as the library's objects and records (an explicit id may exceed 32 bits).
Reply SeedTemplateFiles(Context& c) {
  const auto& body = NeedArray(c);
  for (const auto& file : body.GetArray()) {
    if (!file.IsObject() || !file.HasMember("key") || !file["key"].IsString()) throw RequestError("缺少 key");
    const std::string key = file["key"].GetString();
    std::optional<std::string> given;
    if (file.HasMember("content") && file["content"].IsString()) given = std::string(file["content"].GetString());
    if (file.HasMember("contentBase64") && file["contentBase64"].IsString()) {
      given = Base64Decode(file["contentBase64"].GetString());
      if (!given) throw RequestError("contentBase64 无效");
    }
    // Stays empty without content: the record then has size 0 and the digest of no bytes, and no
    // object is written.
    std::string bytes;
    if (given) {
      const auto path = c.service.Storage().PathOf(key);
      if (!path) throw RequestError("无效的 key: " + key);
      bytes = *given;
      std::filesystem::create_directories(path->parent_path());
      std::ofstream(*path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const bool isPublic = file.HasMember("public") && file["public"].IsTrue();
    // A missing member and one that is no integer both read as 0, which the uses below take as not
    // given: kind 0 becomes 98 and id 0 leaves the counter alone.
    const auto number = [&](const char* name) -> long long {
      return file.HasMember(name) && file[name].IsInt64() ? file[name].GetInt64() : 0;
    };
    const std::string name = key.substr(key.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    const std::string remark = file.HasMember("remark") && file["remark"].IsString() ? file["remark"].GetString() : "";
    Change record;
    record.Set("cRelativePath", key)
        .Set("cFileName", name)
        .Set("cFileExtension", dot == std::string::npos ? std::string() : name.substr(dot + 1))
        .Set("cFileMD5", Md5Hex(bytes))
        .Set("nFileSize", static_cast<long long>(bytes.size()))
        .Set("nParam_FileType", number("kind") ? number("kind") : 98LL)
        .Set("cUploadUserID", std::string("admin"))
        .Set("cUploadTime", NowText())
        .Set("cRemark", remark)
        .Set("bPublic", isPublic ? 1LL : 0LL)
        .Set("cOwnerKind", std::string(kOwnerRepx))
        .Set("nOwnerID", number("owner"))
        .Set("nTemplateId", number("owner"));
    RecordStore store = Files(c, isPublic);
    // Before the Store call, so that the new record's ID is drawn from the raised counter.
    if (number("id") > 0) store.RaiseNextId(number("id"));
    record.Store(store, PublicOr(c.factory, isPublic), 0);
  }
  return MakeSuccess();
}

}  // namespace

// The flag is true for the handlers that write and false for those that only read; a reader that
// starts to write needs it changed.
void RegisterFileRecordHandlers(CustomHandlers& handlers) {
  handlers["fileOwnerList"] = {FileOwnerList, false};
  handlers["fileTemplateList"] = {FileTemplateList, false};
  handlers["fileMainPictures"] = {FileMainPictures, false};
  handlers["fileOwnerDelete"] = {FileOwnerDelete, true};
  handlers["fileTemplateDelete"] = {FileTemplateDelete, true};
  handlers["fileTemplateRemark"] = {FileTemplateRemark, true};
  handlers["innerAccounts"] = {InnerAccounts, false};
  handlers["testSeedTemplateFiles"] = {SeedTemplateFiles, true};
}

}  // namespace loomserve
