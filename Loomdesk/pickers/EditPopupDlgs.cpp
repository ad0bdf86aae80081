/*
 * Turns the general search pop-up into pickers for issuers, orders, staff, colours, styles, stock
 * and payment parties. Each constructor sets the table name and fields, mostly through Apply;
 * LoadCandidates then fills m_mapAllRows from a database list or the page's row provider before
 * the panel is made. Where a picker supports both sources, m_bLoadRows chooses. The order pickers,
 * and the staff picker when its rows come from the provider, send a new request on typing instead
 * of filtering locally. Some requests also read s_ fields such as s_strCusCode or s_nSearchMode,
 * which must be set beforehand.
 */
#include "EditPopupDlgs.h"
#include "GlobalSettingKeys.h"

#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBMaterialCusMgn.h"
#include "DBPayoutUser.h"
#include "DBPersonInfo.h"
#include "DBSFMgnInventory.h"
#include "DBStyleMgn.h"
#include "DBUserBindProcess.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "FileHelpers.h"
#include "Folders.h"
#include "GridCtrlTableAttributeOp.h"
#include "TableAttrXml.h"

namespace {

// The setup data of one picker. Apply does not test filterField for null, so every setup has to
// name one.
struct PopupSetup {
  CTableKey popupName;
  const char16_t* sizeSection;  // null: the base's
  const char16_t* filterField;
  const char16_t* showField;  // null: the base's
  const char16_t* keyField;   // null: the base's
};

// Copies the setup into the dialog, skipping null entries. CEditPopupDlg_Supplier, for example,
// gives no size section, so it keeps the base's "CusTomer" and shares its saved size with the
// other pickers that do the same.
void Apply(CEditPopupDlg& dlg, const PopupSetup& setup) {
  dlg.m_strPopupName = setup.popupName;
  if (setup.sizeSection) dlg.m_strSizeSection = setup.sizeSection;
  dlg.SetFilterField(setup.filterField);
  if (setup.showField) dlg.m_strShowField = setup.showField;
  if (setup.keyField) dlg.m_strKeyField = setup.keyField;
}

CString HelpVideo(const char16_t* name) { return GetUserOrderFolder() + u"HelpVideo\\" + name; }

constexpr const char16_t* kOrderSection = u"CEditPopupDlg_WeaveOrder";
constexpr PopupSetup kOrderSetup{tablekey::XmlWeavingRd2, kOrderSection, u"cWeaveOrder", u"cWeaveOrder",
                                 u"cWeaveOrder"};

}  // namespace

// The macro stops after the base initialiser, so the braces that follow each use are the
// constructor body. Empty braces, as on the pickers derived from CEditPopupDlg_WeaveOrder, keep
// the setup of the base picker.
#define LOOM_IMPLEMENT_POPUP(Name, Base) \
  IMPLEMENT_DYNCREATE(Name, Base)        \
  Name::Name(CWnd* pParent) : Base(pParent)

// ---- order issuers ----------------------------------------------------------------------------------

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_FaDanFang, CEditPopupDlg) {
  Apply(*this, {tablekey::FaDanFangSelect, u"CEditPopupDlg_FaDanFang", u"cCusName", u"cCusName", u"cCusCode"});
  m_strAddCaption = u"添加发单方";
  m_strManageCaption = u"发单方管理";
  m_bShowAdd = m_bShowManage = TRUE;
  m_strHelpVideoPath = HelpVideo(u"常用功能-发单方管理.mp4");
  m_bShowHelpVideo = TRUE;
}

void CEditPopupDlg_FaDanFang::LoadCandidates() {
  // With m_bLoadRows off, the rows handed to SetCandidates are shown unchanged.
  if (m_bLoadRows) {
    CDBFaDanFangList issuers;
    issuers.RequestTableRows(m_mapAllRows, FALSE);
  }
  CEditPopupDlg::LoadCandidates();
}

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_SizeColor, CEditPopupDlg) {
  Apply(*this, {tablekey::XmlReceiver, u"WeavingOrderDetail", u"cMainClrName", u"cMainClrName", u"cMainClrName"});
}

// ---- processing orders -----------------------------------------------------------------------------

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_WeaveOrder, CEditPopupDlg) { Apply(*this, kOrderSetup); }

