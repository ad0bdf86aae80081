/*
 * Swaps a set of downloaded files into an installation by renaming, with a journal on disk so that
 * a swap cut short can be completed or reversed at the next start. ReplaceDownloadedFiles plans
 * the steps, saves them, renames, and on a failed rename marks the journal as going back before it
 * calls Undo. FinishInterruptedReplacement reads the same journal and picks Finish or Undo from
 * its direction and the files still on disk. The journal has to be saved before the first rename
 * and removed last, because the planned aside names are recorded nowhere else.
 */
#include "FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "FileCheck.h"
#include "FileHelpers.h"

namespace {

namespace fs = std::filesystem;

constexpr char kJournalHeading[] = "loomrenew replacement";
constexpr char kForward[] = "forward";
constexpr char kBack[] = "back";

// One file of a replacement: where it goes, where the installed one is put aside (empty when
// there was none) and the checked download that replaces it.
struct Step {
  CString local;
  CString aside;
  CString temp;
  fs::perms mode = fs::perms::none;
};

struct Journal {
  std::string direction;
  std::vector<Step> steps;
};

void RemoveQuietly(const CString& path) {
  std::error_code ignored;
  fs::remove(DiskPath(path), ignored);
}

// Looks at the link itself, so a symbolic link whose target is gone still counts as existing. A
// path whose status cannot be read counts as missing.
bool Exists(const CString& path) {
  std::error_code ignored;
  return fs::exists(fs::symlink_status(DiskPath(path), ignored));
}

void SetMode(const CString& path, fs::perms mode) {
  std::error_code ignored;
  fs::permissions(DiskPath(path), mode, fs::perm_options::replace, ignored);
}

// Programs and libraries run; another file keeps the rights of the one it replaces.
fs::perms InstalledMode(const ManifestFileEntry& entry) {
  using fs::perms;
  const perms readable = perms::owner_read | perms::owner_write | perms::group_read | perms::others_read;
  if (entry.program) return readable | perms::owner_exec | perms::group_exec | perms::others_exec;
  // Has to run while the old file still stands at its path, which is why the rights are taken when
  // the steps are planned. Without a regular file there, the result is 0644.
  std::error_code error;
  const fs::file_status installed = fs::status(DiskPath(EntryLocalPath(entry)), error);
  return !error && fs::is_regular_file(installed) ? installed.permissions() & perms::mask : readable;
}

// "<local><seconds>", or with "_<n>" added when a file or an earlier step has that name.
CString FreeAsideName(const CString& local, long long seconds, const std::vector<Step>& taken) {
  CString name;
  name.Format(u"%s%lld", local.GetString(), seconds);
  // Planned names count as used too: nothing is renamed while the plan is being built, so the disk
  // alone would not show them.
  const auto used = [&](const CString& candidate) {
    if (Exists(candidate)) return true;
    for (const Step& step : taken)
      if (step.aside == candidate) return true;
    return false;
  };
  // For "lib" at 1700 the candidates are "lib1700", "lib1700_1", "lib1700_2" and so on until one
  // is free.
  for (int n = 1; used(name); ++n) name.Format(u"%s%lld_%d", local.GetString(), seconds, n);
  return name;
}

// Journal fields are UTF-8 with "%", tab and line ends written as %25, %09, %0A and %0D.
std::string Escaped(const CString& text) {
  std::string out;
  for (char c : text.ToUtf8()) {
    // A tab parts the fields and a line end closes the record, so neither may appear raw. The
    // percent sign is escaped as well so that a name containing "%09" survives: it is written as
    // "%2509" and read back unchanged.
    if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
      static const char hex[] = "0123456789ABCDEF";
      out += '%';
      out += hex[(static_cast<unsigned char>(c) >> 4) & 15];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

CString Unescaped(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it is. The digit check also means
    // stoi cannot throw here.
    if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return CString(out);
}

std::vector<std::string> Fields(const std::string& line) {
  // Starts with one field, so three tabs give four fields, and an empty aside name between two
  // tabs is kept as an empty field.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t')
      fields.emplace_back();
    else
      fields.back() += c;
  }
  return fields;
}

// The mode is written in decimal, so 0755 appears as 493; ReadJournal reads it back in base 10.
bool WriteJournal(const CString& path, const char* direction, const std::vector<Step>& steps) {
  std::string text = std::string(kJournalHeading) + "\n" + direction + "\n";
  for (const Step& step : steps)
    text += Escaped(step.local) + "\t" + Escaped(step.aside) + "\t" + Escaped(step.temp) + "\t" +
            std::to_string(static_cast<unsigned>(step.mode)) + "\n";
  return SaveFileReplacing(path, text) != FALSE;
}

std::optional<Journal> ReadJournal(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  std::string heading;
  Journal journal;
  if (!std::getline(in, heading) || heading != kJournalHeading || !std::getline(in, journal.direction))
    return std::nullopt;
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> fields = Fields(line);
    // Only the aside field may be empty, meaning that no file was installed there. One bad line
    // rejects the whole journal, so no partial list of steps is acted on.
    if (fields.size() != 4 || fields[0].empty() || fields[2].empty()) return std::nullopt;
    try {
      journal.steps.push_back({Unescaped(fields[0]), Unescaped(fields[1]), Unescaped(fields[2]),
                               static_cast<fs::perms>(std::stoul(fields[3]) & 07777)});
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return journal;
}

// Back to the installation before the replacement: each aside copy onto its name, a file that
// had none removed, every download deleted.
void Undo(const std::vector<Step>& steps) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    // An aside name that is not on disk means the installed file was never moved or is already
    // back, so it is left alone. That lets Undo run on a half-done swap, or again after it was
    // itself cut short.
    if (step->aside.IsEmpty())
      RemoveQuietly(step->local);
    else if (Exists(step->aside))
      RenameFile(step->aside, step->local);
    RemoveQuietly(step->temp);
  }
}

// Every download that is still waiting goes into place; then the aside copies go.
void Finish(const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (Exists(step.temp)) {
      // An aside copy that is already there is the installed file from before the swap, so it must
      // not be overwritten by a second move.
      if (!step.aside.IsEmpty() && Exists(step.local) && !Exists(step.aside)) RenameFile(step.local, step.aside);
      SetMode(step.temp, step.mode);
      RenameFile(step.temp, step.local);
    }
    SetMode(step.local, step.mode);
  }
  for (const Step& step : steps)
    if (!step.aside.IsEmpty()) RemoveQuietly(step.aside);
}

