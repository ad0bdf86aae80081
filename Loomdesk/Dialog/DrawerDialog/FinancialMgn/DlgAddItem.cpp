/*
 * Asks for one statement item in a modal dialog and hands it back as text members. The caller sets
 * m_nKind before DoModal, because OnInitDialog uses it once to choose the dictionary category
 * offered for the name. OK copies the controls into the members and closes only when a name is
 * given.
 */
#include "DlgAddItem.h"

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBRequests.h"
#include "DBTreeClassSet.h"
#include "Decimal.h"
#include "DialogTemplateOnce.h"
#include "DlgDictionaryDropDown.h"
#include "PageHost.h"
#include "StatementDates.h"

IMPLEMENT_DYNAMIC(CDlgAddItem, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterAddItemTemplate() {
  ui::RegisterDialogTemplateOnce(
      {CDlgAddItem::IDD,
       CString(u"加减款项"),
       171,
       183,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"日期:", IDC_STATIC, 12, 14, 40, 10),
        ui::Control(u"", CDlgAddItem::IDC_ITEM_DATE, u"SysDateTimePick32", WS_TABSTOP, 54, 12, 105, 14),
        ui::LText(u"款项名称:", IDC_STATIC, 12, 36, 40, 10), ui::EditText(CDlgAddItem::IDC_ITEM_NAME, 54, 34, 105, 14),
        ui::LText(u"金额:", IDC_STATIC, 12, 58, 40, 10), ui::EditText(CDlgAddItem::IDC_ITEM_AMOUNT, 54, 56, 105, 14),
        ui::LText(u"备注:", IDC_STATIC, 12, 80, 40, 10),
        ui::Control(u"", CDlgAddItem::IDC_ITEM_REMARK, u"RichEdit20W",
                    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 54, 78, 105,
                    60),
        ui::DefPushButton(u"确定", IDOK, 30, 154, 50, 16), ui::PushButton(u"取消", IDCANCEL, 92, 154, 50, 16)}});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddItem, CDialogExMid)
  ON_BN_CLICKED(IDOK, &CDlgAddItem::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgAddItem::CDlgAddItem(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterAddItemTemplate(); }

CDlgAddItem::~CDlgAddItem() = default;

CString CDlgAddItem::ItemCategory(int kind) {
  if (kind == 1) return u"款项名称(工价)";
  if (kind == 2) return u"款项名称(发货)";
  return u"款项名称(原料)";
}

// Going through Decimal fixes the number of places: 12.5 becomes 12.50.
CString CDlgAddItem::AmountText(const CString& typed) {
  return Decimal::FromDouble(DBLeadingReal(typed), Decimal::kMoneyPlaces).ToCString();
}

void CDlgAddItem::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_ITEM_DATE, m_dateCtrl},
                     {IDC_ITEM_NAME, m_nameEdit},
                     {IDC_ITEM_AMOUNT, m_amountEdit},
                     {IDC_ITEM_REMARK, m_remarkEdit}});
}

BOOL CDlgAddItem::OnInitDialog() {
  // The base call comes first because it runs DoDataExchange, which attaches the control members
  // used below.
  CDialogExMid::OnInitDialog();
  SetupStatementDateCtrl(m_dateCtrl);
  m_nameEdit.EnablePopupDialog(RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN);
  m_nameEdit.m_nCategoryID =
      static_cast<int>(CDBTreeClassSetList::EnsureCategory(ItemCategory(m_nKind), PageHost().g_factoryCode));
  return TRUE;
}

void CDlgAddItem::OnBnClickedOk() {
  // The members are filled while the controls still exist, since the caller reads them after the
  // window is gone. They are set before the name is checked, so they count as results only when
  // DoModal returns IDOK.
  CString typed;
  m_amountEdit.GetWindowText(typed);
  m_strAmount = AmountText(typed);
  m_nameEdit.GetWindowText(m_strItemName);
  m_remarkEdit.GetWindowText(m_strRemark);
  m_strDate = StatementDateText(m_dateCtrl);
  m_strDate.Replace(u"/", u"-");
  // The name is the one required field; an amount without a number passes as zero. Returning
  // without OnOK keeps the dialog open with its input.
  if (m_strItemName.IsEmpty()) {
    ShowPromptBox(u"款项名称未填写！", MB_OK);
    return;
  }
  CDialogExMid::OnOK();
}
