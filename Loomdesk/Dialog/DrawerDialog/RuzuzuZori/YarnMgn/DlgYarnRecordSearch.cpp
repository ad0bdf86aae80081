/*
 * Runs a record-search page whose members differ by a traits row, their page request and their
 * print data. Dialog creation only binds the controls; the first show runs InitPage, which builds
 * the grid, date button, partner filter and menu, and then queries. The search controls lead to
 * QueryRecords, which gathers the filters, asks for the count, settles the page and fetches its
 * rows. Delete, unit price and print work on the checked rows, and the first two query again after
 * success. The traits are held by reference, so they must outlive the page.
 */
#include "DlgYarnRecordSearch.h"

#include <algorithm>

#include "AppHelpers.h"
#include "Cursor.h"
#include "DBPersonInfo.h"
#include "DBSupplierMgn.h"
#include "DBYarnMgnRecord.h"
#include "DateRangeIni.h"
#include "DialogTemplate.h"
#include "DlgModifyPrice.h"
#include "EnterKey.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TemplatePrint.h"

IMPLEMENT_DYNAMIC(CDlgYarnRecordSearch, CPagedGridPage)

namespace ui = loom::ui;

namespace {

// Stands for no limit, both as the date button's caption and as the partner edit's first text.
constexpr char16_t kAllDates[] = u"全部";
constexpr int kRowHeight = 25;

}  // namespace

// Positions are all 0 because LayoutControls later places the controls named in the traits'
// layout.
void RegisterYarnRecordSearchTemplate(UINT id, const char16_t* title, bool partner, const char16_t* partnerLabel,
                                      bool typeCombo) {
  std::vector<ui::DialogControl> controls = {ui::EditText(IDC_YARN_SEARCH_EDIT, 0, 0, 100, 14),
                                             ui::PushButton(u"查询", IDC_YARN_SEARCH_QUERY, 0, 0, 50, 14)};
  // Both flags are needed: typeCombo defaults to true, yet a template registered with partner
  // false still gets no combo.
  if (partner && typeCombo)
    for (auto control : {ui::LText(u"操作类型:", IDC_YARN_SEARCH_TYPE_LABEL, 0, 0, 50, 10),
                         ui::ComboBox(IDC_YARN_SEARCH_TYPE, 0, 0, 50, 100)})
      controls.push_back(control);
  if (partner) {
    for (auto control : {ui::LText(partnerLabel, IDC_YARN_SEARCH_PARTNER_LABEL, 0, 0, 40, 10),
                         ui::EditText(IDC_YARN_SEARCH_PARTNER, 0, 0, 50, 14),
                         ui::PushButton(u"更多设置", IDC_YARN_SEARCH_MORE, 0, 0, 50, 14),
                         ui::PushButton(u"删除", IDC_YARN_SEARCH_DELETE, 0, 0, 10, 10, 0),
                         ui::PushButton(u"修改单价", IDC_YARN_SEARCH_PRICE, 0, 0, 10, 10, 0)})
      controls.push_back(control);
  } else {
    for (auto control : {ui::PushButton(u"删除", IDC_YARN_SEARCH_DELETE, 0, 0, 50, 14),
                         ui::PushButton(u"打印", IDC_YARN_SEARCH_PRINT, 0, 0, 50, 14),
                         ui::PushButton(u"打印预览", IDC_YARN_SEARCH_PREVIEW, 0, 0, 50, 14)})
      controls.push_back(control);
  }
  RegisterPageTemplateOnce(id, 800, 400, std::move(controls), CString(title));
  // InitMoreMenu takes the second popup by its index 1, so the order of these two popups matters.
  // It holds only a separator here; the commands are appended later according to the user's
  // rights.
  ui::RegisterMenuTemplate(IDR_YARN_SEARCH_MENU,
                           {ui::MenuPopup(u"收货管理", {}), ui::MenuPopup(u"收货管理菜单", {ui::MenuSeparator()})});
}

