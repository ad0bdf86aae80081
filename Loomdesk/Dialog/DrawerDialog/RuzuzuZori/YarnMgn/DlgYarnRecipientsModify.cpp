#include "DlgYarnRecipientsModify.h"

#include <cstdlib>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBColorInfo.h"
#include "DBSupplierMgn.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DialogTemplateOnce.h"
#include "DlgYarnRecipients.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"
#include "YarnBatchRows.h"

IMPLEMENT_DYNAMIC(CDlgYarnRecipientsModify, CTabDialog)

namespace ui = loom::ui;

namespace {

constexpr char16_t kModifySupplierKind[] = u"纱线厂家";

bool IsModifyKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }
double ModifyRealOf(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }
int ModifyWholeOf(const CString& text) { return static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10)); }

using ModifiedRecord = CDBYarnRecipientsRecordData;
struct ModifyTextKey {
  const char16_t* key;
  CString ModifiedRecord::*member;
  bool readOnly;
};
// The text values of the grid, read back under the same keys.
constexpr ModifyTextKey kModifyTextKeys[] = {{u"cWeaveOrder", &ModifiedRecord::cWeaveOrder, false},
                                             {u"cPersonName", &ModifiedRecord::cPersonName, true},
                                             {u"cColorName", &ModifiedRecord::cColorName, false},
                                             {u"cColorInfo", &ModifiedRecord::cColorInfo, true},
                                             {u"cColorCylinder", &ModifiedRecord::cColorCylinder, false},
                                             {u"cYarnFactory", &ModifiedRecord::cYarnFactory, false},
                                             {u"cChengfen", &ModifiedRecord::cChengfen, true},
                                             {u"cShazhi", &ModifiedRecord::cShazhi, true},
                                             {u"cLocation", &ModifiedRecord::cLocation, false},
                                             {u"cMemo", &ModifiedRecord::cMemo, false},
                                             {u"cUserDefine01", &ModifiedRecord::cUserDefine01, true},
                                             {u"cUserDefine02", &ModifiedRecord::cUserDefine02, true},
                                             {u"cUserDefine03", &ModifiedRecord::cUserDefine03, true},
                                             {u"cUserDefine04", &ModifiedRecord::cUserDefine04, true},
                                             {u"cUserDefine05", &ModifiedRecord::cUserDefine05, true},
                                             {u"cUserDefine06", &ModifiedRecord::cUserDefine06, true},
                                             {u"cUserDefine07", &ModifiedRecord::cUserDefine07, true},
                                             {u"cUserDefine08", &ModifiedRecord::cUserDefine08, true},
                                             {u"cUserDefine09", &ModifiedRecord::cUserDefine09, true},
                                             {u"cUserDefine10", &ModifiedRecord::cUserDefine10, true}};
struct ModifyRealKey {
  const char16_t* key;
  double ModifiedRecord::*member;
};
constexpr ModifyRealKey kModifyRealKeys[] = {{u"fWeight", &ModifiedRecord::fWeight},
                                             {u"fPaperTubeWeight", &ModifiedRecord::fPaperTubeWeight},
                                             {u"fNetWeight", &ModifiedRecord::fNetWeight},
                                             {u"fUnitPrice", &ModifiedRecord::fUnitPrice}};

std::unique_ptr<CGridPopupDlgItemUserDlg> ModifyPickCell(const CString& value, CRuntimeClass* popup,
                                                         const CString& table, const char16_t* shown,
                                                         const char16_t* key) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(value, popup, 879, 1);
  if (!table.IsEmpty()) item->SetPopupTableName(table);
  item->SetShowField(shown);
  item->SetKeyField(key);
  return item;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnRecipientsModify, CTabDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_YARNMODIFY_OK, &CDlgYarnRecipientsModify::OnBnClickedOk)
  ON_BN_CLICKED(IDC_YARNMODIFY_CANCEL, &CDlgYarnRecipientsModify::OnCancelButton)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgYarnRecipientsModify::OnGridItemChanged)
  ON_REGISTERED_MESSAGE(UM_SUPPLIER_SELECTED, &CDlgYarnRecipientsModify::OnSupplierSelected)
END_MESSAGE_MAP()

CDlgYarnRecipientsModify::CDlgYarnRecipientsModify(CWnd* pParent) : CTabDialog(IDD, pParent) {
  ui::RegisterDialogTemplateOnce({IDD,
                                  CString(u"修改"),
                                  309,
                                  334,
                                  ui::kPopupDialogStyle,
                                  0,
                                  CString(u"MS Shell Dlg"),
                                  9,
                                  {ui::PushButton(u"确定", IDC_YARNMODIFY_OK, 0, 0, 50, 14),
                                   ui::PushButton(u"取消", IDC_YARNMODIFY_CANCEL, 0, 0, 50, 14)}});
}

