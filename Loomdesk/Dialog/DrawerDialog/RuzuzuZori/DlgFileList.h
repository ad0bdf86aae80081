// The document list of the order entry page: one grid row per order file,
// the user's gestures forwarded to the page, which owns every file operation.
#pragma once

#include <vector>

#include "BCGPGridCtrlEx.h"
#include "DialogExMid.h"

inline constexpr UINT IDD_ORDER_FILE_LIST = 1011;
inline constexpr UINT IDC_ORDER_FILE_GRID = 3505;
// To the parent: open the selected document; paste files from the clipboard.
inline constexpr UINT UM_FILE_LIST_OPEN = 5255;
inline constexpr UINT UM_FILE_LIST_PASTE = 5291;
// An order-file kind of 4 marks a standard document.
inline constexpr int kStandardDocKind = 4;

// One file of an order as the page and the list exchange it.
struct OrderFileEntry {
  CString cName;
  int nSize = 0;
  CString cUploadTime;
  int nFileType = 0;
  int nLibType = 0;
  int nDocType = 0;
  CString cUploaderId;
  CString cSizeTag;
  CString cTemplateName;
  int nFlag = 0;
  int nID = 0;
};

// A file chosen for an order that is not saved yet, with the path the user chose.
struct LocalOrderFile : OrderFileEntry {
  CString cLocalPath;
};

// "0 KB", "1 KB" up to 1024 bytes, else the count divided by 1024 for each
// unit while it stays above 1024 (KB, MB, GB, TB).
CString FormatFileSize(long long nBytes);

// The grid of the list; it shows a hint while it has no rows.
class CFileListGrid : public CBCGPGridCtrlEx {
 public:
  CString m_strEmptyHint;

 protected:
  void OnDrawList(CDC* pDC) override;
};

class CDlgFileList : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFileList)

 public:
  enum Column {
    colName,
    colSize,
    colUploader,
    colUploadTime,
    colFileType,
    colLibType,
    colSizeTag,
    colDocType,
    colKind,
    colTemplate,
    colId,
    colCount
  };

  explicit CDlgFileList(CWnd* pParent = nullptr);
  ~CDlgFileList() override;

  void SetFiles(const std::vector<OrderFileEntry>& files);
  // The selected rows in row order, each with nFlag 1; size and uploader stay empty.
  std::vector<OrderFileEntry> GetSelectedFiles() const;

  CFileListGrid& Grid() { return m_grid; }
  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnItemDblClick(WPARAM wParam, LPARAM lParam);

 private:
  CFileListGrid m_grid;
};
