// 批量发出 / 批量收回: one process's work sent to one worker, or received back,
// across many processing orders. One class serves both directions; the mode
// is fixed at construction (0 send, 1 receive).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPMenuButton.h"
#include "ColorControls.h"
#include "DBBarCodeRd.h"
#include "DBGridFieldSet.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderAllData.h"
#include "DlgBCGGrid.h"
#include "DlgComFrameDoModal.h"
#include "DlgMultiBarCode.h"
#include "Menu.h"
#include "MultiCountGrid.h"
#include "MultiForChild.h"
#include "MultiInputGrid.h"
#include "MultiLogic.h"
#include "MultiPageLayout.h"
#include "MultiSave.h"
#include "MultiScanDecision.h"
#include "MultiScanRules.h"
#include "MultiSettings.h"
#include "PlannedPieces.h"
#include "ProgressDialogImplement.h"
#include "TabDialog.h"
#include "TableKeys.h"
#include "WeightTolerance.h"

// Posted by the page to itself once an input cell was committed: wParam 1 the
// order cell, 0 the worker cell.
inline constexpr UINT UM_INPUT_FIELD_COMMITTED = 0x14A7;

// Controls of template 4562.
enum MultiPageControl : UINT {
  IDC_MULTI_SAVE = 7,
  IDC_MULTI_PRINT = 1611,
  IDC_MULTI_DETAILS = 4003,
  IDC_MULTI_MORE = 4080,
  IDC_MULTI_COUNT_FRAME = 4100,
  IDC_MULTI_INPUT_FRAME = 4102,
  IDC_MULTI_INPUT_UNSENT = 4424,
  IDC_MULTI_BARCODE_RECORD = 4446,
  IDC_MULTI_YARN_FIRST = 4449,  // seven yarn totals labels, 4449 to 4455
  IDC_MULTI_TEMPLATE = 4463,
  IDC_MULTI_STATUS = 4502,
  IDC_MULTI_MACHINE_WEIGHT = 4628,
  IDC_MULTI_TOTAL_CAPTION = 4667,
  IDC_MULTI_TOTAL = 4668,
  IDC_MULTI_TITLE = 4669,
  IDC_MULTI_INPUT_GRID = kInputGridId,
};

// The yarn grid's table style and the input grid's screens in the field settings.
inline constexpr CTableKey kYarnGridKey = tablekey::XML_PROMULTIINPUT_YARNGRID;
inline constexpr int kMultiSendFieldTable = 20;
inline constexpr int kMultiRecvFieldTable = 21;

// The two panels stacked in the placeholder: each half its height (the fraction
// dropped) less 3, the lower one 3 below the half.
std::pair<CRect, CRect> SplitPanelArea(const CRect& placeholder);
// A weight as it is spoken: "%.2f" without trailing zeros and point, then 公斤.
CString SpokenWeight(double weight);
// Whether the user may add and manage staff from the worker pop-up.
BOOL MayManageStaffFromPopup(const CDBPersonInfoData& user);

// The more-settings menu items.
enum MultiMenuItem : UINT {
  ID_MULTI_SOUND = 35570,
  ID_MULTI_INPUT_YARN = 4414,
  ID_MULTI_IGNORE_SIZE = 4230,
  ID_MULTI_INPUT_WEIGHT = 4415,
  ID_MULTI_SHOW_COUNT_GRID = 4566,
  ID_MULTI_FIELD_SETTINGS = 3,
  ID_MULTI_WEIGHT_WARNING = 35573,
  ID_MULTI_PRINT_WHEN_SAVE = 35575,
  ID_MULTI_PREVIEW = 33323,
  ID_MULTI_MACHINE_WEIGHT = 35689,
  ID_MULTI_AUTO_ASSIGNEE = 35698,
  ID_MULTI_AUTO_KEYBOARD = 35699,
};

