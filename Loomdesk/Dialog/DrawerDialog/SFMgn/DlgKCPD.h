// 库存盘点 (function 231, dialog 1075): the stock takings (left) and the lines of one (right): start
// a taking, count its lines in the grid or through 盘点录入, save, end or cancel it.
#pragma once

#include <memory>

#include "DBInventoryRecord.h"
#include "GridPage.h"
#include "SFMgnStockRules.h"
#include "TableKeys.h"

class CDlgBCGGrid;

class CDlgKCPD : public CGridPage {
  DECLARE_DYNAMIC(CDlgKCPD)

 public:
  static constexpr UINT IDD = 1075;
  static constexpr UINT IDC_KCPD_CANCEL = 4563;
  static constexpr UINT IDC_KCPD_START = 4520;
  static constexpr UINT IDC_KCPD_END = 4521;
  static constexpr UINT IDC_KCPD_SAVE = 4522;
  static constexpr UINT IDC_KCPD_PRINT = 4524;
  static constexpr UINT IDC_KCPD_COUNT_ENTRY = 4525;

  explicit CDlgKCPD(CWnd* pParent = nullptr);
  ~CDlgKCPD() override;

  int LoadTakings();
  void LoadLines(int id);
  void UpdateButtons();
  void SetCountEditable(BOOL editable);
  void Layout() override;

  afx_msg void OnStart();
  afx_msg void OnEnd();
  afx_msg void OnSave();
  afx_msg void OnCancelTaking();
  afx_msg void OnCountEntry();
  afx_msg void OnPrint();

  CDlgBCGGrid* GetLeftPanel() const { return m_pLeft.get(); }
  CDlgBCGGrid* GetRightPanel() const { return m_pRight.get(); }
  const CDBInventoryRecordData* Selected() const { return m_pSelected; }
  const CDBInventoryRecordDataList& Takings() const { return m_takings; }
  const CDBInventoryRecordsDataList& Lines() const { return m_lines; }
  // The last warehouse of a count entry, shared by every page of the run.
  static CString& LastWarehouse();

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);

 private:
  std::unique_ptr<CDlgBCGGrid> CreatePanel(CTableKey key);
  bool TakingOpen() const;
  // The checks of 保存, 结束盘点 and 盘点录入: a taking selected that has not ended.
  bool CheckSelectedOpen();
  // The lines collected and saved; false (with the row named) when a count is not digits.
  enum class SaveResult { Saved, BadCount, Refused };
  SaveResult SaveLines();
  void RebuildRightGrid(bool zeroCounted);

  std::unique_ptr<CDlgBCGGrid> m_pLeft;
  std::unique_ptr<CDlgBCGGrid> m_pRight;
  CDBInventoryRecordDataList m_takings;
  CDBInventoryRecordData* m_pSelected = nullptr;  // not owned: one of m_takings
  CDBInventoryRecordsDataList m_lines;
  CProvisionalIds m_provisionalIds;
};
