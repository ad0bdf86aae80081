// The saved accounts: the file's byte layout, damaged files, the password
// protection and the list rules of a login, a deletion and a logout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AccountSecret.h"
#include "ArchiveBytes.h"
#include "Base64.h"
#include "ConfigInfo.h"
#include "ListFile.h"
#include "UiHooks.h"

namespace fs = std::filesystem;
using datatest::Append;
using datatest::Bytes;
using datatest::Le32;

namespace {

// Writes a tag as the file stores it: a 32-bit little-endian count of its characters, then the
// archive string, which carries a length of its own. Both lengths have to agree; DamagedFiles
// builds a tag where they don't.
Bytes TagText(std::u16string_view tag) {
  Bytes out = Le32(static_cast<std::uint32_t>(tag.size()));
  Append(out, datatest::ArchiveText(tag));
  return out;
}

// The value's size word is one more than its character count, unlike the tag's own count word.
// "DEMO01" has 6 characters and gets 7, and an empty value still gets 1.
Bytes StringTag(std::u16string_view tag, std::u16string_view value) {
  Bytes out = TagText(tag);
  Append(out, Le32(static_cast<std::uint32_t>(value.size() + 1)));
  Append(out, datatest::ArchiveText(value));
  return out;
}

// One element as the Windows program writes it.
Bytes Element(std::u16string_view user, std::u16string_view password, int remember, int autoLogin,
              std::u16string_view factory, std::u16string_view name) {
  // The first number and the end tag after it form a closed group ahead of the account's own
  // fields. 0xFFFFFFFF reads back as -1, which GetDataType is checked for below. The order of the
  // tags matters, since the test compares whole files byte by byte.
  Bytes out = datatest::IntTag(u"DTAMIDTP", 0xFFFFFFFFu);
  Append(out, datatest::kEndTag);
  Append(out, StringTag(u"USERDEFI", u""));
  Append(out, StringTag(u"USERNAME", user));
  Append(out, StringTag(u"USERPWSD", password));
  Append(out, datatest::IntTag(u"REMEPWSD", static_cast<std::uint32_t>(remember)));
  Append(out, datatest::IntTag(u"AUTOLOGO", static_cast<std::uint32_t>(autoLogin)));
  Append(out, StringTag(u"DATANAME", factory));
  Append(out, datatest::IntTag(u"HTTPMODE", 1));
  Append(out, StringTag(u"NAMEUSER", name));
  Append(out, datatest::kEndTag);
  return out;
}

// Wraps the elements in the outer list tag. The size word covers the body, meaning the 4-byte
// element count plus the elements, and leaves out the closing end tag. An empty list would
// therefore have a body of 4 bytes.
Bytes ListFile(const std::vector<Bytes>& elements) {
  Bytes body = Le32(static_cast<std::uint32_t>(elements.size()));
  for (const Bytes& e : elements) Append(body, e);
  Bytes out = TagText(u"CONGLIST");
  Append(out, Le32(static_cast<std::uint32_t>(body.size())));
  Append(out, body);
  Append(out, datatest::kEndTag);
  return out;
}

// Gives each test an empty folder of its own, named after the process and the test so that
// parallel runs don't meet. Message boxes are caught in boxes_ and answered with OK, so a loader
// that complains doesn't block the run and tests can check whether it spoke up. Tests build files
// with the helpers above or through CConfigInfoList, then read them back.
class AccountsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("loom_accounts_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The key files of these tests, never the desktop's secret store (its own test below).
    if (const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS")) bus_ = bus;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The hook captures this fixture, so TearDown has to put the previous one back before the
    // object goes away.
    previousBox_ = UiHooks::SetMessageBox([this](const CString& text, const CString&, unsigned) {
      boxes_.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // An empty bus_ means there was no address at the start, so the variable stays unset.
    if (!bus_.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
    UiHooks::SetMessageBox(previousBox_);
    fs::remove_all(root_);
  }
  CString Path(const char* name) const { return CString((root_ / name).string()); }
  void Write(const char* name, const Bytes& bytes) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next call reads them. An existing file is truncated and keeps its permissions.
    std::ofstream(root_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // A file that can't be opened yields an empty result, the same as an empty file.
  Bytes Read(const char* name) const {
    std::ifstream in(root_ / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
  std::string bus_;
  std::vector<CString> boxes_;
  UiHooks::MessageBoxFn previousBox_;
};

TEST_F(AccountsFile, WritesAndReadsTheByteLayout) {
  CAccountSecret secret(Path("key"));
  CConfigInfoList list;
  list.RecordLogin(secret, u"管理员", u"DEMO01", u" admin ", u"", FALSE, FALSE);
  ASSERT_EQ(SaveListToFile(&list, Path("ConfigSvr.dat")), 1);
  // The id was given as " admin " with spaces, yet the file holds the Base64 of "admin": the id is
  // trimmed before it is encoded.
  const Bytes expected = ListFile({Element(u"YWRtaW4=", u"", 0, 0, u"DEMO01", u"管理员")});
  EXPECT_EQ(Read("ConfigSvr.dat"), expected);

  // A file written by the other program reads back, an older plain password included.
  const CString plain = CBase64::EncodeText(u"Pass-1");
  Write("old.dat", ListFile({Element(u"YWRtaW4=", u"", 0, 0, u"A1", u"甲"),
                             Element(u"bGk=", std::u16string(plain.GetString()), 1, 1, u"B2", u"乙")}));
  CConfigInfoList read;
  ASSERT_EQ(LoadListFromFile(&read, Path("old.dat")), 1);
  ASSERT_EQ(read.GetCount(), 2);
  const CConfigInfo* last = read.GetAt(1);
  EXPECT_EQ(last->GetLoginId(), u"li");
  EXPECT_EQ(last->cDataName, u"B2");
  EXPECT_EQ(last->cNameUser, u"乙");
  EXPECT_EQ(last->nRemember, 1);
  EXPECT_EQ(last->nAutoLogin, 1);
  EXPECT_EQ(last->nHttpMode, 1);
  // The -1 comes from the 0xFFFFFFFF that Element writes in its first group.
  EXPECT_EQ(last->GetDataType(), -1);
  CString password;
  // Base64 without protection is reported as Plain and still decoded, so accounts saved that way
  // stay usable.
  EXPECT_EQ(secret.Unprotect(last->cPassword, password), CAccountSecret::Kind::Plain);
  EXPECT_EQ(password, u"Pass-1");
}

// The accounts file may hold remembered passwords: new or replacing a file others could read,
// it is the user's alone.
TEST_F(AccountsFile, PrivateSaveIsTheOwnersAloneNewOrReplacing) {
  // With this mask a file created the ordinary way gets 0666 less 022, which is 0644 and readable
  // by others. The 0600 expected below must therefore come from the save itself.
  const mode_t previous = ::umask(022);
  CAccountSecret secret(Path("key"));
  CConfigInfoList list;
  list.RecordLogin(secret, u"管理员", u"DEMO01", u"admin", u"Pass-1", TRUE, FALSE);
  // open.dat exists beforehand with mode 0644, while new.dat doesn't, so the loop covers both
  // replacing and creating.
  Write("open.dat", Bytes{});
  fs::permissions(root_ / "open.dat",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  for (const char* name : {"new.dat", "open.dat"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(SaveListToPrivateFile(&list, Path(name)), 1);
    EXPECT_EQ(fs::status(root_ / name).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    CConfigInfoList read;
    ASSERT_EQ(LoadListFromFile(&read, Path(name)), 1);
    EXPECT_EQ(read.GetCount(), 1);
  }
  ::umask(previous);
}

TEST_F(AccountsFile, LongTextsTakeTheThreeByteLength) {
  CAccountSecret secret(Path("key"));
  CConfigInfoList list;
  // 300 characters don't fit a one-byte length, so the archive string writes FF and then a 16-bit
  // length.
  const CString longName(u'名', 300);
  list.RecordLogin(secret, longName, u"F", u"u", u"", FALSE, FALSE);
  ASSERT_EQ(SaveListToFile(&list, Path("long.dat")), 1);
  const Bytes bytes = Read("long.dat");
  // NAMEUSER's size word 301, then FF FE FF | FF 2C 01.
  const Bytes marker = datatest::Hex("2D 01 00 00  FF FE FF FF 2C 01");
  // Searching saves working out where the name starts. 2D 01 is 301, the 300 characters plus one,
  // and 2C 01 is the 300 of the string itself.
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()), bytes.end());
  CConfigInfoList read;
  ASSERT_EQ(LoadListFromFile(&read, Path("long.dat")), 1);
  EXPECT_EQ(read.GetAt(0)->cNameUser, longName);
}

// A cut file returns 0 with a message but keeps the elements read whole before the cut. An empty
// file, or one whose first tag doesn't hold together, returns 1 with an empty list and no message.
TEST_F(AccountsFile, DamagedFiles) {
  // The length word says 3 while the text that follows has 8 characters.
  Bytes mismatch = Le32(3);
  Append(mismatch, datatest::ArchiveText(u"CONGLIST"));
  const Bytes whole = ListFile({Element(u"YQ==", u"", 0, 0, u"A", u"一"), Element(u"Yg==", u"", 0, 0, u"B", u"二")});
  struct Case {
    const char* name;
    Bytes bytes;
    int loaded;
    int count;
    bool message;
  } cases[] = {
      {"empty file", {}, 1, 0, false},
      {"cut inside the second element", Bytes(whole.begin(), whole.end() - 60), 0, 1, true},
      {"cut inside the list tag", Bytes(whole.begin(), whole.begin() + 6), 0, 0, true},
      {"a tag whose length differs from its length word", mismatch, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, or a message from the case before would count for this one.
    boxes_.clear();
    Write("bad.dat", c.bytes);
    CConfigInfoList list;
    EXPECT_EQ(LoadListFromFile(&list, Path("bad.dat")), c.loaded);
    EXPECT_EQ(list.GetCount(), c.count);
    EXPECT_EQ(!boxes_.empty(), c.message);
  }
  CConfigInfoList none;
  // A missing file returns 0 where an empty one returned 1, though both leave the list empty.
  EXPECT_EQ(LoadListFromFile(&none, Path("missing.dat")), 0);
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(AccountsFile, PasswordsAreProtectedPerUserKey) {
  CAccountSecret mine(Path("mine.key"));
  const CString field = mine.Protect(u"Geheim-9");
  ASSERT_FALSE(field.IsEmpty());
  // Looks for the Base64 of the password inside the field, which would show it was merely encoded.
  EXPECT_EQ(field.Find(CBase64::EncodeText(u"Geheim-9")), -1);
  struct stat info {};
  ASSERT_EQ(::stat((root_ / "mine.key").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  CString password;
  // A new object on the same path can read the field, so the key comes from the file and not from
  // the first object's memory.
  EXPECT_EQ(CAccountSecret(Path("mine.key")).Unprotect(field, password), CAccountSecret::Kind::Protected);
  EXPECT_EQ(password, u"Geheim-9");
  EXPECT_NE(mine.Protect(u"Geheim-9"), field) << "a fresh nonce each time";

  CAccountSecret other(Path("other.key"));
  other.Protect(u"x");  // makes the other user's key
  EXPECT_EQ(other.Unprotect(field, password), CAccountSecret::Kind::Foreign);
  // password still held "Geheim-9" from the successful call, so this shows that a failed Unprotect
  // empties its output.
  EXPECT_TRUE(password.IsEmpty());
  // A missing key file gives the same answer as a different key.
  EXPECT_EQ(CAccountSecret(Path("no.key")).Unprotect(field, password), CAccountSecret::Kind::Foreign);

  // A key file others may read is refused.
  ::chmod((root_ / "mine.key").c_str(), 0644);
  // The right key is in the file, but its mode makes the answer Foreign.
  EXPECT_EQ(CAccountSecret(Path("mine.key")).Unprotect(field, password), CAccountSecret::Kind::Foreign);

  struct Case {
    const char* name;
    const char16_t* field;
    CAccountSecret::Kind kind;
  } cases[] = {
      {"empty", u"", CAccountSecret::Kind::Empty},
      {"not Base64", u"***", CAccountSecret::Kind::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(other.Unprotect(c.field, password), c.kind);
    EXPECT_TRUE(password.IsEmpty());
  }
}

TEST_F(AccountsFile, KeyInTheDesktopsSecretStoreWhenOneRuns) {
  if (bus_.empty()) GTEST_SKIP() << "no session bus, so no secret service";
  ::setenv("DBUS_SESSION_BUS_ADDRESS", bus_.c_str(), 1);
  CAccountSecret mine(Path("mine.key"));
  const CString field = mine.Protect(u"Geheim-9");
  ASSERT_FALSE(field.IsEmpty());
  // A key file on disk means the key didn't go to a secret store, so there is nothing to test
  // here.
  if (fs::exists(root_ / "mine.key")) GTEST_SKIP() << "the session bus has no secret service";
  CString password;
  // No key file exists at this point, so the new object must get its key from the store.
  EXPECT_EQ(CAccountSecret(Path("mine.key")).Unprotect(field, password), CAccountSecret::Kind::Protected);
  EXPECT_EQ(password, u"Geheim-9");
  CAccountSecret other(Path("other.key"));
  other.Protect(u"x");
  // Both keys live in one store, yet each path has its own.
  EXPECT_EQ(other.Unprotect(field, password), CAccountSecret::Kind::Foreign);
}

TEST_F(AccountsFile, AccountsOfAnotherUsersKeyAreLeftOut) {
  CAccountSecret theirs(Path("theirs.key"));
  CConfigInfoList written;
  written.RecordLogin(theirs, u"甲", u"A", u"a", u"pw-a", TRUE, TRUE);
  written.RecordLogin(theirs, u"乙", u"A", u"b", u"pw-b", TRUE, FALSE);
  ASSERT_EQ(SaveListToFile(&written, Path("ConfigSvr.dat")), 1);

  CAccountSecret mine(Path("mine.key"));
  // Makes a key for this user, so the accounts are foreign because the keys differ and not because
  // one is absent.
  mine.Protect(u"x");
  CConfigInfoList read;
  ASSERT_EQ(LoadListFromFile(&read, Path("ConfigSvr.dat")), 1);
  // Returns how many entries were removed. Foreign entries load normally and go in this separate
  // step.
  EXPECT_EQ(read.DropForeign(mine), 2);
  EXPECT_EQ(read.GetCount(), 0);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(AccountsFile, LoginDeletionAndLogoutRules) {
  CAccountSecret secret(Path("key"));
  CConfigInfoList list;
  list.RecordLogin(secret, u"甲", u"A1", u"zhang", u"pw", TRUE, FALSE);
  list.RecordLogin(secret, u"甲", u"B2", u"zhang", u"pw", FALSE, FALSE);  // same id, other factory
  list.RecordLogin(secret, u"乙", u"A1", u"li", u"pw", TRUE, TRUE);
  list.RecordLogin(secret, u"甲", u"A1", u"zhang", u"pw2", FALSE, TRUE);  // again: moves to the end
  ASSERT_EQ(list.GetCount(), 3);
  // The fourth login replaced the first entry and went to the end, leaving B2/zhang, A1/li,
  // A1/zhang.
  EXPECT_EQ(list.GetAt(0)->cDataName, u"B2");
  EXPECT_EQ(list.GetAt(1)->GetLoginId(), u"li");
  const CConfigInfo* again = list.GetAt(2);
  EXPECT_EQ(again->GetLoginId(), u"zhang");
  EXPECT_EQ(again->nAutoLogin, 1);
  EXPECT_EQ(again->nRemember, 0);
  EXPECT_TRUE(again->cPassword.IsEmpty()) << "no password without 记住密码";
  CString password;
  EXPECT_EQ(secret.Unprotect(list.GetAt(1)->cPassword, password), CAccountSecret::Kind::Protected);
  EXPECT_EQ(password, u"pw");

  // A changed display name is a new entry; logging out clears both.
  list.RecordLogin(secret, u"甲二", u"A1", u"zhang", u"pw", TRUE, TRUE);
  ASSERT_EQ(list.GetCount(), 4);
  // "a1" matches the factory "A1", so case is ignored. Entries 2 and 3 are cleared whatever their
  // display name, while li at index 1 keeps its automatic login.
  EXPECT_EQ(list.ClearAutoLogin(u"zhang", u"a1"), 2);
  EXPECT_EQ(list.GetAt(2)->nAutoLogin, 0);
  EXPECT_EQ(list.GetAt(3)->nAutoLogin, 0);
  EXPECT_EQ(list.GetAt(3)->nRemember, 1);
  EXPECT_EQ(list.GetAt(1)->nAutoLogin, 1);

  // Drop-list position p is list index count - 1 - p.
  EXPECT_TRUE(list.DeleteAtDropPosition(0));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.GetAt(2)->cNameUser, u"甲");
  // The count is now 3, so position 2 is index 3 - 1 - 2 = 0, the B2 entry.
  EXPECT_TRUE(list.DeleteAtDropPosition(2));
  EXPECT_EQ(list.GetAt(0)->GetLoginId(), u"li");
  // Two entries are left: position 2 gives index -1 and position -1 gives index 2, both outside
  // the list, so nothing is deleted.
  EXPECT_FALSE(list.DeleteAtDropPosition(2));
  EXPECT_FALSE(list.DeleteAtDropPosition(-1));
}

}  // namespace
