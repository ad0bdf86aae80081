/*
 * Moves a record list between memory and a file through the list's own Serialize, with a CArchive
 * over a CFile in between. Loading fills the caller's list directly. The four saving functions all
 * end in SaveList, which gives WriteFileAtomicallyAt a callback that writes the new file. Faults
 * caught on the way go to a reporter, a message box unless the caller passes another.
 */
#include "ListFile.h"

#include <glog/logging.h>

#include <sys/stat.h>

#include <cstring>
#include <exception>

#include "Archive.h"
#include "AtomicFile.h"
#include "DataListMid.h"
#include "Exception.h"
#include "File.h"
#include "Path.h"
#include "UiHooks.h"

namespace {

constexpr int kArchiveBufferSize = 4096;

void ShowFault(const CString& path, const char16_t* what, const CException& e) {
  const CString text = path + what + e.GetErrorText();
  LOG(ERROR) << text;
  UiHooks::MessageBox(text, CString(), MB_OK);
}

void ShowWriteFault(const CString& path, const CException& e) { ShowFault(path, u"  写文件出现问题：", e); }
void ShowReadFault(const CString& path, const CException& e) { ShowFault(path, u"  读文件出现问题：", e); }

// A null result makes SaveList count the file as not opened: it logs, gives 0 and does not call
// the reporter.
std::unique_ptr<CFile> CreateNewFile(const CString& newPath) {
  auto file = std::make_unique<CFile>();
  CFileException error;
  if (!file->Open(newPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive, &error)) {
    LOG(WARNING) << "SaveListToFile: cannot create " << newPath << ": " << error.GetErrorText();
    return nullptr;
  }
  return file;
}

}  // namespace

int LoadListFromFile(CTObList* list, const CString& path) { return LoadListFromFile(list, path, ShowReadFault); }

int LoadListFromFile(CTObList* list, const CString& path, const ListFileFaultReporter& onFault) {
  if (!list || path.IsEmpty()) return 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  // Emptied only once the file is open, so a missing file leaves the caller's records in place.
  list->DeleteAll();
  try {
    // A file of zero bytes is taken as an empty list: no archive is made and the result is 1.
    if (file.GetLength() > 0) {
      CArchive ar(&file, CArchive::load, kArchiveBufferSize);
      ar.m_strFileName = path;
      list->Serialize(ar);
      ar.Close();
    }
  } catch (const CException& e) {
    onFault(path, e);
    return 0;
  } catch (const std::exception& e) {
    // Whatever else a damaged file makes the reading throw is a damaged file too.
    LOG(WARNING) << "LoadListFromFile: " << path << ": " << e.what();
    // Reporters take a CException, so the foreign exception is replaced by a generic one; its own
    // text goes only to the log.
    onFault(path, CArchiveException(CArchiveException::genericException, path));
    return 0;
  }
  return 1;
}

namespace {

int SaveList(CTObList* list, const CString& path, const ListFileOpener& openNew, const AtomicFileOptions& options,
             const ListFileFaultReporter& onFault = ShowWriteFault) {
  if (!list || path.IsEmpty()) return 0;
  // After a failure these two tell the stage: not opened is only logged, opened but not shown is a
  // failed replacement, and shown was already reported inside the callback.
  bool opened = false;
  bool shown = false;
  const std::string target = ToNativePath(path.str());
  // A replaced file keeps its rights: narrow them first, so the new one never has more.
  if (options.newFileMode) ::chmod(target.c_str(), *options.newFileMode);
  const AtomicFileResult result = WriteFileAtomicallyAt(
      target,
      [&](const std::string& newPath) {
        std::unique_ptr<CFile> file = openNew(CString::FromUtf8(newPath));
        if (!file) return false;
        opened = true;
        try {
          {
            CArchive ar(file.get(), CArchive::store, kArchiveBufferSize);
            ar.m_strFileName = path;
            list->Serialize(ar);
            ar.Close();
          }
          // Inside the try, so that a CException from flushing or closing makes the callback fail
          // before the old file is replaced.
          file->Flush();
          file->Close();
          return true;
        } catch (const CException& e) {
          file->Abort();
          onFault(path, e);
          shown = true;
          return false;
        }
      },
      options);
  if (result) return 1;
  if (!opened) {
    LOG(WARNING) << "SaveListToFile: cannot create a new file beside " << path << ": " << std::strerror(result.error);
  } else if (!shown) {
    // Written whole, but it could not take the old file's place.
    onFault(path, CFileException(CFileException::OsErrorToException(result.error), result.error, path));
  }
  return 0;
}

}  // namespace

int SaveListToFile(CTObList* list, const CString& path) { return SaveListToFile(list, path, CreateNewFile); }

int SaveListToFile(CTObList* list, const CString& path, const ListFileOpener& openNew) {
  return SaveList(list, path, openNew, AtomicFileOptions{});
}

int SaveListToFile(CTObList* list, const CString& path, const ListFileOpener& openNew,
                   const ListFileFaultReporter& onFault) {
  return SaveList(list, path, openNew ? openNew : ListFileOpener(CreateNewFile), AtomicFileOptions{}, onFault);
}

int SaveListToPrivateFile(CTObList* list, const CString& path) {
  AtomicFileOptions options;
  // SaveList uses this mode twice: on the file already there, before writing, and in the options
  // it hands to WriteFileAtomicallyAt.
  options.newFileMode = 0600;
  return SaveList(list, path, CreateNewFile, options);
}
