// 款式管理: the style library as pages of picture cards, searched by style number, sorted and
// paged; a style is added or changed in the detail dialog and deleted with its files. The main
// pictures come from object storage on a worker unless the local copy has the listed digest.
#pragma once

#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "DBFileInfo.h"
#include "GridPage.h"
#include "PictureFetch.h"
#include "SearchEdits.h"
#include "StyleCards.h"
#include "StyleRecordHolder.h"

inline constexpr UINT IDC_STYLE_MGN_ADD = 5;
inline constexpr UINT IDC_STYLE_MGN_MODIFY = 2742;
inline constexpr UINT IDC_STYLE_MGN_DELETE = 1420;
inline constexpr UINT IDC_STYLE_MGN_REFRESH = 4225;
inline constexpr UINT IDC_STYLE_MGN_PREV = 2306;
inline constexpr UINT IDC_STYLE_MGN_NEXT = 2307;
inline constexpr UINT IDC_STYLE_MGN_PAGE = 4632;
inline constexpr UINT IDC_STYLE_MGN_SEARCH = 4496;
inline constexpr UINT IDC_STYLE_MGN_SORT = 4232;
inline constexpr UINT IDC_STYLE_MGN_CARDS = 4243;

class CDlgStyleMgn : public CGridPage {
  DECLARE_DYNAMIC(CDlgStyleMgn)

 public:
  static constexpr UINT IDD = 1136;

  explicit CDlgStyleMgn(CWnd* pParent = nullptr);
  ~CDlgStyleMgn() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Loads a page of cards (page 1 when the asked one starts past the last style).
  void Refresh(int page);
  // The style at a card, or null.
  CStyleRecordHolder* StyleAt(int row, int column) const;
  CMyVirtualStyleMgnGridCtrl* CardGrid() const { return m_pCardGrid.get(); }
  int CardsPerRow() const { return m_nCardsPerRow; }
  int PageSize() const { return m_nPageSize; }

  int m_nSort = 0;
  int m_nPage = 1;
  int m_nPageCount = 1;
  int m_nPendingPictures = 0;
  std::vector<std::unique_ptr<CStyleRecordHolder>> m_styles;
  CStyleRecordHolder* m_pSelected = nullptr;  // one of m_styles or m_pKeptSelection; not owned here
  CDBFileInfoList m_mainPictures;

  CBCGPButton m_btnAdd, m_btnModify, m_btnDelete, m_btnRefresh, m_btnPrevPage, m_btnNextPage;
  CBCGPStatic m_staticPage;
  CMsgSearchEditCtrlEx m_editSearch;
  CBCGPComboBox m_comboSort;

  afx_msg void OnAdd();
  afx_msg void OnModify();
  afx_msg void OnDelete();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Keeps the sort choice (SORT) and lets go of the cards.
  afx_msg void OnDestroy();
  afx_msg void OnRefreshClicked();
  afx_msg void OnSortChanged();
  afx_msg void OnSearch(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg LRESULT OnCardPressed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCardDoubleClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPicturesFetched(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileDownload(WPARAM wParam, LPARAM lParam);

 private:
  void CreateCardGrid();
  void Layout() override;
  void RebuildCardColumns();
  void ClearCards();
  void SaveSort();
  void StartPictures();
  void SelectAt(LPARAM lParam);
  void EditSelected();
  static BOOL GetCardData(BCGPGRID_DISPINFO* pdi, LPARAM lParam);

  std::unique_ptr<CMyVirtualStyleMgnGridCtrl> m_pCardGrid;
  // The selection the page owns apart from the cards: a deleted style or the detail's result.
  std::unique_ptr<CStyleRecordHolder> m_pKeptSelection;
  CPictureFetch m_pictureFetch;
  int m_nCardsPerRow = 1;
  int m_nPageSize = 1;
};
