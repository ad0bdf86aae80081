/*
 * Downloads stored objects over HTTP into a local folder and uploads files to the store with a
 * form post. A download hashes the local copies first, fetches only what differs into a temporary
 * file, then moves or unpacks it onto its target and reports to the window. An upload method
 * checks its kind, builds a folder path, and hands a plan to UploadUnder, which obtains one policy
 * for the batch and calls PostUploadForm for each file. The factory code is taken from the session
 * at the start of each such upload method, before paths are built.
 */
#include "FileTransForHttp.h"

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <rapidjson/document.h>

#include <memory>
#include <thread>
#include <vector>

#include "Base64.h"
#include "DBFileAccessInfo.h"
#include "FileHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpTransport.h"
#include "MD5.h"
#include "Path.h"
#include "RegisteredMessages.h"
#include "TextConvert.h"
#include "UiHooks.h"
#include "WinMessages.h"
#include "ZipFolder.h"

namespace {

// The storage service fills in the placeholders. Each ${x:name} takes the form field of that name
// from PostUploadForm, so the two places must be changed together.
constexpr char16_t kCallbackBody[] =
    u"etag=${etag}&size=${size}&mimeType=${mimeType}&url=${x:url}&uid=${x:uid}&ucode=${x:ucode}&flag=${x:flag}"
    u"&itype=${x:itype}&weave_order=${x:weave_order}&code=${x:code}&bp=${x:bp}&remark=${x:remark}";

CString CallbackDescription(const CString& environment, const CHttpSettings& settings) {
  // Exact comparison: only "TEST" calls the test service back.
  const CString host = environment == CString(u"TEST") ? settings.strTestHost : settings.strProductionHost;
  CString text;
  text.Format(
      u"{\"callbackUrl\":\"https://%s:8000/order/order/file/upload/callback\",\"callbackBody\":\"%s\","
      u"\"callbackBodyType\":\"application/x-www-form-urlencoded\"}",
      host.GetString(), kCallbackBody);
  return text;
}

// The key in a URL path: its UTF-8 bytes, "/" and the unreserved characters as
// they are, every other byte as %XX.
CString EscapeKeyForUrl(const CString& key) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: bytes above 7F would otherwise give negative table indexes. A space
  // (20 hex) becomes "%20", and "图" becomes "%E5%9B%BE".
  for (unsigned char c : key.ToUtf8()) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == '/') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return CString::FromUtf8(out);
}

// The download URL of a key. loomserve, standing in for the bucket, serves a
// factory's objects only to a session of that factory, so on "LOCAL" the
// session token goes along; a real bucket never sees it.
CString DownloadUrl(const CString& base, const CString& key) {
  // Base and key are joined without a separator, so the base has to end where the key begins.
  CString url = base + EscapeKeyForUrl(key);
  // Ignores case, unlike the "TEST" comparison in CallbackDescription.
  if (g_serverEnvironment.Get().CompareNoCase(u"LOCAL") == 0) {
    const CString token = GetHttpSessionValues().strToken;
    if (!token.IsEmpty()) url += CString(u"?t=") + token;
  }
  return url;
}

// What follows the key's last "/".
CString FileNameOfKey(const CString& key) { return PathFileName(key); }

CString LowerMd5OfFile(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  CMD5 md5;
  std::vector<char> block(64 * 1024);
  // The last, short read fails but still leaves a count, so the second condition keeps the tail:
  // 100000 bytes are hashed as 65536 and then 34464.
  while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0)
    md5.Update(block.data(), static_cast<std::size_t>(in.gcount()));
  return md5.ToString();
}

