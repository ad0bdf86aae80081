/*
 * Checks the tagged record format byte for byte, in both directions. The writing cases run a
 * callback on a storing archive and compare the result with bytes spelled out by hand, so a
 * mistake shared by writer and reader cannot cancel itself out. The reading cases put a marker
 * behind hand-made bytes and load a CDataMid from them, which shows both the value loaded and the
 * place where reading stopped. The remaining tests cover a disk file, writers given a loading
 * archive, the reasons ArchiveReadTags gives for stopping, and records cut short at each byte.
 */
#include "ArchiveTags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Archive.h"
#include "ArchiveBytes.h"
#include "Collections.h"
#include "DataMid.h"
#include "DateTime.h"
#include "File.h"

namespace {

using namespace datatest;

// The archive is closed and destroyed before the bytes are taken, because a storing archive
// buffers its output and whatever is still in the buffer would be missing from the file.
Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.GetData();
}

// Stands right behind a record or list to prove the stream position: a reader that stops too early
// or too late gets four other bytes.
constexpr std::uint32_t kMarker = 0xCAFEBABE;

struct WriteCase {
  // Becomes the last part of the generated test name, so it must be unique in the suite and hold
  // just letters, digits and underscores.
  const char* name;
  std::function<void(CArchive&)> write;
  Bytes expected;
};

class ArchiveWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ArchiveWriteTest, WritesTheWindowsBytes) {
  const WriteCase& c = GetParam();
  EXPECT_EQ(Store(c.write), c.expected);
}

Bytes TwoRecordList() {
  Bytes b =
      Hex("08 00 00 00  FF FE FF 08  4F 00 42 00 4A 00 4C 00 49 00 53 00 54 00 31 00"  // "OBJLIST1"
          "74 00 00 00  02 00 00 00");  // 116 bytes follow: the count and two records
  // A record is 56 bytes long. Tag length 4, text mark and length byte 4, tag text 16 and size 4
  // put the value at byte 28. It is little-endian, so changing that one byte turns type 7 into 1
  // or 2. The size word above is 4 + 2 * 56 = 116 = 0x74.
  Bytes first = kDataMidType7, second = kDataMidType7;
  first[28] = 1;
  second[28] = 2;
  Append(b, first);
  Append(b, second);
  return b;
}

void WriteTwoRecordList(CArchive& ar, const CString& tag) {
  CObList list;
  CDataMid a, b;
  // Types 1 and 2 must match the bytes set in TwoRecordList; being different, they also show that
  // the list is written from the head.
  a.SetDataType(1);
  b.SetDataType(2);
  list.AddTail(&a);
  list.AddTail(&b);
  ArchiveWriteTagObject(ar, tag, &list);
  list.RemoveAll();  // a and b live on the stack
}

