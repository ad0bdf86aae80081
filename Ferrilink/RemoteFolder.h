#pragma once
// Remote folders from the path settings' templates: "$OrderNo$", "$ChildCode$", "$Size$" and
// "$Version$" replaced, "\" between folders and one at the end.

#include <map>

#include "CString.h"
#include "FileTransHandle.h"

// 1 with the folder and the item's params; 21 when the key is not a path setting (the folder
// then empty).
int ResolveRemoteFolder(const std::map<CString, FileTransPathItem>& items, const CString& key, const CString& orderNo,
                        const CString& childCode, const CString& size, int version, int factoryPrefix,
                        const CString& factoryCode, CString& folder, FileTransParams& params);
