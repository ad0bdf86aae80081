/*
 * Shows the yarn shortage report in a grid and edits the three factory settings that belong to it.
 * The report request carries no parameters, so a changed control is first written to the global
 * settings and the report is then fetched anew. Everything runs through two steps, WriteSetting
 * and QueryWarnings; each handler differs in which value it stores and whether a refused save
 * stops the query.
 */
#include "DlgYarnStockWarn.h"
#include "EnterKey.h"
#include "GlobalSettingKeys.h"

#include <memory>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StandardResult.h"
#include "TableKeys.h"
#include "YarnStockWarnRows.h"

IMPLEMENT_DYNAMIC(CDlgYarnStockWarn, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kWarnRed = RGB(255, 0, 0);

// WS_GROUP stands on the first radio button because DDX_Radio starts from it and numbers the
// buttons of its group: 按工序收发 is 0 and 按领用退回 is 1, the values held in m_nUsageKind.
void RegisterWarnTemplate() {
  RegisterPageTemplateOnce(
      CDlgYarnStockWarn::IDD, 560, 320,
      {ui::RadioButton(u"按工序收发", IDC_WARN_BY_TRANS, 6, 8, 56, 10, WS_GROUP | WS_TABSTOP),
       ui::RadioButton(u"按领用退回", IDC_WARN_BY_ISSUE, 64, 8, 56, 10),
       ui::RText(u"预警重量(kg)", IDC_WARN_WEIGHT_LABEL, 124, 8, 50, 10), ui::EditText(IDC_WARN_WEIGHT, 178, 6, 70, 12),
       ui::PushButton(u"重新查询", IDC_WARN_REQUERY, 252, 5, 44, 14),
       ui::CheckBox(globalkey::OrderProductionShort, IDC_WARN_ORDER_SHORT, 302, 8, 70, 10)},
      u"生产库存预警", ui::kPopupDialogStyle | WS_THICKFRAME);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnStockWarn, CGridPopUp)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_WARN_BY_TRANS, &CDlgYarnStockWarn::OnUsageKindChanged)
  ON_BN_CLICKED(IDC_WARN_BY_ISSUE, &CDlgYarnStockWarn::OnUsageKindChanged)
  ON_BN_CLICKED(IDC_WARN_REQUERY, &CDlgYarnStockWarn::OnRequery)
  ON_BN_CLICKED(IDC_WARN_ORDER_SHORT, &CDlgYarnStockWarn::OnOrderShortChanged)
END_MESSAGE_MAP()

CDlgYarnStockWarn::CDlgYarnStockWarn(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  // The template has to be registered before DoModal looks up IDD, so the constructor does it.
  RegisterWarnTemplate();
  m_strPosName = u"CDlgYarnStockWarn";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgYarnStockWarn::~CDlgYarnStockWarn() {
  // The window goes first, while its C++ object still exists; the unique_ptr deletes the object
  // only after this body.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgYarnStockWarn::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WARN_WEIGHT, m_editWeight);
  DDX_Control(pDX, IDC_WARN_ORDER_SHORT, m_checkOrderShort);
  DDX_Radio(pDX, IDC_WARN_BY_TRANS, m_nUsageKind);
}

// The grid has to exist before Layout and QueryWarnings, since both pass over a missing grid.
BOOL CDlgYarnStockWarn::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  CreateGrid();
  m_editWeight.SetLimits(18, 4);
  Layout();
  // The stored text goes through a number, so an empty or non-numeric setting counts as 0.
  m_editWeight.SetWindowText(YarnWarnText(_wtof(CDBGlobalSetData::RequestValue(kWarnWeightSetting))));
  // Any stored value other than 0 selects the second button: 2 becomes 1, and a missing setting
  // becomes 0. The buttons are set directly because the base OnInitDialog has already run its data
  // exchange.
  m_nUsageKind = PageHost().GetGlobalSettingInt(kWarnUsageSetting, 0) != 0 ? 1 : 0;
  CheckDlgButton(IDC_WARN_BY_TRANS, m_nUsageKind == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WARN_BY_ISSUE, m_nUsageKind == 0 ? BST_UNCHECKED : BST_CHECKED);
  // Without a stored value the default 1 leaves the box ticked.
  m_checkOrderShort.SetCheck(PageHost().GetGlobalSettingInt(kWarnOrderShortSetting, 1) != 0 ? BST_CHECKED
                                                                                            : BST_UNCHECKED);
  QueryWarnings();
  return FALSE;
}

