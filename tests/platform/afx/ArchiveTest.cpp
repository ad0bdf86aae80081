/*
 * Checks the byte format CArchive reads and writes, comparing its output with hex written out by
 * hand and loading such bytes back. Store runs a writing lambda against a CMemFile and returns
 * what landed in it, while Hex, Utf16Le and Concat build the expected bytes. Damaged input, use in
 * the wrong direction and class mismatches are told apart by the exception's m_cause. The later
 * tests do the same for CObject pointers, using small classes that differ in how they are
 * registered; there, the order of classes and objects in the stream gives the indexes that later
 * tags refer to.
 */
#include "Archive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "File.h"
#include "TempDir.h"

namespace {

// "FF FE 0a" -> bytes.
std::vector<BYTE> Hex(const std::string& text) {
  std::vector<BYTE> out;
  // Everything that is not a hex digit is skipped, so spaces in the tables only group the fields
  // for the reader. Digits are paired across those gaps, and a last digit without a partner is
  // dropped.
  std::string digits;
  for (char c : text)
    if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<BYTE> Utf16Le(const std::u16string& s) {
  std::vector<BYTE> out;
  // Shifting instead of copying memory gives the low byte first whatever the byte order of the
  // host. A character beyond U+FFFF is already two units here and so yields four bytes.
  for (char16_t c : s) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

std::vector<BYTE> Concat(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<BYTE> Store(const std::function<void(CArchive&)>& write, int bufferSize = 4096) {
  CMemFile file;
  {
    // The archive collects output in its own buffer, so it has to be closed before Detach takes
    // the bytes from the file; otherwise the tail could still be in the buffer.
    CArchive ar(&file, CArchive::store, bufferSize);
    write(ar);
    ar.Close();
  }
  return file.Detach();
}

TEST(ArchiveTest, ScalarsAreLittleEndian) {
  const auto bytes = Store([](CArchive& ar) {
    ar << BYTE(0x12) << WORD(0x3456) << DWORD(0x789ABCDE) << LONG(-1) << LONGLONG(0x0102030405060708LL) << 1.5f << 2.25
       << char16_t(u'订') << short(-2) << int(7);
  });
  // Each value takes its own width with no padding or type mark. For example 订 is U+8BA2 and gives
  // A2 8B, and 1.5f is 0x3FC00000 and gives 00 00 C0 3F.
  EXPECT_EQ(bytes, Hex("12  56 34  DE BC 9A 78  FF FF FF FF  08 07 06 05 04 03 02 01  00 00 C0 3F"
                       "00 00 00 00 00 00 02 40  A2 8B  FE FF  07 00 00 00"));
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  BYTE b;
  WORD w;
  DWORD d;
  LONG l;
  LONGLONG q;
  float f;
  double g;
  char16_t c;
  short s;
  int i;
  // Nothing in the stream names the types, so the variables must be read in the order and with the
  // widths used for writing.
  ar >> b >> w >> d >> l >> q >> f >> g >> c >> s >> i;
  EXPECT_EQ(b, 0x12);
  EXPECT_EQ(w, 0x3456);
  EXPECT_EQ(d, 0x789ABCDEu);
  EXPECT_EQ(l, -1);
  EXPECT_EQ(q, 0x0102030405060708LL);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(g, 2.25);
  EXPECT_EQ(c, u'订');
  EXPECT_EQ(s, -2);
  EXPECT_EQ(i, 7);
  // The ten values used up all 39 bytes, so even one more byte cannot be had.
  EXPECT_THROW(ar >> b, CArchiveException);
}

struct StringCase {
  const char* name;
  std::u16string text;
  std::string prefix;  // the bytes before the characters
};

// Strings as the Windows program writes them: the UTF-16 marker, the length
// prefix of one, three or seven bytes, then UTF-16LE.
TEST(ArchiveTest, StringBytesTable) {
  // The lengths sit on both sides of each change of prefix. After the marker FF FE FF, up to 254
  // fits one byte; 255 is FF and then the word FF 00; 65534 is FF, FF FF and then four bytes,
  // because the word FFFE is the one that introduces the marker. Lengths count UTF-16 units, so
  // the single character U+1F600 has length 2.
  const StringCase cases[] = {
      {"empty", u"", "FF FE FF 00"},
      {"tag", u"DTAMIDTP", "FF FE FF 08"},
      {"chinese", u"订单", "FF FE FF 02"},
      {"pair", u"\U0001F600", "FF FE FF 02"},
      {"254", std::u16string(254, u'a'), "FF FE FF FE"},
      {"255", std::u16string(255, u'b'), "FF FE FF FF FF 00"},
      {"300", std::u16string(300, u'单'), "FF FE FF FF 2C 01"},
      {"65533", std::u16string(65533, u'c'), "FF FE FF FF FD FF"},
      {"65534", std::u16string(65534, u'd'), "FF FE FF FF FF FF FE FF 00 00"},
      {"65535", std::u16string(65535, u'e'), "FF FE FF FF FF FF FF FF 00 00"},
      {"70000", std::u16string(70000, u'f'), "FF FE FF FF FF FF 70 11 01 00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> expected = Concat(Hex(c.prefix), Utf16Le(c.text));
    EXPECT_EQ(Store([&](CArchive& ar) { ar << CString(c.text); }), expected);
    CMemFile file(expected.data(), static_cast<UINT>(expected.size()));
    CArchive ar(&file, CArchive::load);
    // Starts with text in it, so the empty case shows that loading replaces the old contents even
    // when no characters follow.
    CString back(u"old");
    ar >> back;
    EXPECT_EQ(back.str(), c.text);
  }
}

TEST(ArchiveTest, TaggedIntItemAsWritten) {
  // The first item of a record: tag length, tag, size word, value.
  const auto bytes = Store([](CArchive& ar) { ar << LONG(8) << _T("DTAMIDTP") << LONG(4) << LONG(-1); });
  EXPECT_EQ(bytes, Hex("08 00 00 00  FF FE FF 08  44 00 54 00 41 00 4D 00 49 00 44 00 54 00 50 00"
                       "04 00 00 00  FF FF FF FF"));
}

TEST(ArchiveTest, ReadsNarrowStringsInTheAnsiCodePage) {
  // Without the marker the length counts bytes, not characters: the GBK case has length 4 but
  // gives two characters. The long case uses the same FF escape as wide strings, with 2C 01 for
  // 300.
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    std::u16string text;
  } cases[] = {
      {"gbk", Hex("04 D6 D0 CE C4"), u"中文"},
      {"empty", Hex("00"), u""},
      {"ascii", Hex("03 61 62 63"), u"abc"},
      {"long", Concat(Hex("FF 2C 01"), std::vector<BYTE>(300, 'a')), std::u16string(300, u'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&file, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_EQ(s.str(), c.text);
  }
  // CStringA is written in the narrow form.
  EXPECT_EQ(Store([](CArchive& ar) { ar << CStringA("ab"); }), Hex("02 61 62"));
}

TEST(ArchiveTest, DamagedStringsThrowEndOfFile) {
  // Each length promises more than the bytes that follow. "cut characters" announces 4 units,
  // which is 8 bytes, but holds 4 bytes; "cut length" has one byte of a two-byte word. In the
  // wrapping case exactly 2 bytes follow, so a check made on the wrapped byte count would pass and
  // the test would see no exception.
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"cut characters", Hex("FF FE FF 04 41 00 42 00")},
      {"cut length", Hex("FF FE FF FF 2C")},
      {"cut marker", Hex("FF FE")},
      {"huge length", Hex("FF FE FF FF FF FF FF FF FF 7F 41 00")},
      // 2^63 + 1 characters: twice that wraps to 2 bytes.
      {"wide length wrapping its byte count", Hex("FF FE FF FF FF FF FF FF FF FF 01 00 00 00 00 00 00 80 41 00")},
      {"narrow length of 2^64 - 2", Hex("FF FF FF FF FF FF FF FE FF FF FF FF FF FF FF 41")},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stream decides between wide and narrow form, not the target, so both string classes must
    // meet the same damage with the same cause.
    for (const bool narrowTarget : {false, true}) {
      SCOPED_TRACE(narrowTarget ? "into CStringA" : "into CString");
      CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
      CArchive ar(&file, CArchive::load);
      try {
        if (narrowTarget) {
          CStringA s;
          ar >> s;
        } else {
          CString s;
          ar >> s;
        }
        ADD_FAILURE() << "no exception";
      } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
      }
    }
  }
}

// The causes name what the archive is, not what was tried: reading from a storing archive gives
// writeOnly, and writing to a loading one gives readOnly.
TEST(ArchiveTest, WrongDirectionThrows) {
  CMemFile file;
  CArchive storing(&file, CArchive::store);
  int v = 0;
  try {
    storing >> v;
    ADD_FAILURE();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::writeOnly);
  }
  CArchive loading(&file, CArchive::load);
  try {
    loading << 1;
    ADD_FAILURE();
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::readOnly);
  }
}

// A size word written as 0 and patched once what it counts is written, on a
// file on disk through a small buffer.
TEST(ArchiveTest, PatchesASizeWordThroughTheFile) {
  TempDir dir;
  const CString path = dir.WinPath("patch.dat");
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store, 16);
    ar << LONG(8) << CString(u"AUTOTEXT");
    // GetPosition asks the file, which knows nothing of bytes still in the archive's buffer. After
    // this flush sizeAt is 24: 4 for the length, 4 for the string prefix and 16 for the
    // characters.
    ar.Flush();
    const ULONGLONG sizeAt = file.GetPosition();
    ar << LONG(0);
    ar << LONG(2) << CString(u"一") << CString(u"二");
    // The list must reach the file before its end is measured and before the file is moved, or its
    // buffered part would land on the size word.
    ar.Flush();
    const ULONGLONG endAt = file.GetPosition();
    file.Seek(static_cast<LONGLONG>(sizeAt), CFile::begin);
    // The size leaves out its own 4 bytes: endAt is 44, so 44 - 24 - 4 = 16, the 10 00 00 00
    // expected below.
    ar << LONG(endAt - sizeAt - 4);
    // The patch has to leave the buffer while the file still stands at sizeAt. The seek to endAt
    // then keeps the next item from overwriting the list.
    ar.Flush();
    file.Seek(static_cast<LONGLONG>(endAt), CFile::begin);
    ar << LONG(8) << CString(u"DENDDEND");
    ar.Close();
  }
  const std::string raw = dir.ReadBytes("patch.dat");
  const std::vector<BYTE> bytes(raw.begin(), raw.end());
  const std::vector<BYTE> expected =
      Hex("08 00 00 00  FF FE FF 08  41 00 55 00 54 00 4F 00 54 00 45 00 58 00 54 00"
          "10 00 00 00  02 00 00 00  FF FE FF 01 00 4E  FF FE FF 01 8C 4E"
          "08 00 00 00  FF FE FF 08  44 00 45 00 4E 00 44 00 44 00 45 00 4E 00 44 00");
  EXPECT_EQ(bytes, expected);

  // Reading it back, skipping the list by its size word through the file.
  CFile file(path, CFile::modeRead);
  CArchive ar(&file, CArchive::load, 16);
  LONG tagLength, size;
  CString tag;
  ar >> tagLength >> tag >> size;
  EXPECT_EQ(tag, u"AUTOTEXT");
  // Loading fills the buffer ahead of what has been extracted, so without this flush the relative
  // seek would start too far on. From 28, just after the size word, skipping 16 lands on 44, where
  // the last item begins.
  ar.Flush();  // the file's position is now the archive's
  file.Seek(size, CFile::current);
  ar >> tagLength >> tag;
  EXPECT_EQ(tag, u"DENDDEND");
}

