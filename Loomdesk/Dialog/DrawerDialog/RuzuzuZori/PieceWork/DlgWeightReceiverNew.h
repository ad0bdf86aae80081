// 工序收发: one process at a time, a worker takes work out (发出) or brings it
// back (收回); each entry is one send/receive record, made by ticket, weight or
// piece count. The send/receive management page hosts it as a sub-page.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "BCGPMenuButton.h"
#include "DBBarCodeRd.h"
#include "DBGridFieldSet.h"
#include "DBTransceiveRecords.h"
#include "DBUserBindProcess.h"
#include "DBWeavingOrderAllData.h"
#include "DlgBCGGrid.h"
#include "Hyperlink.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "TabDialog.h"
#include "TransRecordCheck.h"
#include "WeightTolerance.h"

// Controls of template 4561.
enum WeightReceiverControl : UINT {
  IDC_WR_MORE = 3,
  IDC_WR_SAVE = 7,
  IDC_WR_OUTPUT = 2357,
  IDC_WR_RECEIVE = 3553,
  IDC_WR_HELP = 3919,
  IDC_WR_SEND = 3925,
  IDC_WR_SCALE = 3999,
  IDC_WR_DETAILS = 4003,
  IDC_WR_DELETE = 4019,
  IDC_WR_SPLITTER = 4020,
  IDC_WR_INPUT_FRAME = 4115,
  IDC_WR_MODE = 4143,
  IDC_WR_PROCESS = 4219,
  IDC_WR_REMEMBERED = 4220,
  IDC_WR_MACHINE_WEIGHT = 4628,
};

// The more-settings menu's own items.
enum WeightReceiverMenuItem : UINT {
  ID_WR_REWORK = 33338,
  ID_WR_OVER_ORDER_REMIND = 32775,
  ID_WR_SOUND = 35570,
  ID_WR_SEND_BY_LABEL = 35571,
  ID_WR_RECV_BY_LABEL = 35572,
  ID_WR_WEIGHT_WARNING = 35573,
  ID_WR_USE_MACHINE_WEIGHT = 35689,
  ID_WR_CHANGE_WORKER = 33516,
  ID_WR_CHANGE_RATE = 33517,
};
// The page's own messages.
inline constexpr UINT UM_FOCUS_BARCODE_CELL = 0x0400 + 4561;
inline constexpr UINT kScanBurstTimer = 10;
inline constexpr double kWeightLimit = 1000.0;

// The record type a ticket gets at a process and how many of its pieces are recorded there under
// that type already; no value when a count could not be had.
struct TicketTypeCount {
  int type = 0;
  int pieces = 0;
};
std::optional<TicketTypeCount> TicketTypeAndCount(
    const CString& barCode, const CString& process, BOOL processSendReceive,
    const std::function<std::optional<int>(const CString&, const CString&, int)>& ticketPieces);

// The unit weights (kg a piece) per colour group and size: every size of the order at 0.0 plus the
// order's yarn weights of that group and size.
std::map<int, std::map<CString, double>> BuildUnitWeightMap(const CDBWeavingOrderAllDataInfo& order);

// The character a scanner's key-down stands for (0 for none): keypad digits as digits,
// punctuation as typed.
char16_t ScanKeyChar(UINT key, bool shift);
// The colour pop-up's rows: one per run of equal colour group, keyed by the group.
GridTableMap ColorPopupRows(const CDBWeavingOrderDetailList& details);

// The field settings' screen of the input rows.
inline constexpr int kWeightReceiveFieldTable = 8;
inline constexpr int kDefaultSplitterX = 225;

// The splitter x of the layout: the remembered one when it lies inside (0, W - 10), else 225.
int WeightReceiverSplitterX(int remembered, int clientWidth);
// Where the layout puts the record grid for a splitter x in a client of W x H.
CRect WeightReceiverRecordGridRect(int splitterX, int clientWidth, int clientHeight);

