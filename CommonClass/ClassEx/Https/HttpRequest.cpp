#include <glog/logging.h>

#include <string_view>
#include <utility>

#include "DataListMid.h"
#include "DataMid.h"
#include "HttpCheck.h"
#include "HttpReplyLimit.h"
#include "HttpRequest_p.h"
#include "HttpSession.h"
#include "HttpTransport.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "ListReplyReader.h"
#include "StandardResult.h"
#include "UiHooks.h"

namespace https_detail {

namespace {

constexpr int kTipLevel = 1;
constexpr int kTipCloseMs = 2000;

thread_local CHttpReplyStatus t_lastStatus;

// A 401 of a login or logout request means the login itself was refused or
// the session is being ended: it must not start a re-login of its own. The
// keep-alive is a request like any other (a restarted service forgot it).
bool IsLoginPath(const CString& path) {
  const std::u16string_view text(path.GetString(), static_cast<std::size_t>(path.GetLength()));
  return text.starts_with(u"/order/login/login") || text.starts_with(u"/order/login/logout");
}

bool Exchange(Method method, const CString& path, const CString& query, BOOL withFactoryCode, const CString& body,
              std::string& text, int& result) {
  const bool renewalAllowed = !IsLoginPath(path);
  const std::string body8 = body.IsEmpty() ? std::string() : body.ToUtf8();
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::uint64_t generation = GetHttpSessionGeneration();
    const std::string url = HttpBuildUrlUtf8(path, query, withFactoryCode);
    result = method == Method::Get ? HttpSyncGetUtf8(url, body8, text) : HttpSyncPostUtf8(url, body8, text);
    bool renewed = false;
    HttpCheckReplyFor(result, generation, renewalAllowed && attempt == 0, &renewed);
    if (result == HTTP_RESULT_OK) return true;
    if (!renewed) return false;
    LOG(INFO) << "Session renewed; sending " << path.ToUtf8() << " once more";
  }
  return false;
}

void Parse(Reply& reply) {
  // Full precision, as every reply is read (JsonParseFlags). In place (the
  // strings point into the text) unless the document is handed to a caller.
  // Either way a NUL byte ends the text.
  constexpr unsigned kFlags = rapidjson::kParseFullPrecisionFlag;
  int added = 0;
  if (reply.parseInPlace && reply.reader)
    (*reply.reader)(reply.text.data(), reply.doc);
  else if (reply.parseInPlace && reply.list)
    reply.listTaken = ReadListReply(reply.text.data(), reply.doc, "data", *reply.list, reply.listClass, added,
                                    CObjectReflectJson::MissingMember::Keep, reply.lease.ListMemos()) &&
                      added > 0;
  else if (reply.parseInPlace)
    reply.doc.ParseInsitu<kFlags>(reply.text.data());
  else
    reply.doc.Parse<kFlags>(reply.text.data(), reply.text.size());
  reply.isObject = !reply.doc.HasParseError() && reply.doc.IsObject();
  if (!reply.isObject) {
    reply.kind = HttpReplyKind::NoReply;
    return;
  }
  // The envelope's members in one pass, the first of each name counting.
  for (auto m = reply.doc.MemberBegin(); m != reply.doc.MemberEnd(); ++m) {
    const std::string_view name(m->name.GetString(), m->name.GetStringLength());
    const rapidjson::Value** member = name == "code"    ? &reply.code
                                      : name == "mesg"  ? &reply.mesg
                                      : name == "time"  ? &reply.time
                                      : name == "data"  ? &reply.data
                                      : name == "data2" ? &reply.data2
                                                        : nullptr;
    if (member && !*member) *member = &m->value;
  }
  if (!reply.mesg)
    reply.kind = HttpReplyKind::NoReply;
  else if (!reply.code || !reply.code->IsString())
    reply.kind = HttpReplyKind::NoCode;
  else if (std::string_view(reply.code->GetString(), reply.code->GetStringLength()) != "000000")
    reply.kind = HttpReplyKind::Refused;
  else
    reply.kind = HttpReplyKind::Success;
}

}  // namespace

Reply::Reply(bool handedToCaller)
    : lease(!handedToCaller), text(lease.TakeText()), parseInPlace(!handedToCaller), doc(lease.Pool()) {}

Reply::~Reply() { lease.GiveBack(std::move(text), doc.GetAllocator().Size()); }

namespace {

// The service refuses a request the session holds no right to with this code and a text that
// begins with the program's words and goes on to name the right ("无权执行此操作：需要功能 77 的权限").
constexpr std::string_view kNoRightCode = "100403";
constexpr char16_t kNoRightText[] = u"无权执行此操作";

// The refusal's message becomes the program's own words for every reader of the reply; the
// service's text, which names the right, goes to the log.
void SayNoRight(Reply& reply) {
  auto member = reply.doc.FindMember("mesg");
  if (member == reply.doc.MemberEnd()) return;
  LOG(WARNING) << "refused for a missing right: " << JsonValueToText(member->value).ToUtf8();
  const std::string text = CString(kNoRightText).ToUtf8();
  member->value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), reply.doc.GetAllocator());
}

}  // namespace

bool Reply::IsNoRight() const {
  if (!code || !code->IsString() || std::string_view(code->GetString(), code->GetStringLength()) != kNoRightCode)
    return false;
  const CString text = mesg ? JsonValueToText(*mesg) : CString();
  return text.Find(kNoRightText) == 0;
}

CString Reply::MesgText() const { return mesg ? JsonValueToText(*mesg) : CString(); }

void RecordNotSent() { t_lastStatus = CHttpReplyStatus{HttpReplyKind::NotSent, 0, {}, {}}; }

