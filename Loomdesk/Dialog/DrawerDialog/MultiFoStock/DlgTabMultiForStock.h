// 批量入库 / 批量出库 / 批量发货 / 批量退货: finished garments booked in, out, shipped or taken
// back by processing order (or style), colour and size. One class serves the four kinds; the kind
// is fixed at construction (0 RK, 1 CK, 2 FH, 3 TH).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "BCGPMenuButton.h"
#include "ColorControls.h"
#include "ControlsEx.h"
#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "DBSFMgnRecord.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "DlgComFrameDoModal.h"
#include "DlgMultiForStockBarCode.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "MultiCountGrid.h"
#include "MultiForStockEntry.h"
#include "MultiForStockForChild.h"
#include "MultiForStockLayout.h"
#include "MultiForStockLogic.h"
#include "MultiForStockScan.h"
#include "MultiForStockScanRules.h"
#include "MultiForStockSettings.h"
#include "ProgressDialogImplement.h"
#include "TabDialog.h"

// The page's own deferred load: lParam a CString* (taken over by the handler).
inline constexpr UINT UM_BATCHSTOCK_LOAD = 5397;
inline constexpr UINT UM_ENTRY_APPEND_ROW = 5398;

enum StockPageControl : UINT {
  IDC_STOCK_SAVE = 3364,
  IDC_STOCK_VERIFY = 1613,
  IDC_STOCK_INPUT_UNSTOCKED = 4596,
  IDC_STOCK_SIZES = 4597,
  IDC_STOCK_HIDE = 4598,
  IDC_STOCK_SCAN_RECORD = 4599,
  IDC_STOCK_SUMMARY = 4601,
  IDC_STOCK_MORE = 4603,
  IDC_STOCK_RECORDS = 4604,
  IDC_STOCK_TABS = 4605,
  IDC_STOCK_DELETE = 4606,
  IDC_STOCK_TOTAL_CAPTION = 4667,
  IDC_STOCK_TOTAL = 4668,
  IDC_STOCK_WIDTH_INPUT = 4020,
  IDC_STOCK_WIDTH_BARCODE = 4021,
  IDC_STOCK_ORDER_GRID = 4116,
};

enum StockMenuItem : UINT {
  ID_STOCK_SOUND = 35570,
  ID_STOCK_IGNORE_SIZE = 4230,
  ID_STOCK_INPUT_WEIGHT = 4415,
  ID_STOCK_SHOW_JIANSHU = 4566,
  ID_STOCK_FIELD_SETTINGS = 3,
  ID_STOCK_PRINT_WHEN_SAVE = 35575,
  ID_STOCK_PREVIEW = 33323,
  ID_STOCK_MERGE_KUAN = 33324,
};