BEGIN_MESSAGE_MAP(CDlgYarnRecordSearch, CPagedGridPage)
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_YARN_SEARCH_QUERY, &CDlgYarnRecordSearch::OnQuery)
  ON_CBN_SELCHANGE(IDC_YARN_SEARCH_TYPE, &CDlgYarnRecordSearch::OnTypeChanged)
  ON_BN_CLICKED(IDC_YARN_SEARCH_MORE, &CDlgYarnRecordSearch::OnMoreClicked)
  ON_BN_CLICKED(IDC_YARN_SEARCH_DELETE, &CDlgYarnRecordSearch::OnDeleteClicked)
  ON_BN_CLICKED(IDC_YARN_SEARCH_PRICE, &CDlgYarnRecordSearch::OnPriceClicked)
  ON_BN_CLICKED(IDC_YARN_SEARCH_PRINT, &CDlgYarnRecordSearch::OnPrintClicked)
  ON_BN_CLICKED(IDC_YARN_SEARCH_PREVIEW, &CDlgYarnRecordSearch::OnPreviewClicked)
  ON_NOTIFY(NM_RETURN, IDC_YARN_SEARCH_EDIT, &CDlgYarnRecordSearch::OnSearchReturn)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgYarnRecordSearch::OnRequeryFirstPage)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgYarnRecordSearch::OnDateRangeChosen)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgYarnRecordSearch::OnPartnerPicked)
END_MESSAGE_MAP()

CDlgYarnRecordSearch::CDlgYarnRecordSearch(UINT nIDTemplate, const CYarnRecordSearchTraits& traits, CWnd* pParent)
    : CPagedGridPage(nIDTemplate, pParent), m_traits(traits) {}

CDlgYarnRecordSearch::~CDlgYarnRecordSearch() { m_menuMore.DestroyMenu(); }

void CDlgYarnRecordSearch::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  // This control must exist in each member's template. The ones below are optional and are looked
  // up first, because DDX_Control throws on an id the template lacks; later code tests their
  // window handles for the same reason.
  DDX_Control(pDX, m_traits.searchEditId, m_editSearch);
  if (GetDlgItem(static_cast<int>(IDC_YARN_SEARCH_TYPE))) DDX_Control(pDX, IDC_YARN_SEARCH_TYPE, m_cmbType);
  if (GetDlgItem(static_cast<int>(IDC_YARN_SEARCH_PARTNER))) DDX_Control(pDX, IDC_YARN_SEARCH_PARTNER, m_editPartner);
  if (GetDlgItem(static_cast<int>(IDC_YARN_SEARCH_MORE))) DDX_Control(pDX, IDC_YARN_SEARCH_MORE, m_btnMore);
}

BOOL CDlgYarnRecordSearch::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  // Set-up waits for the first show, so the supplier list is not requested for a page that is
  // created but never opened.
  m_bSetUpPending = true;
  return TRUE;
}

// ---- set-up ------------------------------------------------------------------------------------

void CDlgYarnRecordSearch::InitPage() {
  InitMemberPage();
  // With the drop-down these two commands are offered as menu entries according to the user's
  // rights, so their buttons stay out of sight.
  for (UINT hidden : {IDC_YARN_SEARCH_DELETE, IDC_YARN_SEARCH_PRICE})
    if (m_traits.moreMenu)
      if (CWnd* button = GetDlgItem(static_cast<int>(hidden))) button->ShowWindow(SW_HIDE);
  if (m_cmbType.GetSafeHwnd()) {
    m_cmbType.ResetContent();
    for (const char16_t* item : m_traits.typeItems) m_cmbType.AddString(item);
    // Selecting from code sends no CBN_SELCHANGE, so this starts no query; OnShowWindow runs the
    // first one after set-up.
    m_cmbType.SetCurSel(0);
  }
  if (m_editPartner.GetSafeHwnd()) m_editPartner.SetWindowText(kAllDates);
  InitGrid();
  m_editSearch.EnableSearchMode(TRUE, m_traits.prompt);
  m_editSearch.SetNotifyWnd(this);
  LoadDateRange();
  InitPartnerFilter();
  InitMoreMenu();
  // Comes last because it places the grid and the date button, which the steps above create.
  LayoutControls();
}

