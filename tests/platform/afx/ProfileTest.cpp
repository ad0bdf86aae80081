/*
 * Checks the Windows profile calls, which read and write INI files, against real files in a
 * temporary folder. Most tests write exact bytes, call the API with a path in Windows form, and
 * then compare either the returned text or the whole file byte for byte. One profile in four
 * encodings serves both the reading and the writing test, so an encoding that is misread or
 * changed on writing shows up. The later tests cover cut buffers, deletion, new files, refused
 * texts and a write that fails part of the way.
 */
#include "Profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "CString.h"
#include "TempDir.h"

namespace {

// The same profile in the encodings the program meets.
const char kGbkProfile[] =
    "[Setting]\r\nMode=LOCAL\r\nLOG_RESULT = FALSE \r\nName=\"\xB6\xA9\xB5\xA5 \xC4\xA3\xBF\xE9\"\r\n; note\r\n"
    "[\xD3\xC3\xBB\xA7]\r\n\xC3\xFB\xB3\xC6=\xD5\xC5\xC8\xFD\r\n";
// Holds the same text as the GBK bytes above, as UTF-16. The other three encodings are made from
// it, so a change to one of the two constants must be made in the other as well.
const char16_t kText[] =
    u"[Setting]\r\nMode=LOCAL\r\nLOG_RESULT = FALSE \r\nName=\"订单 模块\"\r\n; note\r\n[用户]\r\n名称=张三\r\n";

// Writes the byte order mark FF FE and then each UTF-16 unit with its low byte first: '[' (U+005B)
// becomes 5B 00.
std::string Utf16LeWithBom(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

struct EncodingCase {
  const char* name;
  std::string bytes;
};

// Gives the profile as GBK, UTF-16 and UTF-8 with a mark, all with CRLF line ends, and as plain
// UTF-8 with LF. WritesKeepTheEncoding pairs its expected results with these by index, so the
// order matters.
std::vector<EncodingCase> Encodings() {
  const std::string utf8 = CString(kText).ToUtf8();
  std::string lf = utf8;
  // Each pass replaces the first CRLF left, and the loop ends when find meets none.
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.replace(at, 2, "\n");
  return {
      {"gbk", std::string(kGbkProfile, sizeof kGbkProfile - 1)},
      {"utf-16le", Utf16LeWithBom(kText)},
      {"utf-8 with bom", "\xEF\xBB\xBF" + utf8},
      {"utf-8", lf},
  };
}

// Reads one value through a buffer of 260 units, so a value longer than 259 would come back cut.
// Without a default, a missing key gives an empty string.
CString Read(LPCTSTR section, LPCTSTR key, const CString& file, LPCTSTR def = u"") {
  char16_t buf[260];
  GetPrivateProfileString(section, key, def, buf, 260, file);
  return CString(buf);
}

// Splits a buffer of null-terminated strings laid end to end. n counts each string with its
// terminator but not the extra null that closes the list: "Setting" and "用户" give 8 + 3 = 11, and
// i goes 0, 8, 11 and stops.
std::vector<std::u16string> List(const char16_t* buf, DWORD n) {
  std::vector<std::u16string> out;
  for (DWORD i = 0; i < n;) {
    std::u16string s(buf + i);
    out.push_back(s);
    i += static_cast<DWORD>(s.size()) + 1;
  }
  return out;
}

TEST(ProfileTest, ReadsEveryEncoding) {
  for (const auto& e : Encodings()) {
    SCOPED_TRACE(e.name);
    TempDir dir;
    dir.WriteBytes("a.ini", e.bytes);
    const CString file = dir.WinPath("a.ini");
    struct Case {
      const char16_t* section;
      const char16_t* key;
      const char16_t* value;
    } cases[] = {
        {u"Setting", u"Mode", u"LOCAL"},       {u"setting", u"MODE", u"LOCAL"},      // names without case
        {u"Setting", u"LOG_RESULT", u"FALSE"}, {u"Setting", u"Name", u"订单 模块"},  // quotes removed
        {u"用户", u"名称", u"张三"},           {u"Setting", u"Missing", u"dflt"},
        {u"Nope", u"Mode", u"dflt"},           {u"Setting", u"; note", u"dflt"},  // comments are not keys
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(CString(c.key).ToUtf8());
      // The default "dflt" shows that a name was not found, which an empty result could not tell
      // from an empty value.
      EXPECT_EQ(Read(c.section, c.key, file, u"dflt"), c.value);
    }
    char16_t buf[260];
    DWORD n = GetPrivateProfileSectionNames(buf, 260, file);
    EXPECT_EQ(List(buf, n), (std::vector<std::u16string>{u"Setting", u"用户"}));
    // A null key asks for the key names of the section. The comment line is not among them.
    n = GetPrivateProfileString(u"Setting", nullptr, u"", buf, 260, file);
    EXPECT_EQ(List(buf, n), (std::vector<std::u16string>{u"Mode", u"LOG_RESULT", u"Name"}));
    // The whole section comes back as key=value lines: blanks around the equals sign are dropped,
    // but the quotes stay, unlike in a read of the single value.
    n = GetPrivateProfileSection(u"Setting", buf, 260, file);
    EXPECT_EQ(List(buf, n), (std::vector<std::u16string>{u"Mode=LOCAL", u"LOG_RESULT=FALSE", u"Name=\"订单 模块\""}));
  }
}

TEST(ProfileTest, BufferRules) {
  TempDir dir;
  dir.WriteBytes("a.ini", "[S]\nlong=abcdefghij\nn=42\nneg=-5\nbad=x1\nempty=\n[T]\n[U]\n");
  const CString file = dir.WinPath("a.ini");
  char16_t buf[16];
  EXPECT_EQ(GetPrivateProfileString(u"S", u"long", u"", buf, 5, file), 4u);  // cut to size - 1
  EXPECT_EQ(CString(buf), u"abcd");
  EXPECT_EQ(GetPrivateProfileString(u"S", u"none", u"def  ", buf, 16, file), 3u);  // trailing blanks dropped
  EXPECT_EQ(CString(buf), u"def");
  // A null default counts as an empty one, so the call gives 0 characters.
  EXPECT_EQ(GetPrivateProfileString(u"S", u"none", nullptr, buf, 16, file), 0u);
  EXPECT_EQ(GetPrivateProfileString(u"S", u"long", u"", nullptr, 16, file), 0u);
  // A null section asks for the section names S, T and U. Five units have room for "S\0T" and the
  // two nulls that close a list, so 3 is returned and buf[3] and buf[4] are both null.
  EXPECT_EQ(GetPrivateProfileString(nullptr, nullptr, nullptr, buf, 5, file), 3u);  // "S\0T\0" cut: size - 2
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(buf[4], 0);
  // A missing file is no error when reading: the default is copied and its length, 8, returned.
  EXPECT_EQ(GetPrivateProfileString(u"S", u"x", u"fallback", buf, 16, dir.WinPath("missing.ini")), 8u);

  struct IntCase {
    const char16_t* key;
    // The default 7 stands in only for a missing key. A key that is there but holds no usable
    // number gives 0, and so does the negative -5.
    UINT value;
  } ints[] = {{u"n", 42}, {u"neg", 0}, {u"bad", 0}, {u"empty", 0}, {u"missing", 7}};
  for (const auto& c : ints) {
    SCOPED_TRACE(CString(c.key).ToUtf8());
    EXPECT_EQ(GetPrivateProfileInt(u"S", c.key, 7, file), c.value);
  }
  EXPECT_EQ(GetPrivateProfileInt(u"S", u"n", 7, dir.WinPath("missing.ini")), 7u);
}

// Each encoding is kept on writing, with its line ends.
TEST(ProfileTest, WritesKeepTheEncoding) {
  struct Expect {
    const char* name;
    std::string after;
  };
  // Only two things differ from the input: Mode has its new value, and 名称 is added after the
  // comment line, before the next section header. The blanks around LOG_RESULT and the quotes
  // around Name must come through untouched.
  const std::string gbkAfter =
      "[Setting]\r\nMode=TEST\r\nLOG_RESULT = FALSE \r\nName=\"\xB6\xA9\xB5\xA5 \xC4\xA3\xBF\xE9\"\r\n"
      "; note\r\n\xC3\xFB\xB3\xC6=\xC0\xEE\xCB\xC4\r\n[\xD3\xC3\xBB\xA7]\r\n\xC3\xFB\xB3\xC6=\xD5\xC5\xC8\xFD\r\n";
  const std::u16string textAfter =
      u"[Setting]\r\nMode=TEST\r\nLOG_RESULT = FALSE \r\nName=\"订单 模块\"\r\n; "
      u"note\r\n名称=李四\r\n[用户]\r\n名称=张三\r\n";
  std::string lfAfter = CString(textAfter).ToUtf8();
  for (std::size_t at; (at = lfAfter.find("\r\n")) != std::string::npos;) lfAfter.replace(at, 2, "\n");
  // The order must match Encodings(), since both lists are walked with one index. Only the last
  // entry has LF line ends.
  const std::vector<std::string> afters = {gbkAfter, Utf16LeWithBom(textAfter),
                                           "\xEF\xBB\xBF" + CString(textAfter).ToUtf8(), lfAfter};
  const auto encodings = Encodings();
  for (std::size_t i = 0; i < encodings.size(); ++i) {
    SCOPED_TRACE(encodings[i].name);
    TempDir dir;
    // A new folder for each encoding keeps one case's file from reaching the next.
    dir.WriteBytes("a.ini", encodings[i].bytes);
    const CString file = dir.WinPath("a.ini");
    EXPECT_TRUE(WritePrivateProfileString(u"SETTING", u"mode", u"TEST", file));  // spelling in the file stays
    EXPECT_TRUE(WritePrivateProfileString(u"Setting", u"名称", u"李四", file));  // new key at the end of the section
    EXPECT_EQ(dir.ReadBytes("a.ini"), afters[i]);
    EXPECT_EQ(Read(u"Setting", u"名称", file), u"李四");
  }
}

TEST(ProfileTest, DeletesKeysAndSections) {
  TempDir dir;
  dir.WriteBytes("a.ini", "[A]\nx=1\ny=2\n\n[B]\nz=3\n[C]\nw=4\n");
  const CString file = dir.WinPath("a.ini");
  EXPECT_TRUE(WritePrivateProfileString(u"A", u"x", nullptr, file));
  // Null for both key and value removes the section with its header; the name "b" matches [B]
  // without regard to case.
  EXPECT_TRUE(WritePrivateProfileString(u"b", nullptr, nullptr, file));
  EXPECT_TRUE(WritePrivateProfileString(u"A", u"gone", nullptr, file));  // nothing to delete
  EXPECT_TRUE(WritePrivateProfileString(u"Nope", nullptr, nullptr, file));
  // The blank line before [B] counts as part of section A, so it stays when B goes.
  EXPECT_EQ(dir.ReadBytes("a.ini"), "[A]\ny=2\n\n[C]\nw=4\n");
  // The lines are separated by nulls and closed by a double null, whose second half is the
  // terminator the compiler adds to the literal. The call replaces all the old lines of C, so w=4
  // is gone, and a section not yet there, like D below, is added at the end.
  EXPECT_TRUE(WritePrivateProfileSection(u"C", u"p=1\0q=2\0", file));
  EXPECT_TRUE(WritePrivateProfileSection(u"D", u"r=3\0", file));
  EXPECT_EQ(dir.ReadBytes("a.ini"), "[A]\ny=2\n\n[C]\np=1\nq=2\n[D]\nr=3\n");
  // Null data removes the section altogether, header included.
  EXPECT_TRUE(WritePrivateProfileSection(u"C", nullptr, file));
  EXPECT_EQ(dir.ReadBytes("a.ini"), "[A]\ny=2\n\n[D]\nr=3\n");
}

TEST(ProfileTest, NewFilesAreUtf8AndPathsTakeEitherSeparator) {
  TempDir dir;
  // The folders are made first because a write creates only the file, as the last checks of this
  // test show.
  std::filesystem::create_directories(dir.path() / "用户文件" / "订单");
  const CString back = dir.WinPath("用户文件/订单/Loomdesk.ini");
  CString forward = back;
  forward.Replace(u'\\', u'/');
  EXPECT_TRUE(WritePrivateProfileString(u"ORGUSERINFO", u"F001", u"值", back));
  EXPECT_TRUE(WritePrivateProfileString(u"UPDATE", u"ver", u"1", forward));
  // Both writes reached the same file although one path used backslashes and the other slashes. A
  // new file has LF line ends and no byte order mark.
  EXPECT_EQ(dir.ReadBytes("用户文件/订单/Loomdesk.ini"), "[ORGUSERINFO]\nF001=值\n[UPDATE]\nver=1\n");
  EXPECT_EQ(Read(u"ORGUSERINFO", u"F001", forward), u"值");
  // The folder must exist, as on Windows.
  EXPECT_FALSE(WritePrivateProfileString(u"S", u"k", u"v", dir.WinPath("nofolder/x.ini")));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "nofolder"));
}

