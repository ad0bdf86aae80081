// The per-user folders and the registry settings file the program keeps its settings in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "FileHelpers.h"
#include "Registry.h"
#include "UserFolders.h"

namespace fs = std::filesystem;

namespace {

// Moves the user's folders into a temporary tree. The environment belongs to the whole process, so
// the three variables changed here are saved first and put back afterwards.
class FoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart; the removal below clears
    // what an earlier run with the same id may have left.
    root_ = fs::temp_directory_path() / ("loom_folders_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    // Must come before HOME is overwritten. TearDown relies on this order: 0 is HOME, 1 the data
    // folder, 2 the config folder.
    saved_ = {Get("HOME"), Get("XDG_DATA_HOME"), Get("XDG_CONFIG_HOME")};
    ::setenv("HOME", (root_ / "home").c_str(), 1);
  }
  void TearDown() override {
    Restore("HOME", saved_[0]);
    Restore("XDG_DATA_HOME", saved_[1]);
    Restore("XDG_CONFIG_HOME", saved_[2]);
    fs::remove_all(root_);
  }
  // "\x01" marks an unset variable, because an empty string is a value of its own and must be
  // restored as such.
  static std::string Get(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : std::string("\x01");
  }
  static void Restore(const char* name, const std::string& value) {
    if (value == "\x01")
      ::unsetenv(name);
    else
      ::setenv(name, value.c_str(), 1);
  }
  fs::path root_;
  std::vector<std::string> saved_;
};

TEST_F(FoldersTest, XdgFoldersWithTheirFallbacks) {
  struct Case {
    const char* name;
    const char* data;    // XDG_DATA_HOME, null: unset
    const char* config;  // XDG_CONFIG_HOME
    std::string expectedData;
    std::string expectedConfig;
  } cases[] = {
      {"unset", nullptr, nullptr, "home/.local/share", "home/.config"},
      {"set", "/x-data", "/x-config", "x-data", "x-config"},
      {"relative values are ignored", "rel", "rel", "home/.local/share", "home/.config"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An absolute value is moved below root_, so "/x-data" becomes root_ plus "/x-data" and
    // nothing is made outside the temporary tree. "rel" is passed on unchanged, and null gives an
    // empty string that is not used.
    const std::string data = c.data && c.data[0] == '/' ? (root_.string() + c.data) : (c.data ? c.data : "");
    const std::string config =
        c.config && c.config[0] == '/' ? (root_.string() + c.config) : (c.config ? c.config : "");
    if (c.data)
      ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    else
      ::unsetenv("XDG_DATA_HOME");
    if (c.config)
      ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::LocalAppData).ToUtf8(), (root_ / c.expectedData).string());
    EXPECT_EQ(GetSpecialFolder(SpecialFolder::AppData).ToUtf8(), (root_ / c.expectedConfig).string());
    EXPECT_TRUE(fs::is_directory(root_ / c.expectedData)) << "made when missing";
  }
  // The path comes back as it is, blank included.
  EXPECT_EQ(GetShortPathName(u"/a b/c"), u"/a b/c");
}

TEST_F(FoldersTest, RegistrySettingsInTheUsersFile) {
  ::unsetenv("XDG_CONFIG_HOME");
  // Until a key is set, reading gives the caller's default and writing reports failure.
  loom::win::RegistryProfile registry;
  EXPECT_EQ(registry.GetProfileInt(u"", u"ApplicationLook", 241), 241) << "no key yet";
  EXPECT_FALSE(registry.WriteProfileInt(u"", u"ApplicationLook", 1));
  registry.SetRegistryKey(u"Loomdesk");
  registry.SetRegistryBase(u"Loomdesk\\Settings");
  // With XDG_CONFIG_HOME unset the file belongs under the temporary HOME.
  EXPECT_EQ(DiskPath(registry.File()).string(), (root_ / "home/.config/Loomdesk/Loomdesk.ini").string());
  // Still the default and not 1: the write refused earlier was not kept for later.
  EXPECT_EQ(registry.GetProfileInt(u"", u"ApplicationLook", 241), 241);
  ASSERT_TRUE(registry.WriteProfileInt(u"", u"ApplicationLook", 247));
  ASSERT_TRUE(registry.WriteProfileString(u"Pane", u"Name", u"订单"));

  // A second object, created while the first is still alive, so the values must have reached the
  // file at the write and not at destruction.
  loom::win::RegistryProfile again;
  again.SetRegistryKey(u"Loomdesk");
  again.SetRegistryBase(u"Loomdesk\\Settings");
  EXPECT_EQ(again.GetProfileInt(u"", u"ApplicationLook", 241), 247);
  EXPECT_EQ(again.GetProfileString(u"Pane", u"Name"), u"订单");
  EXPECT_EQ(again.GetProfileString(u"Pane", u"Missing", u"默认"), u"默认");
  // Another base keeps its own values.
  again.SetRegistryBase(u"Loomdesk\\Other");
  // The 247 stored under the first base is not visible here, so the default 5 comes back.
  EXPECT_EQ(again.GetProfileInt(u"", u"ApplicationLook", 5), 5);
}

}  // namespace
