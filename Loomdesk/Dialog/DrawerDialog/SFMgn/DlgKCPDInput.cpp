/*
 * Shows a dialog whose left side takes style, warehouse and reason, and whose right side holds a
 * grid with four colour columns followed by one column per garment size. OnInitDialog reads the
 * size list once into m_sizes, and that list then drives the grid columns, the blank row and the
 * reading of counts, so all three agree. Enter in the style edit fills the grid with that style's
 * colours through LoadStyleColours. OnConfirm turns the grid into m_entries and closes the dialog,
 * or shows a tip and stays open when the input is refused. The caller sets m_strWarehouse
 * beforehand and reads it, m_bAccumulate and m_entries afterwards.
 */
#include "DlgKCPDInput.h"

#include <algorithm>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBDataDic.h"
#include "DBStyleMgn.h"
#include "DlgBCGGrid.h"
#include "DlgDictionaryDropDown.h"
#include "EnterKey.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SFMgnStockRules.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgKCPDInput, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr int kColourColumns = 4;
constexpr int kEmptyRows = 6;
constexpr int kEntryTipSeconds = 2;

void RegisterInputTemplate() {
  using D = CDlgKCPDInput;
  // The edits end at 35 + 80 = 115 of the 520 units of width; the rest is left free for the grid.
  RegisterPageTemplateOnce(
      D::IDD, 520, 260,
      {ui::LText(u"款号:", 0, 5, 8, 30, 10), ui::EditText(D::IDC_KCPD_INPUT_STYLE, 35, 6, 80, 13),
       ui::LText(u"仓库:", 0, 5, 28, 30, 10), ui::EditText(D::IDC_KCPD_INPUT_WAREHOUSE, 35, 26, 80, 13),
       ui::LText(u"原因:", 0, 5, 48, 30, 10), ui::EditText(D::IDC_KCPD_INPUT_REASON, 35, 46, 80, 13),
       ui::CheckBox(u"叠加实际件数", D::IDC_KCPD_INPUT_ACCUMULATE, 5, 68, 110, 12),
       ui::DefPushButton(u"确定", IDOK, 5, 90, 50, 14), ui::PushButton(u"取消", IDCANCEL, 65, 90, 50, 14)},
      u"盘点录入", ui::kPopupDialogStyle | WS_THICKFRAME);
}

// The order matters: OnInitDialog pairs these names by index with its captions and widths, and
// kColourColumns must equal their number.
const std::vector<CString>& ColourFields() {
  static const std::vector<CString> fields = {u"cMainClrName", u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo"};
  return fields;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKCPDInput, CDialogExMid)
  ON_BN_CLICKED(IDOK, &CDlgKCPDInput::OnConfirm)
END_MESSAGE_MAP()

CDlgKCPDInput::CDlgKCPDInput(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterInputTemplate(); }

// Defined here because the header only forward-declares CDlgBCGGrid, and the unique_ptr needs the
// complete type to delete it.
CDlgKCPDInput::~CDlgKCPDInput() {
  if (m_pPanel && m_pPanel->GetSafeHwnd()) m_pPanel->DestroyWindow();
}

void CDlgKCPDInput::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_KCPD_INPUT_STYLE, m_editStyle},
                     {IDC_KCPD_INPUT_WAREHOUSE, m_editWarehouse},
                     {IDC_KCPD_INPUT_REASON, m_editReason}});
}

BOOL CDlgKCPDInput::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  RegisterCtrlDefValue(IDC_KCPD_INPUT_ACCUMULATE, u"0");
  m_bAccumulate = IsDlgButtonChecked(IDC_KCPD_INPUT_ACCUMULATE) == BST_CHECKED;
  CDBDataDicList sizes;
  sizes.RequestList(u"成衣尺码", PageHost().g_factoryCode);
  // The sizes keep the order of the dictionary. Each name serves both as column caption and as
  // field ID, which is how OnConfirm finds the counts again.
  m_sizes.clear();
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const auto* size = dynamic_cast<const CDBDataDicData*>(sizes.GetAtIndex(i))) m_sizes.push_back(size->cTreeName);
  m_editWarehouse.EnablePopupDialog(RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN);
  m_editWarehouse.m_nCategoryID = static_cast<int>(EnsureInputGridTreeCategory(u"仓库列表"));
  m_editWarehouse.SetWindowText(m_strWarehouse);

  tag_GridCtrl_TableAtrri attr;
  // Column positions start at 1: the colours take 1 to 4 and the sizes follow, so with three sizes
  // these land on 5, 6 and 7.
  int index = 1;
  static constexpr const char16_t* kCaptions[] = {u"主色号", u"主色颜色", u"配色号", u"配色颜色"};
  static constexpr int kWidths[] = {100, 100, 120, 120};
  for (int c = 0; c < kColourColumns; ++c)
    AddTableColumn(&attr, index++, ColourFields()[c], kCaptions[c], u"", u"", 1, 1, kWidths[c], 1, 0, 0, 18, 0, 0, u"");
  for (const CString& size : m_sizes)
    AddTableColumn(&attr, index++, size, size, u"", u"", 1, 1, 80, 1, 0, 0, 18, 0, 0, u"");
  m_pPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pPanel->SetWindowText(tablekey::KCPD_INPUT.Text());
  m_pPanel->SetTableConfigName(tablekey::KCPD_INPUT);
  m_pPanel->SetForwardEnter(TRUE);
  m_pPanel->SetTableAttr(attr, 2);
  m_pPanel->RefreshGrid(TRUE);
  m_pPanel->ShowWindow(SW_SHOW);
  CRect client, edit;
  GetClientRect(&client);
  m_editWarehouse.GetWindowRect(&edit);
  ScreenToClient(&edit);
  // The grid fills what is right of the warehouse edit. With edit.right at 180 and a client width
  // of 800 it starts at 190 and is 610 wide; max keeps the width from going negative in a narrow
  // window.
  m_pPanel->MoveWindow(edit.right + 10, client.top, std::max(0, client.right - edit.right - 10), client.Height());
  return TRUE;
}