// Whether each local copy exists with the digest (exact comparison; an empty
// digest never matches). Hashing is what a batch of matching copies costs, so
// the copies are read on a few threads.
std::vector<bool> LocalCopiesMatch(const std::vector<std::pair<CString, CString>>& copies) {
  // Uses char because the elements of vector<bool> share bytes, and threads writing neighbouring
  // flags would race.
  std::vector<char> match(copies.size(), 0);
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    // The atomic counter hands each index to one thread only, so no two threads write the same
    // flag.
    for (std::size_t i = next++; i < copies.size(); i = next++) {
      const auto& [path, digest] = copies[i];
      match[i] = !digest.IsEmpty() && FileExists(path) && LowerMd5OfFile(path) == digest;
    }
  };
  // At most four threads and no more than there are copies; max covers a processor count reported
  // as 0. Two copies on eight cores give one helper plus the calling thread. An empty list gives
  // no helpers, and work returns at once.
  const std::size_t threads =
      std::min<std::size_t>({4, std::max(1u, std::thread::hardware_concurrency()), copies.size()});
  {
    // Leaving this block joins the helpers, so the flags are complete before they are copied into
    // the result.
    std::vector<std::jthread> helpers;
    for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
  }
  return std::vector<bool>(match.begin(), match.end());
}

// What the write callback needs for one fetch. FetchInto opens and closes the file, and the byte
// count lets it refuse an empty answer.
struct FetchContext {
  std::FILE* file = nullptr;
  long long received = 0;
};

// Fetches the URL into the file at path (made or emptied); true when it all
// arrived with a status below 400 and was not empty.
bool FetchInto(const CString& url, const CString& path) {
  std::FILE* file = std::fopen(DiskPath(path).c_str(), "wb");
  if (!file) {
    LOG(WARNING) << "DoDownloadFile: cannot write " << path.ToUtf8();
    return false;
  }
  FetchContext context{file, 0};
  const HttpStorageResult result = HttpGetStreamed(url, &CFileTransForHttp::OnCurlWriteData, &context);
  // Closing flushes buffered data, so a full disk may show up only here; that is why its result
  // counts towards success. The file must also be closed before it is renamed or unpacked.
  const bool closed = std::fclose(file) == 0;
  LOG(INFO) << "res " << result.curlCode << " status " << result.status << " bytes " << context.received;
  return result.Succeeded() && context.received > 0 && closed;
}

// A missing file is no error, so this may also run after the temporary file was already moved
// away.
void RemoveQuietly(const CString& path) {
  std::error_code error;
  std::filesystem::remove(DiskPath(path), error);
}

// The rename replaces an existing target, which keeps its old content until this moment and also
// when the rename fails.
bool ReplaceWith(const CString& temp, const CString& target) {
  std::error_code error;
  std::filesystem::rename(DiskPath(temp), DiskPath(target), error);
  if (error) LOG(WARNING) << "download: cannot replace " << target.ToUtf8() << ": " << error.message();
  return !error;
}

// Three results are needed because a plain file is moved into place as it is, while an archive
// that fails to unpack must not be stored in its packed form.
enum class Unpacked { NotAnArchive, Done, Failed };

// A stored file packed as a zip archive of one file lands on target under the
// key's name (the item's name is never used as a path). An archive of several
// items is a file in its own right (an Office document, a real archive) and is
// not an archive here: unpacking it would leave only its last item.
// The item replaces the target only when it was written whole.
Unpacked UnpackOnto(const CString& archivePath, const CString& target) {
  const int unpacked = UnzipSoleItem(DiskPath(archivePath), DiskPath(target));
  if (unpacked == -1) return Unpacked::NotAnArchive;
  return unpacked == 1 ? Unpacked::Done : Unpacked::Failed;
}

}  // namespace

CFileTransForHttp::CFileTransForHttp()
    : m_strRootFolder(u"FACTORY"),
      m_strEnvFolder(u"ZUD_IVARIVO_ZEDO"),
      m_strOrderFolder(u"发织单库"),
      m_strStyleFolder(u"款式库"),
      m_strYarnFolder(u"纱线管理"),
      m_strAccessoryFolder(u"辅料库") {
  // Settings and environment are read once, so the callback and the storage address stay fixed for
  // the life of the object.
  const CHttpSettings settings = GetHttpSettings();
  const CString environment = g_serverEnvironment.Get();
  m_strCallback = CallbackDescription(environment, settings);
  m_strStorageBaseUrl = HttpStorageBaseUrl(settings, environment);
}

CFileTransForHttp::~CFileTransForHttp() = default;

