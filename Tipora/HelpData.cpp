/*
 * Turns the tree of pages and items into tagged fields and back, and copies or frees parts of that
 * tree. Writing nests from list to page to item, and a list field goes back to fill in its size,
 * so the archive must sit on a file that can seek. Reading nests the same way through ReadFields,
 * which offers each tag to the caller's function. Serialize loads everything, while LoadFor sends
 * the wanted ids down the same path and drops the rest. When the stream breaks, the exception
 * travels outward and pages that already hold items are kept.
 */
#include "HelpData.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "Archive.h"
#include "Exception.h"
#include "File.h"

IMPLEMENT_SERIAL(CHelpSubData, CObject, 1)
IMPLEMENT_SERIAL(CHelpSubDataList, CObList, 1)
IMPLEMENT_SERIAL(CHelpParentData, CObject, 1)
IMPLEMENT_SERIAL(CHelpParentDataList, CObList, 1)

namespace {

// All the tags below have exactly eight characters. WriteTag puts this number before them and
// FieldTag::Agrees compares the two, so a tag of another length would end the reading of its
// object.
constexpr int kTagLength = 8;
constexpr char16_t kEndTag[] = u"DENDDEND";
constexpr char16_t kPagesTag[] = u"TPNTLIST";
constexpr char16_t kPageIdTag[] = u"STRPNTID";
constexpr char16_t kPageItemsTag[] = u"SSUBLIST";
constexpr char16_t kItemsTag[] = u"TSUBLIST";
constexpr char16_t kItemIdTag[] = u"STRSUBID";
constexpr char16_t kCompanionTag[] = u"LISTEXPA";
constexpr char16_t kTipTag[] = u"LISTSTEP";
// Fields an object may carry before reading stops.
constexpr int kListFieldLimit = 51;
constexpr int kObjectFieldLimit = 201;

// ---- writing ------------------------------------------------------------------------------------

void WriteTag(CArchive& ar, const char16_t* tag) {
  ar << kTagLength;
  ar << CString(tag);
}

// The number is the length in characters plus one: "abc" is announced as 4 and an empty text as 1.
// It is not a byte count like the one of a list field.
void WriteTextField(CArchive& ar, const char16_t* tag, const CString& text) {
  WriteTag(ar, tag);
  ar << text.GetLength() + 1;
  ar << text;
}

// A list field: its byte count is written as 0 and patched once the elements are out.
void WriteListField(CArchive& ar, const char16_t* tag, INT_PTR count, const std::function<void()>& writeElements) {
  WriteTag(ar, tag);
  // Bytes still in the archive's buffer are not counted by GetPosition; without this flush the
  // position would lie before the size word.
  ar.Flush();
  CFile* file = ar.GetFile();
  const ULONGLONG sizeAt = file->GetPosition();
  ar << 0;
  ar << static_cast<int>(count);
  writeElements();
  ar.Flush();
  const ULONGLONG endAt = file->GetPosition();
  // The size covers the count word and the elements but not itself. An empty list ends at sizeAt +
  // 8, which gives 8 - 4 = 4.
  const auto size = static_cast<std::uint32_t>(endAt - sizeAt - 4);
  // This write goes past the archive, so the bytes are laid out here, lowest first on any machine.
  const BYTE word[4] = {static_cast<BYTE>(size), static_cast<BYTE>(size >> 8), static_cast<BYTE>(size >> 16),
                        static_cast<BYTE>(size >> 24)};
  file->Seek(static_cast<LONGLONG>(sizeAt), CFile::begin);
  file->Write(word, sizeof word);
  // Without the return to the end, the next field would overwrite the elements.
  file->Seek(static_cast<LONGLONG>(endAt), CFile::begin);
}

void WriteStringListField(CArchive& ar, const char16_t* tag, const CStringList& list) {
  WriteListField(ar, tag, list.GetCount(), [&] {
    for (POSITION pos = list.GetHeadPosition(); pos;) ar << list.GetNext(pos);
  });
}

void WriteObjectListField(CArchive& ar, const char16_t* tag, CObList& list) {
  WriteListField(ar, tag, list.GetCount(), [&] {
    // Calling Serialize directly puts no class name or version in the stream, so the reader must
    // know which type each list holds.
    for (POSITION pos = list.GetHeadPosition(); pos;) list.GetNext(pos)->Serialize(ar);
  });
}

void WriteEnd(CArchive& ar) { WriteTag(ar, kEndTag); }

// ---- reading ------------------------------------------------------------------------------------

void SkipBytes(CArchive& ar, int count) {
  // A negative count would slip through the loop below, and the bytes of the value would then be
  // taken for a tag.
  if (count < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  std::array<BYTE, 4096> chunk;
  while (count > 0) {
    // 10000 bytes are read as 4096, 4096 and 1808. Reading them, instead of seeking, makes a size
    // beyond the end of the file fail at once.
    const UINT n = static_cast<UINT>(count < static_cast<int>(chunk.size()) ? count : static_cast<int>(chunk.size()));
    if (ar.Read(chunk.data(), n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    count -= static_cast<int>(n);
  }
}

// A field's length word and tag. A tag's text of up to kTagLength UTF-16 characters is read in
// place (no text is made for it); any other text is read whole, as a string field would be.
class FieldTag {
 public:
  void Read(CArchive& ar) {
    ar >> length_;
    bool wide = false;
    const ULONGLONG n = ar.ReadStringLength(wide);
    // The length is checked before anything is stored, so a damaged one cannot run past the end of
    // chars_.
    if (wide && n <= kTagLength) {
      const UINT bytes = static_cast<UINT>(n * sizeof(char16_t));
      if (ar.Read(chars_.data(), bytes) != bytes)
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
      // The stream holds the low byte first: "D" arrives here as 0x4400 and becomes 0x0044.
      for (std::size_t i = 0; i < n; ++i) chars_[i] = static_cast<char16_t>((chars_[i] >> 8) | (chars_[i] << 8));
#endif
      text_ = std::u16string_view(chars_.data(), static_cast<std::size_t>(n));
    } else {
      ar.ReadStringBody(other_, n, wide);
      text_ = other_.str();
    }
  }
  // The length word agrees with the text.
  bool Agrees() const { return length_ >= 0 && static_cast<std::size_t>(length_) == text_.size(); }
  bool operator==(std::u16string_view tag) const { return text_ == tag; }

 private:
  int length_ = 0;
  std::array<char16_t, kTagLength> chars_{};
  CString other_;
  // A view into chars_ or other_ of this same object: it holds until the next Read, and a copied
  // FieldTag would still look into the original.
  std::u16string_view text_;
};

// Reads the fields of one object up to its end tag, at most `limit` of them. A known tag's value
// is read by `readKnown` (which returns false for a tag it does not know: that value is skipped
// by its size word). Reading stops at a tag whose length word disagrees with it.
template <class ReadKnown>
void ReadFields(CArchive& ar, int limit, const ReadKnown& readKnown) {
  FieldTag tag;
  tag.Read(ar);
  // The end tag is consumed too, which leaves the archive at whatever follows the object. With a
  // limit of 51, the 52nd tag is still read but its value is not.
  for (int fields = 0; tag.Agrees() && tag != kEndTag && fields < limit; ++fields) {
    // The function must take a known value to its last byte, because the bytes after it are read
    // as the next tag.
    if (!readKnown(tag)) {
      int size = 0;
      ar >> size;
      SkipBytes(ar, size);
    }
    tag.Read(ar);
  }
}

void ReadTextField(CArchive& ar, CString& text) {
  int lengthPlusOne = 0;
  ar >> lengthPlusOne;  // the text carries its own length
  ar >> text;
}

void ReadStringListField(CArchive& ar, CStringList& list) {
  // A repeated field replaces the earlier one. If the stream ends midway, the texts already read
  // stay in the list.
  list.RemoveAll();
  int bytes = 0, count = 0;
  ar >> bytes;
  ar >> count;
  CString text;
  for (int i = 0; i < count; ++i) {
    ar >> text;
    // The text is moved into its node, not copied.
    list.AddTail(CString());
    list.GetTail() = std::move(text);
  }
}

// Objects of a list field are made, read by `read` and appended in order; what the list held
// goes first. An element that `keep` turns down is dropped once read. An element cut short by the
// end of the file is dropped, unless `keepsWhole` says it holds parts read whole (a page keeps the
// items read before the cut).
template <class T, class Read, class Keep>
void ReadObjectListField(CArchive& ar, CObList& list, const Read& read, const Keep& keep,
                         bool (*keepsWhole)(const T&) = nullptr) {
  DeleteAllHelpItems(list);
  int bytes = 0, count = 0;
  ar >> bytes;
  ar >> count;
  for (int i = 0; i < count; ++i) {
    // The pointer owns the element until release, so one that is turned down or cut short is freed
    // here.
    auto element = std::make_unique<T>();
    try {
      read(*element);
    } catch (...) {
      // For a file cut inside the third item of a page, that item is dropped, the page keeps its
      // first two and is itself appended here one level up. The exception goes on to the caller of
      // the load either way.
      if (keepsWhole && keepsWhole(*element) && keep(*element)) list.AddTail(element.release());
      throw;
    }
    // The test has to wait until the element is read, because its id is one of its own fields.
    if (keep(*element)) list.AddTail(element.release());
  }
}

bool HasItems(const CHelpParentData& page) { return !page.m_listSubs.IsEmpty(); }

// Keeps what the ids ask for; every element without ids.
bool KeepsItem(const HelpTipIds* ids, const CHelpSubData& item) { return !ids || item.m_strSubId == ids->subId; }
bool KeepsPage(const HelpTipIds* ids, const CHelpParentData& page) {
  return !ids || page.m_strParentId == ids->parentId;
}

// Fields are found by tag, so their order is free, and a missing one leaves its member as it was.
void ReadItem(CArchive& ar, CHelpSubData& item) {
  ReadFields(ar, kObjectFieldLimit, [&](const FieldTag& tag) {
    if (tag == kItemIdTag) {
      ReadTextField(ar, item.m_strSubId);
    } else if (tag == kCompanionTag) {
      ReadStringListField(ar, item.m_listExplain);
    } else if (tag == kTipTag) {
      ReadStringListField(ar, item.m_listStep);
    } else {
      return false;
    }
    return true;
  });
}

void ReadItems(CArchive& ar, CHelpSubDataList& items, const HelpTipIds* ids) {
  ReadObjectListField<CHelpSubData>(
      ar, items, [&](CHelpSubData& item) { ReadItem(ar, item); },
      [ids](const CHelpSubData& item) { return KeepsItem(ids, item); });
}

// The ids reach the items before the page's own id is tested: another page is read with its items
// already thinned out, then dropped whole by ReadPages.
void ReadPage(CArchive& ar, CHelpParentData& page, const HelpTipIds* ids) {
  ReadFields(ar, kObjectFieldLimit, [&](const FieldTag& tag) {
    if (tag == kPageIdTag) {
      ReadTextField(ar, page.m_strParentId);
    } else if (tag == kPageItemsTag) {
      ReadItems(ar, page.m_listSubs, ids);
    } else {
      return false;
    }
    return true;
  });
}

void ReadPages(CArchive& ar, CHelpParentDataList& pages, const HelpTipIds* ids) {
  ReadFields(ar, kListFieldLimit, [&](const FieldTag& tag) {
    if (tag != kPagesTag) return false;
    ReadObjectListField<CHelpParentData>(
        ar, pages, [&](CHelpParentData& page) { ReadPage(ar, page, ids); },
        [ids](const CHelpParentData& page) { return KeepsPage(ids, page); }, &HasItems);
    return true;
  });
}

}  // namespace

// ---- items --------------------------------------------------------------------------------------

void CHelpSubData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteTextField(ar, kItemIdTag, m_strSubId);
    WriteStringListField(ar, kCompanionTag, m_listExplain);
    WriteStringListField(ar, kTipTag, m_listStep);
    WriteEnd(ar);
    return;
  }
  ReadItem(ar, *this);
}

CString CHelpSubData::FirstCompanion() const { return m_listExplain.IsEmpty() ? CString() : m_listExplain.GetHead(); }

CString CHelpSubData::FirstTip() const { return m_listStep.IsEmpty() ? CString() : m_listStep.GetHead(); }

// The base list frees its nodes but not the objects they point to, so the items must be deleted
// before it is destroyed.
CHelpSubDataList::~CHelpSubDataList() { DeleteAllHelpItems(*this); }

void CHelpSubDataList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // For a list standing alone. Inside a page, CHelpParentData writes the items under its own
    // tag, with no end tag for the list.
    WriteObjectListField(ar, kItemsTag, *this);
    WriteEnd(ar);
    return;
  }
  ReadFields(ar, kListFieldLimit, [&](const FieldTag& tag) {
    if (tag != kItemsTag) return false;
    ReadItems(ar, *this, nullptr);
    return true;
  });
}

