// A record of loomserve's test item family, and a login through the request
// layer; shared by the end-to-end tests and the benchmark.
#pragma once

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "Base64.h"
#include "DataMid.h"
#include "HttpHelpers.h"
#include "HttpSession.h"

namespace httpstest {

// A record of loomserve's test item family.
class CTestItem : public CDataMid {
  DECLARE_DYNCREATE(CTestItem)
 public:
  CTestItem() {
    Reset();
    RegisterFields();
  }
  void Reset() override {
    ID = -1;
    cUCode.Empty();
    cCode.Empty();
    cName.Empty();
    nQty = 0;
    fPrice = 0.0;
    bDone = 0;
    dDate.Empty();
  }
  void RegisterFields() override {
    RegisterField(&ID, u"ID", u"int");
    RegisterField(&cUCode, u"cUCode", u"string");
    RegisterField(&cCode, u"cCode", u"string");
    RegisterField(&cName, u"cName", u"string");
    RegisterField(&nQty, u"nQty", u"int");
    RegisterField(&fPrice, u"fPrice", u"double");
    RegisterField(&bDone, u"bDone", u"bool");
    RegisterField(&dDate, u"dDate", u"string");
  }

  INT64 ID;
  CString cUCode;
  CString cCode;
  CString cName;
  int nQty;
  double fPrice;
  BOOL bDone;
  CString dDate;
};

// Logs in through the request layer (the factory code of the session values)
// and takes the session token; true when the service accepted the login.
inline bool LoginThroughRequestLayer(const std::string& user, const std::string& password) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("cUserId");
  writer.String(user.c_str());
  writer.Key("cPassword");
  writer.String(CBase64::EncodeText(CString(password)).ToUtf8().c_str());
  writer.Key("cWechatId");
  writer.String("");
  writer.EndObject();
  bool accepted = false;
  HttpPostWithCallback(
      u"/order/login/login/v1", CString(buffer.GetString()),
      [&accepted](rapidjson::Document& reply) {
        auto state = reply.FindMember("state");
        auto message = reply.FindMember("message");
        if (state == reply.MemberEnd() || !state->value.IsInt() || state->value.GetInt() != 1) return 0;
        if (message == reply.MemberEnd() || !message->value.IsString()) return 0;
        SetHttpSessionToken(CString(message->value.GetString()));
        accepted = true;
        return 1;
      },
      u"", TRUE);
  return accepted;
}

}  // namespace httpstest
