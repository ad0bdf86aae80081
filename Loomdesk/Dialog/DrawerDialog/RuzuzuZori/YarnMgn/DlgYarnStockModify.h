// 原料库存详情 (template 1156): the dye lot of one yarn stock entry in a one-row input grid under the
// caption of the stock-in entry's field setting; 确定 renames the entry's lot.
#pragma once

#include <memory>

#include "DBGridFieldSet.h"
#include "DBYarnMgnRecord.h"
#include "DialogExMid.h"
#include "JumpGrid.h"

inline constexpr UINT IDC_YARNSTOCKMODIFY_GRID = 4448;

class CDlgYarnStockModify : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgYarnStockModify)

 public:
  enum { IDD = 1156 };
  explicit CDlgYarnStockModify(CWnd* pParent = nullptr);
  ~CDlgYarnStockModify() override;

  void SetRecord(const CDBYarnMgnRecordData& record) { m_record.Copy(record); }
  const CDBYarnMgnRecordData& GetRecord() const { return m_record; }
  CJumpGrid* GetGrid() const { return m_grid.get(); }
  // The record's fields into the grid's value cells (toGrid) or back, by the exact key; 0 without
  // a grid.
  int TransferRecord(CJumpGrid* grid, BOOL toGrid);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnBnClickedOk();

 private:
  void CreateGrid();
  void LoadFieldRows();

  std::unique_ptr<CJumpGrid> m_grid;
  CDBGridFieldSetList m_fields;
  CDBYarnMgnRecordData m_record;
};

// 修改缸号 of the yarn stock list: the stock entry's id, colour number and lot in the pop-up; its
// result (IDOK after a kept change, the list then read again).
INT_PTR OpenYarnStockModify(const CDBYarnMgnRecordData& record);