void CDlgYarnStockWarn::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlYarnStockWarn, &attr);
  // Object and window are each made only when missing, so a repeated call reuses the grid and just
  // applies the table settings again.
  if (!m_pGrid) m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  if (!m_pGrid->GetSafeHwnd()) m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableConfigName(tablekey::XmlYarnStockWarn);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgYarnStockWarn::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The top 40 pixels stay free for the row of setting controls.
  m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 40, client.right - client.left,
                        client.bottom - client.top - 40, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgYarnStockWarn::QueryWarnings() {
  ShowLoadingDialog(1);
  // The map starts empty and is handed to the grid in every case, so after a refusal or no reply
  // the former rows do not stay on screen as if they were current.
  GridTableMap rows;
  std::unique_ptr<CStandardResult> reply = CDBYarnStockRecordData::RequestStockWarnReport();
  if (reply && reply->ParseData())
    rows = YarnWarnRows(*reply);
  else if (reply)
    // A refusal: say so rather than show an empty list as if nothing were short.
    ShowColoredTip(u"库存预警查询失败：" + reply->mesg, kWarnRed, 2);
  reply.reset();
  if (m_pGrid) {
    m_pGrid->SetTableData(rows);
    m_pGrid->RefreshGrid(TRUE);
  }
  HideLoadingDialog();
}

BOOL CDlgYarnStockWarn::WriteSetting(const CString& name, const CString& value) {
  if (CDBGlobalSetData::RequestUpdate(name, PageHost().g_factoryCode, value, CString())) return TRUE;
  ShowColoredTip(u"设置[" + name + u"]保存失败", kWarnRed, 2);
  return FALSE;
}

CString CDlgYarnStockWarn::WeightText() const {
  CString text;
  m_editWeight.GetWindowText(text);
  return text;
}

void CDlgYarnStockWarn::OnUsageKindChanged() {
  // Brings the clicked button into m_nUsageKind; without it the previous choice would be stored.
  UpdateData(TRUE);
  CString value;
  value.Format(u"%d", m_nUsageKind);
  WriteSetting(kWarnUsageSetting, value);
  QueryWarnings();
}

void CDlgYarnStockWarn::OnRequery() {
  // After a refused save the rows on screen stay, as a new report would not reflect the weight
  // typed in.
  if (WriteSetting(kWarnWeightSetting, WeightText())) QueryWarnings();
}

void CDlgYarnStockWarn::OnOrderShortChanged() {
  WriteSetting(kWarnOrderShortSetting, m_checkOrderShort.GetCheck() == BST_CHECKED ? u"1" : u"0");
  QueryWarnings();
}

BOOL CDlgYarnStockWarn::PreTranslateMessage(MSG* pMsg) {
  if (IsEnterIn(pMsg, m_editWeight)) {
    CString text = WeightText();
    // An empty field is stored as "0" here, while the requery button stores the text as it is.
    if (text.IsEmpty()) text = u"0";
    WriteSetting(kWarnWeightSetting, text);
    QueryWarnings();
  }
  // Enter still goes on to the base class after the query.
  return CGridPopUp::PreTranslateMessage(pMsg);
}

void CDlgYarnStockWarn::OnClose() {
  // Keeps a weight that was typed but never queried.
  WriteSetting(kWarnWeightSetting, WeightText());
  CGridPopUp::OnClose();
}

INT_PTR OpenYarnStockWarn() {
  CDlgYarnStockWarn dialog(nullptr);
  return dialog.DoModal();
}