// The one step that the derived order pickers replace; they inherit the loading and the searching
// around it. LoadCandidates passes an empty code for the unfiltered list, and SearchOnService
// passes the typed text.
GridTableMap CEditPopupDlg_WeaveOrder::RequestRows(const CString& code) {
  // "加工单需要审核" is read again for every request.
  const int needCheck = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::OrderNeedsApproval, 0);
  CDBWeavingOrderRdList orders;
  if (code.IsEmpty()) return orders.RequestCommonTableRows(0, needCheck, 0, 0, 0);
  return orders.RequestCommonListByCode(0, needCheck, 0, 0, 0, code);
}

void CEditPopupDlg_WeaveOrder::LoadCandidates() {
  if (m_bLoadRows)
    m_mapAllRows = RequestRows(CString());
  else
    FillFromProvider();
  CEditPopupDlg::LoadCandidates();
}

// The answer replaces m_mapAllRows entirely, so emptying the search box requests the unfiltered
// list again. The request runs inside the edit handler, and the grid is refreshed only once it has
// returned.
void CEditPopupDlg_WeaveOrder::SearchOnService() {
  if (!GetPanel() || !GetPanel()->GetSafeHwnd()) return;
  m_mapAllRows = RequestRows(SearchText());
  ShowRows(m_mapAllRows);
}

void CEditPopupDlg_WeaveOrder::OnSearchTextChanged() { SearchOnService(); }

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_WeaveOrder_Fahuo, CEditPopupDlg_WeaveOrder) {}
// The request is bound to s_strCusCode as well as the typed code, so the opener sets that field
// before the pop-up loads.
GridTableMap CEditPopupDlg_WeaveOrder_Fahuo::RequestRows(const CString& code) {
  GridTableMap rows;
  CDBWeavingOrderRdList().RequestShipPickTableRows(s_strCusCode, rows, code);
  return rows;
}

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_WeaveOrder_Ck, CEditPopupDlg_WeaveOrder) {}
// Depends on s_strCangku in the same way; a value left from an earlier opening would be used
// again.
GridTableMap CEditPopupDlg_WeaveOrder_Ck::RequestRows(const CString& code) {
  GridTableMap rows;
  CDBWeavingOrderRdList().RequestStockOutPickTableRows(s_strCangku, rows, code);
  return rows;
}

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_WeaveOrder_Rk, CEditPopupDlg_WeaveOrder) {}
// Needs no s_ field: only the typed code goes into this request.
GridTableMap CEditPopupDlg_WeaveOrder_Rk::RequestRows(const CString& code) {
  GridTableMap rows;
  CDBWeavingOrderRdList().RequestStockInPickTableRows(rows, code);
  return rows;
}

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_WeaveOrder_Tuihuo, CEditPopupDlg_WeaveOrder) {}
// Reads the same s_strCusCode name as the CEditPopupDlg_WeaveOrder_Fahuo request, but asks for the
// return list.
GridTableMap CEditPopupDlg_WeaveOrder_Tuihuo::RequestRows(const CString& code) {
  GridTableMap rows;
  CDBWeavingOrderRdList().RequestReturnPickTableRows(s_strCusCode, rows, code);
  return rows;
}

// ---- staff ----------------------------------------------------------------------------------------------

int& g_staffPickerFilter = CEditPopupDlg_PersonInfo::s_nSearchMode;
// This and the name above are references to the picker's static members, not copies. Assigning
// through them changes what the next search in OnSearchTextChanged requests.
long long& g_staffPickerProcessId = CEditPopupDlg_PersonInfo::s_nProcessID;

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_PersonInfo, CEditPopupDlg) {
  Apply(*this, {tablekey::XmlPersonInfoSelect, u"CEditPopupDlg_PersonInfo", u"cUserName", u"cUserName", u"cUserID"});
  m_strAddCaption = u"添加员工";
  m_strManageCaption = u"员工管理";
  m_strHelpVideoPath = HelpVideo(u"常用功能-员工管理.mp4");
  m_bShowHelpVideo = TRUE;
}

