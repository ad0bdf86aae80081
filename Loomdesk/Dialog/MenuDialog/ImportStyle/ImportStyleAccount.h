// The pattern-room account kept in [BANFANG] of ConfigSvr.ini: the account code and the user id as
// Base64 of their ANSI text, the password protected for this user (an older file's Base64 form is
// still read), and the measuring parts the order page applies.
#pragma once

#include "CString.h"

class CAccountSecret;

struct PatternRoomAccount {
  CString code;
  CString userId;
  CString password;
  CString part;  // "PART", never shown
};

inline constexpr char16_t kPatternRoomSection[] = u"BANFANG";

// Missing keys give empty texts; a password neither protected with this user's key nor Base64
// gives an empty one.
PatternRoomAccount ReadPatternRoomAccount(const CString& file, CAccountSecret& secret);
// Writes UCODE, UID and PWD; "PART" only when account.part is empty, then with the default
// 衣长/胸宽 (kept in account.part). FALSE when a key could not be written.
BOOL WritePatternRoomAccount(const CString& file, CAccountSecret& secret, PatternRoomAccount& account);
// The default measuring parts.
CString DefaultPatternRoomParts();
