#pragma once
// Putting downloaded files in place: all of them or none, even across an interruption, and the
// repair pass that fills in files missing from an installation whose program is gone.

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

// Whether two entries name the same installed file.
bool HasDuplicateLocalPaths(const std::vector<ManifestFileEntry>& entries);

// "renew.journal" in the installation folder: the replacement in progress, written before its
// first rename and removed after its last step.
CString ReplacementJournalPath(const CString& installFolder);

// Every entry's temp file (already checked) replaces its installed file: the installed one is
// renamed aside to "<path><seconds>" (a name no file has yet), then the temp file, with its
// rights set (programs and libraries 0755, other files those of the file they replace), renamed
// onto the path. The journal names every step before the first one. When any step fails, every
// file already replaced gets its aside copy back, the new one goes, and every temp file is
// removed: false. After success the aside copies are deleted where they can be: true. Entries
// that name one file twice are refused before anything is touched.
bool ReplaceDownloadedFiles(const CString& installFolder, const std::vector<ManifestFileEntry>& entries,
                            long long seconds, const RenameStep& rename = RenameFile);

// At the updater's start: a replacement that was cut short (its journal is still there) is
// finished when every new file is still at hand, else undone, so that the installation is whole
// again either way. False when there was none.
bool FinishInterruptedReplacement(const CString& installFolder);

// The repair pass: when installFolder\Loomdesk is missing or empty, fetches the manifest's
// differing files and moves each into place only where no file of that name exists.
void ReplaceUpdatedFiles(const VersionManifest& manifest, const CString& installFolder);
