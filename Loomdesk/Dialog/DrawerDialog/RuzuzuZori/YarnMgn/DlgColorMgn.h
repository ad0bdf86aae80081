// 色号管理 (function 218, template 1054): the factory's colour numbers page by page with their main
// pictures, searched, added and edited in the colour pop-up, deleted with their stock, movements and
// pictures.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "DBColorInfo.h"
#include "DBFileInfo.h"
#include "DlgBCGGrid.h"
#include "GridPagedQuery.h"
#include "MainPictureWorker.h"
#include "SearchEdits.h"
#include "TabDialog.h"

inline constexpr UINT IDC_COLORMGN_SEARCH = 2933;
inline constexpr UINT IDC_COLORMGN_QUERY = 1911;
inline constexpr UINT IDC_COLORMGN_ADD = 5;
inline constexpr UINT IDC_COLORMGN_EDIT = 1612;
inline constexpr UINT IDC_COLORMGN_DELETE = 1614;
inline constexpr UINT IDC_COLORMGN_IMPORT = 1116;
inline constexpr UINT IDC_COLORMGN_ZERO = 4422;

// The colour numbers' pictures: the 纱线库 cache, keys ".../纱线管理/<colour number>/图片文件/<name>".
const MainPictureLibrary& ColorMainPictureLibrary();

class CDlgColorMgn : public CTabDialog {
  DECLARE_DYNAMIC(CDlgColorMgn)

 public:
  static constexpr UINT IDD = 1054;
  static constexpr int kFieldTable = 17;

  explicit CDlgColorMgn(CWnd* pParent = nullptr);
  ~CDlgColorMgn() override;

  void QueryRecords(int page);
  void OnAdd();
  void OnEdit();
  void OnDelete();
  void OnImport();

  // Probes for the tests.
  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CMsgSearchEditCtrlEx& SearchEdit() { return m_editSearch; }
  CBCGPButton& ZeroStockBox() { return m_btnZero; }
  const CGridPagingBlock& Paging() const { return m_paging; }
  const CDBColorInfoDataList& Colours() const { return m_colours; }
  CMainPictureWorkers& PictureWorkers() { return m_pictureWorkers; }
  const CString& LastBody() const { return m_strLastBody; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnZeroClicked();
  afx_msg void OnAddClicked();
  afx_msg void OnEditClicked();
  afx_msg void OnDeleteClicked();
  afx_msg void OnImportClicked();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnPageChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReapplyFieldSettings(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);

 private:
  void InitGrid();
  void LayoutControls();
  void StartPictures();
  void AppendSaved(const CDBColorInfoData& record);

  CMsgSearchEditCtrlEx m_editSearch;
  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CBCGPButton m_btnZero;
  int m_nJustZero = 0;
  CDBFileInfoList m_pictures;
  CDBColorInfoDataList m_colours;
  CGridPagingBlock m_paging;
  MainPictureRowIndex m_rowIndex;
  CString m_strLastBody;
  // Last: its workers end before anything they report to goes.
  CMainPictureWorkers m_pictureWorkers;
};