// The value -257 is 0xFFFFFEFF, so its bytes begin like the mark of an archive text. Text sizes
// count UTF-16 units plus one, not bytes: 张三 gives 3 and the empty text 1. A date takes 12 bytes,
// a 4-byte status and an 8-byte double. The length word of a list tag stays 8 even for ITEMS with
// its 5 characters. A null list writes nothing, while an empty one writes its tag and a zero
// count.
INSTANTIATE_TEST_SUITE_P(
    Fields, ArchiveWriteTest,
    ::testing::Values(
        WriteCase{"record",
                  [](CArchive& ar) {
                    CDataMid r;
                    r.SetDataType(7);
                    r.Serialize(ar);
                  },
                  kDataMidType7},
        WriteCase{"int", [](CArchive& ar) { ArchiveWriteTagInt(ar, u"NCOUNT01", -257); },
                  Hex("08 00 00 00  FF FE FF 08  4E 00 43 00 4F 00 55 00 4E 00 54 00 30 00 31 00"
                      "04 00 00 00  FF FE FF FF")},
        WriteCase{"short_tag", [](CArchive& ar) { ArchiveWriteTagInt(ar, u"ID", 5); },
                  Hex("02 00 00 00  FF FE FF 02  49 00 44 00  04 00 00 00  05 00 00 00")},
        WriteCase{"text", [](CArchive& ar) { ArchiveWriteTagString(ar, u"CUSERNAM", u"张三"); },
                  Hex("08 00 00 00  FF FE FF 08  43 00 55 00 53 00 45 00 52 00 4E 00 41 00 4D 00"
                      "03 00 00 00  FF FE FF 02  20 5F 09 4E")},
        WriteCase{"empty_text", [](CArchive& ar) { ArchiveWriteTagString(ar, u"CMEMO___", u""); },
                  Hex("08 00 00 00  FF FE FF 08  43 00 4D 00 45 00 4D 00 4F 00 5F 00 5F 00 5F 00"
                      "01 00 00 00  FF FE FF 00")},
        WriteCase{"date_time",
                  [](CArchive& ar) { ArchiveWriteTagDateTime(ar, u"DCREATE_", COleDateTime(2024, 1, 31, 0, 0, 0)); },
                  Hex("08 00 00 00  FF FE FF 08  44 00 43 00 52 00 45 00 41 00 54 00 45 00 5F 00"
                      "0C 00 00 00  00 00 00 00  00 00 00 00 40 21 E6 40")},  // valid, day 45322
        WriteCase{"end_tag", [](CArchive& ar) { ArchiveWriteEndTag(ar); }, kEndTag},
        WriteCase{"list", [](CArchive& ar) { WriteTwoRecordList(ar, u"OBJLIST1"); }, TwoRecordList()},
        WriteCase{"list_tag_length_is_8",
                  [](CArchive& ar) {
                    CObList empty;
                    ArchiveWriteTagObject(ar, u"ITEMS", &empty);
                  },
                  Hex("08 00 00 00  FF FE FF 05  49 00 54 00 45 00 4D 00 53 00  04 00 00 00  00 00 00 00")},
        WriteCase{"null_list", [](CArchive& ar) { ArchiveWriteTagObject(ar, u"OBJLIST1", nullptr); }, Bytes{}}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// The size word of the list lies at byte 28 here, behind the leading integer and the 24-byte tag.
// The marker shows that after the patch writing goes on at the end of the list and not behind the
// patched word.
TEST(ArchiveTagsTest, TheSizeWordIsPatchedOnADiskFileToo) {
  const std::string path = ::testing::TempDir() + "archive_tags_list.bin";
  {
    CFile file(CString(path), CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << 0x11111111u;  // something before, so the size word is not at the start
    WriteTwoRecordList(ar, u"OBJLIST1");
    ar << kMarker;
    ar.Close();
  }
  // Opened anew after the writing scope has closed the file, so the comparison sees what is really
  // on disk.
  CFile file(CString(path), CFile::modeRead);
  Bytes all(static_cast<std::size_t>(file.GetLength()));
  file.Read(all.data(), static_cast<UINT>(all.size()));
  Bytes expected = Le32(0x11111111u);
  Append(expected, TwoRecordList());
  Append(expected, Le32(kMarker));
  EXPECT_EQ(all, expected);
}

TEST(ArchiveTagsTest, WritersRefuseALoadingArchive) {
  const Bytes bytes = kDataMidType7;
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CObList list;
  const std::function<void()> writes[] = {
      [&] { ArchiveWriteTagInt(ar, u"NCOUNT01", 1); }, [&] { ArchiveWriteTagString(ar, u"CUSERNAM", u"x"); },
      [&] { ArchiveWriteTagObject(ar, u"OBJLIST1", &list); }, [&] { ArchiveWriteEndTag(ar); }};
  // Each writer has its own try block, so one that returns without throwing is reported and the
  // others are still checked.
  for (const auto& write : writes) {
    try {
      write();
      ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
    }
  }
}

// ---- reading -----------------------------------------------------------------------

Bytes TextTag(std::u16string_view tag, std::u16string_view value) {
  Bytes b = Le32(static_cast<std::uint32_t>(tag.size()));
  Append(b, ArchiveText(tag));
  // The size word is not the byte count: 张三 gives 3, although ArchiveText lays down 8 bytes. A
  // reader that moved on by this size alone would land inside the text.
  Append(b, Le32(static_cast<std::uint32_t>(value.size() + 1)));
  Append(b, ArchiveText(value));
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) Append(out, p);
  return out;
}

Bytes UnknownInts(int count) {
  Bytes out;
  // Each field has a tag that CDataMid does not take and is 32 bytes long, so the fields only use
  // up the tag count.
  for (int i = 0; i < count; ++i) Append(out, IntTag(u"UNKNOWN_", static_cast<std::uint32_t>(i)));
  return out;
}

// A record's type field without the end tag, so that cases can put other fields before it. Loading
// 7 then proves that those were skipped by the right number of bytes.
const Bytes kTypeTag7 = IntTag(u"DTAMIDTP", 7);

struct ReadCase {
  const char* name;
  Bytes bytes;
  // The value -1 is what a new CDataMid keeps when no usable type field is read.
  int dataType;      // after loading
  // False where reading gives up inside the data; the position is then not checked, just the type.
  bool markerAfter;  // the object ended where it should
};

class ArchiveReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ArchiveReadTest, LoadsTheRecordAndStopsWhereItShould) {
  const ReadCase& c = GetParam();
  // Copied because the parameter is const and the marker has to follow the bytes.
  Bytes bytes = c.bytes;
  Append(bytes, Le32(kMarker));
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CDataMid r;
  r.Serialize(ar);
  EXPECT_EQ(r.GetDataType(), c.dataType);
  if (c.markerAfter) {
    std::uint32_t marker = 0;
    ar >> marker;
    EXPECT_EQ(marker, kMarker);
  }
}

Bytes LongTextTag() {
  // 300 characters: the length goes as 0xFF and a word.
  Bytes b = Le32(8);
  Append(b, ArchiveText(u"CLONGTXT"));
  Append(b, Le32(301));
  // The word is little-endian: 2C 01 is 0x012C = 300, one less than the size word before it.
  Append(b, Hex("FF FE FF FF 2C 01"));
  for (int i = 0; i < 300; ++i) Append(b, Hex("41 00"));
  return b;
}

Bytes UnknownList() {
  Bytes b = Le32(8);
  Append(b, ArchiveText(u"OBJLIST1"));
  // The count and one 56-byte record, 60 bytes in all. That record has its own end tag, so a
  // reader that walked into the list instead of skipping it would stop there and miss the marker.
  Append(b, Le32(4 + 56));
  Append(b, Le32(1));
  Append(b, kDataMidType7);
  return b;
}

// A type field of size 8 is skipped, so the type stays -1 but the marker is still found. A length
// word of 9 before 8 characters ends the reading, as does the size 0xFFFFFFFF, which is -1 as an
// int. The limit is 200 fields without the end tag: 199 unknown ones and the type fit, but after
// 200 unknown ones the type is not reached.
INSTANTIATE_TEST_SUITE_P(
    Files, ArchiveReadTest,
    ::testing::Values(
        ReadCase{"windows_record", kDataMidType7, 7, true},
        ReadCase{"unknown_int_first", Concat({IntTag(u"NEWFIELD", 3), kTypeTag7, kEndTag}), 7, true},
        ReadCase{"unknown_text_first", Concat({TextTag(u"CUSERNAM", u"张三"), kTypeTag7, kEndTag}), 7, true},
        ReadCase{"unknown_empty_text", Concat({TextTag(u"CMEMO___", u""), kTypeTag7, kEndTag}), 7, true},
        ReadCase{"unknown_long_text", Concat({LongTextTag(), kTypeTag7, kEndTag}), 7, true},
        ReadCase{"unknown_list", Concat({UnknownList(), kTypeTag7, kEndTag}), 7, true},
        ReadCase{"unknown_int_like_a_text_mark", Concat({IntTag(u"NEWFIELD", 0xFFFFFEFFu), kTypeTag7, kEndTag}), 7,
                 true},
        ReadCase{"unknown_date_time",
                 Concat({Le32(8), ArchiveText(u"DCREATE_"), Le32(12), Hex("00 00 00 00 00 00 00 00 40 21 E6 40"),
                         kTypeTag7, kEndTag}),
                 7, true},
        ReadCase{"type_with_odd_size", Concat({Le32(8), ArchiveText(u"DTAMIDTP"), Le32(8), Le32(7), Le32(7), kEndTag}),
                 -1, true},
        ReadCase{"only_the_end_tag", kEndTag, -1, true},
        ReadCase{"tag_length_mismatch", Concat({Le32(9), ArchiveText(u"DTAMIDTP"), Le32(4), Le32(7), kEndTag}), -1,
                 false},
        ReadCase{"negative_size", Concat({Le32(8), ArchiveText(u"NEWFIELD"), Le32(0xFFFFFFFFu), kTypeTag7}), -1, false},
        ReadCase{"two_hundred_fields", Concat({UnknownInts(199), kTypeTag7, kEndTag}), 7, true},
        ReadCase{"two_hundred_and_one_fields", Concat({UnknownInts(200), kTypeTag7, kEndTag}), -1, false}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ArchiveTagsTest, ReadTagsSaysWhyItStopped) {
  struct Case {
    Bytes bytes;
    ArchiveTagsEnd end;
    int handled;
  } cases[] = {{Concat({kTypeTag7, IntTag(u"OTHER___", 1), kEndTag}), ArchiveTagsEnd::EndTag, 2},
               {Concat({Le32(7), ArchiveText(u"DTAMIDTP")}), ArchiveTagsEnd::LengthMismatch, 0},
               {Concat({UnknownInts(200), kTypeTag7}), ArchiveTagsEnd::TagLimit, 200},
               {Concat({Le32(8), ArchiveText(u"NEWFIELD"), Le32(0xFFFFFFF0u)}), ArchiveTagsEnd::BadSize, 1}};
  for (const Case& c : cases) {
    CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&file, CArchive::load);
    int handled = 0;
    EXPECT_EQ(ArchiveReadTags(ar,
                              [&handled](const CString&, int) {
                                // Counts the tags offered to the callback; returning false leaves
                                // the value for ArchiveReadTags to skip. The end tag and a tag
                                // with a wrong length word are not offered. The tag with size
                                // 0xFFFFFFF0, or -16, is offered once before the size ends the
                                // reading.
                                ++handled;
                                return false;
                              }),
              c.end);
    EXPECT_EQ(handled, c.handled);
  }
}

TEST(ArchiveTagsTest, ATruncatedRecordThrowsEndOfFile) {
  const Bytes whole = Concat({TextTag(u"CUSERNAM", u"张三"), kDataMidType7});
  // The text field has 36 bytes and the record 56, so cuts 0 to 91 are tried. A cut exactly
  // between two fields must throw too, since a record is complete only with its end tag.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    CMemFile file(part.data(), static_cast<UINT>(part.size()));
    CArchive ar(&file, CArchive::load);
    CDataMid r;
    try {
      r.Serialize(ar);
      ADD_FAILURE() << "read a truncated record";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    } catch (const CFileException& e) {
      // Caught separately so that the wrong exception type is reported with its cut and the loop
      // goes on.
      ADD_FAILURE() << "file exception " << e.m_cause;
    }
  }
}

}  // namespace