std::size_t CFileTransForHttp::OnCurlWriteData(char* data, std::size_t size, std::size_t count, void* context) {
  auto* fetch = static_cast<FetchContext*>(context);
  // The return value is the number of items written. curl passes a size of 1, so it equals the
  // byte count, and a smaller number than it handed over makes curl abort the transfer.
  const std::size_t written = std::fwrite(data, size, count, fetch->file);
  fetch->received += static_cast<long long>(written * size);
  VLOG(2) << "OnCurlWriteData: " << fetch->received;
  return written;
}

// Fetches beside the target and renames at the end, so a broken transfer leaves an existing file
// untouched. The URL is used as given, without escaping, and the folder must already exist.
BOOL CFileTransForHttp::DoDownloadFile(CString url, CString folder, CString name) {
  CString target;
  target.Format(u"%s\\%s", folder.GetString(), name.GetString());
  LOG(INFO) << "DoDownloadFile " << target.ToUtf8();
  const CString temp = MakeTempFileName(target, u".part");
  if (FetchInto(url, temp) && ReplaceWith(temp, target)) return TRUE;
  RemoveQuietly(temp);
  return FALSE;
}

// Works in three passes: list the files, compare local copies with their digests, then fetch the
// rest. One failed file does not stop the others. The result is 1 only when no fetch failed, which
// includes the case that nothing had to be fetched.
int CFileTransForHttp::DownloadFile(CString folder, DownloadFiles files, HWND window, DownloadIds ids) {
  const BOOL folderMade = CreateDirectoryTree(folder);
  if (!folderMade) LOG(WARNING) << "DownloadFile: cannot create " << folder.ToUtf8();
  // Invalidates the record addresses sent to the window by an earlier call.
  m_downloadRecords.clear();

  struct Fetch {
    CString key, name, localPath;
  };
  std::vector<Fetch> toFetch;
  std::vector<Fetch> listed;
  std::vector<std::pair<CString, CString>> copies;  // local path, digest
  for (const auto& [key, digest] : files) {
    Fetch fetch{key, FileNameOfKey(key), CString()};
    fetch.localPath.Format(u"%s\\%s", folder.GetString(), fetch.name.GetString());
    // A refused name gets an empty digest, which never matches. The file therefore reaches the
    // fetch loop, where it is rejected and reported as failed instead of being looked up on disk.
    const bool safe = IsSafePathComponent(fetch.name) != FALSE;
    copies.emplace_back(fetch.localPath, safe ? digest : CString());
    listed.push_back(std::move(fetch));
  }
  const std::vector<bool> matching = LocalCopiesMatch(copies);
  for (std::size_t i = 0; i < listed.size(); ++i) {
    // A copy that already matches gets no record, so the window receives no message for it.
    if (matching[i]) continue;
    const Fetch& fetch = listed[i];
    const CString& key = fetch.key;
    toFetch.push_back(fetch);
    // Records are added in step with toFetch, so the same index serves both lists below. All are
    // added before the first message, so the vector does not grow and move them while their
    // addresses are in use.
    if (window) {
      auto id = ids.find(key);
      m_downloadRecords.push_back({id == ids.end() ? 0 : id->second, 0, key, fetch.localPath, CString()});
    }
  }

  bool all = true;
  for (std::size_t i = 0; i < toFetch.size(); ++i) {
    const Fetch& fetch = toFetch[i];
    bool fetched = false;
    if (!IsSafePathComponent(fetch.name)) {
      LOG(WARNING) << "DownloadFile: refused the key " << fetch.key.ToUtf8() << ": its last part names no file";
    } else if (folderMade) {
      const CString url = DownloadUrl(m_strStorageBaseUrl, fetch.key);
      LOG(INFO) << "DoDownloadFile " << fetch.localPath.ToUtf8();
      const CString temp = MakeTempFileName(fetch.localPath, u".vyzip");
      fetched = FetchInto(url, temp);
      // Packed files are unpacked only when a window is given; without one the file is stored just
      // as it arrived.
      if (fetched && window) {
        const Unpacked unpacked = UnpackOnto(temp, fetch.localPath);
        if (unpacked == Unpacked::NotAnArchive)
          fetched = ReplaceWith(temp, fetch.localPath);
        else
          fetched = unpacked == Unpacked::Done;
      } else if (fetched) {
        fetched = ReplaceWith(temp, fetch.localPath);
      }
      // Needed after unpacking and after failures; after a successful rename there is nothing left
      // to delete.
      RemoveQuietly(temp);
    }
    all = all && fetched;
    if (window && i < m_downloadRecords.size()) {
      FileDownloadRecord& record = m_downloadRecords[i];
      record.result = fetched ? 1 : 0;
      LOG(INFO) << "601-FILE_TRANS_MSG_DOWNLOAD " << record.key.ToUtf8() << " " << record.result;
      // SendMessage returns only after the window has handled the message, so the handler can read
      // the record through the pointer.
      SendMessage(window, UM_FILE_DOWNLOAD, static_cast<WPARAM>(record.result), reinterpret_cast<LPARAM>(&record));
    }
  }
  return all ? 1 : 0;
}