void CDlgYarnRecordSearch::InitGrid() {
  // The table's own attributes are loaded first, then the two flags below are forced whatever was
  // loaded, since the page's commands and filters depend on them.
  tag_GridCtrl_TableAtrri style;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(m_traits.tableKey, style);
  style.isMultiRowSelect = 1;  // delete, re-price and print work on the checked rows
  style.isShowSortBar = 1;     // the filter bar: texts reach the body, 操作类型 takes the type request
  // The old window goes before its object is replaced, so InitGrid can run more than once.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(m_traits.gridCaption);
  m_pGrid->SetKeyFields(m_traits.keyFields);
  m_pGrid->SetTableConfigName(m_traits.tableKey);
  m_pGrid->SetTableAttrEx(style, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgYarnRecordSearch::LoadDateRange() {
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) m_pDateButton->DestroyWindow();
  m_pDateButton = std::make_unique<CBtnTimeDrop>();
  m_pDateButton->Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 180, kRowHeight), this, IDC_YARN_SEARCH_DATE);
  // Reads the same INI section that SaveDateRange writes when the page is destroyed.
  RestoreDateRangeButton(*m_pDateButton, m_traits.section);
}

// A page that was never shown has no date button and writes nothing, which leaves the remembered
// range as it was.
void CDlgYarnRecordSearch::SaveDateRange() {
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) StoreDateRangeButton(*m_pDateButton, m_traits.section);
}

void CDlgYarnRecordSearch::InitPartnerFilter() {
  if (!m_traits.partnerPopupName || !m_editPartner.GetSafeHwnd()) return;
  m_editPartner.SetPopupName(1, m_traits.partnerPopupName);
  GridTableMap rows;
  LoadPartnerRows(rows);
  m_editPartner.SetupPickList(rows, m_traits.partnerShownField, m_traits.partnerKeyField);
  m_editPartner.SetShowField(m_traits.partnerShownField);
}

// The shared list is emptied before the request, and a failed request adds no rows, so the pick
// list stays empty instead of offering earlier suppliers.
void CDlgYarnRecordSearch::LoadPartnerRows(GridTableMap& rows) {
  CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  suppliers->DeleteAll();
  if (suppliers->RequestList()) suppliers->ToTableRows(rows, CString(), 0);
}

void CDlgYarnRecordSearch::InitMoreMenu() {
  if (!m_traits.moreMenu || !m_btnMore.GetSafeHwnd()) return;
  // Frees a menu from an earlier run, since LoadMenu expects an object without a handle.
  m_menuMore.DestroyMenu();
  m_menuMore.LoadMenu(IDR_YARN_SEARCH_MENU);
  CMenu* menu = m_menuMore.GetSubMenu(1);
  if (!menu) return;
  // The button only borrows the handle; m_menuMore owns the menu and has to live as long as the
  // button uses it.
  m_btnMore.m_hMenu = menu->GetSafeHmenu();
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // A right of 0 in the traits leaves the entry out for everyone, while the two print entries need
  // no right.
  if (m_traits.deleteRight && user.HasPermission(m_traits.deleteRight))
    menu->AppendMenu(MF_STRING, IDC_YARN_SEARCH_DELETE, u"删除");
  menu->AppendMenu(MF_STRING, ID_YARN_SEARCH_PRINT, u"打印");
  menu->AppendMenu(MF_STRING, ID_YARN_SEARCH_PREVIEW, u"打印预览");
  if (m_traits.priceRight && user.HasPermission(m_traits.priceRight))
    menu->AppendMenu(MF_STRING, IDC_YARN_SEARCH_PRICE, u"修改单价");
}

