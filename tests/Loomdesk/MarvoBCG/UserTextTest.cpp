// The auto-text store: the inputs' remembered texts in list order, and the
// file "AutoTextZYR.txf" byte for byte, read leniently (narrow strings,
// unknown tags, damaged tags, an empty file) and replaced only when a new
// file was written whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Exception.h"
#include "File.h"
#include "TempFolder.h"
#include "UiHooks.h"
#include "UserText.h"

namespace {

// The bytes of a file in the archive's format, written by hand.
class Bytes {
 public:
  // Appends the value as four bytes, lowest first: 1038 (0x40E) becomes 0E 04 00 00. The cast to
  // unsigned keeps the shifts well defined for negative values.
  Bytes& Int(int value) {
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF));
    return *this;
  }
  // A wide string is the marker FF FE FF, one count byte and then the UTF-16 units, low byte
  // first. The count is in units, not bytes, and has one byte to fit in, so a text of 256 units
  // would wrap to 0.
  Bytes& Str(std::u16string_view text) {
    b_ += "\xFF\xFE\xFF";
    b_.push_back(static_cast<char>(text.size()));
    for (char16_t c : text) {
      b_.push_back(static_cast<char>(c & 0xFF));
      b_.push_back(static_cast<char>(c >> 8));
    }
    return *this;
  }
  // A string in the narrow form: the count, then the code page's bytes.
  Bytes& Narrow(std::string_view bytes) {
    // The count is in bytes: a two-byte character followed by "A" is written with count 3.
    b_.push_back(static_cast<char>(bytes.size()));
    b_ += bytes;
    return *this;
  }
  // The tag's length stands twice, as an int here and again in the string's own count byte. The
  // damaged cases further down falsify the int alone.
  Bytes& Tag(std::u16string_view tag) { return Int(static_cast<int>(tag.size())).Str(tag); }
  Bytes& IntField(std::u16string_view tag, int value) { return Tag(tag).Int(4).Int(value); }
  // The size word is the value's units plus one, not the bytes it takes on disk: u"赶货" gets size
  // 3, while Str writes 3 + 1 + 4 = 8 bytes. A reader that skipped by the size word would land
  // inside the string.
  Bytes& StrField(std::u16string_view tag, std::u16string_view value) {
    return Tag(tag).Int(static_cast<int>(value.size()) + 1).Str(value);
  }
  // The field order is part of the format, because the save test compares whole files. The empty
  // SNAME000 and SDATA000 are still written, each with size word 1.
  Bytes& Entry(int dlg, int combo, std::u16string_view text) {
    return IntField(u"NDLGID00", dlg)
        .IntField(u"NCOMBOID", combo)
        .StrField(u"SNAME000", u"")
        .StrField(u"STEXT000", text)
        .StrField(u"SDATA000", u"")
        .Tag(u"DENDDEND");
  }
  Bytes& Raw(const Bytes& other) {
    b_ += other.b_;
    return *this;
  }
  const std::string& str() const { return b_; }

 private:
  std::string b_;
};

// The whole file around the entries' bytes.
std::string StoreFile(int count, const Bytes& entries) {
  // The size word covers the entries plus the four bytes of the count, but not the end tag. The
  // count comes from the caller and is not checked against the entries. str() refers into the
  // temporary Bytes, and returning by value copies the string before that temporary dies.
  return Bytes()
      .Tag(u"AUTOTEXT")
      .Int(static_cast<int>(entries.str().size()) + 4)
      .Int(count)
      .Raw(entries)
      .Tag(u"DENDDEND")
      .str();
}

// A plain copy of an entry's two ids and its text, so that whole lists can be compared with one
// EXPECT_EQ.
struct Text {
  int dlg, combo;
  CString text;
  bool operator==(const Text&) const = default;
};

// Copies the entries from head to tail, so the result shows the list order. GetNext hands out the
// current element and moves pos on, which is null after the last one. The static_cast is unchecked
// and needs a list that holds nothing but CUserText objects.
std::vector<Text> Entries(const CUserTextList& list) {
  std::vector<Text> out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    const auto* e = static_cast<const CUserText*>(list.GetNext(pos));
    out.push_back({e->nDlgID, e->nComboID, e->cText});
  }
  return out;
}

