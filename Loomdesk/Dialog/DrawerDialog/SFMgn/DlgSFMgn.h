// 入库管理 / 出库管理 / 发货管理 / 退货管理: one open stock document of a kind, its lines composed one
// at a time in the entry grid (scanned, weighed or typed), checked against the order and the stock
// and saved to the document on the service. The send-and-receive host creates one page per choice;
// the kind (0 RK, 1 CK, 2 FH, 3 TH) is fixed at construction.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "BCGPMenuButton.h"
#include "DBGridFieldSet.h"
#include "DBSFMgnRecord.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "Hyperlink.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "MultiForStockLogic.h"
#include "SFMgnRules.h"
#include "SFMgnScanRules.h"
#include "TabDialog.h"

enum SFMgnControl : UINT {
  IDC_SFMGN_LEFT_FRAME = 4117,
  IDC_SFMGN_RIGHT_FRAME = 4118,
  IDC_SFMGN_KIND = 4121,
  IDC_SFMGN_NEW = 4120,
  IDC_SFMGN_DELETE = 4019,
  IDC_SFMGN_VERIFY = 4122,
  IDC_SFMGN_SEARCH = 3930,
  IDC_SFMGN_STOCK_QUERY = 4124,
  IDC_SFMGN_PRINT = 1611,
  IDC_SFMGN_PREVIEW = 4126,
  IDC_SFMGN_FIELDS = 4119,
  IDC_SFMGN_SAVE = 1612,
  IDC_SFMGN_MORE = 3,
  IDC_SFMGN_ENTRY_TYPE = 4143,
  IDC_SFMGN_HELP = 3919,
  IDC_SFMGN_STOCK_TAKING = 4125,
  IDC_SFMGN_BATCH = 4150,
  IDC_SFMGN_HEADER_GRID = 4115,
  IDC_SFMGN_ENTRY_GRID = 4116,
};

enum SFMgnMenuItem : UINT {
  ID_SFMGN_USE_SCALE = 3999,
  ID_SFMGN_FIELD_SETTINGS = 3,
  ID_SFMGN_IMPORT = 33320,
  ID_SFMGN_DELETE_LINE = 33336,
};

// Posted by the page to itself: the barcode cell reopens.
inline constexpr UINT UM_SFMGN_REFOCUS_BARCODE = 1579;

class CDlgSFMgn : public CTabDialog, public CMultiForStockLogic {
  DECLARE_DYNAMIC(CDlgSFMgn)

 public:
  static constexpr UINT IDD = 1017;
  // The barcode cell reopens this long after 1579.
  static constexpr UINT kRefocusTimer = 11;
  static constexpr UINT kRefocusDelayMs = 100;

  explicit CDlgSFMgn(int kind, CWnd* pParent = nullptr);
  ~CDlgSFMgn() override;

  // ---- page and layout ----
  void LoadDocument(const CString& customerCode);
  void ClearEntryGrid(BOOL clearOrder);
  void ClearHeaderValues();
  void FillRowsGrid();
  void BuildEntryGrid();
  void ApplyEntryTypeLocks();
  void PublishPickerContext();
  void OnTabActivated();
  void RelayoutPage();
  // One command of 更多设置 (as the menu button reports it).
  void RunMoreSetting(UINT command);

  // ---- entry and scan ----
  // A whole scan (the key capture's text).
  void OnScanInput(const CString& text) override;
  void HandleInputString(const CString& text);
  // -1 no answer or refused (told), 0 not used, 1 used in a document of the kind.
  int IsBarcodeScanned(const CString& code);
  BOOL FillEntryFromBarcode(const CString& code);
  BOOL FillTicketFromLabel(const CString& code, class CDBBarCodeRdData& ticket);
  void FindYarnComposition(const CString& colourName, CString& composition) const;
  void FillEntryFromOrder(const CString& orderCode);
  void FillEntryFromColourGroup();
  // The edited cell of a grid (its control id, row and key).
  void EntryItemChanged(UINT gridId, int row);
  void FocusBarcodeCell();
  void ReadEntryToRecords(CDBSFMgnRecordData& header, CDBSFMgnRecordsData& line);
  // 保存: TRUE when the service took the line.
  // 保存 of the entry line; justScanned: the code a scan checked just now and saves at once.
  BOOL SaveEntryLine(const CString& justScanned = CString());
  // The scale's reading (a text).
  void ApplyScaleReading(const CString& reading);

  // ---- the document ----
  // Prints (or previews) the bill of the document held, its lines merged by order and main colour.
  void PrintDocument(BOOL preview);
  // A new document of the kind for the user copied into `document`: TRUE when the service made one.
  BOOL CreateDocumentCode(CDBSFMgnRecordData& document, int kind, const CString& customer, const CString& memo,
                          const CString& warehouse, int isCheck, int isDeleted);
  // The kind's bill template under the program folder.
  CString BillTemplatePath() const;
  // The data set the last print handed over (empty when it stopped before).
  const CString& LastBillDataset() const { return m_strLastBillDataset; }