// Places the row from left to right. In a client area starting at 0 the shared yarn layout puts
// the date at 5, the keyword at 5 + 190 = 195, the query button at 375 and the next control at
// 480; each advance is the width plus a gap of 10.
void CDlgYarnRecordSearch::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  int x = client.left + 5;
  const int y = client.top + 5;
  for (const auto& [id, width, advance] : m_traits.layout) {
    // The date button is null until LoadDateRange has run, so a layout before set-up skips it. A
    // skipped control does not advance x, so no gap is left.
    CWnd* control = id == IDC_YARN_SEARCH_DATE ? m_pDateButton.get() : GetDlgItem(static_cast<int>(id));
    if (!control || !control->GetSafeHwnd()) continue;
    // SWP_SHOWWINDOW makes each listed control visible, so a button hidden by InitPage must not be
    // in the layout.
    control->SetWindowPos(nullptr, x, y, width, kRowHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    x += advance;
  }
  // Sizes are held at 10 or more: a client height of 30 would give 30 - 35 - 5 = -10 for the grid.
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, client.left + 5, y + 30, std::max(10, client.Width() - 5),
                          std::max(10, client.bottom - (y + 30) - 5), SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgYarnRecordSearch::ShowAllDates() {
  if (!m_pDateButton || !m_pDateButton->GetSafeHwnd()) return;
  m_pDateButton->SetWindowText(kAllDates);
  m_pDateButton->Init(1);
}

// ---- the query ---------------------------------------------------------------------------------

CString CDlgYarnRecordSearch::PartnerCode() {
  // An empty code means no partner filter, and QueryRecords then sends no partner item.
  if (!m_traits.partnerPopupName || !m_editPartner.GetSafeHwnd()) return CString();
  CString text;
  m_editPartner.GetWindowText(text);
  return m_partner.CodeFor(text);
}

// Asks for the count before the rows, because ApplyCount needs it to settle which page can be
// shown. A failed count is taken as 0, and the grid is refilled either way.
void CDlgYarnRecordSearch::QueryRecords(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  std::vector<std::pair<CString, CString>> own = OwnExactItems();
  if (m_traits.typeKey && m_cmbType.GetSafeHwnd()) {
    CString type;
    // The item's text itself is the value sent; without a selection the type goes out empty.
    if (m_cmbType.GetCurSel() >= 0) m_cmbType.GetLBText(m_cmbType.GetCurSel(), type);
    own.emplace_back(m_traits.typeKey, type);
  }
  if (const CString code = PartnerCode(); !code.IsEmpty()) own.emplace_back(m_traits.partnerExactKey, code);
  CGridListQuery query = ReadGridListQuery(*m_pGrid, GridSumTypes::Shown, m_traits.recordClass);
  // The keys have to be swapped before the body is built from the query.
  SendFilterFieldsAs(query, m_traits.filterKeysSentAs);
  // One body serves both the count and the page request, so the page numbers match the rows that
  // are filtered.
  m_strLastBody = YarnRecordSearchBody(query, own);
  // Only the end is shifted: with endShiftDays 1, a range ending on the 10th is sent as ending on
  // the 11th.
  CString keyword, start, end;
  m_editSearch.GetWindowText(keyword);
  // The range stays on the button; only the texts sent move.
  if (m_pDateButton) m_pDateButton->GetRangeTextShifted(start, end, 0, m_traits.endShiftDays);
  int count = 0;
  if (!m_traits.requestCount(&count, start, end, keyword, m_strLastBody)) count = 0;
  const int rows = m_pGrid->GetPageRows();
  const int shown = m_paging.ApplyCount(count, rows, page);
  GridTableMap table;
  HttpData2Map footer;
  if (!RequestPageRows(&table, &footer, start, end, keyword, shown, rows, m_strLastBody)) {
    // Whatever a failed request had already filled in is dropped, so the grid shows no partial
    // page.
    table.clear();
    footer.clear();
  }
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetFieldTextMap(footer);
  m_pGrid->SetTableData(table);
  // Reloads only after page info, footer and rows are in place, so all three belong to the same
  // query.
  m_pGrid->ReloadGrid(TRUE);
  // Pairs with ShowLoadingDialog above; a return added between the two would leave the loading
  // dialog up.
  HideLoadingDialog();
}

// ---- commands ----------------------------------------------------------------------------------

void CDlgYarnRecordSearch::DeleteChecked() {
  if (!m_pGrid) return;
  GridTableMap checked;
  m_pGrid->GetCheckedRowsData(checked);
  if (checked.empty()) {
    ShowColoredTip(m_traits.noDeleteRowsTip, kTipRed, 3);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  // Checked rows that lack one of the traits' deleteCells give no id. If none is left, nothing is
  // sent.
  const std::vector<long long> ids = YarnRowIds(checked, m_traits.deleteCells);
  if (ids.empty()) return;
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // The user's own factory code comes first; the program's is used when the user has none.
  const CString factory = user.cUCode.IsEmpty() ? PageHost().g_factoryCode : user.cUCode;
  if (!m_traits.requestDelete(YarnJoinIds(ids), PageHost().g_currentUserName, factory)) {
    ShowColoredTip(m_traits.deleteFailedTip, kTipRed, 3);
    return;
  }
  ShowColoredTip(m_traits.deleteDoneTip, kTipBlue, 3);
  // The count, the footer and the page label change with the records: the page again, or page 1
  // when it is gone.
  QueryRecords(m_traits.deleteListsPageOne ? 1 : m_paging.nCurPage);
}

// Asks for the amount first and for confirmation second; cancelling either one sends nothing.
void CDlgYarnRecordSearch::ModifyUnitPrice() {
  if (!m_pGrid || !m_traits.requestUnitPrice) return;
  GridTableMap checked;
  m_pGrid->GetCheckedRowsData(checked);
  if (checked.empty()) {
    ShowColoredTip(u"请选择记录", kTipRed, 2);
    return;
  }
  // No cells are demanded here, unlike in DeleteChecked.
  const std::vector<long long> ids = YarnRowIds(checked, {});
  if (ids.empty()) return;
  CDlgModifyPrice amount(this);
  if (amount.DoModal() != IDOK) return;
  if (ShowPromptBox(m_traits.priceQuestion, MB_YESNO) != IDYES) return;
  // The text is parsed as a decimal with the money places. Text that does not parse gives no
  // price, so no request is made and the failure tip appears.
  const auto price = Decimal::ParseText(amount.m_strAmount, Decimal::kMoneyPlaces);
  if (price && m_traits.requestUnitPrice(ids, price->ToDouble())) {
    ShowColoredTip(u"修改成功！", kTipRed, 2);
    QueryRecords(1);
    return;
  }
  ShowColoredTip(u"修改失败！", kTipRed, 2);
}

CString CDlgYarnRecordSearch::TemplatePath() const { return GetModuleFolderPath(m_traits.templatePath); }

void CDlgYarnRecordSearch::PrintRecords(BOOL bPreview) {
  if (!m_pGrid) return;
  CString path = TemplatePath();
  GridTableMap checked;
  m_pGrid->GetCheckedRowsData(checked);
  // Shared by the two checks below. When both the checked rows and the template file are missing,
  // rowsBeforeTemplate decides which tip the user sees: true reports the rows, false the file.
  const auto rowsMissing = [&] {
    if (!checked.empty()) return false;
    ShowColoredTip(m_traits.noRowsTip, kTipRed, 2);
    return true;
  };
  if (m_traits.rowsBeforeTemplate && rowsMissing()) return;
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  if (!m_traits.rowsBeforeTemplate && rowsMissing()) return;
  CWaitCursor wait;
  CString data = BuildPrintDataSet(checked);
  // An empty data set ends here without a tip, and m_lastPrint keeps the print before it.
  if (data.IsEmpty()) return;
  m_lastPrint = {path, data};
  PrintTemplateDataSet(path, data, bPreview);
}

void CDlgYarnRecordSearch::ApplyLinkedKeyword(int flag, const CString& text) {
  m_nLinkedFlag = flag;
  m_strLinkedText = text;
  // Before set-up the stored flag and text are enough, since OnShowWindow applies them. The grid
  // test covers a call made before the dialog exists, when the pending flag is still false.
  if (m_bSetUpPending || !m_pGrid) return;
  ShowAllDates();
  m_editSearch.SetWindowText(text);
  QueryRecords(1);
}

void CDlgYarnRecordSearch::OnMoreMenu() { RunMoreCommand(m_btnMore.ShowMenu()); }

// Delete and price arrive under their button ids, print and preview under separate menu ids; the
// print buttons' own ids go through the message map instead. Any other command does nothing.
void CDlgYarnRecordSearch::RunMoreCommand(UINT command) {
  switch (command) {
    case ID_YARN_SEARCH_PREVIEW:
      PrintRecords(TRUE);
      break;
    case IDC_YARN_SEARCH_DELETE:
      DeleteChecked();
      break;
    case ID_YARN_SEARCH_PRINT:
      PrintRecords(FALSE);
      break;
    case IDC_YARN_SEARCH_PRICE:
      ModifyUnitPrice();
      break;
    default:
      break;
  }
}

// A page not yet set up has no grid and is skipped; its first show queries anyway.
void CDlgYarnRecordSearch::OnNotifyActivePage(WPARAM wParam) {
  if (wParam != 0 && m_pGrid && m_pGrid->GetSafeHwnd()) QueryRecords(1);
}

// ---- messages ----------------------------------------------------------------------------------

void CDlgYarnRecordSearch::OnDestroy() {
  // The range is read from the button's window, which still exists here because child windows are
  // destroyed after the parent's WM_DESTROY.
  SaveDateRange();
  CPagedGridPage::OnDestroy();
}

void CDlgYarnRecordSearch::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPagedGridPage::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  if (m_bSetUpPending) {
    InitPage();
    // Cleared only after InitPage, so a keyword that arrives during set-up is just stored and then
    // applied below.
    m_bSetUpPending = false;
  }
  // While the flag is set, each show puts the linked keyword and all dates back, replacing what
  // the user had entered.
  if (m_nLinkedFlag != 0) {
    ShowAllDates();
    m_editSearch.SetWindowText(m_strLinkedText);
  }
  QueryRecords(1);
}

BOOL CDlgYarnRecordSearch::PreTranslateMessage(MSG* pMsg) {
  if (IsEnterIn(pMsg, m_editSearch)) QueryRecords(1);
  return CPagedGridPage::PreTranslateMessage(pMsg);
}

void CDlgYarnRecordSearch::OnQuery() { QueryRecords(1); }
void CDlgYarnRecordSearch::OnTypeChanged() { QueryRecords(1); }
void CDlgYarnRecordSearch::OnMoreClicked() { OnMoreMenu(); }
void CDlgYarnRecordSearch::OnDeleteClicked() { DeleteChecked(); }
void CDlgYarnRecordSearch::OnPriceClicked() { ModifyUnitPrice(); }
void CDlgYarnRecordSearch::OnPrintClicked() { PrintRecords(FALSE); }
void CDlgYarnRecordSearch::OnPreviewClicked() { PrintRecords(TRUE); }

void CDlgYarnRecordSearch::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryRecords(1);
  if (pResult) *pResult = 0;
}

