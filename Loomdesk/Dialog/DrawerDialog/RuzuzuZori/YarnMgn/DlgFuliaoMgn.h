// 辅料维护 (function 232, template 1195): the factory's accessories with their main pictures, listed
// whole and narrowed by the accessory number typed, added and edited in the accessory pop-up,
// deleted with their pictures.
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "DBFileInfo.h"
#include "DBFuliaoMgn.h"
#include "DlgBCGGrid.h"
#include "MainPictureWorker.h"
#include "SearchEdits.h"
#include "TabDialog.h"

inline constexpr UINT IDC_FULIAOMGN_SEARCH = 3678;
inline constexpr UINT IDC_FULIAOMGN_QUERY = 1911;
inline constexpr UINT IDC_FULIAOMGN_ADD = 5;
inline constexpr UINT IDC_FULIAOMGN_EDIT = 1612;
inline constexpr UINT IDC_FULIAOMGN_DELETE = 1614;

// The accessories' pictures: the 辅料库 cache, keys ".../辅料库/<accessory number>/图片文件/<name>".
const MainPictureLibrary& FuliaoMainPictureLibrary();

// The rows of the accessories whose number contains the text (case ignored; all for an empty
// text), keyed from 0, and the index of their numbers to their rows.
void FuliaoRowsMatching(const CDBFuliaoMgnList& accessories, const CString& text, GridTableMap& rows,
                        MainPictureRowIndex& index);

class CDlgFuliaoMgn : public CTabDialog {
  DECLARE_DYNAMIC(CDlgFuliaoMgn)

 public:
  static constexpr UINT IDD = 1195;
  static constexpr int kFieldTable = 29;

  explicit CDlgFuliaoMgn(CWnd* pParent = nullptr);
  ~CDlgFuliaoMgn() override;

  void QueryRecords();
  void OnAdd();
  void OnEdit();
  void OnDelete();

  // Probes for the tests.
  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CMsgSearchEditCtrlEx& SearchEdit() { return m_editSearch; }
  const CDBFuliaoMgnList& Accessories() const { return m_accessories; }
  CMainPictureWorkers& PictureWorkers() { return m_pictureWorkers; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnAddClicked();
  afx_msg void OnEditClicked();
  afx_msg void OnDeleteClicked();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnGridDblClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);

 private:
  void InitGrid();
  void LayoutControls();
  void StartPictures();
  void RunPopUp(const CDBFuliaoMgnData* accessory);

  CMsgSearchEditCtrlEx m_editSearch;
  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CDBFuliaoMgnList m_accessories;
  CDBFileInfoList m_pictures;
  MainPictureRowIndex m_rowIndex;
  // Last: its workers end before anything they report to goes.
  CMainPictureWorkers m_pictureWorkers;
};
