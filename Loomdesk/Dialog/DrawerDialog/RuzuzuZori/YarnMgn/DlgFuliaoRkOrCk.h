// 辅料出入库 (tab 5 of 物料管理, template 1192): one accessory taken into stock (入库) or out of it
// (出库) at a time. One entry form per kind, its rows from the factory's field settings of the
// kind's screen; beside it the records saved on this page since it opened, per kind, which can be
// ticked and deleted. The client does not check the stock of a stock-out: the service decides.
#pragma once

#include <array>
#include <memory>

#include "DBFuliaoMgn.h"
#include "DBFuliaoRkOrCk.h"
#include "DBGridFieldSet.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "JumpGrid.h"

class CBCGPGridItem;

// Controls of template 1192.
inline constexpr UINT IDC_FULIAORK_SAVE = 7;
inline constexpr UINT IDC_FULIAORK_CANCEL = 8;
inline constexpr UINT IDC_FULIAORK_FORM = 4527;
inline constexpr UINT IDC_FULIAORK_STOCK_OUT = 4528;
inline constexpr UINT IDC_FULIAORK_STOCK_IN = 3553;
inline constexpr UINT IDC_FULIAORK_DELETE = 2739;
inline constexpr UINT IDC_FULIAORK_FIELDS = 4529;
inline constexpr UINT IDC_FULIAORK_STOCK = 4530;
inline constexpr UINT IDC_FULIAORK_RECORDS = 4531;
inline constexpr UINT IDC_FULIAORK_IN_FORM = 4115;
inline constexpr UINT IDC_FULIAORK_OUT_FORM = 4116;

// The local copy of an accessory's main picture, "<base>\用户文件\订单\辅料库\<number>\图片文件\<picture>";
// empty when the picture is empty or either part cannot stand as one component of a path.
CString AccessoryPicturePath(const CString& base, const CString& number, const CString& picture);

// A saved movement as a row of the record grids, with the picture cell of the first accessory of
// the list whose number is the movement's (none when no accessory has the number or its picture
// path is refused).
GridRowMap AccessoryMovementRow(const CDBFuliaoRkOrCkData& movement, const CDBFuliaoMgnList& accessories,
                                const CString& base);

class CDlgFuliaoRkOrCk : public CGridPage {
  DECLARE_DYNAMIC(CDlgFuliaoRkOrCk)

 public:
  static constexpr UINT IDD = 1192;
  static constexpr int kStockIn = 0;
  static constexpr int kStockOut = 1;
  static constexpr int kStockInScreen = 27;
  static constexpr int kStockOutScreen = 28;

  explicit CDlgFuliaoRkOrCk(CWnd* pParent = nullptr);
  ~CDlgFuliaoRkOrCk() override;

  // ---- the entry form ----
  // toForm TRUE: the record into the current kind's form; FALSE: the record reset, then read
  // from the form.
  void ExchangeRecordForm(CDBFuliaoRkOrCkData& record, CJumpGrid* grid, BOOL toForm);
  void ClearEntryForm();
  void FillFromAccessory(const CString& number);
  void OnNumberChanged(int number);
  void OnUnitPriceChanged(double unitPrice);
  void OnSupplierChanged(const CString& name);
  // The reaction to a changed value of the current form, by field id (case counts).
  void OnFormValueChanged(const CString& key, const CString& value);
  // A pick in the current form's cell of that field id.
  void OnFormPicked(const CString& key, const GridRowMap& picked);

  // ---- the pickers' rows ----
  int GetAccessoryCandidates(GridTableMap& rows);
  int GetSupplierCandidates(GridTableMap& rows);

  // ---- the commands ----
  void OnSave();
  void OnDelete();
  void OnFieldSettings();

  // What the tests read.
  int GetKind() const { return m_nKind; }
  CJumpGrid* GetForm(int kind) const { return m_forms[kind].get(); }
  CJumpGrid* GetCurrentForm() const { return m_forms[m_nKind].get(); }
  CDlgBCGGrid* GetRecordGrid(int kind) const { return m_recordGrids[kind].get(); }
  CDlgBCGGrid* GetCurrentRecordGrid() const { return m_recordGrids[m_nKind].get(); }
  const CDBFuliaoRkOrCkData& GetRecord() const { return m_record; }
  const CString& GetSupplierCode() const { return m_strSupplierCode; }
  const CString& GetSupplierName() const { return m_strSupplierName; }
  const CDBFuliaoMgnList& GetAccessories() const { return m_accessories; }
  BOOL IsFirstShowPending() const { return m_bFirstShow; }
  CString FormValue(const CString& key) const;
  void SetFormValue(const CString& key, const CString& value);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnStockIn();
  afx_msg void OnStockOut();
  afx_msg void OnStockQuery();
  afx_msg void OnRecordSearch();
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPopupItemPicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSupplierPopupAction(WPARAM wParam, LPARAM lParam);

 private:
  void InitOnFirstShow();
  void CreateRecordGrids();
  void CreateEntryForms();
  void BuildEntryForm(CJumpGrid* grid, CDBGridFieldSetList& fields, BOOL stockOut);
  std::unique_ptr<CBCGPGridItem> MakePickerCell(const CString& key);
  void ShowByKind();
  void AppendSavedRecordRow();
  void Layout() override;
  // The field id of a changed or picked cell of the current form; empty for any other cell.
  CString KeyOfCurrentFormItem(WPARAM wParam, CBCGPGridItem* item) const;

  CDBFuliaoRkOrCkData m_record;
  std::array<CDBGridFieldSetList, 2> m_fieldSets;
  std::array<std::unique_ptr<CJumpGrid>, 2> m_forms;
  std::array<std::unique_ptr<CDlgBCGGrid>, 2> m_recordGrids;
  int m_nKind = kStockIn;
  CString m_strSupplierCode;
  CString m_strSupplierName;
  CDBFuliaoMgnList m_accessories;
  BOOL m_bFirstShow = FALSE;
};
