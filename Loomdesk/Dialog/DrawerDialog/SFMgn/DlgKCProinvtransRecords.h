// 库存调拨记录 (function 240, dialog 1324): the transfer documents (left) and their lines (right)
// over a date range, a page at a time, and the print or preview of the first ticked document
// through a template of Rpts\调拨管理\.
#pragma once

#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BtnTimeDrop.h"
#include "GridPage.h"
#include "GridPagedQuery.h"
#include "TableKeys.h"
#include "TransferRows.h"

class CDlgBCGGrid;

inline constexpr char16_t kTransferRecordsSection[] = u"CDlgKCProinvtransRecords";
inline constexpr UINT_PTR kTransferLinesTimer = 11024;

class CDlgKCProinvtransRecords : public CGridPage {
  DECLARE_DYNAMIC(CDlgKCProinvtransRecords)

 public:
  static constexpr UINT IDD = 1324;
  static constexpr UINT IDC_TRANSFER_RECORDS_DATE_LABEL = 3557;
  static constexpr UINT IDC_TRANSFER_RECORDS_RANGE = 2947;
  static constexpr UINT IDC_TRANSFER_RECORDS_SEARCH = 1911;
  static constexpr UINT IDC_TRANSFER_RECORDS_UNAUDITED = 4655;
  static constexpr UINT IDC_TRANSFER_RECORDS_PRINT = 2040;
  static constexpr UINT IDC_TRANSFER_RECORDS_PREVIEW = 3942;
  static constexpr UINT IDC_TRANSFER_RECORDS_TEMPLATE = 4691;

  explicit CDlgKCProinvtransRecords(CWnd* pParent = nullptr);
  ~CDlgKCProinvtransRecords() override;

  void SearchRecords(int page);
  void SearchRecordLines(int page);
  // The data set of the first code (every one of its lines); empty without a code.
  CString BuildPrintDataset(const std::vector<CString>& codes);
  void PrintSelected(BOOL preview);

  CDlgBCGGrid* GetRecordGrid() const { return m_pRecordGrid.get(); }
  CDlgBCGGrid* GetLinesGrid() const { return m_pLinesGrid.get(); }
  const CGridPagingBlock& RecordPaging() const { return m_recordPaging; }
  const CGridPagingBlock& LinesPaging() const { return m_linesPaging; }
  const CString& LastRecordBody() const { return m_strLastRecordBody; }
  const CString& LastLinesBody() const { return m_strLastLinesBody; }
  int LinesSearches() const { return m_nLinesSearches; }
  const CRect& SplitterRect() const { return m_rectSplitter; }
  CString LastPrintedDataset() const { return m_strLastDataset; }

  CBtnTimeDrop m_btnRange;
  CBCGPButton m_checkUnaudited;
  CBCGPComboBox m_comboTemplate;

  afx_msg void OnSearch();
  afx_msg void OnPrint();
  afx_msg void OnPrintPreview();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg LRESULT OnGridPageChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageSearch(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDateRangeChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridSelChanged(WPARAM wParam, LPARAM lParam);

 private:
  std::unique_ptr<CDlgBCGGrid> CreatePanel(CTableKey key);
  void GetSearchDates(CString& begin, CString& end) const;
  // The query of a panel: its filter texts (exact ones only when `withExact`) and its sort.
  TransferQueryBody PanelQuery(CDlgBCGGrid& panel, bool withExact) const;
  void LoadTemplateList();
  CString TemplateFolder() const;
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_pRecordGrid;
  std::unique_ptr<CDlgBCGGrid> m_pLinesGrid;
  CGridPagingBlock m_recordPaging;
  CGridPagingBlock m_linesPaging;
  CRect m_rectSplitter{0, 0, 0, 0};
  BOOL m_bDragging = FALSE;
  HCURSOR m_hSizeCursor = nullptr;
  CString m_strLastRecordBody;
  CString m_strLastLinesBody;
  CString m_strLastDataset;
  int m_nLinesSearches = 0;
};