CHelpSubData* CHelpSubDataList::FindItem(const CString& subId) const {
  for (POSITION pos = GetHeadPosition(); pos; GetNext(pos)) {
    if (CHelpSubData* item = Item(pos); item->m_strSubId == subId) return item;
  }
  return nullptr;
}

// ---- pages --------------------------------------------------------------------------------------

void CHelpParentData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteTextField(ar, kPageIdTag, m_strParentId);
    WriteObjectListField(ar, kPageItemsTag, m_listSubs);
    WriteEnd(ar);
    return;
  }
  ReadPage(ar, *this, nullptr);
}

CHelpParentDataList::~CHelpParentDataList() { DeleteAllHelpItems(*this); }

void CHelpParentDataList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteObjectListField(ar, kPagesTag, *this);
    WriteEnd(ar);
    return;
  }
  ReadPages(ar, *this, nullptr);
}

// Null ids mean keep everything, as in Serialize; here their address turns the filter on.
void CHelpParentDataList::LoadFor(CArchive& ar, const HelpTipIds& ids) { ReadPages(ar, *this, &ids); }

CHelpParentData* CHelpParentDataList::FindPage(const CString& parentId) const {
  for (POSITION pos = GetHeadPosition(); pos; GetNext(pos)) {
    if (CHelpParentData* page = Page(pos); page->m_strParentId == parentId) return page;
  }
  return nullptr;
}