class CDlgTabMultiNew : public CTabDialog, public CProgressDialog_Implement, public CMultiLogic, public CMultiForChild {
  DECLARE_DYNAMIC(CDlgTabMultiNew)

 public:
  static constexpr UINT IDD = 4562;

  explicit CDlgTabMultiNew(int mode, CWnd* pParent = nullptr);
  ~CDlgTabMultiNew() override;

  void OnScanText(const CString& text) override;

  // TRUE when the user may leave: nothing unsaved, the save declined, or saved. With noDeclines
  // a No to the question is taken as staying (FALSE).
  BOOL ConfirmLeave(BOOL noDeclines = FALSE);
  void UpdateStatusLine(BOOL withCell);
  void LayoutPage(BOOL moveInputGrid);

  void LoadSettings() { m_settings.Load(m_nMode); }
  void SaveSettings() const { m_settings.Save(m_nMode); }
  void BuildSettingsMenu();
  // One item of 更多设置; an id not in the menu does nothing.
  void RunMoreSetting(UINT id);
  BOOL IsMenuChecked(UINT id) const;

  void DoWeavChange(const CString& order);
  // noDeclines: a No to the unsaved-input question keeps the order (a scanned ticket's switch).
  BOOL SelectOrder(const CString& order, BOOL noDeclines = FALSE);
  BOOL FetchOrderForTrans(const CString& order);
  void ChangeProcess(const CString& name, BOOL confirm);
  BOOL ChangeWorker(const CString& name);
  void ReadInputGridToOrder(CDBWeavingOrderRdForMulti& rd) const;

  // ---- grids and panels, count grid, totals ----
  void BuildSizeOrderList();
  void FillTemplateList();
  // The folder of the send/receive print templates.
  static CString TemplateFolder();
  // The template chosen in the combo box: the folder, its name, ".repx".
  CString PrintTemplatePath() const;
  // The current order's print data set into dataSet; FALSE when none could be made.
  BOOL BuildYarnPrintData(const CString& workerName, const CString& processName, BOOL pieceWork, CString& dataSet);
  void BuildInputGridRows(CJumpGrid& grid);
  void RebuildCountGridColumns();
  void RebuildCountGrid();
  BOOL AddTicketToCountGrid(double& weight, const ScanRecord& ticket, BOOL check, double unitWeight);
  // Acts only for a ticket still entered, which it takes out of the entered tickets.
  void RemoveTicketFromCountGrid(const ScanRecord& ticket);
  void UpdateTotals();
  void CollectCountRows(const GridTableMap& rows, std::map<int, ColourRowInput>& out, BOOL onlyWithAmounts) const;
  // The worker pop-up's rows: the assignees first, then the others, all bound to the process.
  int FillWorkerRows(GridTableMap& rows);
  void PrepareWorkerCell(const CString& processName, const CString& workerName, long long processId);
  BOOL CheckWeightTolerance(double actual, double reference);
  std::optional<int> GetPlannedPieces(const CString& order, int rowNo) {
    return m_planned.GetPlannedPieces(order, rowNo);
  }
  std::optional<int> GetPlannedPiecesOfSize(const CString& order, int rowNo, const CString& size, int& sizePieces) {
    return m_planned.GetPlannedPiecesOfSize(order, rowNo, size, sizePieces);
  }
  BOOL CheckAndKeepCurrentOrder();
  void RestoreOrderCounts(const std::map<CString, OrderInputData>& kept);
  void CollectYarnRows(const GridTableMap& rows, YarnRowMap& out) const;
  // The expected use of every yarn row from the counts typed now.
  void RecalcYarnEstimates();
  // The current order's yarn from the service into m_yarnRows; kept on a failed request.
  void LoadYarnData();
  // The seven yarn figures of the order, worker and process from the service, shown or hidden
  // by the yarn setting and the process.
  void RefreshYarnTotals();
  CString YarnTotalText(int index) const {
    CString text;
    m_yarnLabels[static_cast<size_t>(index)].GetWindowText(text);
    return text;
  }
  BOOL YarnTotalShown(int index) const {
    return (m_yarnLabels[static_cast<size_t>(index)].GetStyle() & WS_VISIBLE) != 0;
  }
  const GridTableMap& YarnRows() const { return m_yarnRows; }
  // The save of every kept order: limits, count records, then the yarn records. A failed
  // yarn save leaves the counts saved and the yarn kept.
  enum class SaveOutcome { Failed, Saved, YarnFailed };
  SaveOutcome SaveCurrentOrder();
  // 保存: the checks, the save, then (with reload) the current order fetched again. TRUE when saved.
  BOOL SaveInput(BOOL reload);