CDlgYarnRecipientsModify::~CDlgYarnRecipientsModify() {
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
}

void CDlgYarnRecipientsModify::SetFieldSettings(const CDBGridFieldSetList& fields) {
  m_fields.DeleteAll();
  for (int i = 0; i < fields.GetCount(); ++i)
    if (const CDBGridFieldSet* field = fields.GetAtIndex(i)) m_fields.AddCopy(*field);
}

bool CDlgYarnRecipientsModify::IsIssue() const {
  return !m_pPage || m_pPage->GetMode() == CDlgYarnRecipients::kIssueMode;
}

BOOL CDlgYarnRecipientsModify::OnInitDialog() {
  CTabDialog::OnInitDialog();
  CreateGrid();
  FillGrid();
  LayoutControls();
  return TRUE;
}

void CDlgYarnRecipientsModify::CreateGrid() {
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
  m_grid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_grid.get(), this, this, CRect(0, 0, 1, 1), IDC_YARNMODIFY_GRID, 24, 40, 80);
  m_grid->ShowWindow(SW_SHOW);
}

void CDlgYarnRecipientsModify::FillGrid() {
  CJumpGrid* grid = m_grid.get();
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  // The supplier as its name: the record carries its code.
  if (CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared(); suppliers && suppliers->GetCount() == 0)
    suppliers->RequestList();
  CString supplier = m_record.cYarnFactoryName;
  if (const CDBSupplierMgnData* known = m_record.cYarnFactory.IsEmpty()
                                            ? nullptr
                                            : CDBSupplierMgnList::GetShared()->FindByCode(m_record.cYarnFactory))
    supplier = known->cSupplierName;
  bool hasCylinder = false;
  for (int i = 0; i < m_fields.GetCount(); ++i) {
    CDBGridFieldSet* field = m_fields.GetAtIndex(i);
    if (!field) continue;
    const CString& key = field->FieldName;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    InitInputGridRowFromField(row, field, 0);
    std::unique_ptr<CGridPopupDlgItemUserDlg> pick;
    if (IsModifyKey(key, u"cWeaveOrder")) {
      pick = ModifyPickCell(m_record.cWeaveOrder, RUNTIME_CLASS(CEditPopupDlg_WeaveOrder),
                            tablekey::XmlYarnMgnWeaveOrderSelect, u"cWeaveOrder", u"cKuanhao");
    } else if (IsModifyKey(key, u"cColorName")) {
      pick = ModifyPickCell(m_record.cColorName, RUNTIME_CLASS(CEditPopupDlg_Color),
                            tablekey::XmlYarnMgnColorNameWithStockSelect, u"cColorName", u"fStockWeight");
      pick->m_bLoadRows = FALSE;
      pick->SetPopupCallback([this](UINT_PTR rows, LPARAM) {
        return rows ? ProvideColorRows(*reinterpret_cast<GridTableMap*>(rows)) : 0;
      });
    } else if (IsModifyKey(key, u"cYarnFactory")) {
      pick = ModifyPickCell(supplier, RUNTIME_CLASS(CEditPopupDlg_Supplier), CString(), u"cSupplierName",
                            u"cSupplierName");
      pick->m_bLoadRows = FALSE;
      pick->SetPopupCallback([](UINT_PTR rows, LPARAM) {
        if (!rows) return 0;
        auto& out = *reinterpret_cast<GridTableMap*>(rows);
        CDBSupplierMgnList::GetShared()->RequestList();
        CDBSupplierMgnList::GetShared()->ToTableRows(out, kModifySupplierKind, 0);
        return static_cast<int>(out.size());
      });
      pick->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
        if (GetSafeHwnd()) PostMessage(UM_SUPPLIER_SELECTED, static_cast<WPARAM>(wParam), lParam);
      });
    }
    const bool picker = pick != nullptr;
    if (picker) {
      InitInputGridTextRow(row, field->ShowName, key, pick.release(), FALSE, TRUE, field->MustFill != 0);
      if (field->bShow == 0) MarkInputGridRowHidden(row);
    }
    CBCGPGridItem* value = row->GetItem(1);
    for (const ModifyTextKey& text : kModifyTextKeys)
      if (key == text.key && value) {
        if (text.readOnly) {
          value->SetReadOnly(TRUE);
          value->AllowEdit(FALSE);
        }
        if (!picker) value->SetValue(_variant_t((m_record.*text.member).GetString()), FALSE);
      }
    for (const ModifyRealKey& real : kModifyRealKeys)
      if (key == real.key && value) value->SetValue(_variant_t(m_record.*real.member), FALSE);
    if (key == u"nPaperTubeNum" && value) value->SetValue(_variant_t(m_record.nPaperTubeNum), FALSE);
    if (key == u"ID" && value) {
      value->SetValue(_variant_t(static_cast<long long>(m_record.ID)), FALSE);
      value->SetReadOnly(TRUE);
      value->AllowEdit(FALSE);
    }
    SetRowBackgroundFromGrid(row, field);
    SetGridFont(grid, row, field);
    SetGridRowHeight(grid, row, field);
    AddGridRow(grid, row, field, TRUE);
    if (IsModifyKey(key, u"cColorCylinder")) hasCylinder = true;
  }
  if (hasCylinder) {
    const CString lot = m_record.cColorCylinder;
    RefreshCylinderOptions(m_record.cWeaveOrder, m_record.cColorName);
    // The record's own lot survives the opening.
    if (!lot.IsEmpty()) SetInputGridValue(grid, u"cColorCylinder", lot);
  }
  grid->SetColumnWidth(0, 80);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

