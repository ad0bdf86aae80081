// 选择色组 (dialog 1325): the stock rows of one style in every warehouse, with the style pictures
// as they arrive, for the transfer page to choose from. Run modally with m_strStyle set; on IDOK
// GetSelectedRows gives the chosen rows.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "DBFileInfo.h"
#include "DBSFMgnInventory.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "MainPictureWorker.h"

class CDlgBCGGrid;

inline constexpr char16_t kTransferLookupSection[] = u"CDlgKCProinvtransList";

// One picture the worker fetches: its own copy of the file record's texts.
struct TransferPictureFile {
  long long id = 0;
  CString relativePath;
  CString fileName;
  CString md5;
};

class CDlgKCProinvtransList : public CGridPage {
  DECLARE_DYNAMIC(CDlgKCProinvtransList)

 public:
  static constexpr UINT IDD = 1325;

  explicit CDlgKCProinvtransList(CWnd* pParent = nullptr);
  ~CDlgKCProinvtransList() override;

  GridTableMap GetSelectedRows() const { return m_selectedRows; }
  CDlgBCGGrid* GetGridPanel() const { return m_pGridPanel.get(); }
  // The picture worker over these files (the one running is stopped first); the tests start it
  // with files of their own.
  void StartPictureWorker(std::vector<TransferPictureFile> files);
  // Shows these rows and indexes them by style for the arriving pictures.
  void ShowRows(GridTableMap rows);
  // Whether the worker has handled every file (or none was started).
  bool PicturesDone() const { return m_picturesDone.load(); }
  // The local folder of a style's pictures; empty when the style cannot name a folder.
  static CString StylePictureFolder(const CString& style);

  CString m_strStyle;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnFileDownloaded(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBnClickedOk();

 private:
  void CreateGrid();
  void LoadStock();
  void Layout() override;
  void StopPictureWorker();
  static void FetchStylePictures(std::vector<TransferPictureFile> files, HWND window, const std::atomic<bool>* stop,
                                 std::atomic<bool>* done);

  std::unique_ptr<CDlgBCGGrid> m_pGridPanel;
  CDBSFMgnInventoryList m_stock;
  CDBFileInfoList m_pictures;
  GridTableMap m_selectedRows;
  MainPictureRowIndex m_styleRows;
  std::thread m_worker;
  std::atomic<bool> m_stopWorker{false};
  std::atomic<bool> m_picturesDone{true};
};