// ---- upload -------------------------------------------------------------------------------

namespace {

constexpr char16_t kPublicTemplateFolder[] = u"quorin_repx";
constexpr int kTipLevel = 1;  // the warning look
constexpr int kTipMs = 2000;

CString Decimal(long long value) {
  CString text;
  text.Format(u"%lld", value);
  return text;
}

// The id in the service's answer to a stored template: "data" as an integer or
// as decimal text; 0 when there is none.
long long TemplateIdOf(const CString& reply) {
  // Both {"data":123} and {"data":"123"} give 123. Invalid JSON, a missing "data" or another type
  // gives 0.
  const std::string text = reply.ToUtf8();
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError() || !doc.IsObject()) return 0;
  auto data = doc.FindMember("data");
  if (data == doc.MemberEnd()) return 0;
  if (data->value.IsInt64()) return data->value.GetInt64();
  if (!data->value.IsString()) return 0;
  const std::string digits(data->value.GetString(), data->value.GetStringLength());
  // Eighteen digits always fit in a long long, so stoll cannot overflow. Signs and blanks are
  // refused by the digit check.
  if (digits.empty() || digits.size() > 18 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoll(digits);
}

// Checks the file type as well as opening it, so that a folder is refused. Query errors end up as
// false.
bool Readable(const CString& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(DiskPath(path), error) && std::ifstream(DiskPath(path)).good();
}

}  // namespace

// Sends one file with the policy's signature. Returns 0 when stored, -1 when nothing could be sent
// or no status came back, and the negated status for an HTTP error.
int CFileTransForHttp::PostUploadForm(CDBFileAccessInfo* policy, CString code, CString localPath, CString objectName,
                                      CString user, int itype, int flag, CString& reply, int bp, CString remark) {
  // Done before the key and the file name are built, so both carry the same name: "A#1.png"
  // becomes "A-1.png". In a URL the "#" would start the fragment.
  objectName.Replace(u"#", u"-");
  // Set before the early returns, so the caller gets an empty JSON object rather than old text.
  reply = u"{}";
  if (!policy) {
    LOG(WARNING) << "PostUploadForm: no policy";
    return -1;
  }
  if (!Readable(localPath)) {
    LOG(WARNING) << "PostUploadForm: cannot read " << localPath.ToUtf8();
    return -1;
  }
  HttpTransportGlobalInit();
  // The directory and name are joined without a separator. The same key goes out again as x:url,
  // from which the callback gets its url value.
  const std::string key = (policy->dir + objectName).ToUtf8();
  const std::vector<HttpFormPart> form = {
      {"Signature", policy->signature.ToUtf8()},
      {"OSSAccessKeyId", policy->accessKeyId.ToUtf8()},
      {"policy", policy->policy.ToUtf8()},
      {"key", key},
      {"callback", CBase64::EncodeText(m_strCallback).ToUtf8()},
      // Our file names are UTF-8 on disk.
      {"file", DiskPath(localPath).string(), true},
      {"filename", objectName.ToUtf8()},
      {"x:url", key},
      {"x:uid", user.ToUtf8()},
      {"x:ucode", m_strFactoryCode.ToUtf8()},
      {"x:flag", std::to_string(flag)},
      {"x:itype", std::to_string(itype)},
      {"x:weave_order", code.ToUtf8()},
      {"x:code", code.ToUtf8()},
      {"x:sort", "0"},
      {"x:bp", std::to_string(bp)},
      {"x:remark", remark.ToUtf8()},
      {"submit", "Submit"},
  };
  std::string answer;
  const HttpStorageResult result = HttpPostForm(policy->host, form, answer);
  reply = Utf8ToCString(answer);
  if (reply.IsEmpty()) reply = u"{}";
  LOG(INFO) << "res: " << reply.ToUtf8();
  LOG(INFO) << "res: " << result.text;
  if (result.curlCode != 0 || result.status <= 0) return -1;
  // Status 200 gives 0 and 403 gives -403, so callers need only test for a negative number.
  return result.status < 400 ? 0 : -static_cast<int>(result.status);
}

