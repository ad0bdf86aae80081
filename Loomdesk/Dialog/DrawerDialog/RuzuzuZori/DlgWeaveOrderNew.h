// The processing-order entry page (加工单录入, function 205): the header input
// grid built from the factory's field settings of "WeavingOrderRd", the
// reference data the order needs (garment sizes, remembered processes, yarn
// colour numbers), the page's display settings kept in the user INI, its
// three-column frame with the picture panel and the file list.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "BCGPGridCtrlEx.h"
#include "BCGPMenuButton.h"
#include "ColorControls.h"
#include "ControlsEx.h"
#include "DBAddJianshuRecords.h"
#include "DBColorInfo.h"
#include "DBGridFieldSet.h"
#include "DBProcess.h"
#include "DBProsetWeav.h"
#include "DBShowSizeNum.h"
#include "DBWeavFileInfo.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "DlgFileList.h"
#include "DlgPic.h"
#include "Hyperlink.h"
#include "ImageGdiplus.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "PictureIntake.h"
#include "ProgressDialogImplement.h"
#include "TabDialog.h"
#include "WeavSizeMgnData.h"
#include "WeaveOrderNewLayout.h"
#include "WeaveOrderTempFolder.h"

struct PatternRoomReply;
class CDlgWeavingOrdSearchDetail;

// A header field's text from the record: a real with the decimals of its field type (1 to 4),
// else as short as it goes ("0", "3600", "0.33"); other values as stored.
CString HeaderRecordText(const CDBWeavingOrderRd& rd, const CString& name, const CDBGridFieldSet& field);

// Controls of the page's template.
inline constexpr UINT IDC_WEAVNEW_SAVE = 7;
inline constexpr UINT IDC_WEAVNEW_CANCEL = 8;
inline constexpr UINT IDC_WEAVNEW_ADDROW = 3;
inline constexpr UINT IDC_WEAVNEW_DELETEROW = 4;
inline constexpr UINT IDC_WEAVNEW_MORE = 4080;
inline constexpr UINT IDC_WEAVNEW_FIELDSET = 4112;
inline constexpr UINT IDC_WEAVNEW_SHOWPIC = 4134;
inline constexpr UINT IDC_WEAVNEW_SHOWFILES = 4135;
inline constexpr UINT IDC_WEAVNEW_SHOWPROCESS = 4136;
inline constexpr UINT IDC_WEAVNEW_BASESIZE = 4192;
inline constexpr UINT IDC_WEAVNEW_WEIGHTDIFF = 4194;
inline constexpr UINT IDC_WEAVNEW_HEADER_RECT = 4104;
inline constexpr UINT IDC_WEAVNEW_MATRIX_FRAME = 3905;
inline constexpr UINT IDC_WEAVNEW_ORDERNO = 1419;
inline constexpr UINT IDC_WEAVNEW_TOTAL = 3918;
inline constexpr UINT IDC_WEAVNEW_HEADER_GRID = 4115;
inline constexpr UINT IDC_WEAVNEW_ADDPROCESS = 4144;
inline constexpr UINT IDC_WEAVNEW_MANAGEPROCESS = 4145;
inline constexpr UINT IDC_WEAVNEW_VIEWSTOCK = 4509;
inline constexpr UINT IDC_WEAVNEW_SETSIZE = 4580;
inline constexpr UINT IDC_WEAVNEW_HINT = 3006;
inline constexpr UINT IDC_WEAVNEW_TOTAL_LABEL = 2226;
inline constexpr UINT IDC_WEAVNEW_PICTURE_RECT = 4053;
inline constexpr UINT IDC_WEAVNEW_FILES_RECT = 4101;
inline constexpr UINT IDC_WEAVNEW_HELP_VIDEO = 3919;

// Page messages: close the wait box; show 查看库存; the two matrix panels' scroll.
inline constexpr UINT UM_WEAVNEW_END_WAIT = 5191;
inline constexpr UINT UM_WEAVNEW_SHOW_STOCK = 5225;
// Posted by the issuer cell's buttons with their two values.
inline constexpr UINT UM_WEAVNEW_ISSUER_ACTION = 1124;
inline constexpr UINT UM_WEAVNEW_SCROLL_OTHER = 5261;
// Function ids the page jumps to.
inline constexpr int kProcessManagementFunction = 216;
inline constexpr int kStockQueryFunction = 214;
// Order file kinds.
inline constexpr int kOrderOtherFiles = 55;
inline constexpr int kOrderPictures = 56;

