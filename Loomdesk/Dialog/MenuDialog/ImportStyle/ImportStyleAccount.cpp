/*
 * Loads and stores the pattern-room account in one section of an ini file. Code and user id pass
 * through Base64, the password through the caller's CAccountSecret, and the part setting is plain
 * text.
 */
#include "ImportStyleAccount.h"

#include <glog/logging.h>

#include "AccountSecret.h"
#include "Base64.h"
#include "IniFile.h"

PatternRoomAccount ReadPatternRoomAccount(const CString& file, CAccountSecret& secret) {
  PatternRoomAccount account;
  account.code = CBase64::DecodeText(ReadIniValue(kPatternRoomSection, u"UCODE", file));
  account.userId = CBase64::DecodeText(ReadIniValue(kPatternRoomSection, u"UID", file));
  const CString field = ReadIniValue(kPatternRoomSection, u"PWD", file);
  // An unreadable password only logs a warning; the other values are still returned.
  if (const CAccountSecret::Kind kind = secret.Unprotect(field, account.password);
      kind == CAccountSecret::Kind::Unreadable || kind == CAccountSecret::Kind::Foreign)
    LOG(WARNING) << "pattern room: the saved password cannot be read; it is typed again";
  account.part = ReadIniValue(kPatternRoomSection, u"PART", file);
  return account;
}

CString DefaultPatternRoomParts() {
  CString parts;
  parts.Format(u"%s/%s", CString(u"衣长").GetString(), CString(u"胸宽").GetString());
  return parts;
}

BOOL WritePatternRoomAccount(const CString& file, CAccountSecret& secret, PatternRoomAccount& account) {
  // Never the password in the clear: without a key it is not kept.
  const CString field = secret.Protect(account.password);
  BOOL ok = WriteIniValue(kPatternRoomSection, u"UCODE", CBase64::EncodeText(account.code), file);
  // The write stands before "&& ok", so one failed key does not keep the later ones from being
  // written.
  ok = WriteIniValue(kPatternRoomSection, u"UID", CBase64::EncodeText(account.userId), file) && ok;
  ok = WriteIniValue(kPatternRoomSection, u"PWD", field, file) && ok;
  // A part setting already present is left as it is in the file.
  if (account.part.IsEmpty()) {
    account.part = DefaultPatternRoomParts();
    ok = WriteIniValue(kPatternRoomSection, u"PART", account.part, file) && ok;
  }
  return ok;
}