  // ---- for the host and the tests ----
  int Kind() const { return m_nKind; }
  int EntryType() const { return m_nEntryType; }
  BOOL UseScale() const { return m_bUseScale; }
  BOOL AutoSave() const { return m_bAutoSave; }
  const CString& CustomerCode() const { return m_strCusCode; }
  CJumpGrid* HeaderGrid() const { return m_pHeaderGrid.get(); }
  CJumpGrid* EntryGrid() const { return m_pEntryGrid.get(); }
  CDlgBCGGrid* RowsGrid() const { return m_pRowsGrid.get(); }
  CMenu& MoreMenu() { return m_menuMore; }
  const CDBSFMgnRecordData& Document() const { return m_document; }
  const CDBSFMgnRecordsList& Lines() const { return m_lines; }
  CDBSFMgnRecordsList& Lines() { return m_lines; }
  const CDBWeavingOrderRd& CurrentOrder() const { return m_order; }
  const SFMgnLayout& Layout() const { return m_layout; }
  const CString& HelpVideoPath() const { return m_strHelpVideo; }
  // The steps of the neighbouring parts not built yet, each named once in the log.
  const std::set<std::string>& LoggedLater() const { return m_loggedLater; }
  // The entry grid's value of a key (empty without its row).
  CString EntryValue(const CString& key) const;
  void SetEntryValue(const CString& key, const CString& value);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPopupPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnBeginInplaceEdit(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNewDocument();
  afx_msg void OnDeleteDocument();
  afx_msg void OnVerify();
  afx_msg void OnSearch();
  afx_msg void OnStockQuery();
  afx_msg void OnStockTaking();
  afx_msg void OnPrint();
  afx_msg void OnPrintPreview();
  afx_msg void OnSave();
  afx_msg void OnMoreSettings();
  afx_msg void OnDeleteLine();
  afx_msg void OnKindChanged();
  afx_msg void OnEntryTypeChanged();
  afx_msg LRESULT OnGridStyleChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridContextMenu(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFieldSetChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnScaleReading(WPARAM wParam, LPARAM lParam);
  // Asks before the tab closes over a line being typed.
  afx_msg LRESULT OnQueryCloseTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefocusBarcode(WPARAM wParam, LPARAM lParam);

 private:
  void LogLater(const char* what);
  // A document is loaded (a code and an ID above 0).
  BOOL HasDocument() const;
  void BuildMoreMenu();
  void FillHeaderGrid();
  void CreateGrids();
  void CreateRowsGrid();
  void ApplyKindCaptions();
  void SetScaleReceiver();
  void OpenFieldSettings();
  void SaveSettingInt(const CString& name, int value, const CString& memo);
  BOOL IsEditingAnyGrid() const;
  // The entry's numbers by key.
  EntryNumbers EntryNumbersNow() const;
  void WriteEntryNumbers(const EntryNumbers& values);
  // Refused (told): a stock taking open, or its state not known.
  BOOL StockTakingOpen();
  // The rule's answers from the service.
  QuantityServices MakeQuantityServices();
  StockDocumentScanServices ScanServices();
  // A shipment not saved after its automatic stock-out: the stock-out withdrawn and the header's
  // warehouse set back, the user told.
  void WithdrawAutoStockOut(const AutoStockOutMade& made, const CString& warehouse, int pieces,
                            const CString& previousWarehouse);
  CString HeaderValue(const CString& key) const;
  void SetHeaderValue(const CString& key, const CString& value);
  // The grid row of a line, its issuer named.
  static void NameLineIssuer(const CDBSFMgnRecordsData& line, const std::map<CString, CString>& issuerNames,
                             GridRowMap& row);
  // The document's lines read again after a save shown: when they differ from the lines held in
  // one line at most (the saved one, in its place or added at the end), only that line's row (or
  // the row of the line the save names) is written; otherwise the lines are taken and every row
  // filled again.
  void ShowLinesReadAgain(CDBSFMgnRecordsList& fresh, long long savedId);

  int m_nKind;
  CString m_strCaption;
  CString m_strCode;
  CString m_strTableKey;
  int m_nEntryType = 0;
  BOOL m_bUseScale = FALSE;
  BOOL m_bAutoSave = FALSE;
  CString m_strCusCode;
  BOOL m_bOwnFactory = FALSE;

  std::unique_ptr<CJumpGrid> m_pHeaderGrid;
  std::unique_ptr<CJumpGrid> m_pEntryGrid;
  std::unique_ptr<CDlgBCGGrid> m_pRowsGrid;
  CDBGridFieldSetList m_headerFields;
  CDBGridFieldSetList m_entryFields;

  CString m_mainName, m_mainInfo, m_mainLot, m_matchName, m_matchInfo, m_matchLot;
  CString m_strYarn;
  CDBWeavingOrderRd m_order;
  CDBWeavingOrderDetailList m_orderCells;
  GridTableMap m_colourGroupRows;

  CDBSFMgnRecordData m_document;
  CDBSFMgnRecordsData m_line;
  CDBSFMgnRecordsList m_lines;

  CBCGPMenuButton m_btnMore;
  CComboBox m_comboKind;
  CComboBox m_comboEntryType;
  CHyperlink m_linkHelp;
  CMenu m_menuMore;

  SFMgnLayout m_layout;
  BOOL m_bDragging = FALSE;
  int m_nSplitter = -1;
  HCURSOR m_hCursor = nullptr;
  std::set<std::string> m_loggedLater;
  CString m_strLastBillDataset;
};