inline constexpr UINT IDC_WEAVNEW_PROCESS_GRID = 4136;

// Posted by the match-colour pop-up's confirm callback (lParam the result code).
extern const UINT UM_COLOR_MULTISELECT_OK;
// The matrix context menu's paste and clear commands.
extern const UINT UM_PASTE_INFO;
extern const UINT UM_PASTE_PIECES;
extern const UINT UM_CLEAR_PIECES;

// Keys of the garment sizes in dictionary order.
inline constexpr int kFirstSizeKey = 59420;

// Lines of a header row of the setting's row height (50 a line, a started line counts).
int HeaderRowLines(int nItemRowHeight);

class CDlgWeaveOrderNew : public CTabDialog, public CProgressDialog_Implement, public CWeaveOrderNewLayout {
  DECLARE_DYNAMIC(CDlgWeaveOrderNew)

 public:
  static constexpr UINT IDD = 1013;

  explicit CDlgWeaveOrderNew(CWnd* pParent = nullptr);
  ~CDlgWeaveOrderNew() override;

  void SetCopyMode(int bCopy) { m_bCopyMode = bCopy; }

  // Rebuilds the header grid from m_gridFieldSet; unless bDropValues the
  // values shown before go back into the rows of the same fields.
  void BuildHeaderGrid(BOOL bDropValues);
  // A new order or a copy starts with the wage of the first process flagged for it.
  void InitDefaultWage();
  void LoadGarmentSizes();
  void LoadRememberedProcesses();
  void LoadYarnColors();

  CJumpGrid& HeaderGrid() { return m_gridHeader; }
  const std::map<int, CString>& SizeOrder() const { return m_mapSizeOrder; }
  const std::vector<CString>& CheckedProcesses() const { return m_vecCheckedProcesses; }
  const std::map<CString, std::array<CString, 6>>& YarnInfo() const { return m_mapYarnInfo; }
  CDBColorInfoDataList& ColorList() { return m_listColors; }
  CDBGridFieldSetList& FieldSettings() { return m_gridFieldSet; }
  int ShowPicture() const { return m_bShowPicture; }
  int ShowFileList() const { return m_bShowFileList; }
  int ShowProcessList() const { return m_bShowProcessList; }
  int ShowZeroStockColors() const { return m_bShowZeroStockColors; }
  // The check state of a commands-menu item (MF_CHECKED or MF_UNCHECKED).
  UINT MenuCheck(UINT nCommand) const;
  BOOL HasMenuCommand(UINT nCommand) const;
  // Whether the issuer cell's pop-up offers its add and manage options.
  BOOL IssuerPopupHasOptions();
  // Runs a commands-menu item as the 更多功能 button does.
  void RunMoreCommand(UINT nCommand);

  // Places every panel for the client size and the shown parts of the top zone.
  void Relayout();
  // In lite mode the page only shows: no save, row, process or more buttons.
  void ApplyLiteMode();
  void CreatePicturePanel();
  void CreateFileList();
  // FALSE for an empty digest, an unchecked call, or a file of the order's
  // file list with the same digest.
  BOOL IsNewFile(const CString& strMd5, BOOL bCheck) const;
  // By file kind, then by garment size.
  static bool CompareFileEntries(const OrderFileEntry& a, const OrderFileEntry& b);
  void DeleteSelectedPicture();
  void OnPictureEdited();
  // Hides 查看库存 and shows it again when the style has pieces in stock.
  void CheckStyleStock();
  void GoToProcessManagement();
  void GoToStockQuery();
  void ShowWaitBox(const CString& strText);
  // The wait box owned by the order detail pop-up that hosts the page, else by the main window.
  void ShowWaitBoxOnHost(const CString& strText);
  // Menu 1079's first pop-up becomes the 更多功能 button's menu.
  void AttachMoreMenu();
  // Red text in its own font for the hint, the total, the order number and the costs.
  void CreateRedFonts();
  // Enter in the header grid moves to the row below.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The hint, total, order number and cost statics, in that order.
  CColorStatic& RedText(size_t nIndex) { return m_redTexts[nIndex]; }
  void CancelWaitBox() override { CProgressDialog_Implement::CancelWaitBox(); }

