/*
 * Runs the modal pop-up that adds one record in place: the caller sets a kind, the dialog hosts
 * the input form for it, and confirming reads the form, checks it and posts the record. OnConfirm
 * picks the add method by kind and closes with IDOK when that method returns TRUE, so a refused
 * entry stays on screen to be corrected. The kind has to be set before DoModal, because
 * OnInitDialog hands it to the form and shows the caption chosen with it. Suppliers and yarn
 * customers share one template for their checks and their add, while issuers and income or expense
 * entries each have their own method.
 */
#include "DlgPopUpAdd.h"

#include <cmath>

#include "AppHelpers.h"
#include "DBFaDanFang.h"
#include "DBInComeMgn.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DialogTemplateOnce.h"
#include "DlgInputGridBase.h"
#include "FrameWnd.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "UserText.h"

IMPLEMENT_DYNAMIC(CDlgPopUpAdd, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kErrorText = RGB(255, 0, 0);
constexpr COLORREF kDoneText = RGB(0, 0, 255);
constexpr int kTipSeconds = 2;

// Sizes here are dialog units and give only the starting look: Layout later places the three
// buttons in pixels. The constructor calls this, so the template is registered before the window
// is created.
void RegisterPopUpAddTemplate() {
  ui::RegisterDialogTemplateOnce({CDlgPopUpAdd::IDD,
                                  CString(u"添加统一界面"),
                                  297,
                                  353,
                                  ui::kPopupDialogStyle | WS_THICKFRAME,
                                  0,
                                  u"MS Shell Dlg",
                                  9,
                                  {ui::PushButton(u"字段显示设置", IDC_POPUP_ADD_FIELD_SETTINGS, 20, 330, 60, 16),
                                   ui::DefPushButton(u"确定", IDC_POPUP_ADD_CONFIRM, 130, 330, 50, 16),
                                   ui::PushButton(u"取消", IDC_POPUP_ADD_CANCEL, 200, 330, 50, 16)}});
}

struct KindSetting {
  int kind;
  const char16_t* section;
  const char16_t* caption;
};
// A new kind needs a row here for its section and caption, and a case in OnConfirm, without which
// confirming it only cancels.
constexpr KindSetting kKinds[] = {
    {1, u"CDlgTabFaDanFangAdd", u"添加发单方"}, {9, u"CDlgTabCustomAdd", u"添加客户"},
    {13, u"CDlgTabInComeAdd", u"添加收入"},     {14, u"CDlgTabPayInputAdd", u"添加支出"},
    {30, u"CDlgTabSupplierAdd", u"添加供应商"}, {31, u"CDlgTabMaterialCusAdd", u"添加原料客户"}};

// A tip at the bottom right of the main window.
void Tip(const CString& text, COLORREF colour) {
  // With a main window whose client area ends at 1920, 1040 on the screen, the tip goes to 1660,
  // 920. Without one the position stays 0, 0.
  int x = 0, y = 0;
  if (CWnd* main = AfxGetMainWnd(); main && main->GetSafeHwnd()) {
    CRect client;
    main->GetClientRect(&client);
    main->ClientToScreen(&client);
    x = client.right - 260;
    y = client.bottom - 120;
  }
  ShowColoredTip(text, colour, kTipSeconds, nullptr, x, y);
}

// The form's values by key, as the save reads them.
class FormValues {
 public:
  explicit FormValues(CBCGPGridCtrl* grid) : m_grid(grid) {}
  // A key the form has no item for gives an empty text, which Number then reads as 0 and Flag as
  // off.
  CString Text(const char16_t* key) const {
    CString text;
    if (CBCGPGridItem* item = GetInputGridValueItem(m_grid, key)) GetGridItemDateText(item, text);
    return text;
  }
  // _wtof takes the leading number and gives 0 for empty or non-numeric text: "12.5" becomes 12.5,
  // "abc" becomes 0.
  double Number(const char16_t* key) const { return _wtof(Text(key)); }
  int Flag(const char16_t* key) const { return Text(key) == u"是" ? 1 : 0; }

 private:
  CBCGPGridCtrl* m_grid;
};

// Amounts this close to 0 count as none.
bool IsZeroAmount(double money) { return std::fabs(money) <= 1e-6; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPopUpAdd, CGridPopUp)
  ON_BN_CLICKED(IDC_POPUP_ADD_CONFIRM, &CDlgPopUpAdd::OnConfirm)
  ON_BN_CLICKED(IDC_POPUP_ADD_CANCEL, &CDlgPopUpAdd::OnCancelButton)
  ON_BN_CLICKED(IDC_POPUP_ADD_FIELD_SETTINGS, &CDlgPopUpAdd::OnFieldSettings)
END_MESSAGE_MAP()

CDlgPopUpAdd::CDlgPopUpAdd(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterPopUpAddTemplate();
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

// Defined here rather than in the header because the unique_ptr needs the full CDlgInputGridBase
// type to delete it, and the header only declares that class.
CDlgPopUpAdd::~CDlgPopUpAdd() = default;

void CDlgPopUpAdd::SetPageKind(int kind) {
  m_nKind = kind;
  // A kind missing from the table keeps this section and leaves the caption as it was.
  m_strPosName = u"CDlgTabFaDanFangAdd";
  for (const KindSetting& setting : kKinds) {
    if (setting.kind != kind) continue;
    m_strPosName = setting.section;
    m_strCaption = setting.caption;
  }
}

// An empty result does not prove a cancel: AddIncome sets no key, so kinds 13 and 14 return empty
// even after a successful add. The key is read from the dialog object, which still exists after
// DoModal has closed its window.
CString CDlgPopUpAdd::AddThroughPopUp(int kind) {
  CDlgPopUpAdd add(nullptr);
  add.SetPageKind(kind);
  if (add.DoModal() != IDOK) return CString();
  if (kind == 30) {
    if (CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared()) suppliers->RequestList();
  } else if (kind == 31) {
    if (CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared()) customers->RequestList();
  }
  return add.GetAddedKey();
}

BOOL CDlgPopUpAdd::OnInitDialog() {
  SetWindowText(m_strCaption);
  CGridPopUp::OnInitDialog();
  m_pInputGrid = std::make_unique<CDlgInputGridBase>(nullptr);
  // The kind goes in before Create, so the form already has it while its window is being built.
  m_pInputGrid->m_nKind = m_nKind;
  m_pInputGrid->Create(CDlgInputGridBase::IDD, this);
  m_pInputGrid->ShowWindow(SW_SHOW);
  Layout();
  // FALSE tells the dialog manager not to set the focus to its default control.
  return FALSE;
}

void CDlgPopUpAdd::Layout() {
  // Layout may run before OnInitDialog has made the form; there is nothing to place until then.
  if (!m_pInputGrid || !m_pInputGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width();
  const int h = client.Height();
  // The form gets all but the bottom 35 pixels. The buttons start 30 from the bottom and are 25
  // high, which leaves a gap of 5 above and below them.
  m_pInputGrid->MoveWindow(0, 0, w, h - 35);
  const int top = h - 30;
  // Centres a row counted as 280 wide: at a client width of 600, x0 is 160 and the buttons start
  // at 160, 270 and 360.
  const int x0 = (w - 280) / 2;
  struct Place {
    UINT id;
    int x, width;
  } places[] = {{IDC_POPUP_ADD_FIELD_SETTINGS, x0, 90},
                {IDC_POPUP_ADD_CONFIRM, x0 + 110, 70},
                {IDC_POPUP_ADD_CANCEL, x0 + 200, 70}};
  for (const Place& place : places) {
    if (CWnd* button = GetDlgItem(static_cast<int>(place.id))) {
      button->MoveWindow(place.x, top, place.width, 25);
      button->ShowWindow(SW_SHOW);
    }
  }
}

void CDlgPopUpAdd::OnFieldSettings() {
  if (m_pInputGrid) m_pInputGrid->EditFieldSettings();
}

void CDlgPopUpAdd::OnCancelButton() { OnCancel(); }

// The required-field check comes first for each kind; the add methods then apply their own rules
// and show their own messages, so a FALSE from them needs no further tip here.
void CDlgPopUpAdd::OnConfirm() {
  if (!m_pInputGrid) return;
  if (!CheckRequiredFields(m_pInputGrid->m_fieldSets, m_pInputGrid->m_pGrid)) return;
  BOOL close = FALSE;
  switch (m_nKind) {
    case 1:
      close = AddIssuer();
      break;
    case 13:
    case 14:
      close = AddIncome();
      break;
    case 30:
      close = AddSupplier();
      break;
    case 31:
      close = AddMaterialCustomer();
      break;
    default:
      // Nothing is saved for the other kinds.
      OnCancel();
      return;
  }
  if (close) OnOK();
}

// The empty-name check stands before the list request, so a form without a name costs no call to
// the service. The key is set after the add has succeeded, which keeps it empty for every refused
// attempt.
BOOL CDlgPopUpAdd::AddIssuer() {
  const FormValues form(m_pInputGrid->m_pGrid);
  CDBFaDanFangData issuer;
  issuer.cCusName = form.Text(u"cCusName");
  issuer.cCusPhone = form.Text(u"cCusPhone");
  issuer.cCusMemo = form.Text(u"cCusMemo");
  issuer.fYuE = form.Number(u"fYuE");
  issuer.bDeleted = form.Flag(u"bDeleted");
  issuer.cOAUcode = form.Text(u"cOAUcode");
  issuer.bOurFactory = form.Flag(u"bOurFactory");
  issuer.cucode = PageHost().g_factoryCode;
  if (issuer.cCusName.IsEmpty()) {
    Tip(u"发单方名称不能为空！", kErrorText);
    return FALSE;
  }
  // A list of its own, requested at this moment, so the name is compared with the issuers as they
  // are now and not with an earlier load.
  CDBFaDanFangList held;
  held.RequestList();
  if (held.FindByName(issuer.cCusName)) {
    Tip(u"已存在相同的发单方名称,请修改！", kErrorText);
    return FALSE;
  }
  if (!issuer.RequestAdd()) {
    Tip(u"添加失败！", kErrorText);
    return FALSE;
  }
  Tip(u"添加成功！", kDoneText);
  m_strAddedKey = issuer.cCusName;
  return TRUE;
}

// Serves both directions: kind 13 is stored with nType 0 and kind 14 with nType 1, and the same
// flag picks the lists of remembered texts below.
BOOL CDlgPopUpAdd::AddIncome() {
  const FormValues form(m_pInputGrid->m_pGrid);
  const BOOL income = m_nKind == 13;
  CDBInComeMgnData entry;
  entry.cType = form.Text(u"cType");
  entry.cCusCode = form.Text(u"cCode");
  entry.cMemo = form.Text(u"cMemo");
  entry.fMoney = form.Number(u"fMoney");
  entry.dPayDate = form.Text(u"dPayDate");
  entry.cPayDetail = form.Text(u"cPayDetail");
  entry.cUCode = PageHost().g_factoryCode;
  entry.cMaker = PageHost().m_currentUser.cUserName;
  entry.nType = income ? 0 : 1;
  // The first failing rule gives the message, in the order type, amount, date. An amount that is
  // not a number was read as 0 and is therefore refused as a zero amount.
  const char16_t* refusal = entry.cType.IsEmpty()        ? u"类型不能为空！"
                            : IsZeroAmount(entry.fMoney) ? u"金额不能为0！"
                            : entry.dPayDate.IsEmpty()   ? u"日期不能为空！"
                                                         : nullptr;
  if (refusal) {
    Tip(refusal, kErrorText);
    return FALSE;
  }
  if (!entry.RequestAdd()) {
    Tip(u"添加失败！", kErrorText);
    return FALSE;
  }
  Tip(u"添加成功！", kDoneText);
  // Texts are remembered only once the entry is stored, so a refused or failed entry leaves
  // nothing in the lists. A missing store skips this without affecting the result.
  if (CUserTextList* texts = GetUserTextStore()) {
    if (!entry.cCusCode.IsEmpty()) texts->AddText(kPopUpAddTextDialog, income ? 1 : 2, entry.cCusCode, TRUE);
    if (!entry.cMemo.IsEmpty())
      texts->AddText(kPopUpAddTextDialog, income ? kIncomeMemoList : kExpenseMemoList, entry.cMemo, TRUE);
  }
  return TRUE;
}

BOOL CDlgPopUpAdd::AddSupplier() {
  CDBSupplierMgnData supplier;
  // The name is read here because its member differs between the two record types; AddPartner
  // receives it by reference and fills in the fields both types have in common.
  supplier.cSupplierName = FormValues(m_pInputGrid->m_pGrid).Text(u"cSupplierName");
  return AddPartner(supplier, CDBSupplierMgnList::GetShared(), supplier.cSupplierName,
                    {u"辅料厂家", u"供应商名称不能为空！", u"已存在相同的供应商名称,请修改！"});
}

BOOL CDlgPopUpAdd::AddMaterialCustomer() {
  CDBMaterialCusMgnData customer;
  customer.cMaterialCusName = FormValues(m_pInputGrid->m_pGrid).Text(u"cMaterialCusName");
  return AddPartner(customer, CDBMaterialCusMgnList::GetShared(), customer.cMaterialCusName,
                    {u"纱线客户", u"客户名称不能为空！", u"已存在相同的客户名称,请修改！"});
}

// Both callers are in this source file, so the template can be defined here instead of in the
// header. The record type must have the common members used below and a RequestAdd, and the list
// type a FindByNameAndType.
template <class Record, class List>
BOOL CDlgPopUpAdd::AddPartner(Record& record, const List* held, const CString& name, const PartnerTexts& texts) {
  const FormValues form(m_pInputGrid->m_pGrid);
  record.cPhone = form.Text(u"cPhone");
  record.cMemo = form.Text(u"cMemo");
  record.fOpeningArrears = form.Number(u"fOpeningArrears");
  record.bInvalid = form.Flag(u"bInvalid");
  record.cAddr = form.Text(u"cAddr");
  record.cType = form.Text(u"cType");
  record.cUCode = PageHost().g_factoryCode;
  record.ID = 0;
  if (name.IsEmpty()) {
    Tip(texts.emptyName, kErrorText);
    return FALSE;
  }
  // The entered type (the kind's own when none) decides which partners the name must not repeat,
  // and the partner is saved with it.
  if (record.cType.IsEmpty()) record.cType = texts.defaultType;
  // The same name may exist once under each type: a name held as 辅料厂家 is refused when the type was
  // left empty for a supplier, but passes under another type. The list is used as already loaded,
  // and without a list the comparison is skipped and the add still goes out.
  if (held && held->FindByNameAndType(name, record.cType)) {
    Tip(texts.taken, kErrorText);
    return FALSE;
  }
  if (!record.RequestAdd()) {
    ShowTipPopup(u"保存失败！", 1, kTipSeconds);
    return FALSE;
  }
  Tip(u"保存成功！", kDoneText);
  m_strAddedKey = name;
  return TRUE;
}
