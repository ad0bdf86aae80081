/*
 * Expands a path setting's template in one pass over its characters, then settles the separators.
 * Text goes straight to the folder, while a "$" opens a token that is held until its closing "$"
 * decides what it is.
 */
#include "RemoteFolder.h"

#include "FerrilinkApi.h"

int ResolveRemoteFolder(const std::map<CString, FileTransPathItem>& items, const CString& key, const CString& orderNo,
                        const CString& childCode, const CString& size, int version, int factoryPrefix,
                        const CString& factoryCode, CString& folder, FileTransParams& params) {
  folder.Empty();
  const auto found = items.find(key);
  if (found == items.end()) return FILETRANS_BAD_ARGUMENT;
  params = found->second.params;
  CString token;
  for (char16_t c : found->second.cPath.str()) {
    if (token.IsEmpty()) {
      if (c == u'$')
        token += c;
      else
        folder += c;
      continue;
    }
    token += c;
    if (c != u'$') continue;
    if (token == u"$OrderNo$") {
      folder += orderNo;
    } else if (token == u"$ChildCode$") {
      folder += childCode;
    } else if (token == u"$Size$") {
      folder += size;
    } else if (token == u"$Version$") {
      // Version -1 makes the placeholder vanish.
      if (version != -1) folder.AppendFormat(u"%d", version);
    } else {
      // Not a placeholder: its closing "$" may open the next one.
      folder += token.Left(token.GetLength() - 1);
      // "a$b$Size$" with size "L" gives "a$bL": "$b" goes out as text and the kept "$" opens
      // "$Size$".
      token = u"$";
      continue;
    }
    token.Empty();
  }
  folder += token;
  if (!folder.IsEmpty() && folder.Right(1) != u"\\") folder += u"\\";
  if (factoryPrefix) {
    CString prefixed;
    prefixed.Format(u"%s\\%s", factoryCode, folder);
    folder = prefixed;
  }
  folder.Replace(u'/', u'\\');
  // Repeated because one pass turns three backslashes into two, not one.
  while (folder.Replace(u"\\\\", u"\\") > 0) {
  }
  return 1;
}
