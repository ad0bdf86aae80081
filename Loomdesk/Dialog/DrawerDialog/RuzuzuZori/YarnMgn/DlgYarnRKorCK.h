// 原料出入库 (tab 0 of 物料管理, template 3030): yarn taken into stock (入库) or out of it (出库) by
// colour number and dye lot. One input grid per mode, rows from the factory's field settings of
// the mode's screen; beside it the records saved on this page since it opened, per mode. A save
// checks the required fields and the colour-number master; 批量录入 saves many rows, a stock-out
// batch checked against the stock first.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "DBYarnMgnRecord.h"
#include "GridCtrlTableAttri.h"
#include "YarnEntryPage.h"
#include "YarnMovementRules.h"
#include "YarnStockQuery.h"

class CBCGPGridItem;
class CGridPopupDlgItemUserDlg;

// Controls of template 3030.
inline constexpr UINT IDC_YARNRK_STOCK_IN = 185;
inline constexpr UINT IDC_YARNRK_STOCK_OUT = 186;
inline constexpr UINT IDC_YARNRK_SAVE = 7;
inline constexpr UINT IDC_YARNRK_CLEAR = 8;
inline constexpr UINT IDC_YARNRK_MODIFY = 1612;
inline constexpr UINT IDC_YARNRK_DELETE = 1614;
inline constexpr UINT IDC_YARNRK_INPUT = 4115;
inline constexpr UINT IDC_YARNRK_OUT_INPUT = 4116;
inline constexpr UINT IDC_YARNRK_FIELDS = 1615;
inline constexpr UINT IDC_YARNRK_STOCK = 3025;
inline constexpr UINT IDC_YARNRK_RECORDS = 3026;
inline constexpr UINT IDC_YARNRK_BATCH = 4150;
inline constexpr UINT IDC_YARNRK_COLOURS = 1616;
inline constexpr UINT IDC_YARNRK_IMPORT = 1116;
// Menu 1183 and its command 修改.
inline constexpr UINT IDR_YARNRK_CONTEXT_MENU = 1183;
inline constexpr UINT ID_YARNRK_MODIFY = 33457;

// The movement's save services on the request layer and the page's tips.
YarnMovementServices RequestYarnMovementServices();

// A picker cell of the yarn input grids (pop-up 879): its table, shown and key fields, and the
// candidate rows asked afresh at each opening.
std::unique_ptr<CGridPopupDlgItemUserDlg> YarnPickerCell(const CString& value, CRuntimeClass* popup,
                                                         const CString& table, const char16_t* shown,
                                                         const char16_t* key, std::function<int(GridTableMap&)> rows,
                                                         int option = 0);

// What the yarn entry pages differ by, one row per page: 原料出入库 (two modes, stock-out 0 and
// stock-in 1) and 纱线销售 (one mode, kept at 0: a sale takes yarn out as a stock-out does, with no
// colour-number master write in a batch and no price update after a save).
struct CYarnEntryPageTraits {
  UINT templateId;
  bool twoModes;
  std::array<int, 2> screenOfMode;  // field settings of the input rows
  std::array<CTableKey, 2> recordTableOfMode;
  std::array<const char16_t*, 2> typeOfMode;  // cType of a saved record
  std::array<const char16_t*, 2> recordCaption;
  CTableKey searchTable;  // the record search's style, given the settings again after 字段显示设置
  int recordsTab;         // UM_SWITCH_TAB of the record-search button
  int deleteRight;
  int modifyRight;
  std::array<int, 2> batchMode;
  std::array<COLORREF, 2> batchColour;
  // The yarn-customer row (cCkFactory) with its picker, the record keeping the customer's code;
  // the sale's batch columns (原料客户, 付款金额, 金额; no unit price) and customers by name.
  bool customerRow;
  // The colour picker's rows of an order: with the first lot's stock, or (sale) one row per
  // colour number with the sum of its lots.
  void (*stockRows)(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours);
};

class CDlgYarnRKorCK : public CYarnEntryPage {
  DECLARE_DYNAMIC(CDlgYarnRKorCK)

 public:
  static constexpr UINT IDD = 3030;
  static constexpr int kStockOut = 0;
  static constexpr int kStockIn = 1;

  explicit CDlgYarnRKorCK(CWnd* pParent = nullptr);
  ~CDlgYarnRKorCK() override;
  static const CYarnEntryPageTraits& InOutTraits();
  const CYarnEntryPageTraits& Traits() const { return m_traits; }