TEST(ArchiveTest, RoundTripsAcrossBufferSizes) {
  // The strings grow from 0 to 499 characters, so with buffers of 16 and 100 bytes many values are
  // split between fills and some strings are larger than the whole buffer. They also cross from
  // the one-byte to the three-byte length at 255.
  for (int bufferSize : {16, 100, 4096}) {
    SCOPED_TRACE(bufferSize);
    const auto bytes = Store(
        [](CArchive& ar) {
          for (int i = 0; i < 500; ++i) {
            CString s;
            s.Format(u"第%d项", i);
            ar << i << s << static_cast<double>(i) / 4 << CString(std::u16string(static_cast<std::size_t>(i), u'x'));
          }
        },
        bufferSize);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load, bufferSize);
    for (int i = 0; i < 500; ++i) {
      int n;
      CString s, pad;
      double d;
      ar >> n >> s >> d >> pad;
      ASSERT_EQ(n, i);
      CString want;
      want.Format(u"第%d项", i);
      ASSERT_EQ(s, want);
      // Exact comparison is sound, since a small integer divided by 4 has an exact binary form.
      ASSERT_EQ(d, static_cast<double>(i) / 4);
      ASSERT_EQ(pad.GetLength(), i);
    }
  }
}

TEST(ArchiveTest, CountsTable) {
  // Counts use a word, or FF FF and then four bytes. Unlike a string length, 0xFFFE still fits the
  // word here; the longer form starts at 0xFFFF.
  struct Case {
    ULONGLONG count;
    const char* bytes;
  } cases[] = {
      {0, "00 00"},
      {0xFFFE, "FE FF"},
      {0xFFFF, "FF FF FF FF 00 00"},
      {0x12345678, "FF FF 78 56 34 12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const auto bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
    EXPECT_EQ(bytes, Hex(c.bytes));
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), c.count);
  }
}

}  // namespace

