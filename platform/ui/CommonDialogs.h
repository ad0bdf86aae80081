// File, folder and colour dialogs. Each asks the modal responder first, so
// tests answer them; paths come back with "/" separators. A file or folder
// dialog whose caller names no folder opens in the folder last chosen in one,
// else in the user's documents folder. Qt-free.
#pragma once

#include <vector>

#include "Collections.h"
#include "Types.h"
#include "WinTypes.h"

class CWnd;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// What callers set before DoModal.
struct OPENFILENAME {
  DWORD Flags = 0;
  LPCTSTR lpstrInitialDir = nullptr;  // not owned
  LPCTSTR lpstrTitle = nullptr;       // not owned
  DWORD nFilterIndex = 1;             // 1-based; after DoModal the filter chosen
};

class CFileDialog {
 public:
  // lpszFilter: "图片(*.jpg;*.png)|*.jpg;*.png|所有文件(*.*)|*.*||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);
  virtual ~CFileDialog() = default;

  // IDOK when files were chosen, IDCANCEL otherwise.
  virtual INT_PTR DoModal();
  CString GetPathName() const;  // the first chosen file
  CString GetFileName() const;
  CString GetFileExt() const;    // without the dot
  CString GetFileTitle() const;  // the name without its extension
  CString GetFolderPath() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& pos) const;

  OPENFILENAME m_ofn;

 private:
  BOOL m_bOpen;
  CString m_defExt;
  CString m_fileName;
  CString m_filter;
  CWnd* m_pParent;  // not owned
  std::vector<CString> m_chosen;
};

class CFolderPickerDialog {
 public:
  explicit CFolderPickerDialog(LPCTSTR lpszFolder = nullptr, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr,
                               DWORD dwSize = 0);
  virtual ~CFolderPickerDialog() = default;
  virtual INT_PTR DoModal();
  CString GetPathName() const { return m_chosen; }
  CString GetFolderPath() const { return m_chosen; }

  OPENFILENAME m_ofn;

 private:
  CString m_start;
  CWnd* m_pParent;  // not owned
  CString m_chosen;
};

// The shell's folder browser, as older code calls it.
typedef char16_t* LPITEMIDLIST;  // the chosen folder; free it with CoTaskMemFree
typedef const char16_t* LPCITEMIDLIST;
struct BROWSEINFO {
  HWND hwndOwner;
  LPCITEMIDLIST pidlRoot;
  LPTSTR pszDisplayName;  // MAX_PATH characters, gets the folder's name
  LPCTSTR lpszTitle;
  UINT ulFlags;
  void* lpfn;
  LPARAM lParam;
  int iImage;
};
inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi);
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath);  // MAX_PATH characters
void CoTaskMemFree(void* pv);

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;
struct CHOOSECOLOR {
  DWORD Flags = 0;
  COLORREF rgbResult = 0;
};

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  virtual ~CColorDialog() = default;
  virtual INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }

  CHOOSECOLOR m_cc;

 private:
  CWnd* m_pParent;  // not owned
};

namespace loom::ui {
// Forgets the folder last chosen in a file or folder dialog (tests start from none).
void ForgetLastDialogFolder();
}  // namespace loom::ui
