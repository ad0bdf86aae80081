#include "MultiInputGrid.h"

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DlgPopupDateTime.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemEx.h"
#include "GridPopupDlgItemUserDlg.h"

namespace {

// A row that may be left out of the layout.
class CMultiInputRow : public CBCGPGridRow {
 public:
  BOOL IsItemVisible() const override { return !m_bHidden; }
  BOOL m_bHidden = FALSE;
  BOOL m_bRequired = FALSE;
};

CMultiInputRow* InputRow(CBCGPGridRow* row) { return dynamic_cast<CMultiInputRow*>(row); }

}  // namespace

CBCGPGridRow* CMultiInputGrid::CreateNewRow() { return std::make_unique<CMultiInputRow>().release(); }

void CMultiInputGrid::SetupColumns() {
  DeleteAllColumns();
  InsertColumn(CaptionColumn, u"字段", 80);
  InsertColumn(ValueColumn, u"内容", 150);
  InsertColumn(KeyColumn, u"", 0);
}

void CMultiInputGrid::AddField(const CString& key, const CString& caption) { AddField(MultiInputField{key, caption}); }

void CMultiInputGrid::AddField(const MultiInputField& field, std::unique_ptr<CBCGPGridItem> valueItem) {
  CBCGPGridRow* row = CreateRow(GetColumnCount());
  if (!row) return;
  if (CMultiInputRow* own = InputRow(row)) {
    own->m_bHidden = field.hidden;
    own->m_bRequired = field.required;
  }
  CBCGPGridItem* caption = row->GetItem(CaptionColumn);
  caption->SetValue(_variant_t((field.required ? u"*" + field.caption : field.caption).GetString()), FALSE);
  caption->AllowEdit(FALSE);
  if (field.required) caption->SetTextColor(0x0000FF, FALSE);
  if (valueItem) row->ReplaceItem(ValueColumn, valueItem.release());
  CBCGPGridItem* value = row->GetItem(ValueColumn);
  value->SetValue(_variant_t(u""), FALSE);
  if (field.numeric) value->SetValidChars(u"0123456789.-");
  if (!field.editable) {
    value->AllowEdit(FALSE);
    value->SetReadOnly(TRUE);
  }
  row->GetItem(KeyColumn)->SetValue(_variant_t(field.key.GetString()), FALSE);
  row->GetItem(KeyColumn)->AllowEdit(FALSE);
  AddRow(row, FALSE);
}

CString CMultiInputGrid::KeyOfRow(int row) const {
  CBCGPGridRow* gridRow = GetRow(row);
  CBCGPGridItem* item = gridRow ? gridRow->GetItem(KeyColumn) : nullptr;
  return item ? item->FormatItem() : CString();
}

int CMultiInputGrid::FindRowByKey(const CString& key) const {
  for (int i = 0; i < GetRowCount(); ++i) {
    if (KeyOfRow(i).CompareNoCase(key) == 0) return i;
  }
  return -1;
}

BOOL CMultiInputGrid::IsFieldShown(const CString& key) const {
  const int row = FindRowByKey(key);
  CBCGPGridRow* gridRow = row >= 0 ? GetRow(row) : nullptr;
  return gridRow && gridRow->IsItemVisible();
}

BOOL CMultiInputGrid::IsFieldEditable(const CString& key) const {
  CBCGPGridItem* item = ValueItem(key);
  return item && item->IsAllowEdit() && !item->IsReadOnly();
}

BOOL CMultiInputGrid::IsFieldRequired(const CString& key) const {
  const int row = FindRowByKey(key);
  const CMultiInputRow* own = row >= 0 ? InputRow(GetRow(row)) : nullptr;
  return own && own->m_bRequired;
}

CBCGPGridItem* CMultiInputGrid::ValueItem(const CString& key) const {
  const int row = FindRowByKey(key);
  CBCGPGridRow* gridRow = row >= 0 ? GetRow(row) : nullptr;
  return gridRow ? gridRow->GetItem(ValueColumn) : nullptr;
}

CString CMultiInputGrid::GetInputValue(const CString& key) const {
  CBCGPGridItem* item = ValueItem(key);
  return item ? item->FormatItem() : CString();
}

BOOL CMultiInputGrid::SetInputValue(const CString& key, const CString& text) {
  CBCGPGridItem* item = ValueItem(key);
  if (!item) return FALSE;
  return item->SetValue(_variant_t(text.GetString()));
}

BOOL CMultiInputGrid::SetInputDouble(const CString& key, double value) {
  CString text;
  text.Format(u"%.2f", value);
  return SetInputValue(key, text);
}

BOOL CMultiInputGrid::SetInputOptions(const CString& key, const std::vector<CString>& options) {
  CBCGPGridItem* item = ValueItem(key);
  if (!item) return FALSE;
  item->RemoveAllOptions();
  for (const CString& option : options) item->AddOption(option.GetString());
  return TRUE;
}

std::vector<CString> CMultiInputGrid::GetInputOptions(const CString& key) const {
  std::vector<CString> options;
  CBCGPGridItem* item = ValueItem(key);
  if (!item) return options;
  for (int i = 0; i < item->GetOptionCount(); ++i) options.push_back(item->GetOption(i));
  return options;
}

std::unique_ptr<CBCGPGridItem> CMultiInputGrid::MakeStaffPopupItem(BOOL manage,
                                                                   std::function<void(UINT_PTR, LPARAM)> onCommand,
                                                                   std::function<int(UINT_PTR, LPARAM)> rowProvider) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879, 1);
  item->m_bLoadRows = FALSE;
  item->SetPopupOptions(manage, manage, std::move(onCommand));
  item->SetPopupCallback(std::move(rowProvider));
  return item;
}

std::unique_ptr<CBCGPGridItem> CMultiInputGrid::MakeOrderPopupItem() {
  return std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), 879, 1);
}

std::unique_ptr<CBCGPGridItem> CMultiInputGrid::MakeDatePopupItem() {
  return std::make_unique<CBCGPGridPopupDlgItem_Ex1>(CString(), RUNTIME_CLASS(CDlgPopupDateTime), 1202, 0, 0);
}