// The rows each entry mode makes editable and read-only.
struct EntryModeRows {
  std::vector<CString> editable;
  std::vector<CString> readOnly;
};
EntryModeRows EntryModeRowsFor(int mode);

class CDlgViewEmployeeOutput;

class CDlgWeightReceiverNew : public CTabDialog {
  DECLARE_DYNCREATE(CDlgWeightReceiverNew)
 public:
  enum { IDD = 4561 };
  explicit CDlgWeightReceiverNew(CWnd* pParent = nullptr);
  ~CDlgWeightReceiverNew() override;

  // The handler of 产量报表; the host's ShowEmployeeOutputView.
  void OnOutputReport();
  // The entry mode applied to the page (also after the list changed).
  void ApplyEntryMode();
  // Fills and checks a record: 1 may be posted, 0 refused (told), -1 the user said No.
  int BuildTransRecord(CDBTransceiveRecordsData& record);
  BOOL CheckOrderState(const CDBWeavingOrderRd& header);
  void ResetCurrentEntry();

  // The input grid's cells, by key.
  CString InputValue(const CString& key) const;
  void SetInputValue(const CString& key, const CString& text);
  CJumpGrid* InputGrid() const { return m_pInputGrid.get(); }
  CDlgBCGGrid* RecordGrid() const { return m_pRecordGrid.get(); }
  CHyperlink& HelpLink() { return m_linkHelp; }
  int ReceiveType() const { return m_nReceiveType; }

  // The edits of the input cells as the grid routes them.
  void OnInputEdited(const CString& key, const CString& text);
  void OnProcessChanged(const CString& name);
  void OnWorkerChanged(const CString& worker);
  void OnReceiptWeightChanged(const CString& text);
  void OnPiecesChanged(const CString& text);
  void OnUnitWeightChanged(const CString& text);
  void OnUnitRateChanged(const CString& text);
  // The rate of the chosen process in the open order (0 without one), and the total that follows.
  void ApplyProcessRate();
  void SelectColorGroup(int group);
  void FillInputFromTicket(const CDBBarCodeRdData& ticket);
  // The ticket is assigned to another worker than the one in the cell: which one records it.
  void AskAssignee(const CString& assignee);
  double GetUnitWeight(const CString& size) const;
  // A size picked in the size cell: its unit weight and the estimate, keeping a typed or weighed value.
  void OnSizeChosen(const CString& size);
  void RefreshProcessOptions();
  void ClearInputRows(const std::vector<CString>& keep);

  // Save, ticket scan and order load.
  void OnBarcodeScanned(const CString& code);
  void OnOrderChanged(const CString& order);
  void BuildUnitWeights();
  void FillInputFromOrder();
  void UpdateEstimatedWeight(const CString& size);
  void SetColorPopupRows(const CDBWeavingOrderDetailList& details);
  int FillStaffPopupRows(GridTableMap& rows) const;
  // The record grid.
  void AddRecordRow(const CDBTransceiveRecordsData* record);
  const GridTableMap& RecordRows() const { return m_mapRecordRows; }
  // Scan capture.
  BOOL HandleWorkerCode(const CString& text);
  void HandleInputString(const CString& text);
  void CaptureKey(UINT key);
  const CString& ScanBuffer() const { return m_strScanBuffer; }
  void EditBarcodeCell(const CString& key);
  void FocusInputRow(const CString& key);
  // More settings.
  void BuildMoreSettingsMenu();
  BOOL SetMenuCheck(UINT id, int mode);
  BOOL IsMenuChecked(UINT id) const;
  BOOL HasMenuItem(UINT id) const;
  BOOL IsMenuItemEnabled(UINT id) const;
  const CMenu& MoreSettingsMenu() const { return m_moreMenu; }
  void RunMoreSetting(UINT id);
  void OnFieldDisplaySettings();
  void OnUseScaleClicked();
  void LoadWeightWarning();
  const WeightWarningSettings& WeightWarning() const { return m_weightWarning; }
  static UINT AutoSaveMenuId();

