// The object-storage wrapper's own rules: object keys, the content type of a put, the listed
// times and the listed names that may become local paths.
#include <gtest/gtest.h>

#include "MarvoOssClientBasic.h"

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

TEST(MarvoOssClientBasic, OnlyNamesThatStayInsideTheFolderBecomeLocalPaths) {
  const std::pair<const char*, bool> cases[] = {
      {"a.jpg", true},   {"sub/b.jpg", true}, {"订单/图.png", true}, {"", false},    {"..\\x", false},  {"..", false},
      {"a/../b", false}, {"/abs", false},     {"a//b", false},       {"C:x", false}, {"a\x01b", false}, {"./a", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafeListedName(name), safe) << name;
}

}  // namespace
