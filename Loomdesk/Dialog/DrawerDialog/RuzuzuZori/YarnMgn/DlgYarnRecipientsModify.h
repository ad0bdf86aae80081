// 修改 of 原料领用 (template 1176): one saved issue or return record in a three-column input grid
// (caption, value, key) whose rows are the mode's field settings; the order, colour number, dye
// lot, supplier, weights and tubes can be corrected, and 确定 sends the record back whole.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBGridFieldSet.h"
#include "DBYarnRecipientsRecord.h"
#include "GridRowCell.h"
#include "JumpGrid.h"
#include "TabDialog.h"
#include "YarnStockQuery.h"

class CDlgYarnRecipients;

inline constexpr UINT IDC_YARNMODIFY_OK = 2512;
inline constexpr UINT IDC_YARNMODIFY_CANCEL = 8;
inline constexpr UINT IDC_YARNMODIFY_GRID = 4115;

class CDlgYarnRecipientsModify : public CTabDialog {
  DECLARE_DYNAMIC(CDlgYarnRecipientsModify)

 public:
  static constexpr UINT IDD = 1176;

  explicit CDlgYarnRecipientsModify(CWnd* pParent = nullptr);
  ~CDlgYarnRecipientsModify() override;

  void SetFieldSettings(const CDBGridFieldSetList& fields);
  void SetRecord(const CDBYarnRecipientsRecordData& record) { m_record.Copy(record); }
  const CDBYarnRecipientsRecordData& GetRecord() const { return m_record; }
  CJumpGrid* GetGrid() const { return m_grid.get(); }

  // The reactions to a changed value of the key.
  void OnValueChanged(const CString& key, const CString& value);
  void OnOrderChanged(const CString& order);
  void OnColorChanged(const CString& colour);
  void RefreshCylinderOptions(const CString& order, const CString& colour);
  int ProvideColorRows(GridTableMap& rows);
  afx_msg void OnBnClickedOk();

  // The opening page: its mode decides issue or return.
  CDlgYarnRecipients* m_pPage = nullptr;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnCancelButton();
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSupplierSelected(WPARAM wParam, LPARAM lParam);

 private:
  bool IsIssue() const;
  void CreateGrid();
  void FillGrid();
  void LayoutControls();
  void ReadGridToRecord();
  void RecalcNetWeight();
  CString Value(const CString& key) const;

  CDBYarnRecipientsRecordData m_record;
  std::unique_ptr<CJumpGrid> m_grid;
  CDBGridFieldSetList m_fields;
  std::vector<CYarnColourEntry> m_colours;
  GridTableMap m_colourRows;
};
