/*
 * Posts the login id and the Base64 password to the service as JSON and returns the reply's state.
 * On success the reply's message is the session token, which is stored for later HTTP requests
 * once it has the form of one: 32 ASCII letters or digits.
 */
#include "SessionLogin.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "HttpHelpers.h"
#include "HttpSession.h"

bool IsSessionToken(const CString& text) {
  if (text.GetLength() != 32) return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  }
  return true;
}

int RequestSessionLogin(const CString& loginId, const CString& passwordBase64, CString* message) {
  int state = 0;
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> body(buffer);
  body.StartObject();
  body.Key("cUserId");
  body.String(loginId.ToUtf8().c_str());
  body.Key("cPassword");
  body.String(passwordBase64.ToUtf8().c_str());
  body.Key("cWechatId");
  body.String("");
  body.EndObject();
  HttpPostWithCallback(
      u"/order/login/login/v1", CString(buffer.GetString()),
      [&state, message](rapidjson::Document& reply) {
        if (!reply.IsObject()) return 0;
        auto stateIt = reply.FindMember("state");
        auto messageIt = reply.FindMember("message");
        // A reply without both members leaves the state at 0 and the caller's message untouched.
        if (stateIt == reply.MemberEnd() || messageIt == reply.MemberEnd()) return 0;
        // A state that is not an integer, such as the text "1", counts as 0, so no token is
        // stored.
        state = stateIt->value.IsInt() ? stateIt->value.GetInt() : 0;
        const CString text = messageIt->value.IsString() ? CString(messageIt->value.GetString()) : CString();
        if (message) *message = text;
        if (state == 1 && IsSessionToken(text)) SetHttpSessionToken(text);
        return 1;
      },
      u"", TRUE);
  return state;
}
