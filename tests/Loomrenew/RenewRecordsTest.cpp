// The updater's reply record, manifest, version comparison, configuration and version files.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "FileCheck.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "UpdateConfig.h"
#include "UpdateCycle.h"
#include "VersionManifest.h"

namespace {

// UTF-16LE bytes of a text, as update.conf and the version files hold it.
std::string Utf16Bytes(std::u16string_view text) {
  // Each unit becomes two bytes, low byte first: U+65B0 is written as B0 65. No mark and no
  // terminator are added, so a test that wants a byte-order mark puts it in front itself.
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

VersionManifest WithVersion(const CString& version) {
  // Only the version is set, so the comparison has nothing else to differ on.
  VersionManifest manifest;
  manifest.version = version;
  return manifest;
}

TEST(RenewVersionCompare, EveryPartAndThePartCountCount) {
  // The two texts differ in every character, so a result of 0 for the pair can only come from
  // their length.
  const std::string hundred(100, '1');
  const std::string other(100, '2');
  struct Case {
    const char* recorded;
    const char* fresh;
    int differs;
  } cases[] = {
      {"1.0.2.7", "1.0.2.8", 1},
      {"1.0.2.7", "2.0.2.7", 1},  // a major version counts too
      {"1.0.2.7", "1.0.2.7", 0},
      {"1.0.2", "1.0.2.0", 1},  // part counts
      {"", "1.0.0.1", 1},       // nothing recorded yet
      {"", "", 0},
      {"1.0.2.7", "1.0.2.7A", 1},           // parts compare as text, case and all
      {hundred.c_str(), other.c_str(), 0},  // 100 characters: no parts on either side
      {hundred.c_str(), "1.0.2.7", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.recorded) + " -> " + c.fresh);
    EXPECT_EQ(CompareVersionText(WithVersion(CString(c.recorded)), WithVersion(CString(c.fresh))), c.differs);
  }
  // 99 characters still have parts.
  const std::string ninetyNine(99, '3');
  // A single part without a dot on each side. Together with the 100-character row above, this
  // places the limit exactly between 99 and 100.
  EXPECT_EQ(CompareVersionText(WithVersion(CString(ninetyNine)), WithVersion(CString(std::string(99, '4')))), 1);
}

TEST(RenewManifest, FieldsAreKeptBelowTheirLimits) {
  // Writes the same member into the manifest object and into its one data entry, so one builder
  // serves both kinds of field; the getter in each case picks the place to read. The entry also
  // keeps files.at(0) from throwing.
  auto manifestWith = [](const std::string& member, std::size_t length) {
    const std::string value(length, 'a');
    return ParseVersionManifest(
        CString("{\"" + member + "\":\"" + value + "\",\"data\":[{\"" + member + "\":\"" + value + "\"}]}"),
        u"/opt/loom");
  };
  struct Case {
    const char* member;
    // The first length that is no longer kept: a version of 99 characters survives, one of 100
    // comes back empty.
    std::size_t limit;
    std::function<CString(const VersionManifest&)> field;
  } cases[] = {
      {"version", 100, [](const VersionManifest& m) { return m.version; }},
      {"packageurl", 512, [](const VersionManifest& m) { return m.packageUrl; }},
      {"packagename", 256, [](const VersionManifest& m) { return m.packageName; }},
      {"file", 260, [](const VersionManifest& m) { return m.files.at(0).file; }},
      {"ver", 100, [](const VersionManifest& m) { return m.files.at(0).version; }},
      {"md5", 50, [](const VersionManifest& m) { return m.files.at(0).md5; }},
      {"url", 512, [](const VersionManifest& m) { return m.files.at(0).url; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(c.field(manifestWith(c.member, c.limit - 1)).GetLength(), static_cast<int>(c.limit - 1));
    // At the limit the value is dropped whole, not cut to fit.
    EXPECT_TRUE(c.field(manifestWith(c.member, c.limit)).IsEmpty());
  }
  // The folder: installation folder + "\" + path shorter than 260, else the entry is refused.
  const CString install(u"/opt/loom");
  // "/opt/loom" has 9 characters, so the path gets 249: 9 + 1 for the separator + 249 = 259, the
  // longest folder allowed. The second manifest adds one more character and reaches 260.
  const std::string fits(258 - install.GetLength(), 'p');
  const VersionManifest kept =
      ParseVersionManifest(CString("{\"data\":[{\"file\":\"a\",\"path\":\"" + fits + "\"}]}"), install);
  EXPECT_EQ(kept.files.at(0).folder.GetLength(), 259);
  EXPECT_TRUE(kept.files.at(0).safe);
  const VersionManifest cut =
      ParseVersionManifest(CString("{\"data\":[{\"file\":\"a\",\"path\":\"" + fits + "p\"}]}"), install);
  // A folder that is too long is left empty and its entry marked not safe, so no shortened path
  // can point somewhere else.
  EXPECT_TRUE(cut.files.at(0).folder.IsEmpty());
  EXPECT_FALSE(cut.files.at(0).safe);
}

TEST(RenewManifest, SizesKeepTheirLow32BitsAndNamesLoseExe) {
  // 4294967301 is 2^32 + 5 and 4294967298 is 2^32 + 2, hence the sizes 5 and 2 below. The second
  // entry leaves out type, size and the rest, and must still be kept.
  const VersionManifest manifest = ParseVersionManifest(
      u"{\"version\":\"1.0.2.8\",\"packagesize\":4294967301,\"data\":[{\"file\":\"Loomdesk.exe\",\"path\":\"\","
      u"\"type\":1,\"size\":4294967298,\"ver\":\"1.0.2.8\",\"md5\":\"ab\",\"url\":\"https://h/x\"},"
      u"{\"file\":\"Loomdesk.dll\",\"path\":\"sub\\\\lib\"}]}",
      u"/opt/loom");
  ASSERT_TRUE(manifest.valid);
  EXPECT_EQ(manifest.packageSize, 5);
  // Asserted, not just expected, because the lines below index both entries.
  ASSERT_EQ(manifest.files.size(), 2u);
  EXPECT_EQ(manifest.files[0].size, 2);
  EXPECT_EQ(manifest.files[0].file, CString(u"Loomdesk"));
  // An empty path gives the installation folder itself, with no separator at its end.
  EXPECT_EQ(manifest.files[0].folder, CString(u"/opt/loom"));
  EXPECT_EQ(manifest.files[0].type, 1);
  EXPECT_EQ(manifest.files[1].file, CString(u"Loomdesk.dll"));
  // The path is joined with a backslash even after a folder written with slashes, and its own
  // separators stay as they are.
  EXPECT_EQ(manifest.files[1].folder, CString(u"/opt/loom\\sub\\lib"));
  EXPECT_FALSE(ParseVersionManifest(u"{\"version\":", u"/opt").valid);
  EXPECT_TRUE(ParseVersionManifest(u"{\"version\":\"1\",\"data\":[]}", u"/opt").files.empty());
}

TEST(RenewManifest, OnlyPlainNamesInRelativeFoldersAreSafe) {
  // Both slash and backslash separate folders. A separator at the end is accepted, but an empty
  // part in the middle is not, as in the last row, where the path holds two backslashes in a row.
  // Any "..", a leading separator or a drive letter refuses the entry, as does a file name that is
  // empty, is ".." or holds a separator.
  struct Case {
    const char* file;
    const char* path;
    bool safe;
  } cases[] = {
      {"a.dll", "", true},          {"a.dll", "lib\\x", true},
      {"a.dll", "lib/x/", true},    {"a.dll", "..", false},
      {"a.dll", "../x", false},     {"a.dll", "lib\\..\\..", false},
      {"a.dll", "/etc", false},     {"a.dll", "\\etc", false},
      {"a.dll", "C:\\x", false},    {"..", "", false},
      {"a/b", "", false},           {"", "", false},
      {"a.dll", "lib\\\\x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " in " + c.path);
    std::string path = c.path;
    std::string escaped;
    // Backslashes are doubled for JSON; a bare one before x would be an invalid escape and the
    // whole manifest would fail to parse. The file names in the table hold none, so they go in
    // unescaped.
    for (char ch : path) escaped += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
    const VersionManifest manifest = ParseVersionManifest(
        CString("{\"data\":[{\"file\":\"" + std::string(c.file) + "\",\"path\":\"" + escaped + "\"}]}"), u"/opt/loom");
    // A refused entry stays in the list with safe false, so whoever uses the list has to look at
    // the flag.
    ASSERT_EQ(manifest.files.size(), 1u);
    EXPECT_EQ(manifest.files[0].safe, c.safe);
  }
}

TEST(RenewStandardResult, TypedGettersGiveEmptyForOtherKinds) {
  // The value of big is 2^53 + 1, the first whole number a double cannot hold. Reading it through
  // a double would give 9007199254740992.
  CStandardResult object(u"{\"n\":5,\"s\":\"文本\",\"a\":[1,\"x\"],\"o\":{\"k\":1},\"big\":9007199254740993}");
  ASSERT_EQ(object.ParseData(), 1);
  EXPECT_EQ(object.GetDataString(u"s"), CString(u"文本"));
  EXPECT_TRUE(object.GetDataString(u"n").IsEmpty());
  EXPECT_TRUE(object.GetDataString(u"a").IsEmpty());
  EXPECT_TRUE(object.GetDataString(u"S").IsEmpty());  // names compare exactly
  EXPECT_TRUE(object.GetDataString(u"").IsEmpty());
  EXPECT_EQ(object.GetDataInt64(u"big"), 9007199254740993LL);
  EXPECT_EQ(object.GetDataInt64(u"s"), 0);
  EXPECT_EQ(object.GetDataJson(u"a"), CString(u"[1,\"x\"]"));
  EXPECT_EQ(object.GetDataJson(u"o"), CString(u"{\"k\":1}"));
  EXPECT_TRUE(object.GetDataJson(u"n").IsEmpty());
  // Filled beforehand to show that the call empties the vector even when it returns false, here
  // because the data is an object and not an array.
  std::vector<CString> texts{u"left"};
  EXPECT_FALSE(object.GetDataTextVector(texts));
  EXPECT_TRUE(texts.empty());

  // Three items: an object, a number and a text. Index 1 therefore asks for a member of something
  // that is not an object, and index 3 is just past the end; both give an empty text.
  CStandardResult array(u"[{\"f\":\"a\",\"t\":7,\"z\":4294967296},3,\"x\"]");
  ASSERT_EQ(array.ParseData(), 1);
  EXPECT_EQ(array.GetItemString(u"f", 0), CString(u"a"));
  EXPECT_EQ(array.GetItemInt(u"t", 0), 7);
  EXPECT_EQ(array.GetItemInt(u"z", 0), 0);  // not a 32-bit integer
  EXPECT_EQ(array.GetItemInt64(u"z", 0), 4294967296LL);
  EXPECT_TRUE(array.GetItemString(u"f", 1).IsEmpty());
  EXPECT_TRUE(array.GetItemString(u"f", 3).IsEmpty());
  EXPECT_TRUE(array.GetItemString(u"F", 0).IsEmpty());
  EXPECT_TRUE(array.GetDataString(u"f").IsEmpty());

  CStandardResult names(u"[\"Loomdesk.exe\",\"\",5,null,\"b\"]");
  // Called without ParseData before it, unlike the getters above, and on the vector already used
  // once.
  EXPECT_TRUE(names.GetDataTextVector(texts));
  EXPECT_EQ(texts, (std::vector<CString>{u"Loomdesk.exe", u"b"}));  // non-strings and empty ones skipped

  CStandardResult broken(u"{\"a\":");
  EXPECT_EQ(broken.ParseData(), 0);
  EXPECT_TRUE(broken.GetDataString(u"a").IsEmpty());
  // The JSON itself is well formed; the code "500" alone makes ParseData return 0.
  CStandardResult failed(u"{\"a\":\"b\"}");
  failed.code = u"500";
  EXPECT_EQ(failed.ParseData(), 0);
  failed.Reset();
  EXPECT_TRUE(failed.code.IsEmpty());
  EXPECT_TRUE(failed.data.IsEmpty());
}

TEST(RenewConfig, UpdateConfOverTheBuiltInValues) {
  const std::vector<CString> builtInKill{u"Loomdesk", u"Loomdesk1"};
  const std::vector<CString> builtInRun{u"Loomdesk"};
  struct Case {
    const char* name;
    // No value means the file is not written at all, while an empty string writes a file of zero
    // bytes. Both end in the built-in values.
    std::optional<std::string> bytes;  // none: no update.conf
    CString url, versionUrl;
    std::vector<CString> kill, run;
  };
  const CString defUrl(u"https://127.0.0.1:8000/basic");
  const CString defVersion(u"https://127.0.0.1:8000/basic/basic/version/get/newest");
  // Text that does not parse as a UTF-16LE object without a mark leaves every built-in value in
  // place. Once an object is read, a missing or non-string address becomes empty and does not fall
  // back, while a missing list keeps the built-in one. A list that is present replaces it, even
  // when empty, and its names lose ".exe".
  const Case cases[] = {
      {"no file", std::nullopt, defUrl, defVersion, builtInKill, builtInRun},
      {"empty", std::string(), defUrl, defVersion, builtInKill, builtInRun},
      {"full",
       Utf16Bytes(u"{\"url\":\"https://s/basic\",\"urlupdate\":\"https://s/v\",\"killprogram\":[\"A.exe\",\"B\"],"
                  u"\"runprogram\":[\"A.exe\"]}"),
       u"https://s/basic",
       u"https://s/v",
       {u"A", u"B"},
       {u"A"}},
      {"without urlupdate", Utf16Bytes(u"{\"url\":\"https://s/basic\"}"), u"https://s/basic", CString(), builtInKill,
       builtInRun},
      {"empty kill list",
       Utf16Bytes(u"{\"url\":\"u\",\"urlupdate\":\"v\",\"killprogram\":[]}"),
       u"u",
       u"v",
       {},
       builtInRun},
      {"non-strings skipped",
       Utf16Bytes(u"{\"url\":1,\"urlupdate\":\"v\",\"runprogram\":[1,\"R\",{},\"\"]}"),
       CString(),
       u"v",
       builtInKill,
       {u"R"}},
      {"byte-order mark", "\xFF\xFE" + Utf16Bytes(u"{\"url\":\"u\",\"urlupdate\":\"v\"}"), defUrl, defVersion,
       builtInKill, builtInRun},
      {"UTF-8", std::string("{\"url\":\"u\"}"), defUrl, defVersion, builtInKill, builtInRun},
      {"an array", Utf16Bytes(u"[\"u\"]"), defUrl, defVersion, builtInKill, builtInRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so an update.conf from one case cannot be read by the next,
    // above all by one that writes none.
    TempFolder install;
    if (c.bytes) install.Write("update.conf", *c.bytes);
    const UpdateConfig config = LoadUpdateConfig(install.Text());
    EXPECT_EQ(config.installFolder, install.Text());
    EXPECT_EQ(config.serviceUrl, c.url);
    EXPECT_EQ(config.versionUrl, c.versionUrl);
    EXPECT_EQ(config.killPrograms, c.kill);
    EXPECT_EQ(config.runPrograms, c.run);
  }
}

TEST(RenewVersionFiles, RawUtf16CodeUnitsWithoutMarkOrTerminator) {
  TempFolder install;
  const CString ver = install.Text(u"files.ver");
  const CString text(u"{\"version\":\"1.0.2.8\",\"note\":\"新版\"}");
  ASSERT_TRUE(WriteVersionFile(ver, text));
  // Compared as bytes, since reading back through ReadVersionFile alone would not notice a mark or
  // terminator that the writer adds and the reader strips.
  EXPECT_EQ(install.Read("files.ver"), Utf16Bytes(text.str()));
  EXPECT_EQ(ReadVersionFile(ver), text);
  EXPECT_EQ(IsSameAsVersionFile(ver, text), 1);
  // One added space is enough to count as different: the texts are compared exactly, not as JSON.
  EXPECT_EQ(IsSameAsVersionFile(ver, text + u" "), 0);
  // An empty text, an empty path and an absent file each count as not the same.
  EXPECT_EQ(IsSameAsVersionFile(ver, CString()), 0);
  EXPECT_EQ(IsSameAsVersionFile(CString(), text), 0);
  EXPECT_EQ(IsSameAsVersionFile(install.Text(u"none"), text), 0);
  EXPECT_TRUE(ReadVersionFile(install.Text(u"none")).IsEmpty());
  // Five bytes in all: two whole units and one byte over, which the reader drops while keeping
  // "ab".
  install.Write("odd", Utf16Bytes(u"ab") + "c");  // an odd last byte is not a unit
  EXPECT_EQ(ReadVersionFile(install.Text(u"odd")), CString(u"ab"));
}

// The offer, then what happens to the programs that run: asked to close, and ended if they do not.
TEST(RenewOffer, TextOfTheConfirmationBox) {
  const CString offer(u"有新版本(v1.0.2.8)待升级：\r\n\n<确定>立即执行升级；  <取消>放弃升级；");
  const CString text = UpgradeOfferText(u"1.0.2.8");
  // Checked in two pieces, first the offer and then the warning about closing programs, so a
  // failure shows which one changed. The version is passed without the "v", which the text puts in
  // front of it.
  EXPECT_EQ(text.Left(offer.GetLength()), offer);
  EXPECT_EQ(text.Mid(offer.GetLength()),
            CString(u"\r\n\n升级前将请正在运行的程序关闭（未保存的内容请先保存），到时仍未关闭的程序将被强制结束。"));
}

}  // namespace
