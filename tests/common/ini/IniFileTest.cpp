/*
 * Writes and reads INI values through WriteIniValue and ReadIniValue against real files in a
 * temporary folder made for the test. The first test reads fixed bytes in code page 936. The
 * others read back what they have just written, so they pin the round trip and not the bytes on
 * disk.
 */
#include "IniFile.h"

#include <string>

#include <gtest/gtest.h>

#include "TempFolder.h"

namespace {

// A settings file as the Windows program leaves it: code page 936, CRLF line ends.
const char kWindowsFile[] =
    "[Setting]\r\n"
    "LOG_RESULT=FALSE\r\n"
    "\xD3\xC3\xBB\xA7=\xD5\xC5\xC8\xFD\r\n"  // 用户=张三
    "Empty=\r\n"
    "[ORGUSERINFO]\r\n"
    "F001=MTIz\r\n";

struct ReadCase {
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
};

TEST(IniFileTest, ReadsTheFilesOfTheWindowsProgram) {
  TempFolder temp;
  temp.Write("ConfigSvr.ini", kWindowsFile);
  const CString file = temp.Text(u"ConfigSvr.ini");
  const ReadCase cases[] = {
      {u"Setting", u"LOG_RESULT", u"FALSE"}, {u"Setting", u"用户", u"张三"}, {u"Setting", u"Empty", u""},
      {u"ORGUSERINFO", u"F001", u"MTIz"},    {u"Setting", u"Missing", u""},  {u"NoSection", u"LOG_RESULT", u""},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(CString(c.key).ToUtf8());
    EXPECT_EQ(ReadIniValue(c.section, c.key, file), CString(c.value));
    // The text starts as "old", so a missing key has to overwrite it with empty text; leaving it
    // alone would fail here.
    CString out(u"old");
    ReadIniValue(c.section, c.key, out, file);
    EXPECT_EQ(out, CString(c.value));
  }
  // A file that does not exist reads like a missing key, as empty text.
  EXPECT_EQ(ReadIniValue(u"Setting", u"LOG_RESULT", temp.Text(u"没有.ini")), CString());
}

TEST(IniFileTest, WrittenValuesReadBack) {
  TempFolder temp;
  const CString file = temp.Text(u"Loomdesk.ini");
  const ReadCase cases[] = {
      {u"NavigationConfig", u"Tiles", u"1,2,3"},
      {u"BANFANG", u"PART", u"衣长/胸宽"},
      {u"用户设置", u"路径", u"用户文件\\订单\\"},
      {u"BANFANG", u"UID", u"u01"},
  };
  // All values are written before one is read. BANFANG is returned to after another section has
  // been added, so a write that harmed earlier sections would show below.
  for (const ReadCase& c : cases) EXPECT_TRUE(WriteIniValue(c.section, c.key, c.value, file));
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(CString(c.key).ToUtf8());
    EXPECT_EQ(ReadIniValue(c.section, c.key, file), CString(c.value));
  }
  EXPECT_TRUE(WriteIniValue(u"BANFANG", u"UID", u"u02", file));  // replaced, not added
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"UID", file), CString(u"u02"));
  EXPECT_EQ(ReadIniValue(u"BANFANG", u"PART", file), CString(u"衣长/胸宽"));
}

TEST(IniFileTest, LongValuesAreReadWhole) {
  TempFolder temp;
  const CString file = temp.Text(u"long.ini");
  // The lengths step across 260 one by one and then go far past it, so a fixed buffer of about
  // that size would return a cut value.
  for (int length : {258, 259, 260, 261, 1000, 5000}) {
    SCOPED_TRACE(length);
    const CString value(u'列', length);
    ASSERT_TRUE(WriteIniValue(u"S", u"K", value, file));
    EXPECT_EQ(ReadIniValue(u"S", u"K", file), value);
  }
}

TEST(IniFileTest, TheMissingFoldersOfTheFileAreMade) {
  // A user folder not made yet: "用户文件\订单" of a fresh data root, "\" or "/" between the parts.
  const char16_t* const paths[] = {u"用户文件\\订单\\Loomdesk.ini", u"新/用户文件/订单/Loomdesk.ini"};
  for (const char16_t* path : paths) {
    SCOPED_TRACE(CString(path).ToUtf8());
    // A fresh folder for each path, so that folders made for one cannot help the other.
    TempFolder temp;
    const CString file = temp.Text(path);
    ASSERT_TRUE(WriteIniValue(u"CDlgWeavingOrderSearch", u"SHOWTYPE", u"2", file));
    EXPECT_EQ(ReadIniValue(u"CDlgWeavingOrderSearch", u"SHOWTYPE", file), CString(u"2"));
  }
}

TEST(IniFileTest, AFileThatCannotBeWrittenIsReported) {
  TempFolder temp;
  // A file stands where the folder would go, so the folder cannot be made.
  temp.Write("用户文件", "not a folder");
  EXPECT_FALSE(WriteIniValue(u"S", u"K", u"V", temp.Text(u"用户文件\\订单\\a.ini")));
  // The failed write must leave the file in its way as it was.
  EXPECT_EQ(temp.Read("用户文件"), "not a folder");
}

}  // namespace
