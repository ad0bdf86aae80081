// The library's rules without windows: the module of a cloud key, and the checks of the local
// copies, one at a time and in a pass over their folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "CopyDigests.h"
#include "MD5.h"
#include "PrintTemplateRules.h"
#include "TempFolder.h"

namespace {

using printtemplate::CopyDigests;
using printtemplate::kPicturePart;
using printtemplate::kTemplatePart;
using printtemplate::ModuleOfKey;

TEST(PrintTemplateRulesTest, ModuleOfKeyIsTheTextBetweenThePartAndTheSlashedName) {
  const struct {
    const char16_t* key;
    const char16_t* part;
    const char16_t* name;
    const char16_t* module;
  } cases[] = {
      {u"F/lib/模板文件/发织单/甲.repx", kTemplatePart, u"甲.repx", u"发织单"},
      {u"F/lib/图片文件/发织单/甲.png", kPicturePart, u"甲.png", u"发织单"},
      {u"F/lib/模板文件/a/b/甲.repx", kTemplatePart, u"甲.repx", u"a/b"},
      // The name inside a longer one counts only after a slash.
      {u"F/lib/模板文件/乙甲.repx/甲.repx", kTemplatePart, u"甲.repx", u"乙甲.repx"},
      {u"F/lib/模板文件/甲.repxx/甲.repx", kTemplatePart, u"甲.repx", u"甲.repxx"},
      // The first part and the first slashed name after it.
      {u"F/模板文件/x/模板文件/y/甲.repx", kTemplatePart, u"甲.repx", u"x/模板文件/y"},
      {u"F/lib/模板文件/m/甲.repx/n/甲.repx", kTemplatePart, u"甲.repx", u"m"},
      // The part's own slash is not the name's.
      {u"F/lib/模板文件/甲.repx", kTemplatePart, u"甲.repx", u""},
      {u"F/lib/模板文件//甲.repx", kTemplatePart, u"甲.repx", u""},
      {u"F/lib/图片文件/发织单/甲.png", kTemplatePart, u"甲.png", u""},
      {u"F/lib/模板文件/发织单/甲.repx", kTemplatePart, u"乙.repx", u""},
      {u"F/lib/模板文件/发织单/甲.REPX", kTemplatePart, u"甲.repx", u""},
      {u"F/lib/模板文件/发织单/甲.repx", kTemplatePart, u"", u""},
      {u"", kTemplatePart, u"甲.repx", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ModuleOfKey(c.key, c.part, c.name), CString(c.module)) << CString(c.key).ToUtf8();
}

CString Digest(const std::string& bytes) { return CMD5(std::istringstream(bytes)).ToString(); }

// Copies in two folders of a temporary root, each checked alone and in a pass.
class CopyDigestsTest : public ::testing::Test {
 protected:
  CString Folder(const char* name) const { return m_root.Text(CString(name).GetString()) + u"\\"; }

  TempFolder m_root;
};

TEST_F(CopyDigestsTest, APassTellsWhatEachCheckAloneTells) {
  m_root.Write("甲/P1.png", "one");
  m_root.Write("甲/P2.png", "two");
  m_root.Write("乙/P1.png", "three");
  std::filesystem::create_directories(m_root.Disk("甲/sub.png"));
  const struct {
    const char* folder;
    const char16_t* name;
    std::string digestOf;
    bool matches;
  } cases[] = {
      {"甲", u"P1.png", "one", true},    {"甲", u"P2.png", "one", false}, {"乙", u"P1.png", "three", true},
      {"甲", u"P1.png", "three", false}, {"甲", u"none.png", "", true},   {"甲", u"none.png", "one", false},
      {"丙", u"P1.png", "one", false},   {"丙", u"P1.png", "", true},     {"甲", u"sub.png", "", true},
      {"乙", u"P1.png", "one", false},   {"甲", u"P2.png", "two", true},
  };
  CopyDigests alone, inPass;
  for (int round = 0; round < 2; ++round) {
    CopyDigests::Pass pass(inPass);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.folder) + "/" + CString(c.name).ToUtf8() + " round " + std::to_string(round));
      const CString md5 = Digest(c.digestOf);
      CString upper = md5;
      upper.MakeUpper();
      EXPECT_EQ(alone.Matches(Folder(c.folder) + c.name, md5), c.matches);
      EXPECT_EQ(pass.Matches(Folder(c.folder), c.name, md5), c.matches);
      EXPECT_EQ(pass.Matches(Folder(c.folder), c.name, upper), c.matches) << "the case of the digest";
    }
  }
}

TEST_F(CopyDigestsTest, APassSeesTheFolderAsItIsWhenThePassBegins) {
  CopyDigests digests;
  const CString folder = Folder("甲");
  {
    // A folder made and filled while a pass that found it missing goes on.
    CopyDigests::Pass pass(digests);
    EXPECT_FALSE(pass.Matches(folder, u"P1.png", Digest("one")));
    m_root.Write("甲/P1.png", "one");
    EXPECT_TRUE(pass.Matches(folder, u"P1.png", Digest("one")));
  }
  // A folder removed and made again with other copies between two passes.
  std::filesystem::remove_all(m_root.Disk("甲"));
  m_root.Write("甲/P1.png", "other");
  {
    CopyDigests::Pass pass(digests);
    EXPECT_FALSE(pass.Matches(folder, u"P1.png", Digest("one")));
    EXPECT_TRUE(pass.Matches(folder, u"P1.png", Digest("other")));
    // A copy written into the pass's folder while the pass goes on.
    m_root.Write("甲/P2.png", "two");
    EXPECT_TRUE(pass.Matches(folder, u"P2.png", Digest("two")));
    std::filesystem::remove(m_root.Disk("甲/P1.png"));
    EXPECT_FALSE(pass.Matches(folder, u"P1.png", Digest("other")));
  }
}

}  // namespace
