/*
 * Makes the page's folder when a path is first asked for and deletes it with the object. The path
 * getters go through Root, so an empty result from it reaches their callers unchanged. They only
 * build text and do not create the sub-folders.
 */
#include "WeaveOrderTempFolder.h"

#include "FileHelpers.h"

CWeaveOrderTempFolder::~CWeaveOrderTempFolder() { Remove(); }

void CWeaveOrderTempFolder::Remove() {
  if (!m_strRoot.IsEmpty()) DeleteFolderTree(m_strRoot.Left(m_strRoot.GetLength() - 1));
  m_strRoot.Empty();
}

CString CWeaveOrderTempFolder::Root() const {
  if (m_strRoot.IsEmpty()) {
    const CString base = GetModuleFolderPath(u"用户文件\\订单\\temp\\");
    if (!CreateDirectoryTree(base)) return CString();
    const CString folder = MakeTempFileName(base + u"page", CString());
    // The path is stored only once the folder exists, so after a failure the next call tries
    // again.
    if (CreateDirectoryTree(folder)) m_strRoot = folder + u"\\";
  }
  return m_strRoot;
}

CString CWeaveOrderTempFolder::PictureFolder() const {
  const CString root = Root();
  return root.IsEmpty() ? root : root + u"图片文件\\";
}

CString CWeaveOrderTempFolder::PasteFolder() const {
  const CString root = Root();
  return root.IsEmpty() ? root : root + u"Paste\\";
}

CString CWeaveOrderTempFolder::FileFolder(const CString& subFolder) const {
  const CString root = Root();
  if (root.IsEmpty()) return root;
  CString folder = root + u"其他文件\\";
  if (!subFolder.IsEmpty()) {
    CString sub = subFolder;
    sub.Replace(u"/", u"\\");
    folder += sub + u"\\";
  }
  return folder;
}

BOOL IsSafeSubFolder(const CString& subFolder) {
  if (subFolder.IsEmpty()) return TRUE;
  CString rest = subFolder;
  rest.Replace(u"/", u"\\");
  int start = 0;
  // The end counts as a position too, so "a\" is tested as "a" and then as an empty last part.
  while (start <= rest.GetLength()) {
    int end = rest.Find(u'\\', start);
    if (end < 0) end = rest.GetLength();
    if (!IsSafePathComponent(rest.Mid(start, end - start))) return FALSE;
    start = end + 1;
  }
  return TRUE;
}