// GBK has no Hangul, so the file cannot keep its encoding. The old value 张三, stored as D5 C5 C8
// FD, has to be converted along with the new one; leaving its bytes as they were would mix two
// encodings in one file. The CRLF line ends are kept and no mark is added.
TEST(ProfileTest, GbkFileTakingAForeignCharacterBecomesUtf8) {
  TempDir dir;
  dir.WriteBytes("a.ini", "[S]\r\nk=\xD5\xC5\xC8\xFD\r\n");
  const CString file = dir.WinPath("a.ini");
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"m", u"한국", file));
  EXPECT_EQ(dir.ReadBytes("a.ini"), CString(u"[S]\r\nk=张三\r\nm=한국\r\n").ToUtf8());
  EXPECT_EQ(Read(u"S", u"k", file), u"张三");
  EXPECT_EQ(Read(u"S", u"m", file), u"한국");
}

TEST(ProfileTest, RefusesTextsThatWouldBreakTheFile) {
  TempDir dir;
  dir.WriteBytes("a.ini", "[S]\nk=v\n");
  const CString file = dir.WinPath("a.ini");
  // Each case spoils one argument and leaves the others usable. Written as it stands, the first
  // value would start a section [X] with a key of its own, and "a=b" would read back as key a. A
  // key of blanks counts as empty.
  struct Case {
    const char* name;
    const char16_t* section;
    const char16_t* key;
    const char16_t* value;
  } cases[] = {
      {"value with line break", u"S", u"k", u"a\r\n[X]\nk=evil"},
      {"key with equals", u"S", u"a=b", u"v"},
      {"key like a section", u"S", u"[X]", u"v"},
      {"section with bracket", u"S]x", u"k", u"v"},
      {"no section", nullptr, u"k", u"v"},
      {"empty key", u"S", u" ", u"v"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file));
  }
  // Compared once after all the cases: none of the refused calls may have touched the file.
  EXPECT_EQ(dir.ReadBytes("a.ini"), "[S]\nk=v\n");
}

// A write that fails half-way leaves the old file whole and no temporary file.
TEST(ProfileTest, FailedWriteLosesNothing) {
  TempDir dir;
  const std::string old = "[S]\nk=v\n";
  dir.WriteBytes("a.ini", old);
  const CString file = dir.WinPath("a.ini");
  // 5000 characters do not fit under the 1024-byte limit set below, so the write has to fail after
  // it has begun.
  const std::u16string big(5000, u'x');

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the size limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write returns an error instead, and that is the path under test.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
  // again afterwards.
  small.rlim_cur = 1024;  // no file may grow past 1 KiB
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const BOOL written = WritePrivateProfileString(u"S", u"big", big.c_str(), file);
  // Limit and signal handler belong to the whole process, so both are put back before any check
  // can report a failure or another file is written.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(written);
  EXPECT_EQ(dir.ReadBytes("a.ini"), old);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  // The one file left is a.ini; a second would be a leftover temporary file.
  EXPECT_EQ(files, 1);
  EXPECT_TRUE(WritePrivateProfileString(u"S", u"big", big.c_str(), file));  // works again afterwards
  EXPECT_EQ(Read(u"S", u"k", file), u"v");
}

}  // namespace
