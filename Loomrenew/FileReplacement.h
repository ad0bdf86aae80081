#pragma once
// Putting downloaded files in place: all of them or none, and the repair pass that fills in
// files missing from an installation whose program is gone.

#include <functional>
#include <mutex>
#include <vector>

#include "CString.h"
#include "VersionManifest.h"

// Renames `from` onto `to` (same folder); false when it failed. Tests replace it to make one fail.
using RenameStep = std::function<bool(const CString& from, const CString& to)>;
bool RenameFile(const CString& from, const CString& to);

// The lock the replacement of a check and every repair pass hold.
std::mutex& ReplacementLock();

// Every entry's temp file (already checked) replaces its installed file: the installed one is
// renamed aside to "<path><seconds>", then the temp file renamed onto the path. When any step
// fails, every file already replaced gets its aside copy back, the new one goes, and every temp
// file is removed: false. After success the aside copies are deleted where they can be: true.
bool ReplaceDownloadedFiles(const std::vector<ManifestFileEntry>& entries, long long seconds,
                            const RenameStep& rename = RenameFile);

// The repair pass: when installFolder\Loomdesk is missing or empty, fetches the manifest's
// differing files and moves each into place only where no file of that name exists.
void ReplaceUpdatedFiles(const VersionManifest& manifest, const CString& installFolder);
