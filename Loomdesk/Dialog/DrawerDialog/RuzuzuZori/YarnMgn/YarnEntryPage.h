// The two-mode yarn entry pages (原料出入库 with 纱线销售, and 原料领用): per mode the field
// settings of a screen, an input grid with rows from them and a record grid of what the page saved
// since it opened; one mode shown at a time. The first show, the resize, the stock and record-search
// tab buttons and the record grids' messages (requery, field set changed, field settings applied,
// double click, right click) are answered here; each page builds its grids' rows, lays out its
// controls and keeps its own entry rules.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "DBGridFieldSet.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "JumpGrid.h"
#include "TableKeys.h"

class CYarnEntryPage : public CGridPage {
  DECLARE_DYNAMIC(CYarnEntryPage)

 public:
  // The record grids' notifications of a double click and of a right click in their grid.
  static constexpr UINT kRecordGridDoubleClick = 2027;
  static constexpr UINT kRecordGridRightClick = 2025;
  // The tab of 物料管理 that 库存查询 switches to.
  static constexpr int kStockTab = 2;

  int GetMode() const { return m_nMode; }
  CJumpGrid* GetInputGrid(int mode) const { return m_inputGrids[mode].get(); }
  CJumpGrid* GetCurrentInputGrid() const { return m_inputGrids[m_nMode].get(); }
  CDlgBCGGrid* GetRecordGrid(int mode) const { return m_recordGrids[mode].get(); }
  CDlgBCGGrid* GetCurrentRecordGrid() const { return m_recordGrids[m_nMode].get(); }
  const std::vector<CString>& GetSavedIds(int mode) const { return m_savedIds[mode]; }
  const CDBGridFieldSetList& GetFieldSettings(int mode) const { return m_fieldSets[mode]; }
  const CString& GetSupplierCode() const { return m_strSupplierCode; }
  BOOL IsFirstShowPending() const { return m_bFirstShow; }
  CString InputValue(const CString& key) const;
  void SetInputValue(const CString& key, const CString& value);

  // The current mode's saved records again into its record grid.
  virtual void ReloadSavedRows() = 0;

 protected:
  CYarnEntryPage(UINT nIDTemplate, CWnd* pParent, int initialMode);

  DECLARE_MESSAGE_MAP()
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnStockQuery();
  afx_msg void OnRecordsQuery();
  afx_msg LRESULT OnFieldSettingsApplied(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRecordsRequery(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputFieldSetChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRecordGridDoubleClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRecordGridRightClick(WPARAM wParam, LPARAM lParam);

  // The grids built and filled when the page is first shown.
  virtual void InitOnFirstShow() = 0;
  // Every show of the page, before the first-show set-up.
  virtual void OnPageShown() {}
  // The mode's input rows from its field settings read again.
  virtual void RebuildInputRows(int mode) = 0;
  virtual int ScreenOfMode(int mode) const = 0;
  virtual const CTableKey& RecordTableOfMode(int mode) const = 0;
  // The tab of 物料管理 that the record-search button switches to.
  virtual int RecordsTab() const = 0;
  // A right click in one of the record grids.
  virtual void OnRecordGridMenu(const CDlgBCGGrid* /*sender*/) {}
  // The modes the page has, in the order their grids are made.
  virtual std::vector<int> Modes() const { return {0, 1}; }

  // The mode's record grid made again with the table's style and the screen's field settings;
  // 删除 takes the ticked rows, so the rows carry their check boxes.
  void CreateRecordGrid(int mode, const CString& caption, std::vector<CString> keyFields);
  void ShowModeGrids();
  // Called by the pages' destructors: a grid going away still notifies its page.
  void DestroyModeGrids();

  int m_nMode;
  BOOL m_bFirstShow = FALSE;
  std::array<CDBGridFieldSetList, 2> m_fieldSets;
  std::array<std::unique_ptr<CJumpGrid>, 2> m_inputGrids;
  std::array<std::unique_ptr<CDlgBCGGrid>, 2> m_recordGrids;
  std::array<std::vector<CString>, 2> m_savedIds;
  CString m_strSupplierCode;
};