  CDlgPic& PicturePanel() { return m_dlgPic; }
  CDlgFileList& FileList() { return m_dlgFileList; }
  CDBWeav_FileInfo_VList& ServerFiles() { return m_listServerFiles; }
  const std::set<int>& EditedPictureIds() const { return m_setRemovedFileIds; }
  std::set<int>& RemovedFileIds() { return m_setRemovedFileIds; }
  int SelectedPicture() const { return m_nMenuPictureIndex; }
  void SelectPicture(int nIndex) { m_nMenuPictureIndex = nIndex; }

  // Windows the matrix and process parts create; Relayout places them when set.
  CWnd* m_pMatrixPanels[2] = {nullptr, nullptr};
  CWnd* m_pProcessGrid = nullptr;

  int m_bOpenExisting = 0;
  int m_bCopyMode = 0;
  int m_nOrderId = 0;
  CString m_strCopyKuanhao;
  CString m_strWeaveOrder;
  CString m_strCusCode;
  CString m_strExportFolder;

  // ---- the colour x size matrix (DlgWeaveOrderNewMatrix.cpp) ----
  void SetUpMatrixPanels();
  // Puts the two panels into the matrix frame's rectangle (and the process grid above them).
  void PlaceMatrixPanels();
  void BuildRow(const CString& mainColor, const CString& mainColorInfo, const CString& mainColorNo,
                const CString& matchColor, const CString& matchColorInfo, const CString& matchColorNo,
                const std::map<CString, CString>& sizes, const CString& marks, const CString*, const CString*,
                double weight, int rowNo, const std::map<CString, int>& cellIds, GridRowMap& row);
  void UpdateRowTotal(int row);
  void UpdateTotalPieces();
  BOOL IsSizeColumn(const CString& field) const;
  BOOL HasDuplicateColours(const CString& mainColor, const CString& matchColor, const CString& mainColorNo,
                           const CString& matchColorNo, int skipRow);
  void SelectPiecesView(UINT nCommand);
  void RequestSizeColorNums();
  void ShowSizeNumbers();
  void ShowCellCount(const CString& size, int row);
  // The texts of the piece-number request's colour lists ("'a','b'").
  void SizeColorNumsLists(CString& colors, CString& names);
  // The rows handed to both panels (and kept in m_mapMatrixRows); refreshes both.
  void SetMatrixRows(const GridTableMap& rows);
  // The right panel's rows.
  GridTableMap MatrixRows() const;
  void ApplySizes(const std::set<CString>& sizes);
  int GetColorPickRows(UINT_PTR target, LPARAM mode);
  void OnColorPickResult(UINT_PTR row, LPARAM code);
  void OnAddRow();
  void OnMatrixAppendRow();
  void OnDeleteRow();
  void OnPastePieces();
  void OnPasteInfo();
  void OnPasteHeaderInfo();
  void OnClearPieces();
  void OnSetSizes();
  // Asks for the sizes in place of the size editor while it is not built; FALSE for Cancel.
  std::function<BOOL(std::vector<CString>& sizes)> m_fnEditSizes;

  std::unique_ptr<CDlgBCGGrid> m_pGridColorInfo;
  std::unique_ptr<CDlgBCGGrid> m_pGridColorSizes;
  GridTableMap m_mapMatrixRows;
  GridRowMap m_rowPickedColor;
  std::map<int, GridRowMap> m_mapPickedColorNumbers;
  int m_bSkipCellNumbersOnce = 0;
  int m_bPiecesFinished = 0;
  int m_bPiecesUnfinished = 0;
  int m_bPiecesStock = 0;
  int m_bPiecesShipped = 0;
  int m_bPiecesTotalOnly = 1;
  CShowSizeNumDataList m_listSizeNum;
  std::set<CString> m_setOrderSizes;
  std::vector<CString> m_vecOrderSizes;
  int m_nClickedColumn = -1;
  int m_nClickedRow = -1;
  int m_nClickedHeaderRow = -1;

