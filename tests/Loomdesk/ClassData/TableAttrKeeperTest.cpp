/*
 * Checks where a grid's layout comes from and what a load leaves on disk: the user's file first,
 * then the program's file, then the default built in code. The tests put files into the folders of
 * TableFolderTest, load through the one shared keeper, and compare the result and the files read
 * back as layout strings. A user file is merged with the default on loading, while a program file
 * is first copied as it is and merged only by the next load. The last part holds the registry of
 * defaults to its keys and builders and runs every registered key through all three sources.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "RequestLogSink.h"
#include "TableDefaultBuilders.h"
#include "TableTestSupport.h"

namespace {

// One keeper serves all the tests of the process, so what it remembers from an earlier test may
// still be there; a test must not count on a fresh one.
CGridCtrlTableAttributeOp& Keeper() { return *CGridCtrlTableAttributeOp::GetInstance(); }

// TRUE asks for the default alone, which reads and writes no file, so this can be called in the
// middle of a test without disturbing the folders. A failure is recorded and the test goes on with
// whatever the layout then holds.
tag_GridCtrl_TableAtrri DefaultOf(const CString& key) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetTableAttr(key, &a, TRUE));
  return a;
}

// What a grid lays out: ids, captions, widths, visibility, editability, sums, locks.
std::string Layout(const tag_GridCtrl_TableAtrri& a) {
  // Position, id, caption and width are set apart, while the four flags run together: S at
  // position 2, captioned S码, 62 wide, shown, with the other three flags 0, gives
  // "2:S/S码/62/1000;". Page rows and strColDestribution are left out, so tests that care about
  // them check them separately.
  std::string s;
  for (const auto& [index, id] : a.mapColIndex) {
    const tag_GridCtrl_FieldData& c = a.mapColumns.at(id);
    s += std::to_string(index) + ":" + id.ToUtf8() + "/" + c.strColShowName.ToUtf8() + "/" +
         std::to_string(c.iColWidth) + "/" + std::to_string(c.isShow) + std::to_string(c.isEdit) +
         std::to_string(c.enColSumType) + std::to_string(c.iLock) + ";";
  }
  return s;
}

// Parses the file without the keeper, so the result is what the disk holds, before any merge with
// the default.
tag_GridCtrl_TableAtrri ReadFile(const std::string& path) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(ReadTableAttrXml(CString(path), a)) << path;
  return a;
}

// Both folders are only paths here. Several tests check that they do not exist, so the fixture
// must not create them.
class TableAttrKeeperTest : public TableFolderTest {
 protected:
  std::string UserFolder() const { return Disk(GetUserTableConfigDir()); }
  std::string ProgramFolder() const { return Disk(GetProgramTableConfigDir()); }
};

TEST_F(TableAttrKeeperTest, FirstLoadOnACleanFolderWritesBothFiles) {
  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a, FALSE));
  const tag_GridCtrl_TableAtrri def = DefaultOf(u"XmlWeavingRd2");
  EXPECT_EQ(Layout(a), Layout(def));
  EXPECT_EQ(a.mapColumns.at(u"cPihao").strColDestribution, u"批号");
  // Both files hold the default after one load, so the next load finds a user file and takes the
  // merge path instead.
  EXPECT_EQ(Layout(ReadFile(UserFile(u"XmlWeavingRd2"))), Layout(def));
  EXPECT_EQ(Layout(ReadFile(ProgramFile(u"XmlWeavingRd2"))), Layout(def));
}

TEST_F(TableAttrKeeperTest, UserFileIsMergedAndWrittenBack) {
  tag_GridCtrl_TableAtrri saved = DefaultOf(u"XmlWeavingRd2");
  // Four differences from the default with different fates: the width and the page rows are the
  // user's and stay, the hidden column stays but goes last, and cOldField, unknown to the default,
  // is dropped.
  saved.mapColumns.at(u"cKuanhao").iColWidth = 222;
  saved.mapColumns.at(u"cCusName").isShow = 0;
  AddPlainColumn(saved, 6, u"cOldField", u"旧字段");
  saved.iPageRows = 100;
  ASSERT_TRUE(SaveUserTableAttr(u"XmlWeavingRd2", saved));

  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a));
  EXPECT_EQ(a.mapColumns.count(u"cOldField"), 0u);
  EXPECT_EQ(a.mapColumns.at(u"cKuanhao").iColWidth, 222);
  EXPECT_EQ(a.mapColIndex.rbegin()->second, u"cCusName");  // hidden columns last
  EXPECT_EQ(a.iPageRows, 100);
  const tag_GridCtrl_TableAtrri rewritten = ReadFile(UserFile(u"XmlWeavingRd2"));
  EXPECT_EQ(rewritten.mapColumns.count(u"cOldField"), 0u);
  // The merged layout goes back to the user file, so the dropped column does not return with the
  // next load.
  EXPECT_EQ(Layout(rewritten), Layout(a));
  EXPECT_FALSE(std::filesystem::exists(ProgramFile(u"XmlWeavingRd2")));  // the user file served
}

// Counts the files written into a folder under a name: every complete write,
// in place or by replacing the file, as the kernel reports it.
class FileWriteCounter {
 public:
  // The folder must exist already, as a watch cannot be put on a missing path. The descriptor does
  // not block, so reading an empty queue ends at once instead of waiting for an event.
  explicit FileWriteCounter(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0) << folder;
  }
  ~FileWriteCounter() { close(fd_); }
  // The destructor closes the descriptor, so a copy would close it a second time.
  FileWriteCounter(const FileWriteCounter&) = delete;
  FileWriteCounter& operator=(const FileWriteCounter&) = delete;

  // The writes of the name since the last call.
  int Writes(const std::string& name) {
    int n = 0;
    // The kernel writes whole events here, hence the alignment. The size must hold at least one
    // event with the longest file name, or the read fails.
    alignas(inotify_event) char buffer[8192];
    // Reads until the queue is empty, which ends the loop with -1, so the next call counts only
    // later writes.
    for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(p);
        // The length is 0 when an event carries no name. Otherwise the name ends with a null
        // character, so it compares as a C string. A file written under a temporary name and then
        // renamed counts once under its final name.
        if (event->len && name == event->name) ++n;
        // Events vary in length, and len includes the padding after the name, so this step lands
        // exactly on the next event.
        p += sizeof(inotify_event) + event->len;
      }
    }
    return n;
  }

 private:
  int fd_;
};

struct UserFileCase {
  const char* name;
  void (*edit)(tag_GridCtrl_TableAtrri&);  // what the user file holds against the default
  int writes;                              // of the user file by each of two loads
};

class TableAttrKeeperWrites : public TableAttrKeeperTest, public ::testing::WithParamInterface<UserFileCase> {};

TEST_P(TableAttrKeeperWrites, WritesTheUserFileOnlyWhenTheMergeChangesIt) {
  const CString key = u"XmlWeavingRd2";
  tag_GridCtrl_TableAtrri saved;
  // On a clean folder this load also creates the user folder, which the counter below needs for
  // its watch.
  ASSERT_TRUE(Keeper().GetTableAttr(key, &saved));  // the default, merged as a load leaves it
  GetParam().edit(saved);
  ASSERT_TRUE(SaveUserTableAttr(key, saved));

  // Made after the save, so the test's own write is not counted.
  FileWriteCounter counter(UserFolder());
  tag_GridCtrl_TableAtrri first, second;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &first));
  EXPECT_EQ(counter.Writes("XmlWeavingRd2.XML"), GetParam().writes);
  ASSERT_TRUE(Keeper().GetTableAttr(key, &second));
  EXPECT_EQ(counter.Writes("XmlWeavingRd2.XML"), 0);  // the merged file needs nothing more
  // Compares the whole attributes, beyond what Layout covers, so page rows and the like must also
  // come through the written file unchanged.
  EXPECT_EQ(second, first);
  EXPECT_EQ(second.mapColumns.at(u"cPihao").strColDestribution, u"批号");
  EXPECT_EQ(Layout(ReadFile(UserFile(key))), Layout(first));
}

INSTANTIATE_TEST_SUITE_P(Files, TableAttrKeeperWrites,
                         ::testing::Values(UserFileCase{"unchanged", [](tag_GridCtrl_TableAtrri&) {}, 0},
                                           UserFileCase{"user_settings",
                                                        [](tag_GridCtrl_TableAtrri& a) {
                                                          // A width and the page rows belong to the user, so
                                                          // the merge keeps them and finds nothing to write.
                                                          a.mapColumns.at(u"cKuanhao").iColWidth = 222;
                                                          a.iPageRows = 100;
                                                        },
                                                        0},
                                           UserFileCase{"column_the_default_lacks",
                                                        [](tag_GridCtrl_TableAtrri& a) {
                                                          // The merge drops this column, so the file no longer
                                                          // matches the result and is written once.
                                                          AddPlainColumn(a, 99, u"cOldField", u"旧字段");
                                                        },
                                                        1},
                                           UserFileCase{"default_column_missing",
                                                        [](tag_GridCtrl_TableAtrri& a) {
                                                          // The order map still names the column after the
                                                          // erase, so it is repaired before the save. The
                                                          // merge then brings cCusName back from the default,
                                                          // which costs one write.
                                                          a.mapColumns.erase(u"cCusName");
                                                          RepairTableColumnOrder(a);
                                                        },
                                                        1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableAttrKeeperTest, UserFileChangedOnDiskIsReadAgain) {
  const CString key = u"XmlWeavingRd2";
  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &a));
  // The first load of a clean folder takes the default and writes the files; this second one is
  // the first to read the user file.
  ASSERT_TRUE(Keeper().GetTableAttr(key, &a));  // now parsed before
  // Replaced as the program writes it, then changed in place to the same size.
  a = tag_GridCtrl_TableAtrri{};
  ASSERT_TRUE(Keeper().GetTableAttr(key, &a));
  // The number also has to be easy to find in the file's text, as the edit below replaces its
  // first occurrence.
  a.mapColumns.at(u"cPihao").iColWidth = 211;
  ASSERT_TRUE(SaveUserTableAttr(key, a));
  tag_GridCtrl_TableAtrri replaced;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &replaced));
  EXPECT_EQ(replaced.mapColumns.at(u"cPihao").iColWidth, 211);

  std::string text = ReadAll(UserFile(key));
  const std::size_t at = text.find("211");
  ASSERT_NE(at, std::string::npos);
  // 211 and 233 have the same length, so the file keeps its size. A keeper that judged a file by
  // its size alone would still give 211.
  text.replace(at, 3, "233");
  WriteAll(UserFile(key), text);
  tag_GridCtrl_TableAtrri edited;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &edited));
  EXPECT_EQ(edited.mapColumns.at(u"cPihao").iColWidth, 233);
}

struct BadFileCase {
  const char* name;
  std::string text;
};

// Both tests below run with each bad text, once without and once with a program file to fall back
// to.
class TableAttrKeeperBadFile : public TableAttrKeeperTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(TableAttrKeeperBadFile, FallsBackAndKeepsTheFileAside) {
  const std::string& text = GetParam().text;
  WriteAll(UserFile(u"XmlWeavingRd2"), text);

  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a));
  EXPECT_EQ(Layout(a), Layout(DefaultOf(u"XmlWeavingRd2")));
  // Three of the four texts give 7 page rows, so 50 shows that the default was used and not the
  // part that could still be parsed.
  EXPECT_EQ(a.iPageRows, 50);  // nothing of the bad file remains
  // The bad file is kept under another name, and a good one took its place.
  EXPECT_EQ(CountFiles(UserFolder(), "XmlWeavingRd2.XML.bad-"), 1);
  EXPECT_EQ(Layout(ReadFile(UserFile(u"XmlWeavingRd2"))), Layout(a));
  // The next load reads the new file.
  tag_GridCtrl_TableAtrri again;
  EXPECT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &again));
  // Still one file set aside: the second load found a good file and moved nothing.
  EXPECT_EQ(CountFiles(UserFolder(), "XmlWeavingRd2.XML.bad-"), 1);
}

TEST_P(TableAttrKeeperBadFile, FallsBackToTheProgramFile) {
  tag_GridCtrl_TableAtrri shipped = DefaultOf(u"XmlWeavingRd2");
  // The default width is 100, so 177 can only come from the program file.
  shipped.mapColumns.at(u"cPihao").iColWidth = 177;
  ASSERT_TRUE(SaveProgramTableAttr(u"XmlWeavingRd2", shipped));
  WriteAll(UserFile(u"XmlWeavingRd2"), GetParam().text);

  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a));
  EXPECT_EQ(a.mapColumns.at(u"cPihao").iColWidth, 177);
  EXPECT_EQ(CountFiles(UserFolder(), "XmlWeavingRd2.XML.bad-"), 1);
}

// An item count of 3 with one item, a count of 2 with none, XML cut off inside the count, and no
// text at all. The opposite case, more items than the count says, is not a bad file: a count of 17
// with 18 items is read further down.
INSTANTIATE_TEST_SUITE_P(
    Files, TableAttrKeeperBadFile,
    ::testing::Values(
        BadFileCase{"wrong_item_count",
                    "<TableAtrri><iPageRows>7</iPageRows><ItemCount>3<Item1><iColIndex>1</iColIndex><strColID>cPihao"
                    "</strColID></Item1></ItemCount></TableAtrri>"},
        BadFileCase{"missing_items", "<TableAtrri><iPageRows>7</iPageRows><ItemCount>2</ItemCount></TableAtrri>"},
        BadFileCase{"invalid_xml", "<TableAtrri><iPageRows>7</iPageRows><ItemCount>"}, BadFileCase{"empty_file", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableAttrKeeperTest, UnreadableProgramFileGivesTheDefault) {
  WriteAll(ProgramFile(u"XmlWeavingRd2"), "<TableAtrri>");
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a));
  EXPECT_EQ(Layout(a), Layout(DefaultOf(u"XmlWeavingRd2")));
  // The program's file is treated like the user's: the bad one is kept under another name in its
  // own folder, and the default is written in its place.
  EXPECT_EQ(CountFiles(ProgramFolder(), "XmlWeavingRd2.XML.bad-"), 1);
  EXPECT_EQ(Layout(ReadFile(ProgramFile(u"XmlWeavingRd2"))), Layout(a));
}

TEST_F(TableAttrKeeperTest, ProgramFileBecomesTheUserFileUnchangedThenMerges) {
  tag_GridCtrl_TableAtrri shipped = DefaultOf(u"XmlWeavingRd2");
  shipped.mapColumns.erase(u"cCusName");
  // cCusName is taken out of both maps, and cShipped gets its position 5, so the order has no gap.
  shipped.mapColIndex.erase(5);
  AddPlainColumn(shipped, 5, u"cShipped", u"随程序");
  ASSERT_TRUE(SaveProgramTableAttr(u"XmlWeavingRd2", shipped));

  tag_GridCtrl_TableAtrri first;
  ASSERT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &first));
  // The first load copies the program file as it is, with cShipped and without cCusName, although
  // the default says otherwise.
  EXPECT_EQ(Layout(first), Layout(shipped));
  EXPECT_EQ(Layout(ReadFile(UserFile(u"XmlWeavingRd2"))), Layout(shipped));

  tag_GridCtrl_TableAtrri second;
  ASSERT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &second));
  // Now the user file exists and is merged: the column the default lacks goes, and the missing one
  // is added at the end.
  EXPECT_EQ(second.mapColumns.count(u"cShipped"), 0u);
  EXPECT_EQ(second.mapColIndex.rbegin()->second, u"cCusName");
}

TEST_F(TableAttrKeeperTest, DefaultOnlyTouchesNoFile) {
  tag_GridCtrl_TableAtrri saved = DefaultOf(u"XmlWeavingRd2");
  saved.mapColumns.at(u"cPihao").iColWidth = 321;
  ASSERT_TRUE(SaveUserTableAttr(u"XmlWeavingRd2", saved));
  const std::string before = ReadAll(UserFile(u"XmlWeavingRd2"));

  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a, TRUE));
  // The user file says 321 and the default 100, so the user file was not consulted.
  EXPECT_EQ(a.mapColumns.at(u"cPihao").iColWidth, 100);
  EXPECT_EQ(ReadAll(UserFile(u"XmlWeavingRd2")), before);
  EXPECT_FALSE(std::filesystem::exists(ProgramFolder()));
}

TEST_F(TableAttrKeeperTest, ResetWithoutAProgramFileFailsThenSucceeds) {
  tag_GridCtrl_TableAtrri saved = DefaultOf(u"XmlWeavingRd2");
  saved.mapColumns.at(u"cPihao").iColWidth = 321;
  ASSERT_TRUE(SaveUserTableAttr(u"XmlWeavingRd2", saved));
  const std::string userBefore = ReadAll(UserFile(u"XmlWeavingRd2"));

  tag_GridCtrl_TableAtrri a;
  // A value that is not the default, to show that a failed reset leaves the caller's attribute as
  // it was.
  a.iPageRows = 77;
  EXPECT_FALSE(Keeper().ResetTableAttr(u"XmlWeavingRd2", &a));
  EXPECT_TRUE(a.mapColumns.empty());
  EXPECT_EQ(a.iPageRows, 77);
  EXPECT_EQ(ReadAll(UserFile(u"XmlWeavingRd2")), userBefore);
  // The failed call still wrote the program file from the default, which is why the same call
  // succeeds below.
  EXPECT_TRUE(std::filesystem::exists(ProgramFile(u"XmlWeavingRd2")));

  tag_GridCtrl_TableAtrri b;
  // This call passes the attribute itself instead of a pointer, so it covers the other form of the
  // method too.
  EXPECT_TRUE(Keeper().ResetTableAttr(u"XmlWeavingRd2", b));
  EXPECT_EQ(b.mapColumns.at(u"cPihao").iColWidth, 100);
  // Unlike the failed call, this one replaces the user file, and the width 321 is gone.
  EXPECT_EQ(Layout(ReadFile(UserFile(u"XmlWeavingRd2"))), Layout(DefaultOf(u"XmlWeavingRd2")));
}

TEST_F(TableAttrKeeperTest, ResetWithAnEmptyKeyFails) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_FALSE(Keeper().ResetTableAttr(u"", &a));
  EXPECT_FALSE(std::filesystem::exists(UserFolder()));
}

TEST_F(TableAttrKeeperTest, FailedUserWriteStillGivesTheAttribute) {
  // The user base folder is a file, so nothing can be created under it.
  WriteAll((root_ / "user").string(), "not a folder");
  tag_GridCtrl_TableAtrri a;
  // The attribute is complete before it is saved, so a failed write does not fail the load.
  EXPECT_TRUE(Keeper().GetTableAttr(u"XmlWeavingRd2", &a));
  EXPECT_EQ(Layout(a), Layout(DefaultOf(u"XmlWeavingRd2")));
  // Confirms that writing is really impossible here; otherwise the success above would prove
  // nothing.
  EXPECT_FALSE(SaveUserTableAttr(u"XmlWeavingRd2", a));
}

TEST_F(TableAttrKeeperTest, KeysCompareWithLetterCase) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_FALSE(Keeper().GetTableAttr(u"xmlweavingrd2", &a));
  // A refused key leaves the attribute empty, and no file or folder is made for it.
  EXPECT_TRUE(a.mapColumns.empty());
  EXPECT_FALSE(Keeper().IsRegisteredKey(u"xmlweavingrd2"));
  EXPECT_FALSE(Keeper().IsKnownKey(u"xmlweavingrd2"));
  EXPECT_FALSE(std::filesystem::exists(UserFolder()));
  EXPECT_FALSE(std::filesystem::exists(ProgramFolder()));
}

// Each operation of the keeper, handed a key.
struct KeyCall {
  // All operations are brought to one signature so that a single loop can check them. The name is
  // only for the failure message.
  const char* name;
  std::function<BOOL(const CString& key, tag_GridCtrl_TableAtrri& attr)> call;
};

std::vector<KeyCall> KeyCalls() {
  return {
      {"GetTableAttr", [](const CString& k, tag_GridCtrl_TableAtrri& a) { return Keeper().GetTableAttr(k, &a); }},
      {"GetTableAttr default only",
       [](const CString& k, tag_GridCtrl_TableAtrri& a) { return Keeper().GetTableAttr(k, &a, TRUE); }},
      {"LoadTableAttr", [](const CString& k, tag_GridCtrl_TableAtrri& a) { return Keeper().LoadTableAttr(k, &a); }},
      {"GetDefaultTableAttr",
       [](const CString& k, tag_GridCtrl_TableAtrri& a) { return Keeper().GetDefaultTableAttr(k, &a); }},
      {"MergeWithDefault",
       [](const CString& k, tag_GridCtrl_TableAtrri& a) { return Keeper().MergeWithDefault(k, &a); }},
      {"SaveDefaultTableAttr",
       [](const CString& k, tag_GridCtrl_TableAtrri&) { return Keeper().SaveDefaultTableAttr(k); }},
      {"ResetTableAttr", [](const CString& k, tag_GridCtrl_TableAtrri& a) { return Keeper().ResetTableAttr(k, &a); }},
      {"LoadTableAttrWithDefaults",
       [](const CString& k, tag_GridCtrl_TableAtrri& a) {
         // The outcome of this call is not looked at; FALSE is returned to fit the check for a
         // refusal. That it did nothing shows in the unchanged attribute and the one log line.
         Keeper().LoadTableAttrWithDefaults(&a, k, TRUE);
         return FALSE;
       }},
  };
}

TEST_F(TableAttrKeeperTest, UnknownKeyIsRefusedWithOneLineAndWritesNothing) {
  // A user file under the unknown name stays as it is and is not read.
  tag_GridCtrl_TableAtrri saved;
  // 77 in the file against 60 in the attribute handed in below: a call that read the file would
  // show 77.
  AddPlainColumn(saved, 1, u"S", u"S码", 77);
  ASSERT_TRUE(SaveUserTableAttr(u"XML_NOT_A_TABLE", saved));
  const std::string before = ReadAll(UserFile(u"XML_NOT_A_TABLE"));
  for (const KeyCall& c : KeyCalls()) {
    SCOPED_TRACE(c.name);
    // A new log for each operation, so the count below belongs to this call alone.
    ScopedRequestLog log;
    tag_GridCtrl_TableAtrri a;
    AddPlainColumn(a, 1, u"S", u"S码", 60);
    EXPECT_FALSE(c.call(u"XML_NOT_A_TABLE", a));
    EXPECT_EQ(a.mapColumns.at(u"S").iColWidth, 60);
    EXPECT_EQ(a.mapColumns.size(), 1u);
    EXPECT_EQ(log.Count("XML_NOT_A_TABLE"), 1);
    EXPECT_FALSE(std::filesystem::exists(ProgramFolder()));
    // The empty prefix matches every file name, so this counts the whole folder: just the file
    // saved above, with nothing set aside or added.
    EXPECT_EQ(CountFiles(UserFolder(), ""), 1);
    EXPECT_EQ(ReadAll(UserFile(u"XML_NOT_A_TABLE")), before);
  }
}

TEST_F(TableAttrKeeperTest, PageBuiltKeyGivesTheSavedLayoutAsItIsAndWritesNothing) {
  const CString key = tablekey::XML_KANBANGDETAIL_SIZEGRID;
  ASSERT_TRUE(Keeper().IsPageBuiltKey(key));
  // Without a saved layout: nothing to give, nothing written.
  tag_GridCtrl_TableAtrri fresh;
  // A page-built key succeeds even with no columns to give, while an unknown key fails, so a
  // caller must be ready for TRUE with an empty attribute.
  EXPECT_TRUE(Keeper().GetTableAttr(key, &fresh));
  EXPECT_TRUE(fresh.mapColumns.empty());
  EXPECT_TRUE(Keeper().GetTableAttr(key, &fresh, TRUE));
  EXPECT_TRUE(fresh.mapColumns.empty());
  EXPECT_FALSE(std::filesystem::exists(UserFolder()));
  EXPECT_FALSE(std::filesystem::exists(ProgramFolder()));

  // The sizes saved last time keep every column: there is no default to drop them.
  tag_GridCtrl_TableAtrri saved;
  AddPlainColumn(saved, 1, u"cMainClrName", u"主色名", 101);
  AddPlainColumn(saved, 2, u"XL", u"XL", 55);
  ASSERT_TRUE(SaveUserTableAttr(key, saved));
  const std::string before = ReadAll(UserFile(key));
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetTableAttr(key, &a));
  EXPECT_EQ(OrderOf(a), OrderOf(saved));
  EXPECT_EQ(a.mapColumns.at(u"XL").iColWidth, 55);
  // The merge reports success but changes nothing. Against an empty default it would otherwise
  // drop both columns.
  EXPECT_TRUE(Keeper().MergeWithDefault(key, &a));
  EXPECT_EQ(OrderOf(a), OrderOf(saved));

  // Nothing to reset to or to write as a default.
  tag_GridCtrl_TableAtrri reset;
  // There is no default behind this key, so both calls fail and leave the saved layout alone.
  EXPECT_FALSE(Keeper().ResetTableAttr(key, &reset));
  EXPECT_FALSE(Keeper().SaveDefaultTableAttr(key));
  EXPECT_EQ(ReadAll(UserFile(key)), before);
  EXPECT_FALSE(std::filesystem::exists(ProgramFolder()));
}

TEST_F(TableAttrKeeperTest, TableStyleEditorReadsItsColumnsDefaultOnly) {
  tag_GridCtrl_TableAtrri saved = DefaultOf(u"TableStyle");
  // The user file holds 333 and the default 140, so the width below tells which of the two was
  // read.
  saved.mapColumns.at(u"strColShowName").iColWidth = 333;
  ASSERT_TRUE(SaveUserTableAttr(u"TableStyle", saved));
  const std::string before = ReadAll(UserFile(u"TableStyle"));

  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(Keeper().GetTableAttr(u"TableStyle", &a, TRUE));
  EXPECT_EQ(a.mapColumns.size(), 14u);
  EXPECT_EQ(a.mapColumns.at(u"strColShowName").iColWidth, 140);
  EXPECT_EQ(ReadAll(UserFile(u"TableStyle")), before);
  EXPECT_FALSE(std::filesystem::exists(ProgramFolder()));
}

TEST_F(TableAttrKeeperTest, ColumnRepeatedInAnOldUserFileKeepsEveryWidth) {
  // An old file naming dDate twice: ItemCount 17 with 18 items.
  const tag_GridCtrl_TableAtrri def = DefaultOf(u"XmlBarCodeMgn");
  std::string items;
  // Each item gets its own width, 300 plus its number, so the widths run from 301 to 318 and a
  // value above 300 points to the file.
  auto item = [&](int n, int colIndex, const CString& colID) {
    items += "<Item" + std::to_string(n) + "><iColIndex>" + std::to_string(colIndex) + "</iColIndex><strColID>" +
             colID.ToUtf8() + "</strColID><iColWidth>" + std::to_string(300 + n) + "</iColWidth></Item" +
             std::to_string(n) + ">";
  };
  int n = 1;
  for (const auto& [index, id] : def.mapColIndex) {
    item(n, n, id);
    ++n;
    // The repeat keeps the default position, while later columns move on by one. Were dDate at 3,
    // Item3 and Item4 would both have index 3 and the next column would be Item5 with index 5. The
    // merged table must close that gap.
    if (id == u"dDate") item(n++, index, id);
  }
  WriteAll(UserFile(u"XmlBarCodeMgn"), "<TableAtrri><ItemCount>17" + items + "</ItemCount></TableAtrri>");

  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(Keeper().GetTableAttr(u"XmlBarCodeMgn", &a));
  // The count of 17 fits the distinct columns and not the 18 items, yet the file is accepted and
  // not set aside.
  EXPECT_EQ(CountFiles(UserFolder(), "XmlBarCodeMgn.XML.bad-"), 0);
  ASSERT_EQ(a.mapColumns.size(), 17u);
  EXPECT_EQ(OrderOf(a), OrderOf(def));
  for (const auto& [id, column] : a.mapColumns) EXPECT_GT(column.iColWidth, 300) << id;
}

TEST_F(TableAttrKeeperTest, LoadWithDefaultsPutsTheSavedColumnsFirst) {
  // The saved order is L, S and the page's own order S, M, L, XL, so the result shows which of the
  // two was followed.
  tag_GridCtrl_TableAtrri saved;
  AddPlainColumn(saved, 1, u"L", u"L码", 61);
  AddPlainColumn(saved, 2, u"S", u"S码", 62);
  ASSERT_TRUE(SaveUserTableAttr(u"XML_COLSCALE_GRID2", saved));

  tag_GridCtrl_TableAtrri built;
  AddPlainColumn(built, 1, u"S", u"S码", 60);
  AddPlainColumn(built, 2, u"M", u"M码", 60);
  AddPlainColumn(built, 3, u"L", u"L码", 60);
  AddPlainColumn(built, 4, u"XL", u"XL码", 60);

  // A copy, so the second call below starts from the same built columns.
  tag_GridCtrl_TableAtrri kept(built);
  Keeper().LoadTableAttrWithDefaults(&kept, u"XML_COLSCALE_GRID2", FALSE);
  EXPECT_EQ(kept.mapColumns.at(u"L").iColWidth, 61);
  // With FALSE the column takes its saved index 1 while the order map still has L at 3, so a
  // caller must not expect the two to agree afterwards.
  EXPECT_EQ(kept.mapColumns.at(u"L").iColIndex, 1);
  EXPECT_EQ(OrderOf(kept), OrderOf(built));  // the order map stays

  Keeper().LoadTableAttrWithDefaults(&built, u"XML_COLSCALE_GRID2", TRUE);
  EXPECT_TRUE(IsTableColumnOrderSound(built));
  // With TRUE the order is laid out anew: L and S as saved, then M and XL, which the file lacks,
  // in the order they were built and with their own widths.
  EXPECT_EQ(OrderOf(built), (std::vector<CString>{u"L", u"S", u"M", u"XL"}));
  EXPECT_EQ(built.mapColumns.at(u"S").iColWidth, 62);
  EXPECT_EQ(built.mapColumns.at(u"M").iColWidth, 60);

  tag_GridCtrl_TableAtrri untouched;
  AddPlainColumn(untouched, 1, u"S", u"S码", 60);
  Keeper().LoadTableAttrWithDefaults(&untouched, u"NoSuchFile", TRUE);
  // No layout is saved under this name, so the columns stay as the caller built them.
  EXPECT_EQ(untouched.mapColumns.at(u"S").iColWidth, 60);
}

TEST(TableAttrRegistry, HoldsEveryKeyOnce) {
  const auto registry = TableDefaultRegistry();
  // The registry's length and the keeper's own count are both held to 169, so a table added or
  // removed changes both lines. The first and last keys below also pin the ends of the list.
  EXPECT_EQ(registry.size(), 169u);
  EXPECT_EQ(Keeper().GetRegisteredKeyCount(), 169u);
  EXPECT_EQ(CString(registry.front().key), u"TableStyle");
  EXPECT_EQ(CString(registry.back().key), u"XMLCONFIG_FZDReport3");
  for (const char16_t* key : {u"纱线批量入库", u"工价结算单报表111", u"XML_MultiBarCode_TH", u"KCPROINVTRANS_RECORDS"})
    EXPECT_TRUE(Keeper().IsRegisteredKey(key)) << CString(key);
  // A key does not have to resemble its builder's name, since tables may share one. The builders
  // are compared by address.
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"XmlStaffWorkInfo"), &BuildXmlBarCodeMgn);
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"SalaryReport"), &BuildXmlConfigWeightReceiverSearch);
  // These keys are registered but start without columns, which is not the same as an unknown key.
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"结算单记录4"), &BuildNoColumns);
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"XML_TABLE_WFXL_GRID"), &BuildNoColumns);
}

TEST(TableAttrRegistry, NoRegisteredKeyLacksABuilder) {
  for (const TableDefaultEntry& e : TableDefaultRegistry()) {
    const CString key(e.key);
    EXPECT_NE(e.builder, nullptr) << key;
    // The lookup gives one builder per key, so a key listed twice with different builders would
    // fail here for one of its entries.
    EXPECT_EQ(Keeper().FindDefaultBuilder(key), e.builder) << key;
  }
  // Keys sharing a builder.
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"纱线批量出库"), &BuildYarnBatchInput);
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"发货结算单报表2"), &BuildStatementItems);
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"添加收入1"), &BuildSavedStatements);
  EXPECT_EQ(Keeper().FindDefaultBuilder(u"XML_TABLE_FuliaoCK"), &BuildXML_TABLE_FuliaoRK);
}

// Every registered key, from each of the three sources.
class TableAttrEveryKey : public TableAttrKeeperTest, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(TableAttrEveryKey, ComesFromDefaultThenUserFileThenProgramFile) {
  const CString key = GetParam();
  const tag_GridCtrl_TableAtrri def = DefaultOf(key);
  // A user file is merged: its hidden columns move behind the shown ones.
  tag_GridCtrl_TableAtrri merged(def);
  // Merging the default with itself gives what a load makes of an unedited user file. For a table
  // with hidden columns between shown ones this differs from the default.
  CGridCtrlTableAttributeOp::MergeTableAttr(&merged, &def);

  tag_GridCtrl_TableAtrri fromDefault, fromUser, fromProgram;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &fromDefault));
  EXPECT_EQ(Layout(fromDefault), Layout(def));
  EXPECT_TRUE(std::filesystem::exists(UserFile(key)));  // names of Chinese keys as well
  EXPECT_TRUE(std::filesystem::exists(ProgramFile(key)));
  // The files now exist, so this load reads the user file, merges it and writes the merged order
  // back.
  ASSERT_TRUE(Keeper().GetTableAttr(key, &fromUser));
  EXPECT_EQ(Layout(fromUser), Layout(merged));
  EXPECT_EQ(Layout(ReadFile(UserFile(key))), Layout(merged));
  // With only the user file gone, the next load must take the program file. That one still holds
  // the unmerged default, as the second load did not touch it.
  std::filesystem::remove(UserFile(key));
  ASSERT_TRUE(Keeper().GetTableAttr(key, &fromProgram));
  EXPECT_EQ(Layout(fromProgram), Layout(def));
  EXPECT_EQ(Layout(ReadFile(UserFile(key))), Layout(def));
}

// The pointers are the registry's own, not copies, so its keys must live as long as the tests.
std::vector<const char16_t*> EveryRegisteredKey() {
  std::vector<const char16_t*> keys;
  for (const TableDefaultEntry& e : TableDefaultRegistry()) keys.push_back(e.key);
  return keys;
}

INSTANTIATE_TEST_SUITE_P(Registry, TableAttrEveryKey, ::testing::ValuesIn(EveryRegisteredKey()), [](const auto& info) {
  std::string name;
  // A test name may hold only letters, digits and underscores, so each byte of a Chinese character
  // becomes an underscore: 添加收入1 gives twelve of them and a 1. Different keys can end up alike,
  // and the index added at the end keeps the names unique. The cast is needed because isalnum is
  // undefined for negative values.
  for (char c : CString(info.param).ToUtf8()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(info.index);
});

}  // namespace