LRESULT CDlgYarnRecordSearch::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryRecords(1);
  return 0;
}

LRESULT CDlgYarnRecordSearch::OnPartnerPicked(WPARAM wParam, LPARAM lParam) {
  // Closed without a pick: the code stays and nothing is asked.
  if (lParam == 0 || reinterpret_cast<CWnd*>(wParam) != &m_editPartner) return 0;
  // lParam points at two CStrings in a row. Both go to m_partner before the query, because
  // QueryRecords gets its code from there through PartnerCode.
  const auto* picked = reinterpret_cast<const CString*>(lParam);
  m_partner.Pick(picked[0], picked[1]);
  QueryRecords(1);
  return 0;
}

// The page's own controls are placed between the query button and 更多设置, so the menu button ends
// the row.
CYarnRecordSearchTraits YarnMgnRecordSearchTraits(CTableKey tableKey,
                                                  std::vector<std::tuple<UINT, int, int>> ownControls,
                                                  const std::function<void(CYarnRecordSearchTraits&)>& own) {
  std::vector<std::tuple<UINT, int, int>> layout = {
      {IDC_YARN_SEARCH_DATE, 180, 190}, {IDC_YARN_SEARCH_EDIT, 170, 180}, {IDC_YARN_SEARCH_QUERY, 95, 105}};
  layout.insert(layout.end(), ownControls.begin(), ownControls.end());
  layout.emplace_back(IDC_YARN_SEARCH_MORE, 95, 105);
  // The values are given by position and must follow the order of the struct's members; a member
  // inserted there needs its value at the same place here. Those after requestUnitPrice keep their
  // defaults.
  CYarnRecordSearchTraits traits{
      nullptr,
      tableKey,
      nullptr,
      {u"ID", u"cWeaveCode", u"cColorName", u"cColorCylinder", u"cType", u"fWeight", u"dDate"},
      RUNTIME_CLASS(CDBYarnMgnRecordData),
      u"可输入加工单号或色号搜索",
      std::move(layout),
      {},
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      true,
      0,
      0,
      {u"ID", u"cWeaveCode", u"cColorName"},
      nullptr,
      u"请先勾选表格数据",
      false,
      &CDBYarnMgnRecordList::RequestCount,
      &CDBYarnMgnRecordList::RequestDelete,
      &CDBYarnMgnRecordList::RequestModifyUnitPrice};
  // Runs last, so the page can replace any shared value. It has to supply the section, which is
  // null until then, and both rights, since at 0 the menu offers neither delete nor price.
  own(traits);
  return traits;
}