void CDlgYarnRecipientsModify::LayoutControls() {
  if (!m_grid || !m_grid->GetSafeHwnd()) return;
  CRect r;
  GetClientRect(&r);
  m_grid->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height() - 45,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  const int x = r.left + r.Width() / 2 - 120;
  for (const auto& [id, left] : {std::pair{IDC_YARNMODIFY_OK, x}, std::pair{IDC_YARNMODIFY_CANCEL, x + 140}})
    if (CWnd* button = GetDlgItem(static_cast<int>(id)))
      button->SetWindowPos(nullptr, left, r.bottom - 35, 100, 25, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CDlgYarnRecipientsModify::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  LayoutControls();
}

void CDlgYarnRecipientsModify::OnCancelButton() { CDialogExMid::OnCancel(); }

CString CDlgYarnRecipientsModify::Value(const CString& key) const {
  return m_grid ? GetInputGridValue(m_grid.get(), key) : CString();
}

LRESULT CDlgYarnRecipientsModify::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !info->pItem || !m_grid ||
      static_cast<UINT>(wParam) != static_cast<UINT>(m_grid->GetDlgCtrlID()))
    return 0;
  CBCGPGridRow* row = info->pItem->GetParentRow();
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return 0;
  OnValueChanged(row->GetItem(kInputGridKeyColumn)->FormatItem(), info->pItem->FormatItem());
  return 0;
}

// The supplier pop-up's buttons: the same actions as on the page.
LRESULT CDlgYarnRecipientsModify::OnSupplierSelected(WPARAM wParam, LPARAM lParam) {
  return m_pPage ? m_pPage->SendMessage(UM_SUPPLIER_SELECTED, wParam, lParam) : 0;
}

void CDlgYarnRecipientsModify::OnValueChanged(const CString& key, const CString& value) {
  if (IsModifyKey(key, u"cWeaveOrder")) {
    if (IsIssue() && !value.IsEmpty()) {
      CDBWeavingOrderRd header;
      if (!CDlgYarnRecipients::OrderApproved(value, header)) return;
    }
    OnOrderChanged(value);
  } else if (IsModifyKey(key, u"cColorName")) {
    OnColorChanged(value);
    RefreshCylinderOptions(Value(u"cWeaveOrder"), value);
  } else if (IsModifyKey(key, u"fWeight") || IsModifyKey(key, u"fPaperTubeWeight") ||
             IsModifyKey(key, u"nPaperTubeNum")) {
    RecalcNetWeight();
  }
}

void CDlgYarnRecipientsModify::RecalcNetWeight() {
  const double weight = ModifyRealOf(Value(u"fWeight"));
  const double tube = ModifyRealOf(Value(u"fPaperTubeWeight"));
  const int tubes = ModifyWholeOf(Value(u"nPaperTubeNum"));
  SetInputGridDouble(m_grid.get(), u"fNetWeight", weight - tubes * tube);
}

void CDlgYarnRecipientsModify::OnOrderChanged(const CString& order) {
  GridTableMap rows;
  std::vector<CYarnColourEntry> colours;
  if (!order.IsEmpty()) QueryYarnStockForRows(rows, order, colours);
  m_colourRows = rows;
  m_colours = colours;
  const CString first = colours.empty() ? CString() : colours.front().cColorName;
  if (FindInputGridRow(m_grid.get(), u"cColorName")) SetInputGridValue(m_grid.get(), u"cColorName", first);
  if (!first.IsEmpty()) OnColorChanged(first);
  RefreshCylinderOptions(order, first);
}

