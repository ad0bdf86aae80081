// 工序管理 (template 1015): the factory's processes in their order. Adds and edits a process
// through the process dialog, disables and restores them, shows the disabled ones on request,
// puts them into a new order by dragging rows, prints the list and opens the help video. Every
// change goes to the service; the application's list of the processes in use follows it.
#pragma once

#include <utility>
#include <vector>

#include "BCGPControls.h"
#include "BCGPGridCtrlEx.h"
#include "ColorControls.h"
#include "DBProcess.h"
#include "GridPage.h"
#include "Hyperlink.h"

enum ProcessMgnControl : UINT {
  IDC_PROCESS_ADD = 5,
  IDC_PROCESS_EDIT = 1612,
  IDC_PROCESS_DISABLE = 1420,
  IDC_PROCESS_RESTORE = 4121,
  IDC_PROCESS_PRINT = 4686,
  IDC_PROCESS_PREVIEW = 4687,
  IDC_PROCESS_SHOW_DISABLED = 4120,
  IDC_PROCESS_EDIT_ORDER = 4138,
  IDC_PROCESS_SAVE_ORDER = 4139,
  IDC_PROCESS_CANCEL_ORDER = 4140,
  IDC_PROCESS_HINT = 2616,
  IDC_PROCESS_HELP = 3919,
  IDC_PROCESS_GRID = 3782,
};
inline constexpr UINT IDR_PROCESS_CONTEXT = 1023;
inline constexpr UINT ID_PROCESS_MENU_DISABLE = 33302;
inline constexpr UINT ID_PROCESS_MENU_RESTORE = 33303;

class CDlgTabProcessMgn : public CGridPage {
  DECLARE_DYNAMIC(CDlgTabProcessMgn)

 public:
  static constexpr UINT IDD = 1015;
  // Grid columns.
  enum { kColName, kColPrice, kColSendReceive, kColMachine, kColYarn, kColWeightMust, kColId, kColCount };
  // Rights: 修改 and 禁用.
  static constexpr int kEditRight = 127;
  static constexpr int kDisableRight = 126;

  explicit CDlgTabProcessMgn(CWnd* pParent = nullptr);

  // Adds (mode 1) or changes (mode 2) the process on the service; the application's list is
  // fetched again after either. An empty name is refused with a tip. After an add the record
  // holds the service's id and values. A refusal shows its tip (with the service's message);
  // FALSE then, so that the caller's dialog opens again with what was typed.
  static BOOL SaveProcess(CDBProcessData& process, int mode);

  // Rebuilds the grid from the application's list and, with bShowDisabled, the disabled ones;
  // selects the row of selectId (-1 none).
  void FillProcessGrid(BOOL bShowDisabled, long long selectId);
  // The print data set of every row (bAll) or of the rows with a selected cell.
  CString BuildPrintDataSet(BOOL bAll);
  void PrintProcesses(BOOL bPreview);
  // The grid's context menu as it would show now: loaded into `bar`, its entries greyed by the
  // selection and the rights. FALSE while no menu is shown (order editing).
  BOOL PrepareContextMenu(CMenu& bar);
  // The template beside the program.
  static CString TemplatePath();

  CProcessDragRowGrid* GetGrid() { return &m_grid; }
  const CDBProcessList& GetDisabledList() const { return m_disabledList; }
  BOOL IsOrdering() const { return m_bOrdering; }
  CString GetHelpVideoPath() const { return m_strHelpVideoPath; }
  BOOL IsShowDisabled() const;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void InitProcessGrid();
  void Layout() override;

  afx_msg void OnAdd();
  afx_msg void OnEdit();
  afx_msg void OnDisable();
  afx_msg void OnRestore();
  afx_msg void OnShowDisabled();
  afx_msg void OnEditOrder();
  afx_msg void OnSaveOrder();
  afx_msg void OnCancelOrder();
  afx_msg void OnPrint();
  afx_msg void OnPrintPreview();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg LRESULT OnTabActivated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridLButtonDown(WPARAM wParam, LPARAM lParam);

 private:
  // Disable (1) or restore (0) of the selected rows.
  void ChangeState(int deleted);
  // 添加, 禁用 and 还原 by the ordering state and the right.
  void ApplyButtonRule();
  // The normal controls back after the order editing ends.
  void LeaveOrdering();
  // The sort entries of the rows as they stand (hidden disabled processes after them).
  std::vector<std::pair<long long, int>> SortEntries() const;
  long long RowId(int row) const;
  std::vector<long long> SelectedIds() const;
  void ShowControl(UINT id, BOOL show);

  CBCGPButton m_btnAdd;
  CBCGPButton m_btnDisable;
  CBCGPButton m_chkShowDisabled;
  CProcessDragRowGrid m_grid;
  CDBProcessList m_disabledList;
  CBCGPButton m_btnSaveOrder;
  CBCGPButton m_btnCancelOrder;
  CColorStatic m_statHint;
  CHyperlink m_linkHelp;
  long long m_curProcessId = 0;
  BOOL m_bOrdering = FALSE;
  CString m_strHelpVideoPath;
};
