// 次品/返工登记 (function 217): defective pieces (次品) and pieces sent back for rework (返修)
// registered against an order, a process and a worker. The left half is the input grid, one
// row per field of the factory's settings of the entry type's table; the right half lists the
// registrations of the filters a page at a time, with totals, and deletes the checked ones. The
// splitter between them, the entry type, the date range and the last staff and process are
// remembered per user.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BCGPMenuButton.h"
#include "BtnTimeDrop.h"
#include "Controls.h"
#include "DBDefectiveAndRework.h"
#include "DBGridFieldSet.h"
#include "DBPersonInfo.h"
#include "DBUserBindProcess.h"
#include "DBWeavingOrderAllData.h"
#include "DlgBCGGrid.h"
#include "EditMyPop.h"
#include "GridPage.h"
#include "JumpGrid.h"
#include "Menu.h"

// Controls of template 1051.
inline constexpr UINT IDC_REWORK_DEFECTIVE = 2456;
inline constexpr UINT IDC_REWORK_REWORK = 3553;
inline constexpr UINT IDC_REWORK_BY_BUNDLE = 4546;
inline constexpr UINT IDC_REWORK_REFRESH = 1911;
inline constexpr UINT IDC_REWORK_FIELD_SETTINGS = 4112;
inline constexpr UINT IDC_REWORK_MORE = 4080;
inline constexpr UINT IDC_REWORK_DELETE = 1614;
inline constexpr UINT IDC_REWORK_REGISTER = 7;
inline constexpr UINT IDC_REWORK_FINISH = 1612;
inline constexpr UINT IDC_REWORK_PROCESS_CAPTION = 4466;
inline constexpr UINT IDC_REWORK_PROCESS = 4116;
inline constexpr UINT IDC_REWORK_STAFF_CAPTION = 4467;
inline constexpr UINT IDC_REWORK_STAFF = 4464;
inline constexpr UINT IDC_REWORK_STATE_CAPTION = 4468;
inline constexpr UINT IDC_REWORK_STATE = 1092;
inline constexpr UINT IDC_REWORK_INPUT = 4115;
inline constexpr UINT IDC_REWORK_DATE = 2552;
// Menu 1194 (更多功能) and its commands.
inline constexpr UINT IDR_REWORK_MORE = 1194;
inline constexpr UINT ID_REWORK_DELETE = 33300;
inline constexpr UINT ID_REWORK_PRINT = 33251;
inline constexpr UINT ID_REWORK_PREVIEW = 33470;
inline constexpr UINT ID_REWORK_FIELD_SETTINGS = 33471;
// Remembered values under pseudo-control ids of kind "CEdit".
inline constexpr UINT kReworkSplitKey = 4020;
inline constexpr UINT kReworkStaffKey = 1130;
inline constexpr UINT kReworkProcessKey = 4120;
// The remembered reasons of each entry type.
inline constexpr UINT kReworkDefectiveReasons = 4142;
inline constexpr UINT kReworkReworkReasons = 4143;
// The scan buffer's timer and its period: keys further apart form no code.
inline constexpr UINT_PTR kReworkScanTimer = 999;
inline constexpr UINT kReworkScanBurstMs = 30;
// Posted by the page to itself: the barcode cell's editor opens again.
inline constexpr UINT UM_REWORK_REFOCUS_BARCODE = 0x62C;
// The template of the detail print, below the data root.
inline constexpr char16_t kReworkPrintTemplate[] = u"\\Rpts\\返工次品录入\\返工明细.repx";