  // The current entry, as save and the tests read it.
  CString m_strProcessName;
  CString m_strOrderCode;
  CString m_strWorkerID;
  CString m_strWorkerName;
  int m_nColorGroup = 0;
  BOOL m_bProcessSendReceive = FALSE;
  CDBWeavingOrderAllDataInfo m_orderInfo;
  CDBBarCodeRdData m_barCodeRd;
  BOOL m_bTicketFromLabel = FALSE;
  std::map<int, std::map<CString, double>> m_mapUnitWeights;
  std::map<CString, CString> m_mapStaffNames;

  // The global switches.
  BOOL m_bOrderNeedsAudit = FALSE;
  int m_nRecvOverSentRule = 0;
  BOOL m_bAllowOverPrevProcess = TRUE;
  int m_nScanPrevNotReceivedRule = 1;
  int m_nBarcodeRepeatRule = 1;
  BOOL m_bAllowOverOrderTotal = FALSE;
  BOOL m_bUseScale = FALSE;
  BOOL m_bOverOrderRemind = FALSE;
  BOOL m_bAutoSaveByBarCode = FALSE;
  BOOL m_bUseMachineWeight = FALSE;

  // The mode applied last in this run (-1 before the first page applied one).
  static int& LastAppliedMode();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSendClicked();
  afx_msg void OnReceiveClicked();
  afx_msg void OnModeChanged();
  afx_msg void OnSave();
  afx_msg void OnDetails();
  afx_msg void OnMoreSettings();
  afx_msg LRESULT OnInputItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPopupPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffSelected(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFocusBarcodeCell(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputCellClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnScaleValue(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);

 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnDeleteRecords();
  afx_msg void OnChangeWorker();
  afx_msg void OnChangeRate();
  afx_msg void OnScaleBoxClicked();

 protected:
 private:
  void LoadGlobalSwitches();
  void SetupInputGrid();
  void BuildInputRows();
  void CreateRecordGrid();
  void ApplyRecordStyle();
  void ApplyInputRowsForMode();
  void LayoutPage();
  void EnableRadios(BOOL enable);
  void Tip(const CString& text, int seconds = 2) const;
  void PlaySoundFile(const char16_t* name) const;
  void Speak(const CString& text) const;
  void FinishSave();
  BOOL LoadOrder(const CString& order);
  std::vector<long long> ChosenRecordIds(GridTableMap& rows) const;
  BOOL StoreGlobalSwitch(const CString& name, int value, const CString& memo);
  const CDBGridFieldSet* FieldOf(const CString& key) const;
  std::unique_ptr<CBCGPGridItem> MakePopupCell(const CString& key);

  int m_nReceiveType = 0;
  std::unique_ptr<CJumpGrid> m_pInputGrid;
  std::unique_ptr<CDlgBCGGrid> m_pRecordGrid;
  CDBGridFieldSetList m_inputFieldSet;
  CDBUserBindProcessList m_processStaff;
  HCURSOR m_hSplitCursor = nullptr;
  BOOL m_bSplitDragging = FALSE;
  CRect m_rcSplitter;

  // An earlier record the next save replaces (the ticket re-scanned under the replace rule).
  struct PendingReplace {
    CString barCode;
    CString processName;
    long long processId = 0;
    int type = 0;
    int pieces = 0;  // of the earlier record, counted in the order's totals
    CString order;
    int group = 0;
    CString size;
  };
  std::optional<PendingReplace> m_pendingReplace;
  GridTableMap m_mapRecordRows;
  CString m_strScanBuffer;
  CMenu m_moreMenu;
  CBCGPMenuButton m_moreButton;
  CHyperlink m_linkHelp;
  WeightWarningSettings m_weightWarning;
  std::unique_ptr<CDlgViewEmployeeOutput> m_pOutputView;  // 产量报表, created once

 public:
  CDlgViewEmployeeOutput* OutputView() const { return m_pOutputView.get(); }
};
