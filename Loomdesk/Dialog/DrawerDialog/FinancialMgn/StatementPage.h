// What the two statement pages share (工价结算单 and the shipping statement): the ticked send/receive
// records of the record panel and the add/deduct items of the item panel become one statement. The
// item buttons, the two date pickers, a click on a record, the 结算记录 jump, the rights of the
// buttons and the question before the tab closes work alike on both; each page says which item kind
// it adds and which cell names a record's order, and answers 修改工价, 生成结算单 and a resize.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBSalary.h"
#include "DlgBCGGrid.h"
#include "StatementItem.h"
#include "TabDialog.h"

class CStatementPage : public CTabDialog {
  DECLARE_DYNAMIC(CStatementPage)

 public:
  static constexpr UINT IDC_STATEMENT_START = 1610;
  static constexpr UINT IDC_STATEMENT_END = 1611;
  static constexpr UINT IDC_STATEMENT_ADD_ITEM = 4120;
  static constexpr UINT IDC_STATEMENT_DELETE_ITEMS = 4238;
  static constexpr UINT IDC_STATEMENT_RECORD_FRAME = 3905;
  static constexpr UINT IDC_STATEMENT_ITEM_FRAME = 3819;
  static constexpr UINT IDC_STATEMENT_PIECES = 4239;
  static constexpr UINT IDC_STATEMENT_TOTAL = 4242;
  static constexpr UINT IDC_STATEMENT_PAID = 2224;
  static constexpr UINT IDC_STATEMENT_REMARK = 2225;
  static constexpr UINT IDC_STATEMENT_CHANGE_RATES = 4235;
  static constexpr UINT IDC_STATEMENT_GENERATE = 4236;
  static constexpr UINT IDC_STATEMENT_RECORDS = 4237;
  static constexpr int kRecordsRight = 59;
  static constexpr int kRecordsFunction = 224;

  // itemKind: the kind AddStatementItem asks for; orderField: the record cell holding the order;
  // settleNumber: what the 结算记录 jump names.
  CStatementPage(UINT nIDTemplate, CWnd* pParent, int itemKind, const char16_t* orderField, int settleNumber);
  // The pages destroy their panels themselves: a panel going away still notifies its page.
  ~CStatementPage() override = default;

  // The records of the chosen party and range into the record panel.
  virtual void QueryStatement(BOOL fromPartyChange) = 0;
  // The totals of the ticked records and the items into the page's labels.
  virtual void UpdateTotals() = 0;
  // The ticked records and the items back to empty after a statement was made.
  virtual void ResetAfterGenerate() = 0;
  virtual void PrintStatement(BOOL preview) = 0;
  void FillItemGrid();

  std::vector<StatementItem> m_items;
  CDBSalarySettle m_lastSettle;
  std::unique_ptr<CDlgBCGGrid> m_pRecordGrid;
  std::unique_ptr<CDlgBCGGrid> m_pItemGrid;
  CBCGPDateTimeCtrl m_dateStart;
  CBCGPDateTimeCtrl m_dateEnd;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // The panels and controls placed again after a resize.
  virtual void Layout() = 0;
  afx_msg virtual void OnChangeRates() = 0;
  afx_msg virtual void OnGenerate() = 0;
  afx_msg void OnSettleRecords();
  afx_msg void OnAddItem();
  afx_msg void OnDeleteItems();
  afx_msg void OnDateChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnGridClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);
  GridTableMap TickedRows() const;
  void SetupDates();
  // 结算记录 shown with its right; the rate change enabled with the page's right.
  void ApplyButtonRights(int rateChangeRight);
  // Called by the pages' destructors: a panel going away still notifies its page.
  void DestroyPanels();
  // After the statement's save: the failure's tip, or the new id kept, the success tip, the offer to
  // print it (previewed when the page's box previewBox is ticked) and the page emptied.
  void AfterStatementSaved(const CStatementSaveReply& reply, UINT previewBox);

 private:
  int m_nItemKind;
  const char16_t* m_orderField;
  int m_nSettleNumber;
};