class CDlgDefectiveAndRework : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgDefectiveAndRework)

 public:
  static constexpr UINT IDD = 1051;

  explicit CDlgDefectiveAndRework(CWnd* pParent = nullptr);
  ~CDlgDefectiveAndRework() override;

  // The record search of the page (counted from 1): count, one page, rows, paging, totals.
  void QueryPage(int nPage) override;
  void OnBtnDelete();
  void OnFieldDisplaySettings();

  // The input grid: rebuilt empty, its rows from the entry type's field settings, the
  // order-dependent values cleared (staff and process stay).
  void RecreateInputGrid();
  void BuildInputGridRows();
  void ClearInputOrderValues();
  void LoadGarmentSizes();
  // The six newest remembered reasons of the entry type.
  void GetRecentReasons(std::vector<CString>& reasons) const;
  // The staff id of the input's staff name ("" when empty or unknown).
  CString GetInputStaffId() const;
  // Candidate providers of the pickers: rows 0, 1, 2 ... and their number.
  int ListStaffForFilter(GridTableMap& rows);
  int ListStaffForProcess(GridTableMap& rows);
  int ListReworkOrders(GridTableMap& rows) const;

  // ---- entry fields and registering ----
  void OnRegister();
  // Builds the record of the entry fields; FALSE after showing why not.
  BOOL BuildRecordFromInput(CDBDefectiveAndReworkRdData& record);
  void OnProcessChosen(const CString& processName);
  void RefreshWorkerOptions(const CString& processName, const CString& worker, long long processId);
  void OnWorkerChosen(const CString& workerName);
  void LimitReason(const CString& reason);
  // The total price of the count and unit price cells, exactly.
  void UpdateTotalPrice();
  void OnMainColourChanged();
  CString GetInputProcessName() const;
  void EditBarcodeCell();
  void FocusInputCell(const CString& key);

  // ---- scanning and the current order ----
  void ProcessScanBuffer();
  BOOL ScanCode(const CString& code);
  BOOL CheckLabelStates(const CString& code, long long processId, int type);
  BOOL CheckOrderState(const CDBWeavingOrderRd& header);
  void OnOrderNumberEntered(const CString& order);
  void ApplyColourGroup(const GridRowMap& row);
  // A colour group picked by its "XmlReceiverID": the group -1 when no row of the pop-up has it.
  void OnColourPicked(const CString& chosenId);
  // The main colour cell's pop-up rows (the current order's colour groups).
  GridTableMap ColourGroupRows() const;

  // ---- a registration of the list into the entry fields ----
  void RecordFromRowCells(const GridRowMap& cells, CDBDefectiveAndReworkRdData& record) const;
  void FillInputFromRecord(const CDBDefectiveAndReworkRdData& record);

  // ---- finishing and printing ----
  void OnFinish();
  void PrintDetail(BOOL preview);
  BOOL BuildDetailDataSet(CString& dataSet);
  CString DetailTemplatePath() const;

  // What the tests and the other parts read.
  int GetEntryType() const { return m_nEntryType; }
  int GetSplitPos() const { return m_nSplitPos; }
  CJumpGrid* GetInputGrid() const { return m_pInputGrid.get(); }
  CBtnTimeDrop* GetDateButton() const { return m_pDateButton.get(); }
  CComboBox& GetProcessFilter() { return m_cmbProcess; }
  CComboBox& GetFinishStateFilter() { return m_cmbFinishState; }
  CEditMyPop& GetStaffFilter() { return m_editStaff; }
  CMenu& GetMoreMenu() { return m_menuMore; }
  // The body of the last list request.
  const CString& LastListBody() const { return m_strLastBody; }
  int GetInputRebuilds() const { return m_nInputRebuilds; }
  int GetLayoutRuns() const { return m_nLayoutRuns; }
  CDBPersonInfo_VList* GetStaffList() const { return m_pStaffList.get(); }
  const CDBWeavingOrderAllDataInfo& CurrentOrder() const { return m_order; }
  int GetColourGroup() const { return m_nColorGroup; }
  const CString& ScanBuffer() const { return m_strScanBuffer; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  // Enter passed on by the input grid while a cell may still be edited: a burst ends there.
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnEntryTypeChanged();
  afx_msg void OnMoreFunctions();
  afx_msg void OnScanByBundle();
  afx_msg void OnBtnRefresh();
  afx_msg void OnProcessFilterChanged();
  afx_msg void OnFinishStateFilterChanged();
  afx_msg LRESULT OnStaffFilterPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageActivated(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridFieldSetChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffPickAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnIgnored(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputEndEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputPopupClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefocusBarcode(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRecordSelChanged(WPARAM wParam, LPARAM lParam);
  BOOL PreTranslateMessage(MSG* pMsg) override;

 private:
  void LoadTableStyle();
  void Layout() override;
  void LoadDateFilter();
  void InitFilterControls();
  void RestoreInputStaffAndProcess();
  std::unique_ptr<CBCGPGridItem> MakeInputCell(const CString& key);
  CString InputValue(const CString& key) const;
  CString StaffNameOf(const CString& staffId) const;
  bool InSplitBand(CPoint point) const;
  // The key of an input grid notification's row ("" when it is not the input grid's).
  CString InputNotifiedKey(WPARAM wParam, LPARAM lParam) const;
  // Loads the order into the entry: FALSE (the page without a current order) when it is
  // missing or refused.
  BOOL LoadEntryOrder(const CString& order);
  // The page without a current order: the order, its colour groups and sizes gone.
  void DropCurrentOrder();
  std::vector<CString> CurrentOrderSizes() const;
  void ShowOrderAndFields();

  std::unique_ptr<CJumpGrid> m_pInputGrid;
  std::unique_ptr<CDBPersonInfo_VList> m_pStaffList;
  int m_nEntryType = 0;
  int m_bFirstSetup = 0;
  std::map<int, std::vector<long long>> m_mapStaffProcesses;
  CDBGridFieldSetList m_fieldSets;
  CDBWeavingOrderAllDataInfo m_order;
  std::unique_ptr<CBtnTimeDrop> m_pDateButton;
  std::map<int, CString> m_mapSizeNames;
  CDBUserBindProcessList m_bindList;
  CComboBox m_cmbProcess;
  CEditMyPop m_editStaff;
  CComboBox m_cmbFinishState;
  CBCGPMenuButton m_btnMore;
  CMenu m_menuMore;
  std::map<CString, CString> m_mapStaffNameToId;
  HCURSOR m_hSplitCursor = nullptr;
  int m_bSplitDragging = 0;
  int m_nSplitPos = 0;
  CString m_strScanBuffer;
  int m_bGridBusy = 0;
  int m_bScanByBundle = 0;
  CString m_strLastBody;
  int m_nInputRebuilds = 0;
  int m_nLayoutRuns = 0;
  int m_nColorGroup = 0;
  CString m_strMainClrName, m_strMainClrCylinder, m_strMatchClrName, m_strMatchClrCylinder, m_strMainClrInfo,
      m_strMatchClrInfo;
  int m_bBarcodeEdited = 0;
  int m_bRefocusBarcode = 0;
};