void CDlgYarnRecipientsModify::OnColorChanged(const CString& colour) {
  const CYarnColourTexts texts = YarnColourTexts(colour, m_colours);
  CJumpGrid* grid = m_grid.get();
  SetInputGridValue(grid, u"cColorInfo", texts.cColorInfo);
  const std::pair<const char16_t*, CString> cells[] = {{u"cShazhi", texts.cShazhi},
                                                       {u"cYarnFactory", texts.cYarnFactoryName},
                                                       {u"cChengfen", texts.cChengfen},
                                                       {u"cLocation", texts.cLocation}};
  for (const auto& [key, text] : cells)
    if (FindInputGridRow(grid, key)) SetInputGridValue(grid, key, text);
}

void CDlgYarnRecipientsModify::RefreshCylinderOptions(const CString& order, const CString& colour) {
  CJumpGrid* grid = m_grid.get();
  if (!grid || !GetInputGridValueItem(grid, u"cColorCylinder")) return;
  SetInputGridOptions(grid, u"cColorCylinder", {});
  if (colour.IsEmpty()) {
    SetInputGridValue(grid, u"cColorCylinder", CString());
    return;
  }
  if (!order.IsEmpty() && !m_colours.empty()) {
    for (const CYarnColourEntry& entry : m_colours)
      if (entry.cColorName == colour) {
        SetInputGridValue(grid, u"cColorCylinder", entry.cColorCylinder);
        break;
      }
  } else {
    SetInputGridValue(grid, u"cColorCylinder", CString());
  }
  CStringList lots;
  if (!IsIssue() && !order.IsEmpty()) CDBYarnStockRecordsList::RequestCylindersForOrder(lots, order, colour);
  if (lots.IsEmpty()) CDBYarnStockRecordsList::RequestCylinderList(lots, colour);
  std::vector<CString> options;
  for (POSITION pos = lots.GetHeadPosition(); pos;) options.push_back(lots.GetNext(pos));
  SetInputGridOptions(grid, u"cColorCylinder", options);
  if (GetInputGridValue(grid, u"cColorCylinder").IsEmpty() && !options.empty())
    SetInputGridValue(grid, u"cColorCylinder", options.front());
}

int CDlgYarnRecipientsModify::ProvideColorRows(GridTableMap& rows) {
  m_colourRows.clear();
  QueryYarnStockForRows(m_colourRows, Value(u"cWeaveOrder"), m_colours);
  rows = m_colourRows;
  return static_cast<int>(rows.size());
}

void CDlgYarnRecipientsModify::ReadGridToRecord() {
  CJumpGrid* grid = m_grid.get();
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    CBCGPGridRow* row = grid->GetRow(i);
    if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    const CString value = row->GetItem(1)->FormatItem();
    if (IsModifyKey(key, u"ID")) m_record.ID = std::atoll(value.ToUtf8().c_str());
    if (IsModifyKey(key, u"nPaperTubeNum")) m_record.nPaperTubeNum = ModifyWholeOf(value);
    for (const ModifyRealKey& real : kModifyRealKeys)
      if (IsModifyKey(key, real.key)) m_record.*real.member = ModifyRealOf(value);
    for (const ModifyTextKey& text : kModifyTextKeys)
      if (IsModifyKey(key, text.key)) m_record.*text.member = value;
  }
}

void CDlgYarnRecipientsModify::OnBnClickedOk() {
  if (!CheckRequiredFields(m_fields, m_grid.get())) return;
  ReadGridToRecord();
  ResolveYarnSupplier(m_record.cYarnFactory, m_record.cYarnFactory, m_record.cYarnFactoryName);
  const bool issue = IsIssue();
  m_record.cType = issue ? u"领用" : u"退回";
  m_record.cMaker = PageHost().m_currentUser.cUserID;
  m_record.cUCode = PageHost().g_factoryCode;
  if (issue && !m_record.cWeaveOrder.IsEmpty()) {
    CDBWeavingOrderRd header;
    if (!CDlgYarnRecipients::OrderApproved(m_record.cWeaveOrder, header)) return;
  }
  if (!m_record.RequestModify()) {
    ShowColoredTip(u"保存失败！", kTipRed, 2);
    return;
  }
  if (issue && CDBYarnStockRecordData::RequestStockWarning(m_record.cColorName)) {
    ShowColoredTip(u"保存成功！\n该色号库存已触发生产库存预警！", kTipRed, 2);
    return;
  }
  ShowColoredTip(u"保存成功！", kTipBlue, 2);
  CDialogExMid::OnOK();
}