bool CanFinish(const std::vector<Step>& steps) {
  for (const Step& step : steps)
    if (!Exists(step.temp) && !Exists(step.local)) return false;
  return true;
}

}  // namespace

// On POSIX an existing file at `to` is replaced in one step. A rename across file systems fails;
// nothing is copied instead.
bool RenameFile(const CString& from, const CString& to) {
  std::error_code error;
  fs::rename(DiskPath(from), DiskPath(to), error);
  return !error;
}

// The static is built on the first call, even when two threads arrive together. The replacing
// functions here do not lock it themselves, so the caller has to.
std::mutex& ReplacementLock() {
  static std::mutex lock;
  return lock;
}

bool HasDuplicateLocalPaths(const std::vector<ManifestFileEntry>& entries) {
  // Paths are compared after normalising, so "bin/./a" and "bin/a" count as the same file.
  std::set<std::string> seen;
  for (const ManifestFileEntry& entry : entries)
    if (!seen.insert(DiskPath(EntryLocalPath(entry)).lexically_normal().string()).second) return true;
  return false;
}

CString ReplacementJournalPath(const CString& installFolder) { return installFolder + u"\\renew.journal"; }

bool ReplaceDownloadedFiles(const CString& installFolder, const std::vector<ManifestFileEntry>& entries,
                            long long seconds, const RenameStep& rename) {
  const auto removeDownloads = [&] {
    for (const ManifestFileEntry& entry : entries) RemoveQuietly(EntryTempPath(entry));
  };
  if (HasDuplicateLocalPaths(entries)) {
    removeDownloads();
    return false;
  }
  std::vector<Step> steps;
  for (const ManifestFileEntry& entry : entries) {
    const CString local = EntryLocalPath(entry);
    const CString aside = Exists(local) ? FreeAsideName(local, seconds, steps) : CString();
    steps.push_back({local, aside, EntryTempPath(entry), InstalledMode(entry)});
  }
  const CString journal = ReplacementJournalPath(installFolder);
  // Nothing has been renamed at this point, so deleting the downloads is all the cleanup a failed
  // save needs.
  if (!WriteJournal(journal, kForward, steps)) {
    removeDownloads();
    return false;
  }
  bool failed = false;
  for (const Step& step : steps) {
    // Set before the rename, so that the new file has its rights from the moment it appears under
    // its final name.
    SetMode(step.temp, step.mode);
    if (!step.aside.IsEmpty() && !rename(step.local, step.aside)) {
      failed = true;
      break;
    }
    if (!rename(step.temp, step.local)) {
      // Uses RenameFile and not the passed-in `rename`, so a step made to fail does not also stop
      // the way back.
      if (!step.aside.IsEmpty()) RenameFile(step.aside, step.local);
      failed = true;
      break;
    }
  }
  if (failed) {
    // The direction changes before any file moves back: if the process ends inside Undo, the next
    // start goes on undoing and does not try to finish.
    WriteJournal(journal, kBack, steps);
    Undo(steps);
    RemoveQuietly(journal);
    return false;
  }
  // The journal stays until the aside copies have been dealt with. A stop in between leads the
  // next start into Finish, which deletes the rest.
  for (const Step& step : steps)
    if (!step.aside.IsEmpty()) RemoveQuietly(step.aside);
  RemoveQuietly(journal);
  return true;
}

bool FinishInterruptedReplacement(const CString& installFolder) {
  const CString path = ReplacementJournalPath(installFolder);
  if (!Exists(path)) return false;
  if (const std::optional<Journal> journal = ReadJournal(path)) {
    // A journal marked back is undone even if every new file is still there, since that swap had
    // already failed.
    if (journal->direction == kForward && CanFinish(journal->steps))
      Finish(journal->steps);
    else
      Undo(journal->steps);
  }
  RemoveQuietly(path);
  return true;
}

void ReplaceUpdatedFiles(const VersionManifest& manifest, const CString& installFolder) {
  std::error_code error;
  const auto size = fs::file_size(DiskPath(installFolder + u"\\Loomdesk"), error);
  if (!error && size > 0) return;
  for (const ManifestFileEntry& entry : manifest.files) {
    if (CheckManifestFile(entry) != 1) continue;
    // Never over an existing file: the download stays beside it.
    SetMode(EntryTempPath(entry), InstalledMode(entry));
    const std::string temp = DiskPath(EntryTempPath(entry)).string();
    const std::string local = DiskPath(EntryLocalPath(entry)).string();
    // RENAME_NOREPLACE makes the existence check and the move one step in the kernel, so a file
    // that appears in the meantime is not overwritten.
    renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, local.c_str(), RENAME_NOREPLACE);
  }
}