int CFileTransForHttp::UploadUnder(const UploadPlan& plan, const UploadBatch& batch, CString* lastStoredReply) {
  // One policy serves the whole batch and is freed on return. Without it the result is -1, which
  // differs from 0, where the policy was there but no file was stored.
  auto policy = std::unique_ptr<CDBFileAccessInfo>(CDBFileAccessInfo::Request(m_strEnvFolder, plan.folder));
  if (!policy) return -1;
  const CString user = GetHttpSessionValues().strUserId;
  int stored = 0;
  for (const auto& [localPath, objectName] : batch) {
    CString reply;
    const int result = PostUploadForm(policy.get(), plan.code, localPath, objectName, user, plan.itype, plan.flag,
                                      reply, plan.bp, plan.remark);
    // A failed file is left out of the count and the loop goes on: three files with the second
    // failing give 2.
    if (result < 0) continue;
    ++stored;
    // Overwritten by each stored file, so it ends with the last success and stays untouched when
    // there was none.
    if (lastStoredReply) *lastStoredReply = reply;
    LOG(INFO) << "nSuccess: " << stored;
  }
  return stored;
}

int CFileTransForHttp::UploadOrderFiles(CString orderCode, int kind, UploadBatch batch) {
  // Read on each call because both the folder path and the x:ucode field use it.
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  if (kind != FileWeav_Picture && kind != FileWeav_Order) return -1;
  // The number after the kind differs by upload type: 0 for orders, 1 for styles, 2 for yarns, 3
  // for accessories, 4 for the welcome picture, 8 for template files and 9 for their pictures.
  UploadPlan plan{CString(), orderCode, kind, 0, 0, CString()};
  // Pictures and other files get separate folders. Factory F01 with order W7 gives
  // "F01/发织单库/W7/图片文件/" for a picture, with the closing slash that the object name is meant to
  // follow.
  plan.folder.Format(kind == FileWeav_Picture ? u"%s/%s/%s/图片文件/" : u"%s/%s/%s/其他文件/",
                     m_strFactoryCode.GetString(), m_strOrderFolder.GetString(), orderCode.GetString());
  return UploadUnder(plan, batch, nullptr);
}

int CFileTransForHttp::UploadStyleFiles(CString styleCode, int kind, UploadBatch batch) {
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  if (kind != FileStyle_Picture && kind != FileStyle_MAC) return -1;
  UploadPlan plan{CString(), styleCode, kind, 1, 0, CString()};
  // FileStyle_MAC takes the second format, so it lands in the folder for other files.
  plan.folder.Format(kind == FileStyle_Picture ? u"%s/%s/%s/图片文件/" : u"%s/%s/%s/其他文件/",
                     m_strFactoryCode.GetString(), m_strStyleFolder.GetString(), styleCode.GetString());
  return UploadUnder(plan, batch, nullptr);
}