void CEditPopupDlg_PersonInfo::LoadCandidates() {
  if (m_bLoadRows) {
    CDBPersonInfo_VList staff;
    // Cleared before the request, so a failed one leaves an empty list and not the rows of an
    // earlier load.
    m_mapAllRows.clear();
    if (staff.RequestList(1)) staff.ToTableRows(m_mapAllRows);
  } else {
    FillFromProvider();
  }
  CEditPopupDlg::LoadCandidates();
}

void CEditPopupDlg_PersonInfo::OnSearchTextChanged() {
  if (!GetPanel() || !GetPanel()->GetSafeHwnd()) return;
  // Rows loaded by the picker itself are complete, so the base's local filter is enough. Rows from
  // a provider are searched by a new request instead.
  if (m_bLoadRows) {
    CEditPopupDlg::OnSearchTextChanged();
    return;
  }
  const CString text = SearchText();
  // The mode decides the source: 0 asks the process bindings by text alone, 1 also restricts them
  // to s_nProcessID, and 2 asks the staff list. In each case the map is emptied first, so a failed
  // request shows no rows.
  switch (s_nSearchMode) {
    case 0: {
      CDBUserBindProcessList bindings;
      m_mapAllRows.clear();
      if (bindings.RequestFrBindList(text)) m_mapAllRows = bindings.ToTableRows();
      break;
    }
    case 1: {
      CDBUserBindProcessList bindings;
      m_mapAllRows.clear();
      if (bindings.RequestListByProcess(s_nProcessID, text)) m_mapAllRows = bindings.ToTableRows();
      break;
    }
    case 2: {
      CDBPersonInfo_VList staff;
      m_mapAllRows.clear();
      if (staff.RequestListAssign(1, 0, 1, text)) staff.ToTableRows(m_mapAllRows);
      break;
    }
    // Any other mode requests nothing, and the rows already held are shown again whatever was
    // typed.
    default:
      break;
  }
  ShowRows(m_mapAllRows);
}

// ---- lists the page provides ------------------------------------------------------------------------

#define LOOM_PROVIDER_POPUP(Name, ...)                      \
  LOOM_IMPLEMENT_POPUP(Name, CEditPopupDlg) { __VA_ARGS__ } \
  void Name::LoadCandidates() {                             \
    FillFromProvider();                                     \
    CEditPopupDlg::LoadCandidates();                        \
  }

// The pickers made with this macro call the provider on every load, whatever m_bLoadRows says. If
// no provider is set, the rows given to SetCandidates are shown.
LOOM_PROVIDER_POPUP(CEditPopupDlg_Yarn,
                    Apply(*this, {tablekey::XmlPersonInfoSelect, u"EditPopupDlg_Yarn", u"cUserName", nullptr, nullptr});
                    m_bShowHelpVideo = TRUE;)
LOOM_PROVIDER_POPUP(CEditPopupDlg_Color, Apply(*this, {tablekey::SeHaoSelect, u"EditPopupDlg_Color", u"cColorName",
                                                       u"cColorName", u"cColorName"});
                    m_strAddCaption = u"添加色号";)
LOOM_PROVIDER_POPUP(CEditPopupDlg_FuliaoInfo,
                    Apply(*this, {tablekey::XML_TABLE_FuliaoMgn, nullptr, u"cFuliaoNo", u"cFuliaoNo", u"cFuliaoNo"});)
LOOM_PROVIDER_POPUP(CEditPopupDlg_Supplier, Apply(*this, {tablekey::XML_SUPPLIER_MGN, nullptr, u"cSupplierCode",
                                                          u"cSupplierName", u"cSupplierCode"});
                    m_strAddCaption = u"添加"; m_strManageCaption = u"供应商管理";)
LOOM_PROVIDER_POPUP(CEditPopupDlg_MaterialCus,
                    Apply(*this, {tablekey::XML_MATERIALCUS_MGN, nullptr, u"cMaterialCusCode", u"cMaterialCusName",
                                  u"cMaterialCusCode"});
                    m_strAddCaption = u"添加"; m_strManageCaption = u"原料客户管理";)
LOOM_PROVIDER_POPUP(CEditPopupDlg_KcKuanhao,
                    Apply(*this, {tablekey::XML_KCKUANHAO_SEL, nullptr, u"cKuanhao", u"cKuanhao", u"cKuanhao"});)
