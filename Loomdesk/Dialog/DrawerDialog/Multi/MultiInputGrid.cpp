#include "MultiInputGrid.h"

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"

void CMultiInputGrid::SetupColumns() {
  DeleteAllColumns();
  InsertColumn(CaptionColumn, u"字段", 80);
  InsertColumn(ValueColumn, u"内容", 150);
  InsertColumn(KeyColumn, u"", 0);
}

void CMultiInputGrid::AddField(const CString& key, const CString& caption) {
  CBCGPGridRow* row = CreateRow(GetColumnCount());
  if (!row) return;
  row->GetItem(CaptionColumn)->SetValue(_variant_t(caption.GetString()), FALSE);
  row->GetItem(CaptionColumn)->AllowEdit(FALSE);
  row->GetItem(ValueColumn)->SetValue(_variant_t(u""), FALSE);
  row->GetItem(KeyColumn)->SetValue(_variant_t(key.GetString()), FALSE);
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