int CFileTransForHttp::UploadYarnPicture(CString colourCode, int kind, UploadBatch batch) {
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  // Yarns accept only pictures, so there is one folder per colour code and no choice of format.
  if (kind != FileYarn_Picture) return -1;
  UploadPlan plan{CString(), colourCode, kind, 2, 0, CString()};
  plan.folder.Format(u"%s/%s/%s/图片文件/", m_strFactoryCode.GetString(), m_strYarnFolder.GetString(),
                     colourCode.GetString());
  return UploadUnder(plan, batch, nullptr);
}

int CFileTransForHttp::UploadAccessoryPicture(CString accessoryCode, int kind, UploadBatch batch) {
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  // Another kind is refused before any policy is requested.
  if (kind != FileFuliao_Picture) return -1;
  UploadPlan plan{CString(), accessoryCode, kind, 3, 0, CString()};
  plan.folder.Format(u"%s/%s/%s/图片文件/", m_strFactoryCode.GetString(), m_strAccessoryFolder.GetString(),
                     accessoryCode.GetString());
  return UploadUnder(plan, batch, nullptr);
}

int CFileTransForHttp::UploadWelcomePicture(int kind, UploadBatch batch) {
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  if (kind != FileWelcome_Picture) return -1;
  // There is no item code here, so the fixed word "Welcome" stands in its place and the factory
  // has a single folder for these pictures.
  UploadPlan plan{CString(), u"Welcome", kind, 4, 0, CString()};
  plan.folder.Format(u"%s/Welcome/", m_strFactoryCode.GetString());
  return UploadUnder(plan, batch, nullptr);
}

CString CFileTransForHttp::TemplateFolder(const char16_t* part, const CString& module, BOOL isPublic) const {
  CString folder;
  // Public templates share one folder tree without a factory code. Private ones start with
  // m_strFactoryCode, so callers must refresh it before calling this.
  if (isPublic)
    folder.Format(u"%s/%s/%s/", kPublicTemplateFolder, part, module.GetString());
  else
    folder.Format(u"%s/print_template_lib/%s/%s/", m_strFactoryCode.GetString(), part, module.GetString());
  return folder;
}

// Returns the id that UploadTemplatePicture takes for the preview. The result is -1 for a wrong
// kind or a missing policy, and 0 when no file was stored or the answer held no id. With several
// files in the batch the id comes from the last one stored.
long long CFileTransForHttp::UploadTemplateFile(int kind, UploadBatch batch, CString module, BOOL isPublic,
                                                CString remark) {
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  if (kind != FileTemplate_Repx) return -1;
  UploadPlan plan{TemplateFolder(u"模板文件", module, isPublic), u"repx", kind, 8, isPublic ? 1 : 0, remark};
  CString lastStored;
  const int stored = UploadUnder(plan, batch, &lastStored);
  if (stored < 0) return -1;
  if (stored == 0) {
    UiHooks::Tip(u"上传模板文件失败！", kTipLevel, kTipMs);
    return 0;
  }
  UiHooks::Tip(u"上传模板文件成功！", kTipLevel, kTipMs);
  const long long id = TemplateIdOf(lastStored);
  // The file is already stored at this point, so the user gets a different message from the upload
  // failure above, although both return 0.
  if (id == 0) {
    LOG(WARNING) << "UploadTemplateFile: no template id in " << lastStored.ToUtf8();
    UiHooks::Tip(u"模板文件已上传，但服务未返回模板编号，无法附加预览图片。", kTipLevel, kTipMs);
  }
  return id;
}

int CFileTransForHttp::UploadTemplatePicture(int kind, long long templateId, UploadBatch batch, CString module,
                                             BOOL isPublic, CString remark) {
  m_strFactoryCode = GetHttpSessionValues().strFactoryCode;
  if (kind != FileTemplate_Picture) return -1;
  // The template id travels as decimal text in the code field, which links the picture to its
  // template. The result is the number of pictures stored, and no tip is shown.
  UploadPlan plan{
      TemplateFolder(u"图片文件", module, isPublic), Decimal(templateId), kind, 9, isPublic ? 1 : 0, remark};
  return UploadUnder(plan, batch, nullptr);
}