  CDlgBCGGrid* CountGrid() const { return m_colorSizeGrid.get(); }
  CDlgBCGGrid* YarnGrid() const { return m_yarnGrid.get(); }
  const std::vector<CountHeaderGroup>& CountHeaderGroups() const { return m_countHeaderGroups; }
  const std::vector<CString>& SizeOrder() const { return m_sizeOrder; }
  CBCGPComboBox& TemplateCombo() { return m_templateCombo; }
  const CColorStatic& TotalLabel() const { return m_totalLabel; }
  const CDBGridFieldSetList& FieldSettings() const { return m_fieldSettings; }
  const CDBWeavingOrderBase& OrderBase() const { return m_orderBase; }
  void WriteOrderToInputGrid(const CDBWeavingOrderRdForMulti& rd);

  int Mode() const { return m_nMode; }
  MultiSettings& Settings() { return m_settings; }
  CMultiInputGrid& InputGrid() { return m_inputGrid; }
  CMenu& SettingsMenu() { return m_settingsMenu; }
  const CString& CurrentOrder() const { return m_currentOrder; }
  const CDBWeavingOrderRdForMulti& OrderHeader() const { return m_orderRd; }
  const CDBProcessData& Process() const { return m_process; }
  long long ProcessId() const { return m_process.ID; }
  const CString& WorkerId() const { return m_workerId; }
  const CString& LastProcess() const { return m_lastProcess; }
  const MultiLayout& LastLayout() const { return m_layout; }
  COLORREF ModeColour() const { return m_modeColour; }
  BOOL ProcessIssuesYarn() const { return m_bProcessIssuesYarn; }
  BOOL ProcessReceiveOnly() const { return m_bProcessReceiveOnly; }
  // Unsaved counts; set by the count and yarn grids.
  void SetInputDirty(BOOL dirty) { m_bInputDirty = dirty; }
  BOOL IsInputDirty() const { return m_bInputDirty; }

