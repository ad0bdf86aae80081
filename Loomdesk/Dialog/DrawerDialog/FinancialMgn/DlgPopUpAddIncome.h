// 添加收入 / 添加支出: the modal pop-up that records one income (kind 13) or expense (kind 14)
// entry. Three panels side by side, split by two draggable splitters: the entry form, the chosen
// counterpart's statements with the amount receivable or payable, and its earlier entries with
// their sum and the balance. The splitter positions are remembered per user.
//
//   CDlgPopUpAddIncome add(nullptr);
//   add.SetPageKind(13);
//   add.m_strDateStart = start;  // the opener's range, "%Y-%m-%d"
//   add.m_strDateEnd = end;
//   if (add.DoModal() == IDOK) Refresh();
#pragma once

#include <memory>

#include "DBPersonInfo.h"
#include "Decimal.h"
#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;
class CDlgInputGridBase;
class CDBSalarySettleList;
class CDBInComeMgnList;

// Posted to itself when a typed payee name matches several payees.
inline constexpr UINT UM_PICK_PAYEE = 2024;

namespace incomeadd {

// The counterpart kind's number: "员工" 1, "供应商" 2, "原料客户" 3, any other 0.
int CounterpartNumber(const CString& kind);
// The number the entries list asks with: income "原料客户" 3, else 0; expense "供应商" 2, "员工" 1,
// else 0.
int EntriesCounterpartNumber(BOOL income, const CString& kind);
// A splitter's hot zone: x from s - 10 to s + 20, the right end excluded.
bool InSplitterZone(int x, int splitter);

// The kind, code and name of a picker's choice, from the picked row's cells (the payer, payee,
// issuer and order pickers name them differently).
struct Counterpart {
  CString kind, code, name;
};
Counterpart CounterpartOfPickedRow(const GridRowMap& row, const CString& fallbackKind);

// Totals of the two side panels.
struct SideTotals {
  Decimal receivable{0, Decimal::kMoneyPlaces};  // middle panel
  Decimal entries{0, Decimal::kMoneyPlaces};     // right panel
  Decimal Balance() const;                       // receivable - entries
};
Decimal SumStatements(const CDBSalarySettleList& statements);
Decimal SumEntries(const CDBInComeMgnList& entries);
// The entries list's rows: cType, dPayDate, nType ("收入" or "支出" by the page's kind), fMoney.
void EntryRows(const CDBInComeMgnList& entries, BOOL income, GridTableMap& rows);

}  // namespace incomeadd

class CDlgPopUpAddIncome : public CGridPage {
  DECLARE_DYNAMIC(CDlgPopUpAddIncome)

 public:
  static constexpr UINT IDD = 4076;
  static constexpr UINT IDC_FIELD_SETTINGS = 4112;
  static constexpr UINT IDC_SAVE = 2512;
  static constexpr UINT IDC_CANCEL_BUTTON = 8;
  static constexpr UINT IDC_RECEIVABLE_TEXT = 4315;
  static constexpr UINT IDC_ENTRIES_TEXT = 4316;
  static constexpr UINT IDC_BALANCE_TEXT = 4449;
  static constexpr UINT IDC_SPLITTER1 = 4436;
  static constexpr UINT IDC_SPLITTER2 = 4437;
  static constexpr UINT IDC_SETTLE_GRID = 4438;
  static constexpr UINT IDC_ENTRIES_GRID = 4439;

  explicit CDlgPopUpAddIncome(CWnd* pParent = nullptr);
  ~CDlgPopUpAddIncome() override;

  // 13: section "CDlgTabInComeAdd", caption "添加收入"; 14: "CDlgTabPayInputAdd", "添加支出";
  // other kinds change neither.
  void SetPageKind(int kind);
  int GetPageKind() const { return m_nKind; }

  CDlgInputGridBase* GetInputForm() const { return m_pInputPage.get(); }
  CDlgBCGGrid* GetSettleGrid() const { return m_pSettleGrid.get(); }
  CDlgBCGGrid* GetEntriesGrid() const { return m_pEntriesGrid.get(); }
  int SplitterX(int which) const { return which == 1 ? m_nSplitter1 : m_nSplitter2; }
  const incomeadd::Counterpart& GetCounterpart() const { return m_counterpart; }
  const incomeadd::SideTotals& GetTotals() const { return m_totals; }
  BOOL IsEditEnded() const { return m_bEditEnded; }
  // The payees a typed name matched (expense).
  const CDBPersonInfoList& GetMatches() const { return m_matches; }

  // The counterpart of that code and name chosen: both side lists asked for its code.
  void ChooseCounterpart(const CString& code, const CString& name);
  // Both side lists for the key (the counterpart's code, or the typed name without one).
  void LoadSettlements(const CString& key);
  void LoadEntries(const CString& key);
  // The payee whose name equals the trimmed text exactly; several: UM_PICK_PAYEE is posted and
  // none returned.
  const CDBPersonInfoData* FindPayeeByName(const CString& name);

  CString m_strDateStart;
  CString m_strDateEnd;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnPickerChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEndInplaceEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPickPayee(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBtnSave();
  afx_msg void OnBtnCancel();
  afx_msg void OnFieldSettings();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 private:
  void LoadPayees();
  std::unique_ptr<CDlgBCGGrid> CreateSideGrid(const CString& tableKey, UINT id);
  void Layout() override;
  void SetStaticText(UINT id, const CString& text);
  void ShowTotals();
  BOOL IsInputGrid(WPARAM wParam) const;

  CDBPersonInfoList m_matches;
  CDBPersonInfoList m_payees;
  int m_nKind = 13;
  std::unique_ptr<CDlgInputGridBase> m_pInputPage;
  std::unique_ptr<CDlgBCGGrid> m_pSettleGrid;
  std::unique_ptr<CDlgBCGGrid> m_pEntriesGrid;
  int m_nSplitter1 = 0;
  int m_nSplitter2 = 0;
  HCURSOR m_hResizeCursor = nullptr;
  BOOL m_bDragging = FALSE;
  int m_nDragged = 0;
  incomeadd::SideTotals m_totals;
  incomeadd::Counterpart m_counterpart;
  BOOL m_bEditEnded = FALSE;
  CString m_strCaption;
};

// 选择收款人: the payees of one name to choose from; after IDOK GetChosen() is the position of the
// chosen one in m_candidates.
class CDlgAddIncomePersonSel : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgAddIncomePersonSel)

 public:
  static constexpr UINT IDD = 1244;

  explicit CDlgAddIncomePersonSel(CWnd* pParent = nullptr);
  ~CDlgAddIncomePersonSel() override;

  int GetChosen() const { return m_nChosen; }
  CDlgBCGGrid* GetGrid() const { return m_pGrid.get(); }

  CDBPersonInfoList m_candidates;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void Layout() override;

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  int m_nChosen = -1;
};
