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
#include "HttpSettings.h"
#include "RecordFields.h"

#define LOOM_TEST_ITEM_FIELDS(F) \
  F(INT64, ID, -1)               \
  F(CString, cUCode, u"")        \
  F(CString, cCode, u"")         \
  F(CString, cName, u"")         \
  F(int, nQty, 0)                \
  F(double, fPrice, 0.0)         \
  F(BOOL, bDone, 0, bool)        \
  F(CString, dDate, u"")

namespace httpstest {

// A record of loomserve's test item family.
class CTestItem : public CDataMid {
  DECLARE_DYNCREATE(CTestItem)
 public:
  CTestItem() {
    Reset();
    RegisterFields();
  }
  void Reset() override { LOOM_RESET_FIELDS(LOOM_TEST_ITEM_FIELDS); }
  void RegisterFields() override { LOOM_REGISTER_FIELDS(LOOM_TEST_ITEM_FIELDS); }

  LOOM_DECLARE_FIELDS(LOOM_TEST_ITEM_FIELDS)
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

// Points the request layer at loomserve on this machine ("LOCAL", its port and
// certificate) with a session of the factory and user, and logs in; true when
// the login was accepted.
inline bool UseLocalServiceAndLogin(int port, const std::string& caFile, const std::string& factory,
                                    const std::string& user, const std::string& password) {
  CHttpSettings settings;
  settings.nPort = port;
  settings.strCaFile = CString(caFile);
  SetHttpSettings(settings);
  g_serverEnvironment = u"LOCAL";
  CHttpSessionValues session;
  session.strFactoryCode = CString(factory);
  session.strUserId = CString(user);
  SetHttpSessionValues(session);
  return LoginThroughRequestLayer(user, password);
}

}  // namespace httpstest
