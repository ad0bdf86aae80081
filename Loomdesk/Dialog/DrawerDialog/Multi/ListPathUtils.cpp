/*
 * Cuts a path down to a display name and deletes list records by index, leaving the deletion to
 * the list itself when it is a CTObList.
 */
#include "ListPathUtils.h"

#include "DataListMid.h"
#include "TableStyleRows.h"

CString FileTitleFromPath(CString path, CString ext) {
  path.Replace(u"/", u"\\");
  if (!ext.IsEmpty()) {
    const int dot = path.ReverseFind(u'.');
    // Without a dot the whole path stands in, so "a/b" with ext ".x" gives "b".
    const CString extension = dot >= 0 ? path.Mid(dot) : path;
    if (extension.CompareNoCase(ext) != 0) return path.Mid(path.ReverseFind(u'\\') + 1);
  }
  return GetFileTitleFromPath(path);
}

void ObListDeleteAt(CObList& list, int index) {
  if (auto* records = dynamic_cast<CTObList*>(&list)) {
    records->ObListDeleteAt(index);
    return;
  }
  if (index < 0 || index >= static_cast<int>(list.GetCount())) return;
  const POSITION pos = list.FindIndex(index);
  if (!pos) return;
  delete list.GetAt(pos);
  list.RemoveAt(pos);
}