  // ---- the process chain (DlgWeaveOrderNewProcess.cpp) ----
  void CreateProcessGrid();
  void TickAllProcesses();
  void ApplyRememberedChain();
  void SaveRememberedChain();
  void AddProcess();
  void AppendProcessRow(const CDBProcessData& process);
  static void CopyProcessSettings(CDBProset_WeavList& destination, const CDBProset_WeavList& source);
  BOOL CarryOverRateChanges();
  void CheckLastProcessChange();
  // The two carry-overs split in their question and their requests: the save asks before the
  // order is sent and sends the changes only once the service stored the order.
  BOOL AskRateCarryOver();
  BOOL SendRateCarryOver();
  BOOL AskStockInDeletion();
  void SendStockInDeletion();
  // Ticks the processes of the chain (and takes their rates and due dates); null clears every tick.
  void ShowProcessSettings(const CDBProset_WeavList* processes);
  // The ticked rows as chain records and their names (one unticked row alone counts as ticked).
  void ReadCheckedProcesses(CDBProset_WeavList& list, std::vector<CString>& names) const;
  CBCGPGridCtrlEx& ProcessGrid() { return m_gridProcess; }
  // The names of the ticked processes, in the grid's order.
  std::vector<CString> TickedProcesses() const;
  // The processes whose changed rates could not be carried over at the last carry-over.
  const std::vector<CString>& RatesNotCarried() const { return m_vecRatesNotCarried; }

