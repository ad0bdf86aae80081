// The login request as the main frame sends it to renew an expired session
// without showing anything: the current user's id and the Base64 text of the
// password, as the login dialog sent them.
#pragma once

#include "CString.h"

// A session token: exactly 32 characters, each a digit or a letter A-Z, a-z.
bool IsSessionToken(const CString& text);

// Posts the login; the state of the reply (1 accepted, 0 no answer, the
// service's refusal states otherwise) with its message in *message. An
// accepted reply with a valid token renews the request layer's session token.
int RequestSessionLogin(const CString& loginId, const CString& passwordBase64, CString* message);