  // ---- scanning ----
  // TRUE when the ticket or label was checked, weighed, saved and entered.
  BOOL HandleScanCode(const CString& code);
  // The limits of the order, the previous process and the pieces sent, then the save.
  BOOL SaveScannedTicket(ScanRecord& rec);
  // Removes one entered ticket: its saved record first; nothing changes when that fails.
  BOOL DeleteTicket(const CString& code);
  void PrepareTicketList(CDlgMultiBarCode& list, BOOL create, CWnd* parent);
  static void FillTransceiveRecord(const CDBWeavingOrderRdForMulti& header, const ColourRowInput& colourRow,
                                   const ScanRecord& rec, int mode, const CDBProcessData& process,
                                   const CString& workerId, BOOL inputWeight, CDBTransceiveRecordsData& record);
  // The list scans go to: the framed one while the count grid shows, else the embedded one.
  CDlgMultiBarCode& ActiveTicketList() { return m_settings.m_bShowCountGrid ? m_barCodeDlg : m_barCodeEmbedded; }
  CDlgMultiBarCode& FramedTicketList() { return m_barCodeDlg; }
  CDlgMultiBarCode& EmbeddedTicketList() { return m_barCodeEmbedded; }
  CDlgComFrameDoModal& TicketListFrame() { return m_barCodeFrame; }
  int OrderSent() const { return m_orderSent; }
  int OrderReceived() const { return m_orderReceived; }
  int ScanPieceCount() const { return m_scanPieceCount; }
  const CString& LastScanText() const { return m_lastScanText; }
  // The counts of the remembered count-grid cell: the order's pieces and, with fetch, those
  // sent and received at the process.
  void RefreshCellCounts(BOOL showCell, BOOL fetch);
  const MultiStatusValues& StatusCell() const { return m_statusCell; }
  BOOL StatusShowsCell() const { return m_bStatusShowCell; }
  // Words the page meant to speak (spoken while the sound switch is on), newest last.
  const std::vector<CString>& SpokenWords() const { return m_spoken; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  // The scan window shown or hidden; placed beside the input rows when 条码记录 opens it or the page
  // first shows it (a tab switch keeps it where it is).
  void ShowScanWindow(BOOL show, BOOL place);
  afx_msg void OnPaint();
  afx_msg void OnPopupAsPackage();
  afx_msg void OnPopupScanWeight();
  afx_msg void OnPopupShowCurRecord();
  afx_msg void OnPopupPrintProduct();
  afx_msg void OnInputUnsent();
  afx_msg void OnToggleBarCodeRecord();
  afx_msg void OnMoreSettings();
  afx_msg void OnMoreSettingsCommand();
  afx_msg void OnSave();
  afx_msg void OnPrint();
  afx_msg void OnSendReceiveDetails();
  afx_msg LRESULT OnInputGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPanelItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnStaffPickerAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputGridBeginEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputFieldCommitted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenParam(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCountGridSelChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWaitBoxPoll(WPARAM wParam, LPARAM lParam);

 private:
  void InitGridsAndPanels();
  // 字段显示设置 on the page's screen; the input rows built again after OK or an import.
  void OpenFieldSettings();
  void LoadOrderIntoPage(BOOL fromOtherOrder);
  void RefreshOrderGrids(double perWeight, BOOL fromOtherOrder);
  // w(group, size) of the row's colours, and w0(group) of the base size.
  double PieceWeight(int group, const CString& size, const CString& mainColor, const CString& matchColor) const;
  double BaseWeight(int group) const;
  // The panel's cells of the row that differ from before.
  void WriteCountRow(std::int64_t key, const GridRowMap& before, const GridRowMap& after);
  void ApplyCountHeader();
  // The count grid's columns for the current order and settings over the user's layout; the header groups kept.
  tag_GridCtrl_TableAtrri CountGridAttr();
  void MarkMissingSizeCells();
  void SetRateCell(double rate);
  // The worker's bound processes, fetched once per worker for the page's life.
  const std::vector<long long>& BoundProcessesOf(const CDBPersonInfo_VData& staff);
  void Speak(const CString& text);
  // A refusal of a scan: the red tip (or the error-level pop-up) and the spoken word; FALSE.
  BOOL RefuseScan(const ScanRefusal& refusal);
  BOOL RefuseScan(const CString& tip, const CString& word);
  // What the scan decision takes from the page; the duplicate switch as the scan found it.
  ScanContext ScanContextNow(BOOL refuseDuplicates) const;
  // The scan's checks of the rule part, with the page's requests and its order switch as their
  // services. None when the scan ends, its refusal shown.
  std::optional<ScanEntry> CheckScan(const CString& scanText, CDBBarCodeRdData& ticket);
  // The remembered cell's order pieces (from the order's kept plan) and the given counts.
  void SetCellCounts(const CellCounts& counts);
  // The assignee, the weighing, the count grid, the save and the replaced record; TRUE when entered.
  BOOL EnterScannedTicket(const CString& scanText, const CDBBarCodeRdData& ticket, ScanEntry entry);
  // A saved ticket into the counts, the status line and the active ticket list.
  void ShowEnteredTicket(const ScanRecord& rec, BOOL replaced);
  void SpeakIfSound(const CString& text);
  // The weight of a scanned ticket; nullopt when the scan ends.
  std::optional<double> WeighTicket(double start);
  // The assignee step of a scan; FALSE ends it.
  BOOL TakeAssignee(const CDBBarCodeRdData& ticket);
  void CreateTicketLists();
  void OnTicketListClosed();
  void PushTicketData();
  // The active ticket list emptied, given the page's data again and rebuilt.
  void ReloadTicketList();
  void Tip(const CString& text) const;
  // After a save: nothing kept, the ticket list empty, the current order fetched again.
  void ReloadAfterSave();

  int m_nMode;
  MultiSettings m_settings;
  COLORREF m_modeColour = 0;

  CMultiInputGrid m_inputGrid;
  std::unique_ptr<CDlgBCGGrid> m_colorSizeGrid;
  std::unique_ptr<CDlgBCGGrid> m_yarnGrid;
  CColorStatic m_title;
  CColorStatic m_totalLabel;  // the pieces entered, in red
  std::array<CColorStatic, kYarnLabelCount> m_yarnLabels;
  CBCGPMenuButton m_moreButton;
  CBCGPComboBox m_templateCombo;
  CDBGridFieldSetList m_fieldSettings;
  CDBPersonInfo_VList m_staffList;
  CMenu m_settingsMenu;
  std::unique_ptr<CFont> m_titleFont;
  std::unique_ptr<CFont> m_labelFont;      // the template's labels
  std::unique_ptr<CFont> m_yarnLabelFont;  // the yarn totals line
  MultiLayout m_layout;

  CString m_currentOrder;
  CString m_currentStyle;
  // The order last taken; never null.
  std::unique_ptr<CDBWeavingOrderAllDataInfo> m_orderData = std::make_unique<CDBWeavingOrderAllDataInfo>();
  CDBWeavingOrderRdForMulti m_orderRd;
  CDBWeavingOrderColorScaleWeightList m_orderWeights;
  CDBWeavingOrderBase m_orderBase;
  CDBProcessData m_process;
  CString m_lastProcess;
  BOOL m_bProcessIssuesYarn = FALSE;
  BOOL m_bProcessReceiveOnly = FALSE;
  BOOL m_bPieceWorkProcess = FALSE;
  CString m_workerName;
  CString m_workerId;
  int m_orderTotal = 0;
  int m_orderSent = 0;
  int m_orderReceived = 0;
  MultiStatusValues m_statusCell;
  // The codes sent at the process for the open order, as the receive page last asked them.
  ScanCodesKept m_keptCodes;
  // The cell counts of the ticket SaveScannedTicket saved last, its own pieces included.
  std::optional<CellCounts> m_savedCellCounts;
  BOOL m_bStatusShowCell = FALSE;
  CString m_curCellOrder;
  BOOL m_bInputDirty = FALSE;
  int m_scanPieceCount = 0;
  CString m_editStartText;
  std::vector<CString> m_pieceWorkAssignees;
  std::map<long long, std::vector<long long>> m_boundProcessCache;
  std::vector<CString> m_sizeOrder;
  std::vector<CountHeaderGroup> m_countHeaderGroups;
  std::vector<std::pair<int, CString>> m_missingSizeCells;  // row, field
  GridTableMap m_yarnRows;
  PlannedPiecesCache m_planned{&PlannedPiecesCache::FetchFromService};
  CDlgMultiBarCode m_barCodeDlg;
  CDlgMultiBarCode m_barCodeEmbedded;
  CDlgComFrameDoModal m_barCodeFrame;
  BOOL m_bScanWindowPlaced = FALSE;  // placed beside the input rows once
  CString m_lastScanText;
  std::vector<CString> m_spoken;
  int m_curCellGroup = 0;
  CString m_curCellSize;
};