BOOL CDlgKCPDInput::PreTranslateMessage(MSG* pMsg) {
  // Enter is consumed here, otherwise it would press the default button 确定 and confirm the dialog
  // before the colours are loaded.
  if (IsEnterIn(pMsg, m_editStyle)) {
    LoadStyleColours();
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

// Replaces the whole grid, so counts typed before are lost when a style is loaded again.
void CDlgKCPDInput::LoadStyleColours() {
  if (!m_pPanel) return;
  ShowLoadingDialog(1);
  CString style;
  m_editStyle.GetWindowText(style);
  GridTableMap rows;
  std::vector<GridFieldId> ids(ColourFields().begin(), ColourFields().end());
  ids.insert(ids.end(), m_sizes.begin(), m_sizes.end());
  // Every row starts as a copy of this one and so has a cell for each colour field and each size,
  // even where the style gives no value.
  const GridRowMap blank = GridBlankRow(ids);
  CDBStyleMgnDeatilList details;
  if (!style.IsEmpty() && details.RequestList2(style))
    for (int i = 0; i < details.GetCount(); ++i) {
      const CDBStyleMgnDetailData* detail = details.GetAtIndex(i);
      if (!detail) continue;
      // The key is the row count before the insertion, which numbers the rows 0, 1, 2 without gaps
      // even when a null detail was skipped.
      GridRowMap& row = rows.emplace_hint(rows.end(), static_cast<std::int64_t>(rows.size()), blank)->second;
      GridRowReplaceCell(row, u"cMainClrName", detail->cMainClrName);
      GridRowReplaceCell(row, u"cMainClrInfo", detail->cMainClrInfo);
      GridRowReplaceCell(row, u"cMatchClrName", detail->cMatchClrName);
      GridRowReplaceCell(row, u"cMatchClrInfo", detail->cMatchClrInfo);
    }
  // An empty style, a failed request or a style without colours still leaves rows to type into by
  // hand.
  if (rows.empty())
    for (int i = 0; i < kEmptyRows; ++i) rows.emplace_hint(rows.end(), i, blank);
  m_pPanel->SetTableData(rows);
  m_pPanel->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgKCPDInput::OnConfirm() {
  // Emptied first, so that a second press does not add to the entries of an earlier one.
  m_entries.DeleteAll();
  m_bAccumulate = IsDlgButtonChecked(IDC_KCPD_INPUT_ACCUMULATE) == BST_CHECKED;
  CString style, reason, warehouse;
  m_editStyle.GetWindowText(style);
  m_editReason.GetWindowText(reason);
  m_editWarehouse.GetWindowText(warehouse);
  GridTableMap rows;
  if (m_pPanel) m_pPanel->GetTableData(rows);
  std::vector<int> counts;
  // One entry per non-zero size cell: a row with 3, 0 and 5 under three sizes gives two entries,
  // with 3 and 5 pieces, that share the row's colours and the three edits.
  for (const auto& [key, row] : rows) {
    CDBInventoryRecordsData entry;
    entry.cKuanhao = style;
    entry.cReason = reason;
    entry.cCangKu = warehouse;
    // A cell missing from the row reads as empty text.
    auto text = [&row](const CString& field) {
      const auto cell = row.find(GridFieldId(field));
      return cell != row.end() ? cell->second.m_strText : CString();
    };
    entry.cMainClrName = text(u"cMainClrName");
    entry.cMainClrInfo = text(u"cMainClrInfo");
    entry.cMatchClrName = text(u"cMatchClrName");
    entry.cMatchClrInfo = text(u"cMatchClrInfo");
    for (const CString& size : m_sizes) {
      const int count = CountEntryNumber(text(size));
      if (count == 0) continue;
      entry.cChiMa = size;
      entry.nJianshu_real = count;
      counts.push_back(count);
      m_entries.AddCopy(entry);
    }
  }
  // Nothing counted closes as OK with no entries; otherwise the entry must name its place.
  if (!counts.empty())
    if (const auto refusal = CountEntryRefusal(style, warehouse, counts)) {
      // The entries were gathered before the check, so a refusal has to take them back;
      // m_strWarehouse also stays as it was.
      m_entries.DeleteAll();
      ShowColoredTip(*refusal, kTipRed, kEntryTipSeconds);
      return;
    }
  m_strWarehouse = warehouse;
  CDialogExMid::OnOK();
}
