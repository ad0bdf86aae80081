// The shipped files (templates, pictures, help files) are found beside the program, installed or
// in a build, and what a data folder lacks of them is copied in; the user's own files stay.
#include <gtest/gtest.h>

#include <filesystem>

#include "ShippedFiles.h"
#include "TempFolder.h"

namespace {

TEST(ShippedFilesTest, AnEmptyDataFolderGetsTheShippedFilesOfAnInstallationOrABuild) {
  struct Case {
    const char* name;
    const char* program;  // the program's folder
    const char* shipped;  // where its files lie
    const char* help;     // where the help files lie
  };
  const Case cases[] = {
      {"an installation: beside the program", "install/运行库/订单模块", "install/运行库/订单模块", "install/帮助文件"},
      {"a build: its data folder beside the program's", "build/Loomdesk", "build/data/运行库/订单模块",
       "build/data/帮助文件"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string shipped = c.shipped;
    folder.Write((shipped + "/Rpts/牌仔管理/牌仔.repx").c_str(), "ticket");
    folder.Write((shipped + "/吊牌.repx").c_str(), "tag");
    folder.Write((shipped + "/Loomdesk.bin").c_str(), "not a shipped file");
    folder.Write((shipped + "/res/NoPic.png").c_str(), "png");
    folder.Write((std::string(c.help) + "/提示/128.dat").c_str(), "tip");
    std::filesystem::create_directories(folder.Disk(c.program));
    // The user's data folder, empty but for a template of her own.
    folder.Write("user/运行库/订单模块/Rpts/牌仔管理/牌仔.repx", "mine");
    const CString program = folder.Text() + u"\\" + CString::FromUtf8(c.program);
    const std::vector<CString> found = ShippedFolders(program);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(CopyShippedFilesInto(found, folder.Text(u"user")), 3);
    EXPECT_EQ(folder.Read("user/运行库/订单模块/Rpts/牌仔管理/牌仔.repx"), "mine");
    EXPECT_EQ(folder.Read("user/运行库/订单模块/吊牌.repx"), "tag");
    EXPECT_EQ(folder.Read("user/运行库/订单模块/res/NoPic.png"), "png");
    EXPECT_EQ(folder.Read("user/帮助文件/提示/128.dat"), "tip");
    EXPECT_FALSE(std::filesystem::exists(folder.Disk("user/运行库/订单模块/Loomdesk.bin")));
    // Started again: nothing more to copy.
    EXPECT_EQ(CopyShippedFilesInto(found, folder.Text(u"user")), 0);
  }
}

TEST(ShippedFilesTest, ADataFolderThatIsTheShippedFolderCopiesNothing) {
  TempFolder folder;
  folder.Write("build/data/运行库/订单模块/Rpts/牌仔管理/牌仔.repx", "ticket");
  std::filesystem::create_directories(folder.Disk("build/Loomdesk"));
  EXPECT_EQ(CopyShippedFilesInto(ShippedFolders(folder.Text(u"build\\Loomdesk")), folder.Text(u"build\\data")), 0);
  EXPECT_EQ(CopyShippedFilesInto({}, folder.Text(u"user")), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("user")));
}

}  // namespace