void RecordKind(HttpReplyKind kind) { t_lastStatus.kind = kind; }

void RecordStatus(const CHttpReplyStatus& status) { t_lastStatus = status; }

namespace {

// Whether the text is the UTF-8 bytes, read as characters of up to three bytes.
bool SameText(const CString& text, std::string_view utf8) {
  const std::u16string& units = text.str();
  std::size_t at = 0;
  for (const char16_t c : units) {
    char bytes[3];
    std::size_t n = 0;
    if (c < 0x80) {
      bytes[n++] = static_cast<char>(c);
    } else if (c < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | (c >> 6));
      bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;  // a surrogate: the full conversion decides
    } else {
      bytes[n++] = static_cast<char>(0xE0 | (c >> 12));
      bytes[n++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    if (utf8.size() - at < n || utf8.compare(at, n, bytes, n) != 0) return false;
    at += n;
  }
  return at == utf8.size();
}

// A member of the envelope as text into `target`, which keeps its text when the reply repeats it
// (a service answers most requests with the same code and message).
void KeepText(CString& target, const rapidjson::Value* value) {
  if (!value) {
    target.Empty();
    return;
  }
  if (value->IsString() && SameText(target, std::string_view(value->GetString(), value->GetStringLength()))) return;
  target = JsonValueToText(*value);
}

}  // namespace

bool Request(Method method, const CString& path, const CString& query, BOOL withFactoryCode, const CString& body,
             Reply& reply) {
  if (path.IsEmpty()) {
    RecordNotSent();
    return false;
  }
  int result = 0;
  reply.arrived = Exchange(method, path, query, withFactoryCode, body, reply.text, result);
  CHttpReplyStatus& status = t_lastStatus;
  if (!reply.arrived) {
    reply.kind = HttpReplyKind::TransportFailed;
    status.strCode.Empty();
    if (result == HTTP_RESULT_REPLY_TOO_LARGE)
      status.strMesg = u"服务器返回的数据过大，已拒收";
    else
      status.strMesg.Empty();
  } else {
    Parse(reply);
    if (reply.IsNoRight()) SayNoRight(reply);
    KeepText(status.strCode, reply.code);
    KeepText(status.strMesg, reply.mesg);  // the reply's MesgText()
  }
  status.nTransportResult = result;
  status.kind = reply.kind;
  return reply.arrived;
}

void ShowMesgTip(const Reply& reply) { UiHooks::Tip(reply.MesgText(), kTipLevel, kTipCloseMs); }

CString TextOf(const rapidjson::Value* value) {
  if (!value || !value->IsString()) return CString();
  return CString::FromUtf8(std::string_view(value->GetString(), value->GetStringLength()));
}

CString MesgAndData(const Reply& reply) {
  return reply.IsNoRight() ? TextOf(reply.mesg) : TextOf(reply.mesg) + TextOf(reply.data);
}

CDataMid* NewRecord(const CRuntimeClass* elementClass) {
  if (!elementClass) {
    LOG(ERROR) << "Request helper: no element class";
    return nullptr;
  }
  CObject* object = elementClass->CreateObject();
  auto* record = dynamic_cast<CDataMid*>(object);
  if (!record) {
    LOG(ERROR) << "Request helper: class " << elementClass->m_lpszClassName << " does not make records";
    delete object;
    return nullptr;
  }
  record->RegisterFields();
  return record;
}

void AppendRecords(CDataListMid* list, const CRuntimeClass* elementClass, const rapidjson::Value* data) {
  if (!data || !data->IsArray()) return;
  if (list->AddFromJsonArray(*data, elementClass) < 0)
    LOG(ERROR) << "Request helper: the element class does not make records";
}

void FillData2(const rapidjson::Value* data2, HttpData2Map* map) {
  if (!data2 || !map) return;
  HttpData2Map found;  // the first occurrence of a name in the reply counts
  auto take = [&found](const rapidjson::Value& object) {
    if (!object.IsObject()) return;
    for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
      if (it->value.IsNull()) continue;
      CString name = CString::FromUtf8(std::string_view(it->name.GetString(), it->name.GetStringLength()));
      found.emplace(name, JsonValueToText(it->value));
    }
  };
  if (data2->IsArray()) {
    for (const auto& element : data2->GetArray()) take(element);
  } else {
    take(*data2);
  }
  for (auto& [name, text] : found) (*map)[name] = text;
}

CStandardResult* MakeResult(const Reply& reply) {
  auto* result = new CStandardResult();
  result->code = JsonValueToText(*reply.code);
  result->mesg = JsonValueToText(*reply.mesg);
  if (reply.time) result->time = JsonValueToText(*reply.time);
  if (reply.data) result->data = JsonValueToText(*reply.data);
  return result;
}

}  // namespace https_detail

const CHttpReplyStatus& HttpLastReplyStatus() { return https_detail::t_lastStatus; }

BOOL HttpLastReplyRefused() { return https_detail::t_lastStatus.kind == HttpReplyKind::Refused ? TRUE : FALSE; }

CString HttpLastFailureReason() {
  const CHttpReplyStatus& status = https_detail::t_lastStatus;
  CString reason;
  switch (status.kind) {
    case HttpReplyKind::Refused:
    case HttpReplyKind::NoCode:
      return status.strMesg;
    case HttpReplyKind::NoReply:
      return u"服务器应答无法识别";
    case HttpReplyKind::TransportFailed:
      if (!status.strMesg.IsEmpty()) return status.strMesg;
      // HTTP error statuses come as their negated number, libcurl's failures as theirs.
      reason.Format(status.nTransportResult <= -100 ? u"服务器异常%d" : u"网络异常%d", status.nTransportResult);
      return reason;
    default:
      return reason;
  }
}