  CBCGPGridCtrlEx m_gridProcess;
  CDBProset_WeavList m_listProset;
  CDBProset_WeavList m_listProsetLoaded;
  long long m_nLoadedLastProcessId = 0;
  std::map<long long, double> m_mapChangedRates;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCancelButton();
  afx_msg LRESULT OnEndWaitBox(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowStockButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnScrollOtherPanel(WPARAM wParam, LPARAM lParam);
  // The wheel of one matrix panel moves the other when their positions differ.
  afx_msg LRESULT OnScrollChanged(WPARAM wParam, LPARAM lParam);
  // Enter on the header's last row: the MainColor cell of the first matrix row opens.
  afx_msg LRESULT OnFocusMainColor(WPARAM wParam, LPARAM lParam);
  // The left panel's look (heights, fonts, sort and sum bars) copied to the right one.
  afx_msg LRESULT OnGridAttrChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNoAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHeaderPopupPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMatchColorWarning(WPARAM wParam, LPARAM lParam);
  // The issuer cell's 添加 (lParam 1) and 管理 (2).
  afx_msg LRESULT OnIssuerAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHeaderItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFileCommandNotReady(UINT nID);
  afx_msg void OnFileCommandNoAction();
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
  afx_msg void OnMoreCommand();
  afx_msg void OnFieldSettings();
  afx_msg void OnShowPanelsChanged();
  afx_msg LRESULT OnUpdateDictionary(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnComGridEndEditMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMainClrChange(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnColorPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnColorMultiSelectOk(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMatrixCellClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMatrixContextMenu(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProcessSelChanged(WPARAM wParam, LPARAM lParam);
  // The header's wage, when edited, becomes the rate of every process.
  // The end of a header edit: a wage goes to every process row, a per-piece weight to every
  // matrix row of both panels.
  void ApplyHeaderEdit(WPARAM wParam, const BCGPGRID_ITEM_INFO* info);

  afx_msg void OnAddRowCommand() { OnAddRow(); }
  afx_msg void OnDeleteRowCommand() { OnDeleteRow(); }
  afx_msg void OnSetSizesCommand() { OnSetSizes(); }
  afx_msg void OnAddProcessCommand() { AddProcess(); }
  afx_msg void OnMatrixMenuCommand(UINT nID);

 private:
  void ReadDisplaySettings();
  void WriteDisplaySettings();
  void UpdateMenuChecks();
  void CreateHeaderGrid();
  // The client rectangle of a frame control, which is hidden: a child takes its place.
  CRect TakePlace(UINT nFrameId, const CRect& fallback);
  BOOL TopZoneShown() const;
  void PlaceExtraControls(int x, int y, int right);
  HCURSOR SplitterCursor(int nIndex) const;

  CJumpGrid m_gridHeader;
  CComboBox m_comboBaseSize;
  CBCGPMenuButton m_btnMore;
  CMenu m_menuMore;
  CDlgPic m_dlgPic;
  CDlgFileList m_dlgFileList;
  CHyperlink m_linkHelpVideo;
  std::array<CColorStatic, 6> m_redTexts;
  CDBWeav_FileInfo_VList m_listServerFiles;
  // Service picture ids the page edited: the save uploads them again.
  std::set<int> m_setRemovedFileIds;
  int m_nMenuPictureIndex = -1;
  CDBGridFieldSetList m_gridFieldSet;
  CDBColorInfoDataList m_listColors;
  std::map<int, CString> m_mapSizeOrder;
  std::vector<CString> m_vecCheckedProcesses;
  std::map<CString, std::array<CString, 6>> m_mapYarnInfo;

  int m_bShowPicture = 1;
  int m_bShowFileList = 1;
  int m_bShowProcessList = 1;
  int m_bShowZeroStockColors = 0;
  int m_bAutoSerialPihao = 0;
  std::vector<CString> m_vecRatesNotCarried;
  int m_bCanManageProcesses = 0;

  // ---- the order's yarn (重量设置) ----
 public:
  afx_msg void OnWeightSettings();
  CDBWeavingOrderBase m_orderBase;
  std::unique_ptr<CDBWeavingOrderColorScaleList> m_pColorScales = std::make_unique<CDBWeavingOrderColorScaleList>();
  // The yarn weights as the service sent them (loss included): what the colour proportions dialog edits.
  CDBWeavingOrderColorScaleWeightList m_listStoredWeights;
  int m_nMultiSizeMode = 0;

  // ---- opening an order (DlgWeaveOrderNewOpen.cpp) ----
  // Loads the order of that number, or the newest order for an empty number.
  void LoadOrder(const CString& strOrderNo);
  // FALSE when no reply came; the records hold what the reply filled.
  BOOL RequestOrderDetail(const CString& strOrderNo, BOOL bLastOne);
  void ShowOrderRecord(const CDBWeavingOrderRd* rd, const CDBWeavingOrderDetailList* rows,
                       const std::set<CString>& sizes, const CDBProset_WeavList* processes);
  void InitNewOrder();
  void EnableEditing(int bOpenExisting);
  void CopySourceOrderFiles(int nOrderId);
  void FillMatrixFromColorRows();
  // The size panel's columns for the sizes (the colour panel's look), both panels the rows.
  void SetMatrixColumnsAndRows(const std::set<CString>& sizes, const GridTableMap& rows);
  // The header rows take the record's values (the issuer row its name).
  void FillHeaderFromRecord(const CDBWeavingOrderRd& rd);
  // A header value cell takes a text as its field's type wants it.
  void SetHeaderCellText(CBCGPGridItem* value, const CDBGridFieldSet& field, const CString& text);

  // ---- saving an order (DlgWeaveOrderNewSave.cpp) ----
  void SaveOrder();
  BOOL ReadPageIntoRecords(CDBWeavingOrderRd* rd, CDBWeavingOrderDetailList* cells, CDBProset_WeavList* processes);
  void AddRowColorsToColorMap(const CDBWeavingOrderDetailData& row);
  // The save body; bUpdateBarCode below 0 leaves the member out (the add road).
  CString BuildSaveBody(int bUpdateBarCode);
  afx_msg void OnSaveButton();

  CDBWeavingOrderRd m_orderRd;
  CDBWeavingOrderDetailList m_listColorRows;
  CDBWeavingOrderColorScaleWeightList m_listWeights;
  CDBAddJianshuRecordsList m_listAddPiecesLoaded;
  CDBAddJianshuRecordsList m_listAddPiecesNew;
  CWeavSizeMgnData m_sizeChart;
  CString m_strWagesCost{u"0.00"};
  CString m_strMaterialCost{u"0.00"};
  CString m_strOrderTotal{u"0.00"};
  CString m_strUCode;
  CString m_strLoadedPihao;
  CString m_strLoadedKuanhao;
  CString m_strImportCusStyle;
  CString m_strImportStyle;
  CString m_strNexusID;
  int m_nLoadedTotalPieces = 0;
  int m_nLastRowIndex = -1;
  std::map<int, CString> m_mapColorGroupsLoaded;
  std::map<int, CString> m_mapColorGroupsSaved;
  std::map<CString, CString> m_mapColorMap;
  // The last save's body and whether it reached the service (what the tests read).
  CString m_strLastSaveBody;
  int m_bLastSaveStored = 0;

  // ---- appended pieces (DlgWeaveOrderNewAppend.cpp) ----
  afx_msg void OnAppendPieces();
  // The order's cells as loaded, grown by the appended pieces: what the save compares with.
  CDBWeavingOrderDetailList m_listDetailCells;

 private:
  // After a stored save: the records sent become history, the stored cells the loaded ones.
  void KeepAppendedPiecesSaved(int newTotal);
  void SaveNewOrder();
  void SaveLoadedOrder();
  // The pop-up that hosts the page ends with OK after a save; none for a tab.
  void CloseHostPopup();
  // After a refused update: when the order was saved by someone else since it was opened, says
  // so and offers to open it again (the page's edits are dropped only on Yes); FALSE otherwise.
  BOOL OfferReopenOfStaleOrder(const CString& message);
  // Shows the order as the service holds it now, as the page opens a stored order.
  void ReopenOrder();
  BOOL CheckPageYarnShares();
  // FALSE (a tip shown) when the weights cannot be worked out: the save stops.
  BOOL RecalcPageYarnWeights();
  // The weight settings' base size "M" when none is set.
  void PrepareOrderBase();
  // The first picture's file name ("#" written "-") as the order's main picture.
  void SetMainPictureName();
  void RemovePendingFolder();
  int m_bStockInDeletionAsked = 0;
  // ---- order pictures and files (DlgWeaveOrderNewFiles.cpp) ----
 public:
  void OnAddPictures();
  void OnPastePicture();
  void OnAddFiles();
  // 粘贴 and Ctrl+V of the file list: the clipboard's files, as 上传 adds them.
  void OnPasteFiles();
  void AddFiles(const std::vector<CString>& paths);
  void OnUploadFolder();
  void OnDownloadFiles();
  void OnDeleteFiles();
  // Downloads the selected files into the order library and opens its folder.
  void OpenSelectedFiles();
  // Uploads every pending file of an order that now exists, each from the
  // page's own copy; a failed one is named in a tip and stays pending (FALSE).
  BOOL UploadPendingFiles();
  // 0 for an empty digest, an order without id, or a digest of the order's listed files.
  BOOL IsNewFileMd5(const CString& strMd5, int nOrderId, int nKind) const;
  // The picture panel's pictures (group 0), in their order.
  std::vector<CString> PanelPictures();
  // The save's upload of the pictures to the stored order, one request each; with bOnlyNew
  // only those whose digest the order does not hold (the wait box shows before the first).
  // A failure shows the tip and the next picture goes on; FALSE when one failed.
  BOOL UploadPicturesAtSave(const std::vector<CString>& pictures, BOOL bOnlyNew, const CString& failureTip);
  // The order's other files from the service, then the extra entries.
  void ReloadOrderFiles();
  // The clipboard's dropped files that are not folders; FALSE (files unchanged) for none.
  BOOL ReadClipboardFiles(std::vector<CString>& files);
  void ShowFileEntries(const std::vector<LocalOrderFile>& files);
  // The two context menus as they would be shown at the screen point; FALSE
  // when the point is over neither shown panel.
  BOOL PreparePictureMenu(CMenu& menu, CPoint point);
  BOOL PrepareFileMenu(CMenu& menu, CPoint point);
  const CWeaveOrderTempFolder& TempFolder() const { return m_tempFolder; }

  std::vector<LocalOrderFile> m_vecLocalFiles;
  std::vector<LocalOrderFile> m_vecExtraFiles;
  std::vector<CString> m_vecClipboardFiles;
  // What the clipboard offered at the last right-click on the picture panel.
  PictureClipboard m_pictureClipboard;

 protected:
  afx_msg LRESULT OnPicturePanelClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenSelectedFiles(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnFileListPaste(WPARAM wParam, LPARAM lParam);

 private:
  // The upload of one file to the existing order: FALSE ends the command.
  BOOL UploadToExistingOrder(const CString& path, const CString& name);
  // Downloads the rows into the folder, a tip for each; TRUE when all came.
  BOOL DownloadRows(const std::vector<OrderFileEntry>& rows, const CString& folder);
  CWeaveOrderTempFolder m_tempFolder;

  // ---- styles of the library (DlgWeaveOrderNewStyles.cpp) ----
 public:
  // Fills the header, the matrix and the pictures from the library style of that number.
  void FillFromStyle(const CString& styleNo);
  // A new style number typed into the header: a new order or a copy is filled from the library.
  void OnStyleNumberChanged(const CString& styleNo);
  // The style's first pictures replace the picture panel's; nothing changes without any.
  void LoadStylePictures(int styleId);
  // 0 for an empty style number, else 1 (also after a failed save or upload).
  int SaveAsStyle();
  afx_msg void OnSaveStyleCommand();
  // The style pick list's rows (the recent style numbers first); their number.
  int GetStylePickRows(GridTableMap* rows, LPARAM unused);
  // The rows the style-number cell's pop-up gets from its provider; -1 without such a cell
  // or when the pop-up loads its own rows.
  int StyleCellPickRows(GridTableMap& rows);
  // The order save's replacing of the style's pictures (自动更新款式信息).
  void UpdateStylePicturesAtSave();
  static CString StylePictureFolder();
  CString m_strSavedStyleNo;

 private:
  // Uploads the picture panel's pictures as the style's, then deletes the style's other
  // pictures; FALSE, the old ones kept, when an upload failed.
  BOOL ReplaceStylePictures(long long styleId, const CString& styleNo, const CString& failureTip, BOOL stopAtFailure);

  // ---- importing a pattern-room style (DlgWeaveOrderNewImport.cpp) ----
 public:
  // What the import dialog gives on OK.
  struct ImportStyleChoice {
    CString styleNo;
    CString cusStyleNo;
    CString roomCode;
    CString userId;
    CString password;
  };
  // 导入款式: the chosen style fills the page only when the service gave it.
  void ImportPatternRoomStyle();
  // Posts the body; TRUE, the reply read into the working copies, when the service accepted it.
  BOOL RequestPatternRoomStyle(const CString& body, PatternRoomReply& reply);
  // The measuring parts of ConfigSvr.ini ([BANFANG] PART).
  void ReadPatternRoomParts(std::vector<CString>& parts);
  // Asks in place of the import dialog (tests); FALSE for Cancel.
  std::function<BOOL(ImportStyleChoice& choice)> m_fnImportStyleDialog;
  // The import dialog; FALSE for Cancel.
  static BOOL AskImportStyle(ImportStyleChoice& choice);

 private:
  void ApplyImportedStyle(const PatternRoomReply& reply, const CString& styleNo);
  // ---- the yarn weights at the save (DlgWeaveOrderNewWeights.cpp) ----
 public:
  // The key of what the weights are worked out from, as the page shows it now.
  CString CurrentYarnWeightInputs() const;
  // After a stored save: the weights sent become the stored ones, the inputs the loaded ones.
  void AdoptSavedYarnWeights();
  // The row's gram weight per piece; a row stored without one takes the order's weight per piece.
  double RowGramWeight(const CDBWeavingOrderDetailData& row) const;
  // The order detail pop-up that hosts the page; none for a tab.
  CDlgWeavingOrdSearchDetail* HostPopup() const;
  // What the clerk entered: the header cells, the colour rows and the process chain, as one text.
  CString CurrentInputText();
  // That text as the page opened or was last saved: 取消 asks before dropping anything else.
  CString m_strInputAtOpen;
  // ---- files at opening (DlgWeaveOrderNewOpenFiles.cpp) ----
  // A service file as the file list shows it.
  static OrderFileEntry FileEntryOf(const CDBWeav_FileInfo_VData& file);
  // The order's pictures fetched into the order library unless there already, and shown.
  void ShowOrderPictures(int nOrderId, const CString& order);
  // The key as the order was loaded or last saved; empty for a new or copied order.
  CString m_strLoadedWeightInputs;
};
