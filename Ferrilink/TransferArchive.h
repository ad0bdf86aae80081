#pragma once
// Transfer archives: a file packed alone before an upload, a download unpacked where it lies.

#include "CString.h"

// Packs the file into "<path>MarvotransUpload" (one entry, the file's own name); 1 and the path
// names the archive, -1 when the archive cannot be made (the path unchanged).
int MarvotransUpload(CString& path);
// Unpacks "<final path>MarvotransDownload" into its folder; 1 when it was an archive. -1 when it
// is not one; with `deleteArchive` the file is then moved to its final name. Entries that would
// lead outside the folder are not written.
int MarvotransDownload(const CString& path, BOOL deleteArchive);
// The unpack step of a fetched file: unpacks "<local>MarvotransDownload" when it exists; a file
// that is no archive is moved to `local` (replacing a file there) when `renameOnFailure` is set.
void FinishDownload(const CString& local, bool deleteArchive, bool renameOnFailure);
