// 入库查询 / 出库查询 / 发货查询 / 退货查询 (dialog 1006): the stock documents of one kind over a date
// range on the left, the lines of the ticked documents (or of the whole left page) on the right,
// both paged by the service; the ticked documents deleted (their stock with them) or printed.
#pragma once

#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPMenuButton.h"
#include "BtnTimeDrop.h"
#include "DBSFMgnRecord.h"
#include "GridPage.h"
#include "GridPagedQuery.h"
#include "Menu.h"
#include "SFMgnDocumentRules.h"

class CDlgBCGGrid;

inline constexpr char16_t kSFMgnSearchSection[] = u"CDlgSFMgnSearch";

class CDlgSFMgnSearch : public CGridPage {
  DECLARE_DYNAMIC(CDlgSFMgnSearch)

 public:
  static constexpr UINT IDD = 1006;
  static constexpr UINT IDC_SFSEARCH_DATE_LABEL = 2756;
  static constexpr UINT IDC_SFSEARCH_RANGE = 3587;
  static constexpr UINT IDC_SFSEARCH_QUERY = 3930;
  static constexpr UINT IDC_SFSEARCH_DELETE = 4019;
  static constexpr UINT IDC_SFSEARCH_PRINT = 2040;
  static constexpr UINT IDC_SFSEARCH_PREVIEW = 3942;
  static constexpr UINT IDC_SFSEARCH_TEMPLATE = 4634;
  static constexpr UINT IDC_SFSEARCH_MORE = 4654;
  static constexpr UINT IDC_SFSEARCH_SPLITTER = 4020;
  static constexpr UINT ID_SFSEARCH_UNCHECKED = 4655;
  static constexpr UINT ID_SFSEARCH_MERGE = 4656;
  static constexpr UINT UM_SFSEARCH_RELOAD = 4025;
  static constexpr UINT_PTR kLinesTimer = 11024;
  static constexpr UINT kLinesDelayMs = 200;

  // kind 0 入库, 1 出库, 3 发货, 4 退货.
  explicit CDlgSFMgnSearch(int kind, CWnd* pParent = nullptr);
  ~CDlgSFMgnSearch() override;

  void QueryMainList(int page);
  void QueryChildList(int page);
  void QueryBoth();
  void GetQueryDates(CString& start, CString& end) const;
  void LoadSettings();
  void SaveSettings();
  void LoadTemplateList();
  void Layout() override;
  void DeleteChecked();
  void PrintChecked(BOOL preview);
  // One item of 更多设置 as the menu button reports it.
  void RunMoreCommand(UINT command);
  // The bill template of the kind (发货: the chosen file of the list).
  CString TemplatePath() const;

  // ---- for the tests ----
  const SFMgnSearchKind& Kind() const { return m_kind; }
  CDlgBCGGrid* DocumentGrid() const { return m_pLeft.get(); }
  CDlgBCGGrid* LineGrid() const { return m_pRight.get(); }
  BOOL ShowUnchecked() const { return m_bShowUnchecked; }
  BOOL MergeByStyle() const { return m_bMerge; }
  const CString& TemplateName() const { return m_strTemplate; }
  const CGridPagingBlock& LeftPaging() const { return m_leftPaging; }
  const CGridPagingBlock& RightPaging() const { return m_rightPaging; }
  const CString& LastMainBody() const { return m_strLastMainBody; }
  const CString& LastChildBody() const { return m_strLastChildBody; }
  const CString& LastChildCodes() const { return m_strLastCodes; }
  int ChildQueries() const { return m_nChildQueries; }
  const CRect& SplitterRect() const { return m_rectSplitter; }
  CMenu& MoreMenu() { return m_menuMore; }
  const CString& LastDataset() const { return m_strLastDataset; }
  // The codes and messages of the last DeleteChecked: deleted and refused.
  const std::vector<CString>& LastDeleted() const { return m_deleted; }
  const std::vector<std::pair<CString, CString>>& LastRefused() const { return m_refused; }

  CBtnTimeDrop m_btnRange;
  CBCGPComboBox m_comboTemplate;
  CBCGPMenuButton m_btnMore;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnQuery();
  afx_msg void OnDelete();
  afx_msg void OnPrint();
  afx_msg void OnPrintPreview();
  afx_msg void OnMore();
  afx_msg void OnTemplateChanged();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRequery(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnLeftChecked(WPARAM wParam, LPARAM lParam);

 private:
  std::unique_ptr<CDlgBCGGrid> CreatePanel(CTableKey key, bool documents);
  SFMgnSearchParams SearchParams(CDlgBCGGrid& panel, bool documents, CRuntimeClass* recordClass) const;
  // The ticked rows of the left panel (its current row without check boxes), in grid order.
  std::vector<int> CheckedRows() const;

  SFMgnSearchKind m_kind;
  std::unique_ptr<CDlgBCGGrid> m_pLeft;
  std::unique_ptr<CDlgBCGGrid> m_pRight;
  BOOL m_bShowUnchecked = FALSE;
  BOOL m_bMerge = FALSE;
  CString m_strTemplate;
  CGridPagingBlock m_leftPaging;
  CGridPagingBlock m_rightPaging;
  CMenu m_menuMore;
  CRect m_rectSplitter{0, 0, 0, 0};
  BOOL m_bDragging = FALSE;
  BOOL m_bSplitterPlaced = FALSE;
  HCURSOR m_hSizeCursor = nullptr;
  BOOL m_bSettingsLoaded = FALSE;
  CString m_strLastMainBody, m_strLastChildBody, m_strLastCodes, m_strLastDataset;
  int m_nChildQueries = 0;
  std::vector<CString> m_deleted;
  std::vector<std::pair<CString, CString>> m_refused;
};