// The style picker never gets a provider from a cell; a page may set one.
LOOM_PROVIDER_POPUP(CEditPopupDlg_Style,
                    Apply(*this, {tablekey::XML_TABLE_BF_STYLE, nullptr, u"CusCode", u"CusCode", u"CusCode"});)

void CEditPopupDlg_Color::OnPicked(WPARAM wParam, LPARAM lParam) {
  // The command has to run before the base call, which closes the pop-up. It receives the address
  // of a local row map, valid only during the call, so a handler that needs the cells later must
  // copy them. The second argument 0 marks a single picked row.
  if (CDlgBCGGrid* panel = GetPanel(); panel && m_fnCommand) {
    GridRowMap cells;
    if (panel->GetCurSelRowData(cells)) m_fnCommand(reinterpret_cast<UINT_PTR>(&cells), 0);
  }
  CEditPopupDlg::OnPicked(wParam, lParam);
}

// ---- several colours --------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CEditPopupDlg_Color_MultiSelect, CEditPopupDlg)

BEGIN_MESSAGE_MAP(CEditPopupDlg_Color_MultiSelect, CEditPopupDlg)
  ON_BN_CLICKED(IDC_EDIT_POPUP_ADD, &CEditPopupDlg_Color_MultiSelect::OnOkClicked)
END_MESSAGE_MAP()

CEditPopupDlg_Color_MultiSelect::CEditPopupDlg_Color_MultiSelect(CWnd* pParent) : CEditPopupDlg(pParent) {
  Apply(*this,
        {tablekey::SeHaoMultiSelect, u"EditPopupDlg_Color_MultiSelect", u"cColorName", u"cColorName", u"cColorName"});
  // The base's add button serves as the confirm button here: this class's message map sends its
  // click to OnOkClicked, ahead of the base entry for the same control.
  m_strAddCaption = u"确定";
}

CEditPopupDlg_Color_MultiSelect::~CEditPopupDlg_Color_MultiSelect() { m_mapSelected.clear(); }

namespace {
// A row without the colour name cell counts as having an empty name.
CString NameOf(const GridRowMap& cells) {
  const auto at = cells.find(u"cColorName");
  return at == cells.end() ? CString() : at->second.m_strText;
}
}  // namespace

// Keys grow from the largest one in use, so the map keeps the order of ticking. With 0, 1 and 2
// held and 1 removed, the next row gets 3 and still comes last.
void CEditPopupDlg_Color_MultiSelect::Append(const GridRowMap& cells) {
  const int next = m_mapSelected.empty() ? 0 : m_mapSelected.rbegin()->first + 1;
  m_mapSelected.emplace(next, cells);
}

void CEditPopupDlg_Color_MultiSelect::LoadCandidates() {
  FillFromProvider();
  CEditPopupDlg::LoadCandidates();
  CDlgBCGGrid* panel = GetPanel();
  if (!panel) return;
  // The panel was made with the attribute as it stood, so changing m_tableAttr alone would not
  // reach the grid; it is handed over again and the grid redrawn.
  if (m_tableAttr.IsMultiRowSelectNoLoseFocus) {
    m_tableAttr.IsMultiRowSelectNoLoseFocus = 0;
    panel->SetTableAttr(m_tableAttr, 2);
    panel->RefreshGrid(TRUE);
  }
  if (!m_fnRowProvider) return;
  // The page names the rows chosen before; they start ticked and selected, in its order.
  std::vector<int> chosen;
  // The second argument 1 tells the provider that the address is a std::vector<int> to fill with
  // row numbers; with 0, as in FillFromProvider, it is the row map.
  m_fnRowProvider(reinterpret_cast<UINT_PTR>(&chosen), 1);
  if (chosen.empty()) return;
  // The ticks have to be set first, because GetCheckedRowsData then supplies the cells of exactly
  // those rows.
  panel->SetCheckedRows(chosen, TRUE);
  GridTableMap checked;
  panel->GetCheckedRowsData(checked);
  // Walks the page's list and not the checked map, which would lose its order: chosen rows 5 and 2
  // become entries 0 and 1 in that order. A number with no checked row is skipped.
  for (int row : chosen) {
    const auto at = checked.find(row);
    if (at != checked.end()) Append(at->second);
  }
}