// ---- objects by class name ------------------------------------------------------------

class CArchivedItem : public CObject {
  DECLARE_SERIAL(CArchivedItem)
 public:
  LONG m_value = 0;
  // Stores only the four bytes of m_value, which is why those bytes directly follow the class
  // name, or the class tag, in the expected streams.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_value;
    else
      ar >> m_value;
  }
};
IMPLEMENT_SERIAL(CArchivedItem, CObject, 1)

// Reads schema 1 and 2 of itself.
class CVersionedItem : public CObject {
  DECLARE_SERIAL(CVersionedItem)
 public:
  UINT m_readSchema = 0;
  void Serialize(CArchive& ar) override {
    // The schema is known to the archive only while an object is being loaded, so it is noted here
    // for the test to look at. Nothing is stored, and a stream for this class ends after its name.
    if (ar.IsLoading()) m_readSchema = ar.GetObjectSchema();
  }
};
IMPLEMENT_SERIAL(CVersionedItem, CObject, VERSIONABLE_SCHEMA | 2)

class CNotSerial : public CObject {
  // Can be created by its runtime class but has no schema for archives, which sets it apart from
  // the two classes above.
  DECLARE_DYNCREATE(CNotSerial)
};
IMPLEMENT_DYNCREATE(CNotSerial, CObject)

