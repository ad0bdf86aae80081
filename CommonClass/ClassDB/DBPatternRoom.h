// The pattern room (版房) reached through the service: its account check and the list of the
// account's styles with their editions. Every request carries the account in its body.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"

class CStandardResult;

// One listed style of a pattern-room account.
struct PatternRoomEdition {
  CString cKuanhao;     // style number
  CString cCusKuanhao;  // the customer's style number
  CString cEdition;     // edition
};

// The body of the pattern room's requests: the account and the style number, each a JSON string
// (the user id URL-escaped first, as the room reads it).
CString PatternRoomRequestBody(const CString& roomCode, const CString& userId, const CString& password,
                               const CString& styleNo);

// The account check: the reply with its `code` and `mesg` (a refusal too); null when no reply came
// (the request layer has shown its message).
std::unique_ptr<CStandardResult> RequestPatternRoomAccountCheck(const CString& body);

// The account's styles appended to `editions` in the reply's order (a member missing or not a
// text gives an empty text); FALSE, nothing appended, unless `code` is "000000" and `data` an array.
BOOL RequestPatternRoomEditions(const CString& body, std::vector<PatternRoomEdition>& editions);
