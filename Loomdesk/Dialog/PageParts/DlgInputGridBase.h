// The partner input form: a child dialog whose grid shows one row per field of a business table
// as the factory configured it (caption, value, hidden key), chosen by the kind (the field table's
// index). Kinds 1, 9, 13, 14, 30 and 31 build rows, with drop-downs, dates and pick cells for some
// keys; any other kind builds none. The parent gets the grid's change and edit notifications.
//
//   CDlgInputGridBase form(nullptr);
//   form.m_nKind = 13;
//   form.Create(CDlgInputGridBase::IDD, this);
//   CString money = GetInputGridValue(form.m_pGrid, u"fMoney");
#pragma once

#include <memory>

#include "DBGridFieldSet.h"
#include "DialogExMid.h"

class CBCGPGridRow;
class CJumpGrid;

// Posted by the issuer pick cell's 添加 (lParam 1) and 管理 (lParam 2) buttons, wParam 0.
inline constexpr UINT UM_POPUP_ACTION = 2025;
// The place of the grid in the form's template, and the grid's id.
inline constexpr UINT IDC_INPUT_GRID_PLACE = 4115;
// The remembered texts of the add pop-up: counterparts (1 income, 2 expense), memos (3, 4).
inline constexpr int kPopUpAddTextDialog = 1025;
inline constexpr int kIncomeMemoList = 3;
inline constexpr int kExpenseMemoList = 4;

class CDlgInputGridBase : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgInputGridBase)

 public:
  static constexpr UINT IDD = 1024;

  explicit CDlgInputGridBase(CWnd* pParent = nullptr);
  ~CDlgInputGridBase() override;

  // The field settings of the kind fetched again and every row rebuilt empty or preset.
  void LoadFields();
  // Every row rebuilt from m_fieldSets as they stand.
  void BuildRows();
  // The field settings dialog on this kind; TRUE when it was confirmed (or imported) and the rows
  // were rebuilt.
  BOOL EditFieldSettings();

  int m_nKind = 1;               // set before the window is created
  CJumpGrid* m_pGrid = nullptr;  // owned through m_grid; null before OnInitDialog
  CDBGridFieldSetList m_fieldSets;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridBeginEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridEndEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPopupPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopupAction(WPARAM wParam, LPARAM lParam);

 private:
  void CreateGrid();
  void FitGrid();
  // The kind's special row for the field, when its key has one.
  void ApplySpecialRow(CBCGPGridRow* row, const CDBGridFieldSet& field);
  // Kind 13: the counterpart cell follows the chosen type.
  void SwitchCodeCell(const CString& type);
  LRESULT ForwardToParent(UINT message, WPARAM wParam, LPARAM lParam);

  std::unique_ptr<CJumpGrid> m_grid;
};
