// The yarn area's master lists with main pictures (色号管理, 辅料维护): a search edit, 查询, 添加,
// 修改 and 删除 over a grid panel whose rows' pictures arrive from workers after the rows are shown.
// Each list gives its query, its commands and the search edit's id; a paged list pages its panel.
#pragma once

#include "DBFileInfo.h"
#include "GridPage.h"
#include "MainPictureWorker.h"
#include "SearchEdits.h"

inline constexpr UINT IDC_PICTURE_LIST_QUERY = 1911;
inline constexpr UINT IDC_PICTURE_LIST_ADD = 5;
inline constexpr UINT IDC_PICTURE_LIST_EDIT = 1612;
inline constexpr UINT IDC_PICTURE_LIST_DELETE = 1614;

class CMainPictureListPage : public CPagedGridPage {
  DECLARE_DYNAMIC(CMainPictureListPage)

 public:
  CMainPictureListPage(UINT nIDTemplate, const MainPictureLibrary& library, CWnd* pParent);
  ~CMainPictureListPage() override;

  // The list again from its start.
  virtual void Requery() = 0;
  virtual void OnAdd() = 0;
  virtual void OnEdit() = 0;
  virtual void OnDelete() = 0;

  // Probes for the tests.
  CDlgBCGGrid* Grid() const { return m_pGrid.get(); }
  CMsgSearchEditCtrlEx& SearchEdit() { return m_editSearch; }
  CMainPictureWorkers& PictureWorkers() { return m_pictureWorkers; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnDestroy();
  afx_msg void OnQuery();
  afx_msg void OnAddClicked();
  afx_msg void OnEditClicked();
  afx_msg void OnDeleteClicked();
  afx_msg void OnSearchReturn(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);

  // The workers over the pictures listed in m_pictures.
  void StartPictures();
  void StopPictures();

  CMsgSearchEditCtrlEx m_editSearch;
  CDBFileInfoList m_pictures;
  MainPictureRowIndex m_rowIndex;
  // Last: its workers end before anything they report to goes.
  CMainPictureWorkers m_pictureWorkers;
};
