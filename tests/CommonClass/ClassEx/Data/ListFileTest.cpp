/*
 * Checks saving a list of records to a file and loading it back, against bytes laid out by hand.
 * CSavedAccount is the ordinary record; the other record classes and CFailAfterFile produce
 * failures at a chosen point of loading or saving. Each test works in a folder of its own, and the
 * fixture collects message boxes instead of showing them. So a test can check the return value,
 * the list, the files left in the folder and the text shown to the user.
 */
#include "ListFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

#include "Archive.h"
#include "ArchiveBytes.h"
#include "ArchiveTags.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "File.h"
#include "UiHooks.h"

namespace datatest {

// A saved login as a record of the tagged record format: the base part, then
// its own tags and end tag.
class CSavedAccount : public CDataMid {
  // The class name and the schema number 1 are part of the saved bytes, so renaming this class or
  // changing its schema breaks TwoAccountsFile.
  DECLARE_SERIAL(CSavedAccount)
 public:
  CSavedAccount() {
    // Gives nRemember its first value, as the member has no initializer. Virtual calls made in a
    // constructor run this class's own versions.
    Reset();
    RegisterFields();
  }
  void Reset() override {
    cUserID.Empty();
    nRemember = 0;
    m_nDataType = 3;
  }
  void RegisterFields() override {
    RegisterField(&cUserID, u"cUserID", u"string");
    RegisterField(&nRemember, u"nRemember", u"int");
  }
  void Serialize(CArchive& ar) override {
    // The base part comes first in both directions and has its own end tag. On loading, the base
    // stops there and leaves the stream at CUSERID_ for the second run of tags.
    CDataMid::Serialize(ar);
    if (ar.IsStoring()) {
      ArchiveWriteTagString(ar, u"CUSERID_", cUserID);
      ArchiveWriteTagInt(ar, u"NREMEMBR", nRemember);
      ArchiveWriteEndTag(ar);
      return;
    }
    // Returning true says that the value has been read from the archive; returning false leaves it
    // to be skipped. A NREMEMBR of another size than 4 is therefore skipped, because reading an
    // int would leave the stream out of step.
    ArchiveReadTags(ar, [this, &ar](const CString& tag, int size) {
      if (tag == u"CUSERID_") {
        ar >> cUserID;
      } else if (tag == u"NREMEMBR" && size == 4) {
        ar >> nRemember;
      } else {
        return false;
      }
      return true;
    });
  }

  CString cUserID;
  int nRemember;
};
IMPLEMENT_SERIAL(CSavedAccount, CDataMid, 1)

// A record whose writing fails, as a full disk would make it.
class CFailingRecord : public CDataMid {
  DECLARE_SERIAL(CFailingRecord)
 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) AfxThrowFileException(CFileException::diskFull, -1, u"x");
  }
};
IMPLEMENT_SERIAL(CFailingRecord, CDataMid, 1)

// A record whose reading runs out of memory, as a damaged count could make it.
class CBadAlloc : public CDataMid {
  DECLARE_SERIAL(CBadAlloc)
 public:
  void Serialize(CArchive& ar) override {
    // Not an archive or file exception, so it checks that loading also turns a standard exception
    // into a message and a return of 0.
    if (!ar.IsStoring()) throw std::bad_alloc();
  }
};
IMPLEMENT_SERIAL(CBadAlloc, CDataMid, 1)

// A file on disk that takes `budget` bytes and then fails as a full disk does.
class CFailAfterFile : public CFile {
 public:
  explicit CFailAfterFile(UINT budget) : m_budget(budget) {}
  void Write(const void* buffer, UINT count) override {
    if (count > m_budget) {
      // Writes the part that still fits before failing, so that an unfinished file is really left
      // on disk. With a budget of 100, a write of 4096 bytes stores 100 and then throws. The
      // budget is then 0, so a further write with data fails as well.
      CFile::Write(buffer, m_budget);
      m_budget = 0;
      AfxThrowFileException(CFileException::diskFull, 28, GetFilePath());
    }
    CFile::Write(buffer, count);
    m_budget -= count;
  }