namespace {

TEST(ArchiveObjectTest, WritesClassByNameThenByIndex) {
  CArchivedItem a, b;
  a.m_value = 5;
  b.m_value = 6;
  const auto bytes = Store([&](CArchive& ar) {
    ar << &a;
    ar << &b;
    ar << &a;  // written before: a reference
    ar << static_cast<const CObject*>(nullptr);
  });
  // New class tag, schema, name length, name, then the object; the second
  // object names its class by index 1; the reference is object index 2.
  EXPECT_EQ(bytes, Hex("FF FF  01 00  0D 00  43 41 72 63 68 69 76 65 64 49 74 65 6D  05 00 00 00"
                       "01 80  06 00 00 00  02 00  00 00"));

  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CArchivedItem* first = nullptr;
  CArchivedItem* second = nullptr;
  CArchivedItem* again = nullptr;
  // Starts out non-null so that reading the null tag has to change it.
  CObject* none = &a;
  ar >> first >> second >> again >> none;
  // Only two objects were created. The third pointer is the first one again and must not get an
  // owner of its own, or the object would be deleted twice.
  std::unique_ptr<CArchivedItem> own1(first), own2(second);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->m_value, 5);
  EXPECT_EQ(second->m_value, 6);
  EXPECT_EQ(again, first);
  EXPECT_EQ(none, nullptr);
}

TEST(ArchiveObjectTest, ClassAndSchemaChecks) {
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    // Null accepts whatever class the stream names, so the failure comes from the stream itself
    // and not from a comparison of classes.
    const CRuntimeClass* wanted;
    int cause;  // 0: reads
  } cases[] = {
      {"unknown class", Hex("FF FF 01 00 05 00 43 4E 6F 6E 65"), nullptr, CArchiveException::badClass},
      {"not the wanted class", Concat(Hex("FF FF 02 00 0E 00"), Hex("43 56 65 72 73 69 6F 6E 65 64 49 74 65 6D")),
       RUNTIME_CLASS(CArchivedItem), CArchiveException::badClass},
      {"schema not taken", Concat(Hex("FF FF 02 00 0D 00"), Hex("43 41 72 63 68 69 76 65 64 49 74 65 6D 05 00 00 00")),
       nullptr, CArchiveException::badSchema},
      {"bad class index", Hex("05 80"), nullptr, CArchiveException::badIndex},
      {"bad object index", Hex("09 00"), nullptr, CArchiveException::badIndex},
      {"cut name", Hex("FF FF 01 00 0D 00 43 41"), nullptr, CArchiveException::endOfFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMemFile file(c.bytes.data(), static_cast<UINT>(c.bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
      std::unique_ptr<CObject> got(ar.ReadObject(c.wanted));
      ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
    }
  }
}

TEST(ArchiveObjectTest, VersionableSchemaIsToldToTheObject) {
  for (int stored : {1, 2}) {
    SCOPED_TRACE(stored);
    std::vector<BYTE> bytes = Hex("FF FF");
    bytes.push_back(static_cast<BYTE>(stored));
    // The leading 00 is the high byte of the schema word whose low byte was just pushed; 0E 00 is
    // the name's length of 14.
    bytes = Concat(bytes, Hex("00 0E 00 43 56 65 72 73 69 6F 6E 65 64 49 74 65 6D"));
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> got(ar.ReadObject(RUNTIME_CLASS(CVersionedItem)));
    ASSERT_TRUE(got);
    EXPECT_EQ(static_cast<CVersionedItem*>(got.get())->m_readSchema, static_cast<UINT>(stored));
  }
  // Written with the low word of the schema.
  CVersionedItem v;
  // Bytes 0 and 1 are the new class tag FF FF, so index 2 is the low byte of the schema.
  EXPECT_EQ(Store([&](CArchive& ar) { ar << &v; })[2], 2);
}

TEST(ArchiveObjectTest, OnlySerialClassesAreWritten) {
  CNotSerial n;
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  EXPECT_THROW(ar << &n, CArchiveException);
}

}  // namespace