void CEditPopupDlg_Color_MultiSelect::OnPicked(WPARAM wParam, LPARAM lParam) {
  CDlgBCGGrid* panel = GetPanel();
  if (!panel) return;
  tag_GridCtrl_TableAtrri attr;
  panel->GetTableAttrFromGrid(attr);
  // With check boxes a click only ticks.
  if (attr.isMultiRowSelect == 0) CEditPopupDlg::OnPicked(wParam, lParam);
}

// Keeps m_mapSelected in step with the check boxes, whose state is read from the row after the
// click.
void CEditPopupDlg_Color_MultiSelect::OnRowCheckClicked(WPARAM, LPARAM lParam) {
  const auto* row = reinterpret_cast<const CBCGPGridRow*>(lParam);
  CDlgBCGGrid* panel = GetPanel();
  if (!row || !panel) return;
  GridRowMap cells;
  CString name;
  // The row's item data points to its stored cells. They are copied, so the selection does not
  // depend on the grid keeping that row, for instance after a search replaces the rows.
  if (const GridRowMap* stored = reinterpret_cast<const GridRowMap*>(row->GetData())) {
    cells = *stored;
    name = NameOf(cells);
  }
  const bool checked = row->GetCheck() == 1;
  // Rows are matched by colour name, not by row number. Ticking a name already held adds nothing,
  // and unticking removes its entry; the return right after erase keeps the invalidated iterator
  // from being advanced.
  for (auto it = m_mapSelected.begin(); it != m_mapSelected.end(); ++it) {
    if (NameOf(it->second) != name) continue;
    if (!checked) m_mapSelected.erase(it);
    return;
  }
  if (checked) Append(cells);
}

// Handler and selection are both copied before the close, since the command runs after it. The
// map's address is good only during that call. The close itself carries no value: the colours
// reach the opener through the command alone, marked by the second argument 1.
void CEditPopupDlg_Color_MultiSelect::OnOkClicked() {
  CommandFn command = m_fnCommand;
  std::map<int, GridRowMap> chosen = m_mapSelected;
  ClosePopup(CString(), FALSE, CString());
  if (command) command(reinterpret_cast<UINT_PTR>(&chosen), 1);
}

// ---- styles and stock ---------------------------------------------------------------------------------

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_KuanhaoSel, CEditPopupDlg) {
  Apply(*this, {tablekey::XML_KUANHAO_SEL, nullptr, u"cStyleNo", u"cStyleNo", u"cStyleNo"});
}

void CEditPopupDlg_KuanhaoSel::LoadCandidates() {
  if (m_bLoadRows)
    CDBStyleMgnRdList().RequestTableRows(m_mapAllRows);
  else
    FillFromProvider();
  CEditPopupDlg::LoadCandidates();
}

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_MultiKuanhao, CEditPopupDlg) {
  Apply(*this, {tablekey::XML_MULTI_KUANHAO, nullptr, u"cKuanhao", u"cKuanhao", u"cKuanhao"});
}

// Rebuilds the columns on each load, since the size columns depend on s_mapSizes. The user's saved
// file supplies only their widths; the attribute is reset first so that size columns from an
// earlier load do not remain.
void CEditPopupDlg_MultiKuanhao::BuildTableAttr() {
  tag_GridCtrl_TableAtrri saved;
  const CString path = GetUserTableConfigDir() + TableAttrFileName(tablekey::XML_MULTI_KUANHAO);
  if (FileExists(path)) ReadTableAttrXml(path, saved);
  m_tableAttr = tag_GridCtrl_TableAtrri();
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_MULTI_KUANHAO, &m_tableAttr, 0);
  // Size columns are numbered from 6 on. Sizes S and M give columns 6 and 7 with the ids
  // "SnJianshu" and "MnJianshu", each 60 wide unless the saved file has a width for that id.
  int index = 6;
  for (const auto& [order, size] : s_mapSizes) {
    (void)order;
    const CString id = size + u"nJianshu";
    const auto at = saved.mapColumns.find(id);
    const int width = at != saved.mapColumns.end() ? at->second.iColWidth : 60;
    AddTableColumn(&m_tableAttr, index++, id, size, CString(), CString(), 1, 0, width, 1, 0, 0, 18, 0, 0, CString());
  }
}

