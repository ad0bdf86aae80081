// What the two statement pages share (工价结算单 and the shipping statement): the ticked send/receive
// records of the record panel and the add/deduct items of the item panel become one statement. The
// item buttons, the two date pickers, a click on a record and the question before the tab closes
// work alike on both; each page says which item kind it adds and which cell names a record's order.
#pragma once

#include <memory>
#include <vector>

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

  // itemKind: the kind AddStatementItem asks for; orderField: the record cell holding the order.
  CStatementPage(UINT nIDTemplate, CWnd* pParent, int itemKind, const char16_t* orderField);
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

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnAddItem();
  afx_msg void OnDeleteItems();
  afx_msg void OnDateChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnGridClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);
  GridTableMap TickedRows() const;
  // After the statement's save: the failure's tip, or the new id kept, the success tip, the offer to
  // print it (previewed when the page's box previewBox is ticked) and the page emptied.
  void AfterStatementSaved(const CStatementSaveReply& reply, UINT previewBox);

 private:
  int m_nItemKind;
  const char16_t* m_orderField;
};
