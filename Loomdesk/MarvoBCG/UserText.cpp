/*
 * Keeps the remembered input texts in one ordered list and moves them between memory, combo boxes
 * and a file. An entry belongs to an input by its dialog id and combo id together, and searching,
 * adding, removing and collecting all compare that pair first. Loading and saving run through the
 * Serialize methods, where the list writes or reads its entries under one tag and each entry
 * handles its own tagged fields. The program-wide store is just a registered pointer, which has to
 * be set before inputs can use it.
 */
#include "UserText.h"

#include <glog/logging.h>

#include "Archive.h"
#include "ArchiveTags.h"
#include "Exception.h"
#include "File.h"
#include "ListFile.h"
#include "UiHooks.h"
#include "Wnd.h"

namespace {

constexpr int kArchiveBufferSize = 4096;
// Used for writing and compared again on reading, so changing it would leave the lists in existing
// files unread.
constexpr char16_t kListTag[] = u"AUTOTEXT";

bool SameInput(const CUserText& entry, int nDlgID, int nComboID) {
  return entry.nDlgID == nDlgID && entry.nComboID == nComboID;
}

}  // namespace

// ---- CUserText ------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CUserText, CObject, 1)

CUserText::~CUserText() = default;

// Fields are recognised by tag, not by position, when read. A field whose tag does not occur keeps
// its value, which is -1 or empty in a new entry.
void CUserText::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ArchiveWriteTagInt(ar, u"NDLGID00", nDlgID);
    ArchiveWriteTagInt(ar, u"NCOMBOID", nComboID);
    ArchiveWriteTagString(ar, u"SNAME000", cName);
    ArchiveWriteTagString(ar, u"STEXT000", cText);
    ArchiveWriteTagString(ar, u"SDATA000", cData);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [&](const CString& tag, int) {
    if (tag == u"NDLGID00") {
      ar >> nDlgID;
    } else if (tag == u"NCOMBOID") {
      ar >> nComboID;
    } else if (tag == u"SNAME000") {
      ar >> cName;
    } else if (tag == u"STEXT000") {
      ar >> cText;
    } else if (tag == u"SDATA000") {
      ar >> cData;
    } else {
      return false;
    }
    return true;
  });
}

// ---- CUserTextList --------------------------------------------------------------------------

IMPLEMENT_SERIAL(CUserTextList, CObList, 1)

CUserTextList::CUserTextList() = default;
CUserTextList::~CUserTextList() = default;  // CTObList deletes the entries

// GetNext moves pos on before the comparison, while index rises only after it, so a match on the
// head returns 0.
int CUserTextList::FindText(int nDlgID, int nComboID, const CString& text) const {
  int index = 0;
  for (POSITION pos = GetHeadPosition(); pos; ++index) {
    const auto* entry = static_cast<const CUserText*>(GetNext(pos));
    if (SameInput(*entry, nDlgID, nComboID) && entry->cText.Compare(text) == 0) return index;
  }
  return -1;
}

// A text the input already holds is refused, not moved to the front: adding the same text twice
// returns 1, then -1, and its place stays as it was. The same text under another combo id is a
// separate entry.
int CUserTextList::AddText(int nDlgID, int nComboID, const CString& text, BOOL bAtHead) {
  if (text.IsEmpty() || FindText(nDlgID, nComboID, text) >= 0) return -1;
  auto entry = std::make_unique<CUserText>();
  entry->nDlgID = nDlgID;
  entry->nComboID = nComboID;
  entry->cText = text;
  if (bAtHead)
    AddHead(entry.release());
  else
    AddTail(entry.release());
  return 1;
}

void CUserTextList::RemoveText(int nDlgID, int nComboID, const CString& text) {
  for (POSITION pos = GetTailPosition(); pos;) {
    // GetPrev moves pos on, so the current position is saved for RemoveAt; the walk then continues
    // from a node that is still in the list.
    const POSITION at = pos;
    auto* entry = static_cast<CUserText*>(GetPrev(pos));
    if (SameInput(*entry, nDlgID, nComboID) && entry->cText.Compare(text) == 0) {
      RemoveAt(at);
      delete entry;
    }
  }
}

void CUserTextList::GetTexts(int nDlgID, int nComboID, std::vector<CString>& texts) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    const auto* entry = static_cast<const CUserText*>(GetNext(pos));
    if (SameInput(*entry, nDlgID, nComboID)) texts.push_back(entry->cText);
  }
}

// The dialog id only selects the texts and is not checked against pParent. A missing child, or one
// that is no IUserTextCombo, makes the cast null and nothing happens; otherwise the old items are
// replaced.
void CUserTextList::ApplyToCombo(CWnd* pParent, int nDlgID, int nComboID) const {
  if (!pParent) return;
  auto* combo = dynamic_cast<IUserTextCombo*>(pParent->GetDlgItem(nComboID));
  if (!combo) return;
  combo->ClearDropItems();
  std::vector<CString> texts;
  GetTexts(nDlgID, nComboID, texts);
  for (const CString& text : texts) combo->AddDropItem(text);
}

void CUserTextList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ArchiveWriteTagObject(ar, kListTag, this);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [&](const CString& tag, int) {
    if (tag != kListTag) return false;
    // The old entries go only once the list's tag has been found, so input without it leaves the
    // list as it was.
    DeleteAll();
    int count = 0;
    ar >> count;
    for (int i = 0; i < count; ++i) {
      // The entry joins the list only after it has been read in full; if reading throws, the
      // unique_ptr frees the partial one and the earlier entries stay.
      auto entry = std::make_unique<CUserText>();
      entry->Serialize(ar);
      AddTail(entry.release());
    }
    return true;
  });
}

// ---- the program's store -------------------------------------------------------------------

namespace {
// Getter and setter share this one slot. It does not own the list: replacing the pointer deletes
// nothing, so whoever registers a list must keep it alive while it is in use.
CUserTextList*& StoreSlot() {
  static CUserTextList* store = nullptr;
  return store;
}
}  // namespace

CUserTextList* GetUserTextStore() { return StoreSlot(); }
void SetUserTextStore(CUserTextList* store) { StoreSlot() = store; }

// ---- the file ------------------------------------------------------------------------------

CString UserTextFilePath(const CString& dataRoot) { return dataRoot + u"\\用户文件\\AutoTextZYR.txf"; }

void LoadUserTexts(CUserTextList& list, const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return;
  try {
    // An empty file holds no tags to read, so it leaves the list unchanged without a logged
    // warning.
    if (file.GetLength() == 0) return;
    CArchive ar(&file, CArchive::load, kArchiveBufferSize);
    ar.m_strFileName = path;
    list.Serialize(ar);
    ar.Close();
  } catch (const CException& e) {
    LOG(WARNING) << "auto-text store: reading " << path << " stopped: " << e.GetErrorText();
  }
}

int SaveUserTexts(CUserTextList& list, const CString& path) { return SaveUserTexts(list, path, nullptr); }

// The callback runs when writing fails, logging the cause and telling the user the path; the
// result comes from SaveListToFile.
int SaveUserTexts(CUserTextList& list, const CString& path, const UserTextFileOpener& openNew) {
  return SaveListToFile(&list, path, openNew, [](const CString& target, const CException& fault) {
    LOG(ERROR) << "auto-text store: writing " << target << " failed: " << fault.GetErrorText();
    UiHooks::MessageBox(target + u"  保存出现问题", CString(), MB_OK);
  });
}
