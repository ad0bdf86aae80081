#include "ListFile.h"

#include <glog/logging.h>

#include <atomic>
#include <random>

#include "Archive.h"
#include "DataListMid.h"
#include "Exception.h"
#include "File.h"
#include "UiHooks.h"

namespace {

constexpr int kArchiveBufferSize = 4096;

void ShowFileFault(const CString& path, const CException& e) {
  const CString text = path + u"  写文件出现问题：" + e.GetErrorText();
  LOG(ERROR) << text;
  UiHooks::MessageBox(text, CString(), MB_OK);
}

// A name beside `path` that no other save uses at the same time.
CString NewFilePath(const CString& path) {
  static std::atomic<unsigned> counter{0};
  static const unsigned salt = std::random_device{}();
  CString name;
  name.Format(u"%s.%08x%04x.tmp", path, salt, counter.fetch_add(1) & 0xFFFFu);
  return name;
}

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

int LoadListFromFile(CTObList* list, const CString& path) {
  if (!list || path.IsEmpty()) return 0;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) return 0;
  list->DeleteAll();
  try {
    if (file.GetLength() > 0) {
      CArchive ar(&file, CArchive::load, kArchiveBufferSize);
      ar.m_strFileName = path;
      list->Serialize(ar);
      ar.Close();
    }
  } catch (const CException& e) {
    ShowFileFault(path, e);
    return 0;
  }
  return 1;
}

int SaveListToFile(CTObList* list, const CString& path) { return SaveListToFile(list, path, CreateNewFile); }

int SaveListToFile(CTObList* list, const CString& path, const ListFileOpener& openNew) {
  if (!list || path.IsEmpty()) return 0;
  const CString newPath = NewFilePath(path);
  std::unique_ptr<CFile> file = openNew(newPath);
  if (!file) return 0;
  try {
    {
      CArchive ar(file.get(), CArchive::store, kArchiveBufferSize);
      ar.m_strFileName = path;
      list->Serialize(ar);
      ar.Close();
    }
    file->Flush();
    file->Close();
    CFile::Rename(newPath, path);
  } catch (const CException& e) {
    file->Abort();
    try {
      CFile::Remove(newPath);
    } catch (const CException&) {
      // nothing was left behind
    }
    ShowFileFault(path, e);
    return 0;
  }
  return 1;
}
