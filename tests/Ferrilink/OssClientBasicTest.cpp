// The object-storage wrapper's own rules: object keys, the content type of a put, the listed
// times, the listed names that may become local paths and the local copies a mirror keeps.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "MarvoOssClientBasic.h"
#include "TempFolder.h"

namespace {

TEST(MarvoOssClientBasic, KeysJoinFactoryFolderPathAndNameWithSingleSlashes) {
  struct Case {
    const char16_t* env;
    const char16_t* path;
    const char16_t* name;
    const char16_t* key;
  } const cases[] = {
      {u"FactoryDb", u"订单库\\A1\\图片文件\\", u"p.jpg", u"FACTORY/FACTORYDB/订单库/A1/图片文件/p.jpg"},
      {u"", u"订单库\\A1\\", u"p.jpg", u"FACTORY/订单库/A1/p.jpg"},
      {u"", u"a", u"", u"FACTORY/a"},
      {u"db", u"\\\\a//b\\\\\\c\\", u"", u"FACTORY/DB/a/b/c/"},
      {u"db", u"a/", u"/n.txt", u"FACTORY/DB/a/n.txt"},
      {u"Db", u"lower/Case", u"Name.PNG", u"FACTORY/DB/lower/Case/Name.PNG"},  // only the head is upper case
  };
  for (const Case& c : cases)
    EXPECT_EQ(Marvo_OSSClient_Basic(c.env).BuildObjectKey(c.path, c.name), CString(c.key)) << CString(c.path).ToUtf8();
}

// The extension is matched without regard to case; a name with none, or with an unknown one, gets
// the general binary type.
TEST(MarvoOssClientBasic, PutsTakeTheContentTypeOfTheObjectsExtension) {
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"a/p.jpg", "image/jpeg"},
      {u"a/p.JPEG", "image/jpeg"},
      {u"p.png", "image/png"},
      {u"s.rar", "application/vnd.rar"},
      {u"t.repx", "application/xml"},
      {u"noext", "application/octet-stream"},
      {u"x.unknown", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) EXPECT_EQ(ContentTypeOfFile(path), type) << CString(path).ToUtf8();
}

// Fractions of a second are dropped. A time before 1970 and a text that is no time both give 0,
// the value a mirror treats as unknown.
TEST(MarvoOssClientBasic, ListedTimesAreUtc) {
  const std::pair<const char*, int64_t> cases[] = {
      {"2026-12-17T03:04:05.678Z", 1797476645},
      {"1970-01-01T00:00:00.000Z", 0},
      {"1899-12-31T23:59:59.000Z", 0},
      {"garbage", 0},
      {"", 0},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(ListedObjectTime(text), seconds) << text;
}

// Names come from the storage, so one that could leave the target folder is refused: empty,
// absolute, with a dot part, a doubled slash, a backslash, a colon or a control character. Plain
// subfolders and non-ASCII names pass.
TEST(MarvoOssClientBasic, OnlyNamesThatStayInsideTheFolderBecomeLocalPaths) {
  const std::pair<const char*, bool> cases[] = {
      {"a.jpg", true},   {"sub/b.jpg", true}, {"订单/图.png", true}, {"", false},    {"..\\x", false},  {"..", false},
      {"a/../b", false}, {"/abs", false},     {"a//b", false},       {"C:x", false}, {"a\x01b", false}, {"./a", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeListedName(name), safe) << name;
}

TEST(MarvoOssClientBasic, ACopyIsCurrentOnlyWithTheObjectsSizeAndNoOlderThanIt) {
  TempFolder folder;
  folder.Write("copy.dat", "abc");
  // Creates sub, the folder that the last case passes as a copy.
  folder.Write("sub/x", "");
  struct stat info {};
  ASSERT_EQ(::stat(folder.Disk("copy.dat").c_str(), &info), 0);
  // Whole seconds, the precision in which listed times are compared.
  const int64_t copied = info.st_mtim.tv_sec;
  struct stat sub {};
  ASSERT_EQ(::stat(folder.Disk("sub").c_str(), &sub), 0);
  // The folder's case uses its real size and an older object time, so only its being a folder can
  // make it fail.
  struct Case {
    const char* path;
    unsigned long long size;
    int64_t modified;
    bool current;
  } const cases[] = {
      {"copy.dat", 3, copied - 60, true},   // the object is older than the copy
      {"copy.dat", 3, copied, true},        // the same second
      {"copy.dat", 3, copied + 1, false},   // changed after the copy was made
      {"copy.dat", 4, copied - 60, false},  // another size
      {"copy.dat", 3, 0, false},            // the object's time is unknown
      {"missing.dat", 0, copied - 60, false},
      {"sub", static_cast<unsigned long long>(sub.st_size), sub.st_mtim.tv_sec - 60, false},  // a folder
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsCurrentCopy(folder.Disk(c.path).string(), c.size, c.modified), c.current)
        << c.path << " " << c.size << " " << c.modified - copied;
}

}  // namespace