class CDlgTabMultiForStock : public CTabDialog,
                             public CProgressDialog_Implement,
                             public CMultiForStockLogic,
                             public CMultiForStockForChild {
  DECLARE_DYNAMIC(CDlgTabMultiForStock)

 public:
  static constexpr UINT IDD = 1169;
  // The registered "UM_COLOR_MULTISELECT_OK": the match-colour pop-up confirmed (lParam its flag).
  static const UINT s_nColourMultiSelectOk;

  explicit CDlgTabMultiForStock(int kind, CWnd* pParent = nullptr);
  ~CDlgTabMultiForStock() override;

  // The page takes complete codes from its scan panes; this slot does nothing.
  void OnScanInput(const CString& text) override;

  // ---- settings, menu, layout, header ----
  static CString GetSettingsSection(int kind) { return MultiForStockSettings::SectionOf(kind); }
  void LoadSettings();
  void SaveSettings();
  void BuildOptionsMenu();
  void UpdateOptionChecks();
  // One item of 更多设置; an id not in the menu does nothing.
  void RunOption(UINT id);
  BOOL IsOptionChecked(UINT id) const;
  void RecalcLayout(BOOL bLeftColumn);
  void StartNewDocument();
  void SetPickerFilters(int row);
  void ClearOrderGrid(BOOL bAll);
  void ClearHeaderGrid();

  // ---- set-up and the input grids ----
  void SetUpPage();
  void BuildInputGrids(CJumpGrid& header, CJumpGrid& order);
  void FillInputGrid(CJumpGrid& grid);
  void BuildOrderGrid(CJumpGrid& grid);
  void OnFieldDisplaySettings();
  void RebuildEntryGridColumns();
  // The chosen sizes from the size chooser (nothing for an empty list).
  void ChooseSizes(const std::vector<CString>& sizes);
  // The colour pop-ups' candidates: mode 1 the indexes to pre-select (target a std::vector<int>*),
  // else the candidate table (target a GridTableMap*), their number.
  int GetColourPickData(UINT_PTR target, LPARAM mode);
  void OnColoursPicked(const std::map<int, GridRowMap>* picked, int flag);

  // ---- the entry table ----
  void CreateEntryGrid();
  void LoadSizeOrder();
  void LoadColourIndex();
  void FillEntryGrid(const std::set<CString>& sizes, const CDBWeavingOrderDetailList& colourRows);
  void ApplySizes(const std::set<CString>& sizes);
  void ApplyOrderToLineFields(const CString& order);
  // An edited cell of the entry table (row and field), as the panel reports it.
  void EntryCellEdited(int row, const CString& field);

  // ---- loads ----
  void LoadOrderDetail(const CString& orderCode, int bIncludeZero);
  void LoadColourSizeList(const CString& styleNo, const CString& warehouse);
  void ReloadCurrentOrder(int);
  void SelectTab(int tab);

  // ---- lookups ----
  int GetOrderQuantity(const CString& mainName, const CString& mainInfo, const CString& matchName,
                       const CString& matchInfo, const CString& size);
  int GetOrderDoneCount();
  // In the scan layout, a tip on how to enter pieces by count instead.
  void HintScanEntry();
  int GetStockPieces(const CString& mainName, const CString& matchName, const CString& size, const CString& warehouse,
                     const CString& style);
  int GetDoneCountAndWeight(const CString& mainName, const CString& matchName, const CString& size,
                            int includeUnchecked, int& pieces, double& weight);
  void UpdateSummaryLine(BOOL withCell, const CString& colour, const CString& size, int stock, int booked);
  // The selected entry cell (row, column; -1 for none) as message 2026 reports it.
  void EntryCellSelected(int row, int column);
  int IsEntryTableEmpty() const;
  void UpdateEntryTotals();

  // ---- checking and saving the document ----
  // The document's rules by kind (the warehouse may change); 1 passed, 0 refused (told).
  int CheckDocument(CDBSFMgnRecordsList& lines, const CString& order, CString& warehouse, const CString& style,
                    const CString& customer);
  int CheckStockPieces(const CDBSFMgnRecordsList& lines, const CString& style, const CString& warehouse);
  int CheckUnsentRange(const CDBSFMgnRecordsList& lines, const CString& order, const CString& type);
  // The entry table's lines checked and submitted; TRUE when the service took them.
  BOOL SaveEntryLines(BOOL bClearAfter);
  // The header (with the warehouse and memo) and the lines submitted; 1 saved.
  int SubmitDocument(const CDBSFMgnRecordsList& lines, const CString& warehouse, const CString& memo);

  // ---- scanning ----
  // One complete code from a scan pane: checked, booked as a one-line document and counted; 1
  // when it was counted.
  int CheckScannedBarcode(const CString& scanned, int passOn, int bSayJian);
  // The ticket's line checked and submitted; 1 saved.
  int SubmitScannedLine(const ScannedTicket& ticket);
  // Asked first; the line deleted on the service, and only then the ticket taken out of the
  // records with its counters.
  void DeleteScannedRecord(int lineId, const CString& code);
  // The entry cell of the ticket's colours and size shows what is booked of it.
  // The ticket's cell of the count table shows its done counts: after the ticket's own booking
  // (booked) from the counts kept where there are any, else asked afresh.
  void ShowDoneOfTicketRow(const ScannedTicket& ticket, bool booked = false);
  CString GetTicketBarcodeOfLabel(const CString& code);
  // The label's order (empty without a label), its colours and size into the item.
  CString LookupProductLabel(const CString& code, ScannedTicket& item);
  const ScanRecords& ScanState() const { return m_scanRecords; }
  int ScannedPieces() const { return m_nScannedPieces; }
  const CString& ScanOrderCode() const { return m_strScanOrderCode; }

  // ---- the saved lines, verification, printing ----
  void LoadSavedLines(const CString& documentCode);
  void ReloadSavedLines();
  void PrintDocument(BOOL bPreview);
  CString BillTemplatePath() const;
  // The data set the last print or preview handed to the report library (empty when none).
  const CString& LastBillDataset() const { return m_strLastBillData; }
  void ClearEntryGrid();

  // ---- for the tests and the neighbouring panes ----
  int LastLineId() const { return m_nLastLineId; }
  const CString& CurOrderCode() const { return m_strCurOrderCode; }
  size_t PendingAutoStockOuts() const { return m_autoStockOuts.size(); }
  int Kind() const { return m_nKind; }
  const CString& Title() const { return m_strTitle; }
  const CString& KindWord() const { return m_strKindWord; }
  const CString& SavedTableKey() const { return m_strSavedTableKey; }
  MultiForStockSettings& Settings() { return m_settings; }
  CJumpGrid& HeaderGrid() { return m_gridHeader; }
  CJumpGrid& OrderGrid() { return m_gridOrder; }
  CDlgBCGGrid* EntryGrid() const { return m_gridEntry.get(); }
  CDlgBCGGrid* SavedGrid() const { return m_gridSaved.get(); }
  CDlgMultiForStockBarCode& ScanPane() { return m_dlgScan; }
  CDlgMultiForStockBarCode& ScanRecordPane() { return m_dlgScanRecord; }
  CDlgComFrameDoModal& ScanFrame() { return m_frameScan; }
  CMenu& OptionsMenu() { return m_menuOptions; }
  const CDBSFMgnRecordData& DocHeader() const { return m_docHeader; }
  const CString& CusCode() const { return m_strCusCode; }
  int InputSource() const { return m_nInputSource; }
  int OrderTotal() const { return m_nOrderTotal; }
  int UnsentTotal() const { return m_nUnsentTotal; }
  const StockLayout& LastLayout() const { return m_layout; }
  const std::vector<CountHeaderGroup>& EntryHeaderGroups() const { return m_entryHeaders; }
  const CDBColorInfoDataList& ColourList() const { return m_colourList; }
  const std::map<CString, CString>& ColourNames() const { return m_mapColourIndex; }
  const std::map<int, GridRowMap>& PickedColours() const { return m_pickedColours; }
  // The steps of the neighbouring parts not built yet, each named once in the log.
  const std::set<std::string>& LoggedLater() const { return m_loggedLater; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg LRESULT OnInputGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnOptionsMenu();
  afx_msg void OnBnClickedSave();
  afx_msg void OnBnClickedVerify();
  afx_msg void OnBnClickedInputUnstocked();
  afx_msg void OnBnClickedRecordSearch();
  afx_msg void OnBnClickedSizes();
  afx_msg void OnBnClickedHide();
  afx_msg void OnBnClickedDelete();
  afx_msg LRESULT OnEntryCellChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOrderPicked(WPARAM wParam, LPARAM lParam);
  // Asks before the tab closes over counts typed into the entry table.
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAppendEntryRow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEntryCellSelectedMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnScanAsPackage();
  afx_msg void OnScanWeight();
  afx_msg void OnScanCurOrder();
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnGridBeginInplaceEdit(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPageJump(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBnClickedScanRecord();
  afx_msg LRESULT OnColourMultiSelectOk(WPARAM wParam, LPARAM lParam);

 private:
  void LogLater(const char* what);
  void ApplyEntryHeader();
  tag_GridCtrl_TableAtrri EntryAttr(const std::set<CString>& sizes);
  void SetEntryRows(const tag_GridCtrl_TableAtrri& attr, const GridTableMap& rows);
  void MarkBlockedCells(const GridTableMap& rows);
  // The active scan pane: the framed one while the entry table shows, else the right-hand one.
  CDlgMultiForStockBarCode& ActiveScanPane() { return m_settings.m_bShowJianshu ? m_dlgScanRecord : m_dlgScan; }
  void OnScanPaneClosed();
  void ShowEntryView(BOOL entryTab);
  CString HeaderValue(const CString& key);
  CString OrderValue(const CString& key);
  void SetOrderValue(const CString& key, const CString& value);
  int EntryTabIndex() const;
  EntryRowContext RowContext() const;
  void SpeakFailure();
  void ScanRefusal(const CString& tip, int seconds, const CString& spoken);
  // The page switched to the order of a scan, and the code scanned again there; 0.
  int SwitchScanOrder(const CString& order, const CString& code, int passOn);
  // A verification starts the counters and the scan lists again; the codes stay scanned.
  void ResetScanCounters();
  ScanRecords m_scanRecords;
  StockCellCountsKept m_doneKept;
  CString m_strScanOrderCode;  // the order scans compare with
  CString m_strScanKuanhao;
  void CheckMessage(const CString& text);
  // A shipment's automatic stock-out: each line's warehouse chosen, then each line stocked out.
  int AutoStockOutLines(CDBSFMgnRecordsList& lines, const CString& order, CString& warehouse, const CString& style);
  // Takes back this attempt's automatic stock-outs; `told` is shown when all went back, else a
  // list of those left. 1 when all went back.
  int WithdrawAutoStockOuts(const CString& told);
  // The line every saved line starts from.
  void FillLineModel(CDBSFMgnRecordsData& model);

  // An automatic stock-out made for the shipment being saved.
  struct AutoStockOutMade {
    long long lineId = 0;
    CString documentCode;
    CString warehouse;
    CString mainColour, matchColour, size;
    int pieces = 0;
  };
  std::vector<AutoStockOutMade> m_autoStockOuts;

  int m_nKind;
  CString m_strTitle;
  CString m_strKindCode;
  CString m_strDocType;
  CString m_strKindWord;
  CString m_strSavedTableKey;
  MultiForStockSettings m_settings;

  CJumpGrid m_gridHeader;
  CJumpGrid m_gridOrder;
  std::unique_ptr<CDlgBCGGrid> m_gridEntry;
  std::unique_ptr<CDlgBCGGrid> m_gridSaved;
  CDlgMultiForStockBarCode m_dlgScan;
  CDlgMultiForStockBarCode m_dlgScanRecord;
  CDlgComFrameDoModal m_frameScan;
  CBCGPMenuButton m_btnMore;
  CColorStatic m_staticTotal;
  CTabCtrl m_tabs;
  CMenu m_menuOptions;
  CDBGridFieldSetList m_headerFields;
  CDBGridFieldSetList m_orderFields;
  std::map<int, std::vector<std::pair<CString, CString>>> m_headerFieldsByKind;
  std::vector<CountHeaderGroup> m_entryHeaders;

  CString m_strCusCode;
  CDBWeavingOrderRd m_curOrder;
  CDBSFMgnRecordData m_docHeader;
  CString m_strDocCode;
  CString m_strCurOrderCode;  // the last loaded order
  CString m_strCurKuanhao;    // the last loaded style
  CString m_strLastValue;
  CString m_strCurBarCode;
  int m_nLastLineId = -1;
  std::map<CString, std::unique_ptr<CDBViewWeavingOrderData>> m_orderCache;
  int m_nOrderTotal = 0;
  int m_nUnsentTotal = 0;
  CString m_strAutoCkCangKu;
  int m_nInputSource = -1;
  CDBColorInfoDataList m_colourList;
  std::map<CString, CString> m_mapColourIndex;  // colour number -> name
  std::map<int, GridRowMap> m_pickedColours;
  GridTableMap m_keptEntryRows;  // the entry table while tab 1 shows
  int m_nScannedPieces = 0;
  CString m_strLastBillData;

  CRect m_rcSplitV, m_rcSplitH;
  BOOL m_bDragSplitV = FALSE;
  BOOL m_bDragging = FALSE;
  HCURSOR m_hCursorWE = nullptr;
  HCURSOR m_hCursorNS = nullptr;
  std::unique_ptr<CFont> m_fontSummary;
  std::unique_ptr<CFont> m_fontCount;
  StockLayout m_layout;
  std::set<std::string> m_loggedLater;
};