 private:
  UINT m_budget;
};

}  // namespace datatest

namespace {

using namespace datatest;
namespace fs = std::filesystem;

// Two accounts as the Windows program saves them: the CObList count, the class
// by name, each record's tags, the second record by class index.
Bytes AccountRecord(const char* userText, BYTE length, BYTE remember) {
  Bytes b =
      Hex("08 00 00 00  FF FE FF 08  44 00 54 00 41 00 4D 00 49 00 44 00 54 00 50 00  04 00 00 00  03 00 00 00"
          "08 00 00 00  FF FE FF 08  44 00 45 00 4E 00 44 00 44 00 45 00 4E 00 44 00"
          "08 00 00 00  FF FE FF 08  43 00 55 00 53 00 45 00 52 00 49 00 44 00 5F 00");  // "CUSERID_"
  // The length counts UTF-16 units and must agree with the hex text: 4 bytes for length 2, 10
  // bytes for length 5. The size word is one more than the length.
  Append(b, Le32(length + 1u));
  Append(b, Hex("FF FE FF"));
  b.push_back(length);
  Append(b, Hex(userText));
  Append(b, Hex("08 00 00 00  FF FE FF 08  4E 00 52 00 45 00 4D 00 45 00 4D 00 42 00 52 00  04 00 00 00"));
  Append(b, Le32(remember));
  Append(b, kEndTag);
  return b;
}

// The file with the first tag's string length "FF FE FF 08" replaced.
Bytes WithFirstTagLength(Bytes file, const Bytes& length) {
  const Bytes first = Hex("FF FE FF 08");
  const auto at = std::search(file.begin(), file.end(), first.begin(), first.end());
  if (at == file.end()) return file;
  // Kept as a number because erasing invalidates the iterator. A file without the pattern comes
  // back unchanged.
  const auto offset = at - file.begin();
  file.erase(at, at + 4);
  file.insert(file.begin() + offset, length.begin(), length.end());
  return file;
}

Bytes TwoAccountsFile() {
  // Count 2, the mark of a new class, schema 1, name length 13 and the name: 21 bytes before the
  // first record.
  Bytes b = Hex("02 00  FF FF  01 00  0D 00  43 53 61 76 65 64 41 63 63 6F 75 6E 74");  // "CSavedAccount"
  Append(b, AccountRecord("20 5F 09 4E", 2, 1));                                        // 张三
  // The word 0x8001: the high bit marks a class already seen and the rest is its index, 1.
  Append(b, Hex("01 80"));
  Append(b, AccountRecord("61 00 64 00 6D 00 69 00 6E 00", 5, 0));  // admin
  return b;
}

class ListFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::path(::testing::TempDir()) /
            ("listfile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Removes what an interrupted earlier run may have left, since several tests count the files
    // here.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
    UiHooks::SetMessageBox([this](const CString& text, const CString&, unsigned) {
      m_messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    UiHooks::SetMessageBox(nullptr);
    fs::remove_all(m_dir);
  }
  // The path as the program writes it, with "\".
  CString WinPath(const std::string& name) const {
    CString p((m_dir / name).string());
    p.Replace(u'/', u'\\');
    return p;
  }
  void WriteFile(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(m_dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  Bytes ReadFile(const std::string& name) const {
    std::ifstream in(m_dir / name, std::ios::binary);
    // A file that cannot be opened gives empty bytes, so a missing file fails the comparison
    // instead of throwing.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t FilesInFolder() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()));
  }
  static void AddAccount(CDataListMid& list, const char16_t* user, int remember) {
    auto* a = new CSavedAccount;  // the list owns it
    a->cUserID = user;
    a->nRemember = remember;
    list.AddTail(a);
  }

  fs::path m_dir;
  std::vector<CString> m_messages;
};

TEST_F(ListFileTest, LoadsWhatTheWindowsProgramSaved) {
  WriteFile("ConfigSvr.dat", TwoAccountsFile());
  CDataListMid list;
  // Must be gone after loading: the file replaces the contents of the list and does not add to
  // them.
  AddAccount(list, u"stale", 1);
  ASSERT_EQ(LoadListFromFile(&list, WinPath("ConfigSvr.dat")), 1);
  ASSERT_EQ(list.GetCount(), 2);
  // The cast also proves that the class name in the file led to the right class, for the second
  // record by way of the class index.
  const auto* first = dynamic_cast<CSavedAccount*>(list.GetAtIndex(0));
  const auto* second = dynamic_cast<CSavedAccount*>(list.GetAtIndex(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->cUserID, CString(u"张三"));
  EXPECT_EQ(first->nRemember, 1);
  EXPECT_EQ(first->GetDataType(), 3);
  EXPECT_EQ(second->cUserID, CString(u"admin"));
  EXPECT_EQ(second->nRemember, 0);
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(ListFileTest, SavesWhatTheWindowsProgramLoads) {
  CDataListMid list;
  AddAccount(list, u"张三", 1);
  AddAccount(list, u"admin", 0);
  ASSERT_EQ(SaveListToFile(&list, WinPath("ConfigSvr.dat")), 1);
  EXPECT_EQ(ReadFile("ConfigSvr.dat"), TwoAccountsFile());
  EXPECT_EQ(FilesInFolder(), 1u);  // nothing left beside it
}

TEST_F(ListFileTest, EmptyArgumentsAndMissingFilesGiveZeroWithoutAMessage) {
  CDataListMid list;
  AddAccount(list, u"kept", 1);
  EXPECT_EQ(LoadListFromFile(nullptr, WinPath("a.dat")), 0);
  EXPECT_EQ(LoadListFromFile(&list, CString()), 0);
  // A missing file leaves the list alone, unlike an empty one, which clears it and counts as
  // loaded.
  EXPECT_EQ(LoadListFromFile(&list, WinPath("missing.dat")), 0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(SaveListToFile(nullptr, WinPath("a.dat")), 0);
  EXPECT_EQ(SaveListToFile(&list, CString()), 0);
  EXPECT_EQ(SaveListToFile(&list, WinPath("no-such-folder\\a.dat")), 0);
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(FilesInFolder(), 0u);
}

TEST_F(ListFileTest, AnEmptyFileGivesAnEmptyList) {
  WriteFile("empty.dat", Bytes{});
  CDataListMid list;
  AddAccount(list, u"stale", 1);
  EXPECT_EQ(LoadListFromFile(&list, WinPath("empty.dat")), 1);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ListFileTest, ABrokenFileShowsTheFaultAndKeepsTheWholeRecords) {
  const Bytes whole = TwoAccountsFile();
  // The 21 bytes before the first record plus its 148, so the second object starts at byte 169.
  // The cut 30 bytes further on lies inside the second record, past its 2-byte class index.
  const std::size_t firstEnd = 2 + 2 + 2 + 2 + 13 + AccountRecord("20 5F 09 4E", 2, 1).size();
  struct Case {
    const char* name;
    Bytes bytes;
    int records;
  } cases[] = {
      {"cut_in_the_first", Bytes(whole.begin(), whole.begin() + 40), 0},
      {"cut_in_the_second", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(firstEnd) + 30), 1},
      {"cut_before_the_last_byte", Bytes(whole.begin(), whole.end() - 1), 1},
      {"unknown_class", Hex("01 00  FF FF  01 00  05 00  43 4E 6F 6E 65"), 0},
      // The first tag's length 2^63 + 1 characters, whose byte count wraps to 2.
      {"wrapping_string_length",
       WithFirstTagLength(whole, Hex("FF FE FF FF FF FF FF FF FF FF 01 00 00 00 00 00 00 80")), 0},
      {"reading_runs_out_of_memory", Hex("01 00  FF FF  01 00  09 00  43 42 61 64 41 6C 6C 6F 63"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_messages.clear();
    WriteFile("broken.dat", c.bytes);
    CDataListMid list;
    // Loading reports failure even when whole records were read; those stay in the list, and the
    // one being read is dropped.
    EXPECT_EQ(LoadListFromFile(&list, WinPath("broken.dat")), 0);
    EXPECT_EQ(list.GetCount(), c.records);
    ASSERT_EQ(m_messages.size(), 1u);
    const std::string text = m_messages[0].ToUtf8();
    EXPECT_EQ(text.rfind(WinPath("broken.dat").ToUtf8() + "  读文件出现问题：", 0), 0u) << text;
    // The fixed text is 26 bytes in UTF-8, two spaces and eight characters of three bytes, so at
    // least 5 bytes of description must follow.
    EXPECT_GT(text.size(), WinPath("broken.dat").ToUtf8().size() + 30) << "a description follows: " << text;
  }
}

TEST_F(ListFileTest, AFailedSaveLeavesTheOldFileAsItWas) {
  const Bytes old = TwoAccountsFile();
  CDataListMid list;
  for (int i = 0; i < 60; ++i) AddAccount(list, u"用户-with-a-longer-name", i);  // about 9 KB, over two buffers

  // The budgets fail the save at the first byte, early, on either side of 4096 and late. Even 8000
  // is less than the whole list needs, so no save can succeed.
  for (UINT budget : {0u, 1u, 100u, 4095u, 4096u, 4097u, 8000u}) {
    SCOPED_TRACE(budget);
    m_messages.clear();
    WriteFile("ConfigSvr.dat", old);
    // The callback supplies the file to write to and is given the path of the new file. That this
    // is not the old file is what keeps the old bytes whole when writing fails.
    const int saved = SaveListToFile(&list, WinPath("ConfigSvr.dat"), [budget](const CString& newPath) {
      auto file = std::make_unique<CFailAfterFile>(budget);
      if (!file->Open(newPath, CFile::modeCreate | CFile::modeWrite)) return std::unique_ptr<CFile>();
      return std::unique_ptr<CFile>(std::move(file));
    });
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadFile("ConfigSvr.dat"), old);
    EXPECT_EQ(FilesInFolder(), 1u) << "the unfinished file is removed";
    ASSERT_EQ(m_messages.size(), 1u);
    // The position equals the length of the path, so the message starts with the file the user
    // asked for and not with the path of the unfinished one.
    EXPECT_EQ(m_messages[0].Find(u"  写文件出现问题："), WinPath("ConfigSvr.dat").GetLength());
  }

  // A record that fails to write does the same.
  m_messages.clear();
  // Comes after 60 good accounts, so the failure happens in the middle of the list, this time with
  // the file that SaveListToFile opens itself.
  list.AddTail(new CFailingRecord);  // owned by the list
  WriteFile("ConfigSvr.dat", old);
  EXPECT_EQ(SaveListToFile(&list, WinPath("ConfigSvr.dat")), 0);
  EXPECT_EQ(ReadFile("ConfigSvr.dat"), old);
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_EQ(m_messages.size(), 1u);
}

TEST_F(ListFileTest, ASaveReplacesTheOldFileAndLoadsBack) {
  WriteFile("history.dat", TwoAccountsFile());
  CDataListMid list;
  AddAccount(list, u"新用户", 7);
  ASSERT_EQ(SaveListToFile(&list, WinPath("history.dat")), 1);
  CDataListMid back;
  ASSERT_EQ(LoadListFromFile(&back, WinPath("history.dat")), 1);
  ASSERT_EQ(back.GetCount(), 1);
  EXPECT_EQ(dynamic_cast<CSavedAccount*>(back.GetAtIndex(0))->cUserID, CString(u"新用户"));
  EXPECT_EQ(dynamic_cast<CSavedAccount*>(back.GetAtIndex(0))->nRemember, 7);
  // Neither the old file nor a second one is left beside the new file.
  EXPECT_EQ(FilesInFolder(), 1u);
}

}  // namespace
