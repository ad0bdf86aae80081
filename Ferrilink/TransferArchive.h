#pragma once
// Transfer archives: a file packed alone before an upload, a download unpacked where it lies.

#include "CString.h"

// Packs the file into "<path>MarvotransUpload" (one entry, the file's own name); 1 and the path
// names the archive, -1 when the archive cannot be made (the path unchanged).
int MarvotransUpload(CString& path);
// Unpacks "<final path>MarvotransDownload" when it is an archive of exactly one item: the item
// goes onto the final path (its own name unused), through a temporary file and a rename; 1. -1
// when it is no such archive (another file, or an archive of several items); with `deleteArchive`
// the file is then moved to its final name. 0 when the item could not be written: the final file
// is as it was and the download stays.
int MarvotransDownload(const CString& path, BOOL deleteArchive);
// The unpack step of a fetched file: unpacks "<local>MarvotransDownload" when it exists; a file
// that is no archive is moved to `local` (replacing a file there) when `renameOnFailure` is set.
// False when an archive's one item could not be written (the download failed).
bool FinishDownload(const CString& local, bool deleteArchive, bool renameOnFailure);