  // From the host: (1, order) loads the order into the current input grid (at the first show
  // when not shown yet); 0 forgets the stored number.
  void SetPresetValue(BOOL bFlag, const CString& order);

  // ---- the input grid ----
  // toGrid 1: the record into the grid; 0: the grid into the record. 0 without a grid.
  int ExchangeRecordAndInputGrid(CDBYarnMgnRecordData& record, CJumpGrid* grid, int toGrid);
  // Colour number, supplier, composition, count, dye lot and place emptied, weight and amount 0,
  // in both input grids.
  void ClearEntryInputs();
  void FillFromColourNumber(const CString& colour);
  void FillDyeLotOptions(const CString& order, const CString& colour);
  void ResolveSupplierCode(const CString& name);
  void OnOrderNumberChanged(const CString& order);
  // The reactions to a changed cell and to a pick of the current input grid.
  void OnInputValueChanged(const CString& key, const CString& value);
  void OnPicked(const CString& key, const GridRowMap& picked);
  int LoadColourPickerRows(GridTableMap& rows);

  // ---- saving ----
  void ReloadSavedRows() override;
  void OnSave();
  void OnBatchEntry();
  // The batch pop-up's columns and the rows of the record's order, one per (group, colour, lot).
  void BuildBatchRowsForOrder(tag_GridCtrl_TableAtrri& table, GridTableMap& rows, const CDBYarnMgnRecordData& record);
  void OnDeleteRecords();
  void OnModifyRecord();
  void OnFieldSettings();

  // What the tests and the host read.
  const GridTableMap& GetPickerRows(int mode) const { return m_pickerRows[mode]; }
  const std::vector<CYarnColourEntry>& GetOrderColours(int mode) const { return m_orderColours[mode]; }
  const CDBYarnMgnRecordData& GetRecord() const { return m_record; }
  const CString& GetPresetOrder() const { return m_strPresetOrder; }
  // The row of the yarn mill: cYarnFactory, or cYarnFactoryName where the factory's settings
  // name the field so.
  static CString MillKey(CJumpGrid* grid);
  static bool IsMillKey(const CString& key);
  // The row of the yarn customer: cCkFactory, or cMaterialCusName where the settings name it so.
  static CString CustomerKey(CJumpGrid* grid);
  static bool IsCustomerKey(const CString& key);

 protected:
  // A member page of its own template and row.
  CDlgYarnRKorCK(const CYarnEntryPageTraits& traits, CWnd* pParent);

  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnInOutModeChanged();
  afx_msg void OnClearCommand();
  afx_msg void OnColourMaster();
  afx_msg void OnImportYarn();
  afx_msg LRESULT OnInputGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnInputGridPopupClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSupplierPickerAction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCustomerPickerAction(WPARAM wParam, LPARAM lParam);
  void InitOnFirstShow() override;
  // The colour-number master may have been edited on another page meanwhile.
  void OnPageShown() override { m_coloursKept.ForgetAll(); }
  void RebuildInputRows(int mode) override;
  int ScreenOfMode(int mode) const override { return m_traits.screenOfMode[mode]; }
  const CTableKey& RecordTableOfMode(int mode) const override { return m_traits.recordTableOfMode[mode]; }
  int RecordsTab() const override { return m_traits.recordsTab; }
  // 修改 for a user with the modify right.
  void OnRecordGridMenu(const CDlgBCGGrid* sender) override;
  // Both, or stock-out alone.
  std::vector<int> Modes() const override;
  void Layout() override;

 private:
  void CreateRecordGrids();
  void CreateInputGrids();
  void BuildInputGridRows(CJumpGrid* grid, CDBGridFieldSetList& fields, BOOL bStockIn, BOOL bForceReload);
  std::unique_ptr<CBCGPGridItem> MakeInputCell(const CString& key);
  void ApplyPresetOrder();
  CString KeyOfItem(WPARAM wParam, CBCGPGridItem* item) const;
  void SetAmount(const CString& weight, const CString& price);
  // One record a counted row of the batch; a refused row stops it with what was saved listed.
  void SaveBatchRows(const GridTableMap& rows);

  const CYarnEntryPageTraits& m_traits;
  int m_nPresetFlag = 0;
  CString m_strPresetOrder;
  CDBYarnMgnRecordData m_record;
  CString m_strCurrentOrder;
  CString m_strCurrentColour;
  std::array<GridTableMap, 2> m_pickerRows;
  std::array<std::vector<CYarnColourEntry>, 2> m_orderColours;
  // The colour-number master as this page last read or wrote it.
  YarnColoursKept m_coloursKept;
};
