// What the two 修改 pop-ups of a saved yarn record share (template 1176): a three-column input
// grid (caption, value, key) whose rows are the opener's field settings, the order, colour and
// supplier pickers, the refill of the colour's texts and the dye-lot options, 添加 and 供应商管理 of
// the supplier picker. The movement pop-up and the issue/return pop-up give their record's values
// and their save.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "DBGridFieldSet.h"
#include "GridPage.h"
#include "GridRowCell.h"
#include "JumpGrid.h"
#include "YarnStockQuery.h"

class CBCGPGridItem;
class CBCGPGridRow;

inline constexpr UINT IDC_YARNMODIFY_OK = 2512;
inline constexpr UINT IDC_YARNMODIFY_CANCEL = 8;
inline constexpr UINT IDC_YARNMODIFY_GRID = 4115;

// The keys of a record's value cells: where each is read from and written to.
template <class Record>
struct CYarnModifyKeys {
  struct Text {
    const char16_t* key;
    CString Record::*member;
    bool readOnly;
  };
  struct Real {
    const char16_t* key;
    double Record::*member;
  };
  std::vector<Text> texts;
  std::vector<Real> reals;
};

class CYarnRecordModifyPopup : public CGridPage {
  DECLARE_DYNAMIC(CYarnRecordModifyPopup)

 public:
  static constexpr UINT IDD = 1176;

  explicit CYarnRecordModifyPopup(CWnd* pParent = nullptr);
  ~CYarnRecordModifyPopup() override;

  void SetFieldSettings(const CDBGridFieldSetList& fields);
  CJumpGrid* GetGrid() const { return m_grid.get(); }
  const std::vector<CYarnColourEntry>& GetColourEntries() const { return m_colours; }

  // The reactions to a changed value of the key (matched ignoring case).
  virtual void OnValueChanged(const CString& key, const CString& value) = 0;
  void OnOrderChanged(const CString& order);
  virtual void OnColorChanged(const CString& colour) = 0;
  void RefreshCylinderOptions(const CString& order, const CString& colour);
  int ProvideColorRows(GridTableMap& rows);
  virtual void OnBnClickedOk() = 0;

  // The supplier picker's buttons: 1 添加 (the added supplier into the cell), 2 供应商管理.
  void OnSupplierAction(LPARAM action);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnOkButton();
  afx_msg void OnCancelButton();
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSupplierSelected(WPARAM wParam, LPARAM lParam);

  // What the record gives.
  virtual CString OrderKey() const = 0;
  virtual CString RecordOrder() const = 0;
  virtual CString RecordColour() const = 0;
  virtual CString RecordCylinder() const = 0;
  // The supplier as the cell shows it: its name.
  virtual CString RecordSupplierName() const = 0;
  // Whether the dye lots of the order's colour are offered first.
  virtual bool OffersOrderLots() const = 0;
  // The colour picker's rows of the order.
  virtual void QueryColourRows(GridTableMap& rows, const CString& order) = 0;
  // The value cell of the row of the key from the record (the key matched exactly).
  virtual void FillValue(CBCGPGridItem* value, const CString& key) = 0;
  // A value of the grid back into the record (the key matched ignoring case).
  virtual void ReadValue(const CString& key, const CString& value) = 0;

  // Every row of the grid read back through ReadValue.
  void ReadGridToRecord();
  CString Value(const CString& key) const;
  // The supplier's name (a yarn mill's, 纱线厂家) as its code; empty when none bears it. The name
  // the cell opened with keeps the record's own code.
  CString SupplierCodeOfName(const CString& name, const CString& openedCode) const;
  // The supplier's name a record's code gives, else the record's name.
  static CString SupplierNameOf(const CString& code, const CString& name);
  // The colour's texts into the cells of the rows that exist; the price too when asked.
  void FillColourTexts(const CYarnColourTexts& texts, bool withPrice, bool withLocation);

  template <class Record>
  static void FillKeyedValue(CBCGPGridItem* value, const CString& key, const Record& record,
                             const CYarnModifyKeys<Record>& keys);
  template <class Record>
  static void ReadKeyedValue(const CString& key, const CString& value, Record& record,
                             const CYarnModifyKeys<Record>& keys);
  static void MarkReadOnly(CBCGPGridItem* value);
  static bool IsKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }
  static double RealOf(const CString& text);
  static int WholeOf(const CString& text);
  static long long IdOf(const CString& text);

  std::unique_ptr<CJumpGrid> m_grid;
  CDBGridFieldSetList m_fields;
  std::vector<CYarnColourEntry> m_colours;
  GridTableMap m_colourRows;
  CString m_openedSupplierName;

 private:
  void CreateGrid();
  void FillGrid();
  void Layout() override;
  std::unique_ptr<CBCGPGridItem> MakePickerCell(const CString& key);
};

template <class Record>
void CYarnRecordModifyPopup::FillKeyedValue(CBCGPGridItem* value, const CString& key, const Record& record,
                                            const CYarnModifyKeys<Record>& keys) {
  if (!value) return;
  for (const auto& text : keys.texts)
    if (key == text.key) {
      if (text.readOnly) MarkReadOnly(value);
      value->SetValue(_variant_t((record.*text.member).GetString()), FALSE);
    }
  for (const auto& real : keys.reals)
    if (key == real.key) value->SetValue(_variant_t(record.*real.member), FALSE);
}

template <class Record>
void CYarnRecordModifyPopup::ReadKeyedValue(const CString& key, const CString& value, Record& record,
                                            const CYarnModifyKeys<Record>& keys) {
  for (const auto& text : keys.texts)
    if (IsKey(key, text.key)) record.*text.member = value;
  for (const auto& real : keys.reals)
    if (IsKey(key, real.key)) record.*real.member = RealOf(value);
}
