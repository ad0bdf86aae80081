#pragma once
// The installation's files against the manifest: file versions and digests of installed files,
// the recorded version files, and the per-file check that fetches what differs.

#include "CString.h"
#include "VersionManifest.h"

// A program's file version (its version file beside it); empty when there is none.
CString GetFileVersionText(const CString& path);
// Lower-case hex digests of the file's bytes; empty when it cannot be opened.
CString GetFileMd5Text(const CString& path);
CString GetFileSha256Text(const CString& path);

// files.ver and files.vertemp: the text as raw UTF-16LE code units, no byte-order mark, no terminator.
bool WriteVersionFile(const CString& path, const CString& text);
// The whole file as UTF-16LE text up to its first zero unit; empty when missing or empty.
CString ReadUtf16TextFile(const CString& path);
inline CString ReadVersionFile(const CString& path) { return ReadUtf16TextFile(path); }
// 1 when the file holds exactly the text's code units; 0 for an empty path or text.
int IsSameAsVersionFile(const CString& path, const CString& text);

// The installed file folder\file of an entry and its download beside it.
CString EntryLocalPath(const ManifestFileEntry& entry);
CString EntryTempPath(const ManifestFileEntry& entry);

// Whether a downloaded file is the entry's: its SHA-256 when the entry gives one, else its MD5;
// an entry with neither matches nothing.
bool MatchesEntryDigest(const ManifestFileEntry& entry, const CString& path);

// 2: the installed file matches (type 0 by file version, else by digest); 1: the differing file
// was downloaded to its temp name and passed its digest; 0: not fetched (no URL, no digest, an
// unsafe entry, a failed download, or a download that failed its digest and was deleted).
int CheckManifestFile(const ManifestFileEntry& entry);