// Gives a test its own folder for the store file and catches message boxes in shown, so a test can
// check both the bytes on disk and what the user would have been told.
class UserTextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = CString::FromUtf8((folder.Path() / "AutoTextZYR.txf").string());
    shown.clear();
    // The hook captures this, so it must not outlive the fixture; TearDown puts the previous one
    // back. Answering IDOK lets the caller go on without a real box.
    previous = UiHooks::SetMessageBox([this](const CString& text, const CString& caption, unsigned) {
      shown.push_back(text);
      EXPECT_TRUE(caption.IsEmpty());
      return IDOK;
    });
  }
  void TearDown() override { UiHooks::SetMessageBox(previous); }
  // Opening truncates the file, so a case never sees bytes of the one before. The stream closes on
  // return, which puts the bytes on disk before a load follows.
  void Write(const std::string& bytes) const {
    std::ofstream out(folder.Path() / "AutoTextZYR.txf", std::ios::binary);
    out << bytes;
  }
  // A missing file reads as an empty string, so comparing with non-empty bytes also proves that
  // the file is there.
  std::string Read() const {
    std::ifstream in(folder.Path() / "AutoTextZYR.txf", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  TempFolder folder;
  CString path;
  std::vector<CString> shown;
  UiHooks::MessageBoxFn previous;
};

TEST(UserTextListTest, RemembersTextsPerInput) {
  CUserTextList list;
  struct Step {
    const char* what;
    int dlg, combo;
    const char16_t* text;
    int result;
  };
  // The steps run on one list and build on each other: a refusal depends on what the earlier steps
  // added.
  const Step steps[] = {
      {"added at the head", 1038, 4166, u"赶货", 1},
      {"newer first", 1038, 4166, u"客户催单", 1},
      {"an empty text is refused", 1038, 4166, u"", -1},
      {"blanks are a text", 1038, 4166, u"  ", 1},
      {"a text the input holds is refused", 1038, 4166, u"赶货", -1},
      {"another combo is another input", 1038, 4167, u"赶货", 1},
      {"another dialog is another input", 1040, 4166, u"赶货", 1},
      {"case counts", 1038, 4166, u"ABC", 1},
      {"case counts (2)", 1038, 4166, u"abc", 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(list.AddText(s.dlg, s.combo, s.text, TRUE), s.result);
  }
  // Starts with one text to show that GetTexts adds to the vector instead of replacing its
  // content.
  std::vector<CString> texts{u"已有"};
  list.GetTexts(1038, 4166, texts);
  EXPECT_EQ(texts, (std::vector<CString>{u"已有", u"abc", u"ABC", u"  ", u"客户催单", u"赶货"}))
      << "appended, newest first; the refused duplicate kept its place";
  // Seven of the nine steps were accepted, each at the head, so the very first text now sits last,
  // at zero-based index 6.
  EXPECT_EQ(list.FindText(1038, 4166, u"赶货"), 6) << "an index among all inputs' entries";
  EXPECT_EQ(list.FindText(1038, 4166, u"没有"), -1);
  std::vector<CString> none{u"留着"};
  list.GetTexts(9, 9, none);
  EXPECT_EQ(none, std::vector<CString>{u"留着"});
  // FALSE adds at the tail, so the entry must come out last.
  list.AddText(1, 1, u"尾", FALSE);
  EXPECT_EQ(Entries(list).back(), (Text{1, 1, u"尾"}));
  list.RemoveText(1038, 4166, u"赶货");
  EXPECT_EQ(list.FindText(1038, 4166, u"赶货"), -1);
  EXPECT_GE(list.FindText(1038, 4167, u"赶货"), 0) << "only that input's entry goes";
}

TEST_F(UserTextFileTest, SavesTheTaggedRecordFormat) {
  CUserTextList list;
  ASSERT_EQ(SaveUserTexts(list, path), 1);
  EXPECT_EQ(Read(), StoreFile(0, Bytes())) << "size word 4, count 0, end tag";
  list.AddText(1038, 4166, u"赶货", TRUE);
  list.AddText(1040, 4167, u"盘点锁定", TRUE);
  ASSERT_EQ(SaveUserTexts(list, path), 1);
  // The expected bytes come from the hand-written builder, not from loading the file again, so an
  // error shared by saving and loading would still show. The entry for 1040 stands first because
  // it was added at the head later.
  EXPECT_EQ(Read(), StoreFile(2, Bytes().Entry(1040, 4167, u"盘点锁定").Entry(1038, 4166, u"赶货")));
  EXPECT_TRUE(shown.empty());
}

TEST_F(UserTextFileTest, ReadsFilesLeniently) {
  const std::string entryHead = Bytes().IntField(u"NDLGID00", 7).IntField(u"NCOMBOID", 8).str();
  struct Case {
    const char* what;
    std::string file;
    std::vector<Text> expected;
  };
  // The unknown tag has size word 10 for nine units, although its string takes 22 bytes, so the
  // fields behind it are found only if the string itself is read. In the damaged entry 7 stands
  // before an eight-unit tag: the ids 7 and 8 stay and the text remains empty. Some entries lack
  // SNAME000 and SDATA000, and are accepted all the same.
  const Case cases[] = {
      {"Chinese texts in file order, duplicates kept",
       StoreFile(3, Bytes().Entry(1, 2, u"张三").Entry(1, 2, u"李四").Entry(1, 2, u"张三")),
       {{1, 2, u"张三"}, {1, 2, u"李四"}, {1, 2, u"张三"}}},
      {"a narrow string from the code page",
       StoreFile(1, Bytes()
                        .IntField(u"NDLGID00", 5)
                        .IntField(u"NCOMBOID", 6)
                        .Tag(u"STEXT000")
                        .Int(3)
                        .Narrow("\xD5\xC5"
                                "A")
                        .Tag(u"DENDDEND")),
       {{5, 6, u"张A"}}},
      {"an unknown string tag is skipped by its real length",
       StoreFile(1, Bytes()
                        .IntField(u"NDLGID00", 3)
                        .StrField(u"SNOTE000", u"备注很长的一段文字")
                        .IntField(u"NCOMBOID", 4)
                        .StrField(u"STEXT000", u"后面")
                        .Tag(u"DENDDEND")),
       {{3, 4, u"后面"}}},
      {"a wrong tag length ends the entry; what was read stays",
       StoreFile(1, Bytes().IntField(u"NDLGID00", 7).IntField(u"NCOMBOID", 8).Int(7).Str(u"STEXT000").Str(u"丢")),
       {{7, 8, u""}}},
      {"a wrong tag length at the list ends the reading", Bytes().Int(9).Str(u"AUTOTEXT").Int(4).Int(0).str(), {}},
      {"a zero-byte file", std::string(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(c.file);
    CUserTextList list;
    LoadUserTexts(list, path);
    EXPECT_EQ(Entries(list), c.expected);
  }
  // Reading replaces what the list held.
  Write(StoreFile(1, Bytes().Entry(1, 2, u"新")));
  CUserTextList list;
  list.AddText(1, 2, u"旧", TRUE);
  LoadUserTexts(list, path);
  EXPECT_EQ(Entries(list), (std::vector<Text>{{1, 2, u"新"}}));
  // The duplicate check also sees entries that came from a file, so the count stays at 1.
  list.AddText(1, 2, u"新", TRUE);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_TRUE(shown.empty()) << "loading never reports";
}

TEST_F(UserTextFileTest, RemoveTextDeletesEveryDuplicate) {
  // AddText refuses a text the input already holds, so the duplicates have to come from a file,
  // where loading keeps them.
  Write(StoreFile(3, Bytes().Entry(1, 2, u"甲").Entry(1, 2, u"乙").Entry(1, 2, u"甲")));
  CUserTextList list;
  LoadUserTexts(list, path);
  list.RemoveText(1, 2, u"甲");
  EXPECT_EQ(Entries(list), (std::vector<Text>{{1, 2, u"乙"}}));
}

// A file whose writing fails part-way.
class CFailingFile : public CFile {
 public:
  // The limit is tested before anything is counted or passed on, so a refused buffer leaves no
  // bytes behind. The first tag alone takes 4 + 20 = 24 bytes, so no complete store fits into the
  // 20 and a save must fail however it splits its writes.
  void Write(const void* buffer, UINT count) override {
    if (m_nWritten + count > 20) AfxThrowFileException(CFileException::diskFull, 28);
    m_nWritten += count;
    CFile::Write(buffer, count);
  }
  // Bytes accepted so far; a refused write does not count.
  UINT m_nWritten = 0;
};

TEST_F(UserTextFileTest, AFailedSaveKeepsTheOldFile) {
  CUserTextList list;
  list.AddText(1, 2, u"旧的", TRUE);
  ASSERT_EQ(SaveUserTexts(list, path), 1);
  const std::string old = Read();
  list.AddText(1, 2, u"新的一条很长的文字，写到一半磁盘满了", TRUE);
  // The save asks this function for the file to write and passes the name to use. The returned
  // pointer hands over ownership.
  const int written = SaveUserTexts(list, path, [](const CString& newPath) -> std::unique_ptr<CFile> {
    auto file = std::make_unique<CFailingFile>();
    if (!file->Open(newPath, CFile::modeCreate | CFile::modeWrite)) return nullptr;
    return file;
  });
  EXPECT_EQ(written, 0);
  EXPECT_EQ(Read(), old);
  // A null file also gives 0, so it is this message that proves the save got as far as writing and
  // failed there.
  EXPECT_EQ(shown, std::vector<CString>{path + u"  保存出现问题"});
  // A file that cannot be created is skipped silently.
  shown.clear();
  EXPECT_EQ(SaveUserTexts(list, path, [](const CString&) { return std::unique_ptr<CFile>(); }), 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Read(), old);
  // Counted after both failed saves; the one entry allowed is the old store file.
  std::size_t leftovers = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++leftovers;
  EXPECT_EQ(leftovers, 1u) << "no temporary file is left behind";
}

}  // namespace
