/*
 * Builds the account body for the pattern room and posts it, either to check the account or to
 * list its editions. Both requests take the finished text from PatternRoomRequestBody, so one body
 * can serve the two in turn.
 */
#include "DBPatternRoom.h"

#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

CString PatternRoomRequestBody(const CString& roomCode, const CString& userId, const CString& password,
                               const CString& styleNo) {
  return u"{\"cUCode\": " + DBJsonQuoted(roomCode) + u",\"cUserID\": " + DBJsonQuoted(UrlEscape(userId)) +
         u",\"cPassword\": " + DBJsonQuoted(password) + u",\"cStyleNo\": " + DBJsonQuoted(styleNo) + u"}";
}

std::unique_ptr<CStandardResult> RequestPatternRoomAccountCheck(const CString& body) {
  return DBRequestPostResult(u"/basic/bf/style/check/account", body);
}

BOOL RequestPatternRoomEditions(const CString& body, std::vector<PatternRoomEdition>& editions) {
  const std::unique_ptr<CStandardResult> result = DBRequestPostResult(u"/basic/bf/style/get/edition/list", body);
  // ParseData must come before IsDataArray, which looks at the parsed data. All checks precede the
  // first push_back, so a failure leaves the caller's vector untouched.
  if (!result || !result->ParseData() || !result->IsDataArray()) return FALSE;
  const int count = result->GetDataArray();
  for (int i = 0; i < count; ++i)
    editions.push_back({result->GetItemString(i, u"cKuanhao"), result->GetItemString(i, u"cCusKuanhao"),
                        result->GetItemString(i, u"cEdition")});
  return TRUE;
}
