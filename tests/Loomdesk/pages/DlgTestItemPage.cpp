/*
 * Shows the service's test items in a report list and saves new ones typed into two fields. The
 * constructor makes sure the dialog template is registered; once the window exists, OnInitDialog
 * lays out the controls, adds the columns and fills the list. A successful save runs the same
 * refresh, so the rows come from the service and not from the typed text.
 */
#include "DlgTestItemPage.h"

#include "AppHelpers.h"
#include "DialogTemplate.h"
#include "HttpHelpers.h"

IMPLEMENT_DYNAMIC(CDlgTestItemPage, CTabDialog)

namespace {

constexpr UINT kCodeLabel = 5106;
constexpr UINT kNameLabel = 5107;

void RegisterPageTemplate() {
  using namespace loom::ui;
  // Runs for each page constructed, so from the second one on the template is already there.
  if (FindDialogTemplate(CDlgTestItemPage::IDD)) return;
  RegisterDialogTemplate(
      {CDlgTestItemPage::IDD,
       CString(),
       300,
       120,
       kChildDialogStyle,
       0,
       u"MS Shell Dlg",
       9,
       {RText(u"编号", kCodeLabel, 0, 0, 30, 12).Style(SS_CENTERIMAGE), EditText(IDC_TEST_ITEM_CODE, 0, 0, 80, 14),
        RText(u"名称", kNameLabel, 0, 0, 30, 12).Style(SS_CENTERIMAGE), EditText(IDC_TEST_ITEM_NAME, 0, 0, 120, 14),
        PushButton(u"保存", IDC_TEST_ITEM_SAVE, 0, 0, 50, 14), PushButton(u"刷新", IDC_TEST_ITEM_REFRESH, 0, 0, 50, 14),
        Control(u"", IDC_TEST_ITEM_LIST, u"SysListView32", LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP, 0, 0,
                300, 100)}});
}

// The format has to suit the value's type: %d for the int quantity, %.2f for the price, which
// turns 2.5 into "2.50".
CString Number(const char16_t* format, auto value) {
  CString text;
  text.Format(format, value);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTestItemPage, CTabDialog)
  ON_BN_CLICKED(IDC_TEST_ITEM_SAVE, &CDlgTestItemPage::OnSave)
  ON_BN_CLICKED(IDC_TEST_ITEM_REFRESH, &CDlgTestItemPage::OnRefresh)
END_MESSAGE_MAP()

CDlgTestItemPage::CDlgTestItemPage(CWnd* pParent) : CTabDialog(IDD, pParent) { RegisterPageTemplate(); }

void CDlgTestItemPage::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TEST_ITEM_LIST, m_listItems);
}

BOOL CDlgTestItemPage::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_listItems to its control; the layout and
  // column calls below depend on that.
  CTabDialog::OnInitDialog();
  // One row of inputs and buttons; the list takes the rest of the page.
  const struct {
    UINT id;
    int col, cx, cy;
  } row[] = {{kCodeLabel, 0, 40, 24},          {IDC_TEST_ITEM_CODE, 1, 120, 24}, {kNameLabel, 2, 40, 24},
             {IDC_TEST_ITEM_NAME, 3, 180, 24}, {IDC_TEST_ITEM_SAVE, 4, 80, 24},  {IDC_TEST_ITEM_REFRESH, 5, 80, 24}};
  for (const auto& c : row) AddResizeCtrl(GetDlgItem(static_cast<int>(c.id)), 0, c.col, c.cx, c.cy, 6);
  AddResizeCtrl(&m_listItems, 1, 0, -1, -1, 6);
  LayoutResizeCtrls();

  m_listItems.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  m_listItems.InsertColumn(0, u"编号", LVCFMT_LEFT, 120);
  m_listItems.InsertColumn(1, u"名称", LVCFMT_LEFT, 200);
  m_listItems.InsertColumn(2, u"数量", LVCFMT_RIGHT, 80);
  m_listItems.InsertColumn(3, u"单价", LVCFMT_RIGHT, 80);
  RefreshList();
  return TRUE;
}

void CDlgTestItemPage::RefreshList() {
  m_items.RequestList();
  m_listItems.DeleteAllItems();
  for (int i = 0; i < m_items.GetCount(); ++i) {
    const CDBTestItemData* item = m_items.GetAtIndex(i);
    if (!item) continue;
    // The position comes from the control's own count, not from i, so a skipped record leaves no
    // gap.
    const int at = m_listItems.InsertItem(m_listItems.GetItemCount(), item->cCode);
    m_listItems.SetItemText(at, 1, item->cName);
    m_listItems.SetItemText(at, 2, Number(u"%d", item->nQty));
    m_listItems.SetItemText(at, 3, Number(u"%.2f", item->fPrice));
  }
}

void CDlgTestItemPage::OnSave() {
  CDBTestItemData item;
  GetDlgItemText(IDC_TEST_ITEM_CODE, item.cCode);
  GetDlgItemText(IDC_TEST_ITEM_NAME, item.cName);
  // "  REF-2 " is saved as "REF-2". The name goes out as typed.
  item.cCode.Trim();
  // The service checks the record (a code is required and unique) and says what is wrong.
  if (!item.RequestSave()) {
    const CString mesg = HttpLastReplyStatus().strMesg;
    // An empty message means the service gave no reason, so the text points to the network
    // instead.
    ShowMessageBox(mesg.IsEmpty() ? CString(u"保存失败，请检查网络连接！") : mesg, u"提示", MB_OK | MB_ICONWARNING);
    return;
  }
  // Cleared after a success only; a refused entry stays in the fields for correction.
  SetDlgItemText(IDC_TEST_ITEM_CODE, u"");
  SetDlgItemText(IDC_TEST_ITEM_NAME, u"");
  RefreshList();
}
