// The pattern-room account in [BANFANG]: what a missing section reads as, what OK writes (the
// password neither in the clear nor as its Base64), a kept PART, and an older file's Base64
// password read and written protected again.
#include <gtest/gtest.h>

#include "AccountSecret.h"
#include "Base64.h"
#include "ImportStyleAccount.h"
#include "IniFile.h"
#include "TempFolder.h"

namespace {

// Takes the account through a settings file and a key file in a temporary folder, comparing what
// the read and write functions return with the raw ini values. Tests seed an old-style file with
// WriteIniValue or check a written one with ReadIniValue. m_folder has to stay the first member,
// because the two paths below are built from it in declaration order.
class ImportStyleAccountTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
  CString m_ini = CString(m_folder.Disk("ConfigSvr.ini").string());
  CAccountSecret m_secret{CString(m_folder.Disk("key").string())};
};

TEST_F(ImportStyleAccountTest, NoSectionReadsEmptyAndOkWritesEveryKey) {
  PatternRoomAccount account = ReadPatternRoomAccount(m_ini, m_secret);
  EXPECT_TRUE(account.code.IsEmpty() && account.userId.IsEmpty() && account.password.IsEmpty() &&
              account.part.IsEmpty());

  // The part is left empty here, yet PART must come out as 衣长/胸宽 below: writing fills in that
  // default for an account that holds none.
  account = {u"BF01", u"张三", u"pa\"ss\\word", CString()};
  ASSERT_TRUE(WritePatternRoomAccount(m_ini, m_secret, account));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"UCODE", m_ini), CBase64::EncodeText(u"BF01"));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"UID", m_ini), CBase64::EncodeText(u"张三"));
  const CString pwd = ReadIniValue(u"BANFANG", u"PWD", m_ini);
  // An empty value would pass the next two checks without proving anything, so it is ruled out
  // first.
  EXPECT_FALSE(pwd.IsEmpty());
  EXPECT_EQ(pwd.Find(u"pa\"ss"), -1);
  EXPECT_NE(pwd, CBase64::EncodeText(u"pa\"ss\\word"));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"PART", m_ini), CString(u"衣长/胸宽"));

  const PatternRoomAccount back = ReadPatternRoomAccount(m_ini, m_secret);
  EXPECT_EQ(back.code, CString(u"BF01"));
  EXPECT_EQ(back.userId, CString(u"张三"));
  EXPECT_EQ(back.password, CString(u"pa\"ss\\word"));
  EXPECT_EQ(back.part, CString(u"衣长/胸宽"));
}

TEST_F(ImportStyleAccountTest, AHeldPartStaysAndALegacyPasswordIsWrittenProtected) {
  WriteIniValue(u"BANFANG", u"PART", u"衣长/胸宽/袖长", m_ini);
  WriteIniValue(u"BANFANG", u"PWD", CBase64::EncodeText(u"old-secret"), m_ini);
  PatternRoomAccount account = ReadPatternRoomAccount(m_ini, m_secret);
  EXPECT_EQ(account.password, CString(u"old-secret"));
  EXPECT_EQ(account.part, CString(u"衣长/胸宽/袖长"));

  account.code = u"BF01";
  account.userId = u"u1";
  ASSERT_TRUE(WritePatternRoomAccount(m_ini, m_secret, account));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"PART", m_ini), CString(u"衣长/胸宽/袖长"));
  const CString pwd = ReadIniValue(u"BANFANG", u"PWD", m_ini);
  EXPECT_NE(pwd, CBase64::EncodeText(u"old-secret"));
  CString password;
  // Being different from the Base64 text is not enough; Unprotect also has to recognise the value
  // as protected and give the old password back.
  EXPECT_EQ(m_secret.Unprotect(pwd, password), CAccountSecret::Kind::Protected);
  EXPECT_EQ(password, CString(u"old-secret"));
}

TEST_F(ImportStyleAccountTest, APasswordOfAnotherUsersKeyReadsEmpty) {
  PatternRoomAccount account{u"BF01", u"u1", u"secret", CString()};
  ASSERT_TRUE(WritePatternRoomAccount(m_ini, m_secret, account));
  // Same ini file, different key file: the password depends on the key, while the code is plain
  // Base64 and still reads.
  CAccountSecret other{CString(m_folder.Disk("other-key").string())};
  EXPECT_TRUE(ReadPatternRoomAccount(m_ini, other).password.IsEmpty());
  EXPECT_EQ(ReadPatternRoomAccount(m_ini, other).code, CString(u"BF01"));
}

}  // namespace
