/*
 * Loads a program's tips file into a tree, looks up or changes one item there, and writes the tree
 * back whole. A store or delete goes through LoadHelpFile, edits the list in memory and ends in
 * SaveHelpFile, while a lookup keeps only the matching page and item. Reading tolerates damage and
 * keeps what came before it; writing replaces the file only once the complete content has been
 * made.
 */
#include "HelpFile.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Archive.h"
#include "AtomicFile.h"
#include "Exception.h"
#include "File.h"
#include "HelpData.h"
#include "MessageBox.h"
#include "Path.h"

namespace {

constexpr char16_t kWriteFailed[] = u"  写文件出现问题";
constexpr char16_t kWholePageMark[] = u"Velk";
constexpr int kArchiveBufferSize = 64 * 1024;
constexpr std::uintmax_t kMemoryGrowLimit = 256u * 1024 * 1024;

}  // namespace

void BuildHelpFilePath(HelpTipContext& context, CString folder, CString programName) {
  folder.Trim();
  programName.Trim();
  context.strFolder = folder;
  if (programName.IsEmpty()) return;
  // Folder "C:\Tips" and name "Demo" give "C:\Tips\Demo.help". Both arguments are copies, so
  // trimming does not touch the caller's strings.
  context.strFilePath = folder.IsEmpty() ? programName + u".help" : folder + u"\\" + programName + u".help";
}

namespace {

// Opens the file and reads it by `read` as far as it is whole (see LoadHelpFile).
template <class Read>
BOOL ReadHelpFile(CHelpParentDataList& list, const CString& path, const Read& read) {
  if (path.IsEmpty()) return FALSE;
  CFile file;
  // Opening comes before the list is emptied, so a failure here leaves the caller's list alone.
  // Other programs may read the file meanwhile but not write it.
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  DeleteAllHelpItems(list);
  try {
    // A file of no bytes is a valid empty list and needs no archive.
    if (file.GetLength() > 0) {
      CArchive ar(&file, CArchive::load, kArchiveBufferSize);
      ar.m_strFileName = path;
      read(ar);
    }
  } catch (const CException&) {
    // A damaged or cut file: what was read before the fault stays.
  } catch (const std::exception&) {
    // The same for a damaged file that asks for more than can be made.
  }
  // Also TRUE for a file that was read only in part.
  return TRUE;
}

}  // namespace

BOOL LoadHelpFile(CHelpParentDataList& list, const CString& path) {
  return ReadHelpFile(list, path, [&list](CArchive& ar) { list.Serialize(ar); });
}

BOOL SaveHelpFile(CHelpParentDataList& list, const CString& path) {
  bool written = false;
  if (!path.IsEmpty()) {
    // The whole file is made in memory (its size words are patched there), then written at once;
    // the old file's size is a good guess of the new one's.
    std::error_code error;
    const auto oldSize = std::filesystem::file_size(ToNativePath(path.str()), error);
    // A missing file gives 65536 bytes, an old one of 10000 gives 75536. The limit keeps the sum
    // within 32 bits.
    CMemFile memory(
        static_cast<UINT>(std::min<std::uintmax_t>(error ? 0 : oldSize, kMemoryGrowLimit) + kArchiveBufferSize));
    bool made = false;
    try {
      CArchive ar(&memory, CArchive::store, kArchiveBufferSize);
      ar.m_strFileName = path;
      list.Serialize(ar);
      // Close pushes the last buffered bytes into memory and can still throw, so made is set only
      // after it.
      ar.Close();
      made = true;
    } catch (const CException&) {
    }
    if (made) {
      const std::vector<BYTE>& bytes = memory.GetData();
      written = static_cast<bool>(WriteFileAtomically(
          ToNativePath(path.str()), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
  }
  // An empty path, a failed serialization and a failed write all end in this one message.
  if (!written) AfxMessageBox(path + kWriteFailed);
  return written ? TRUE : FALSE;
}

void FindHelpTip(const HelpTipContext& context, CString& companion, CString& tip) {
  companion.Empty();
  tip.Empty();
  // Only the page and item asked for are kept from the file.
  const HelpTipIds ids{context.strParentId, context.strSubId};
  CHelpParentDataList list;
  // A file that does not open leaves the list empty, and both texts then stay empty.
  ReadHelpFile(list, context.strFilePath, [&](CArchive& ar) { list.LoadFor(ar, ids); });
  const CHelpParentData* page = list.FindPage(context.strParentId);
  const CHelpSubData* item = page ? page->m_listSubs.FindItem(context.strSubId) : nullptr;
  if (!item) return;
  companion = item->FirstCompanion();
  tip = item->FirstTip();
}

BOOL StoreHelpTip(const HelpTipContext& context, const CString& companion, const CString& tip) {
  CHelpParentDataList list;
  // The result is not needed: a missing file leaves the list empty, and the save below creates it.
  LoadHelpFile(list, context.strFilePath);
  auto item = std::make_unique<CHelpSubData>();
  item->m_strSubId = context.strSubId;
  item->m_listExplain.AddTail(companion);
  item->m_listStep.AddTail(tip);
  if (CHelpParentData* page = list.FindPage(context.strParentId)) {
    CHelpSubDataList items;
    // The change is made on a copy and copied back. Storing B in A, B, C gives B, A, C.
    CopyHelpSubDataList(page->m_listSubs, items);
    for (POSITION pos = items.GetHeadPosition(); pos; items.GetNext(pos)) {
      if (items.Item(pos)->m_strSubId == context.strSubId) {
        delete items.Item(pos);
        items.RemoveAt(pos);
        // The position died with its node, so the loop must not advance it.
        break;
      }
    }
    items.AddHead(item.release());
    CopyHelpSubDataList(items, page->m_listSubs);
  } else {
    auto newPage = std::make_unique<CHelpParentData>();
    newPage->m_strParentId = context.strParentId;
    newPage->m_listSubs.AddTail(item.release());
    list.AddHead(newPage.release());
  }
  return SaveHelpFile(list, context.strFilePath);
}

BOOL DeleteHelpTip(const HelpTipContext& context, const CString& companion, const CString& tip) {
  const bool wholePage = companion.CompareNoCase(kWholePageMark) == 0 || tip.CompareNoCase(kWholePageMark) == 0;
  CHelpParentDataList list;
  LoadHelpFile(list, context.strFilePath);
  for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos)) {
    CHelpParentData* page = list.Page(pos);
    if (page->m_strParentId != context.strParentId) continue;
    if (wholePage) {
      // The page takes its items with it. The break below ends the loop before the removed
      // position is used again.
      delete page;
      list.RemoveAt(pos);
    } else {
      CHelpSubDataList& items = page->m_listSubs;
      for (POSITION at = items.GetHeadPosition(); at; items.GetNext(at)) {
        if (items.Item(at)->m_strSubId != context.strSubId) continue;
        delete items.Item(at);
        // A page that loses its last item here stays in the file without items.
        items.RemoveAt(at);
        break;
      }
    }
    break;
  }
  // The save runs even when nothing matched, so a missing file is created with no pages.
  return SaveHelpFile(list, context.strFilePath);
}