// Calls CreatePanel directly: the base's LoadCandidates would fetch the table attribute again over
// the one just built with the size columns. The rows come from the stock request alone, without
// regard to m_bLoadRows or a provider.
void CEditPopupDlg_MultiKuanhao::LoadCandidates() {
  BuildTableAttr();
  m_mapAllRows.clear();  // a reload never doubles the rows
  CDBSFMgnInventoryList().RequestWarehouseStockRows(m_mapAllRows, s_strCangku);
  CreatePanel(m_tableAttr, m_mapAllRows);
}

// ---- payees and payers --------------------------------------------------------------------------------

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_PayInput, CEditPopupDlg) {
  Apply(*this, {tablekey::TABLE_PAYINPUT_SEL, u"CEditPopupDlg_PayInput", u"cUserID", u"cUserName", u"cUserID"});
  // The type of the picked row travels beside the name as the user text of ClosePopup, so the
  // opener can tell what kind of payee it got.
  m_strExtraField = u"cType";
}

void CEditPopupDlg_PayInput::LoadCandidates() {
  if (m_bLoadRows) {
    m_mapAllRows.clear();
    CDBPayoutUserInfoList payees;
    if (payees.RequestList()) payees.ToTableRows(m_mapAllRows);
  } else {
    FillFromProvider();
  }
  CEditPopupDlg::LoadCandidates();
}

LOOM_IMPLEMENT_POPUP(CEditPopupDlg_FukuanRen, CEditPopupDlg) {
  Apply(*this, {tablekey::FukuanRenSelect, u"CEditPopupDlg_FukuanRen", u"cCusname", u"cCusname", u"cCuscode"});
  m_strExtraField = u"cType";
}

// Merges two lists into one table with common columns, the type column telling them apart. With
// m_bLoadRows off, the rows from SetCandidates are shown.
void CEditPopupDlg_FukuanRen::LoadCandidates() {
  if (m_bLoadRows) {
    // New rows go after those already in the map: with rows 0 to 2 present the first added gets
    // key 3. This relies on the existing keys running from 0 without gaps; otherwise an existing
    // row could be written over.
    std::int64_t next = static_cast<std::int64_t>(m_mapAllRows.size());
    const auto add = [&](const CString& type, const CString& name, const CString& code, const CString& phone,
                         const CString& memo) {
      GridRowMap& row = m_mapAllRows[next++];
      // Passing the text as an argument to "%s" keeps a percent sign in a name or memo from being
      // read as a format code.
      GridRowSetCellFormat(row, u"cType", u"%s", type);
      GridRowSetCellFormat(row, u"cCusname", u"%s", name);
      GridRowSetCellFormat(row, u"cCuscode", u"%s", code);
      GridRowSetCellFormat(row, u"cPhone", u"%s", phone);
      GridRowSetCellFormat(row, u"cRemark", u"%s", memo);
    };
    CDBFaDanFangList issuers;
    // Each list is requested on its own, so if one fails the rows of the other still appear.
    if (issuers.RequestList()) {
      for (int i = 0; i < issuers.GetCount(); ++i) {
        const CDBFaDanFangData* issuer = issuers.GetAtIndex(i);
        // Deleted issuers are left out here, and customers marked invalid are left out below, so
        // neither can be picked for a new payment.
        if (issuer && !issuer->bDeleted)
          add(u"发单方", issuer->cCusName, issuer->cCusCode, issuer->cCusPhone, issuer->cCusMemo);
      }
    }
    CDBMaterialCusMgnList customers;
    if (customers.RequestList()) {
      for (int i = 0; i < customers.GetCount(); ++i) {
        const CDBMaterialCusMgnData* customer = customers.GetAtIndex(i);
        if (customer && !customer->bInvalid)
          add(u"原料客户", customer->cMaterialCusName, customer->cMaterialCusCode, customer->cPhone, customer->cMemo);
      }
    }
  }
  CEditPopupDlg::LoadCandidates();
}