// ---- copies -------------------------------------------------------------------------------------

void CopyHelpSubData(const CHelpSubData& from, CHelpSubData& to) {
  to.m_strSubId = from.m_strSubId;
  // Source and target must be different objects, or this would empty the texts about to be copied.
  to.m_listExplain.RemoveAll();
  to.m_listExplain.AddTail(&from.m_listExplain);
  to.m_listStep.RemoveAll();
  to.m_listStep.AddTail(&from.m_listStep);
}

void CopyHelpSubDataList(const CHelpSubDataList& from, CHelpSubDataList& to) {
  // The old items are destroyed first, so the target must not be the source, and pointers to its
  // items are dead afterwards.
  DeleteAllHelpItems(to);
  for (POSITION pos = from.GetHeadPosition(); pos; from.GetNext(pos)) {
    auto copy = std::make_unique<CHelpSubData>();
    CopyHelpSubData(*from.Item(pos), *copy);
    to.AddTail(copy.release());
  }
}

void CopyHelpParentData(const CHelpParentData& from, CHelpParentData& to) {
  to.m_strParentId = from.m_strParentId;
  CopyHelpSubDataList(from.m_listSubs, to.m_listSubs);
}

void CopyHelpParentDataList(const CHelpParentDataList& from, CHelpParentDataList& to) {
  DeleteAllHelpItems(to);
  for (POSITION pos = from.GetHeadPosition(); pos; from.GetNext(pos)) {
    auto copy = std::make_unique<CHelpParentData>();
    CopyHelpParentData(*from.Page(pos), *copy);
    to.AddTail(copy.release());
  }
}

// Each page lands before the earlier ones, so adding A and then B gives B, A.
void AddHelpParentCopyAtHead(CHelpParentDataList& list, const CHelpParentData& page) {
  auto copy = std::make_unique<CHelpParentData>();
  CopyHelpParentData(page, *copy);
  list.AddHead(copy.release());
}

void AddHelpSubCopyAtHead(CHelpSubDataList& list, const CHelpSubData& item) {
  auto copy = std::make_unique<CHelpSubData>();
  CopyHelpSubData(item, *copy);
  list.AddHead(copy.release());
}

// An element leaves the list before it is deleted, and deleting a page also deletes its items
// through its own list's destructor.
void DeleteAllHelpItems(CObList& list) {
  while (!list.IsEmpty()) delete list.RemoveTail();
}
