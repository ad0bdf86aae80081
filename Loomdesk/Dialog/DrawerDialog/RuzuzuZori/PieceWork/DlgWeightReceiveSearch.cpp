/*
 * Lists the send and receive records of piece work page by page, filtered by process, worker,
 * state, date range, search text and the grid's own filter bar, and lets the user correct the
 * checked rows. The free Trans… functions turn control values into request text and reply records
 * into grid rows; the page's methods only gather the inputs and show the results. QueryPage is the
 * centre: filter changes and nearly all corrections end there, and it reads the controls afresh
 * each time. At most one of the merge flags is set, and it decides the grid layout, the prompt and
 * the merge numbers sent. Corrections are refused while a merged view is on.
 */
#include "DlgWeightReceiveSearch.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>

#include "AppHelpers.h"
#include "BtnTimeDrop.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DBUserBindProcess.h"
#include "Decimal.h"
#include "DialogTemplate.h"
#include "DlgChangGongJia.h"
#include "DlgSelectPopUser.h"
#include "DlgWeightReceiveSFSum.h"
#include "EnterKey.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "HttpIdBatch.h"
#include "PageHost.h"
#include "SmallDialogs.h"
#include "TableKeys.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgWeightReceiveSearch, CPagedGridPage)

namespace ui = loom::ui;

namespace {

// Serves as the first entry of the process, worker and state combos and as the value sent for "no
// filter". FillStaffCombo compares against it, so list text and constant must stay the same.
constexpr char16_t kTransAll[] = u"全部";
constexpr char16_t kTransTitle[] = u"收发明细";

// What distinguishes one view of the grid: its saved layout, the menu command that switches it on
// (0 for the plain list) and the hint in the search box.
struct TransView {
  CTableKey key;
  UINT command;
  const char16_t* prompt;
};
// The index is the view number, and other code counts on the order: view v has its flag at
// m_mergeFlags[v - 1], and TransMergeKindOfView derives the number sent from it. Moving a row
// changes what is requested.
const TransView kViews[kTransViews] = {
    {tablekey::XmlConfigWeightReceiverSearch, 0, u"请输入加工单号或款号搜索"},
    {tablekey::XmlConfigWeightReceiverSearch_Merage, ID_TRANS_MERGE_ORDER, u"请输入加工单号搜索"},
    {tablekey::XmlConfigWeightReceiverSearch_Merage2, ID_TRANS_MERGE_STYLE_COLOUR, u"请输入加工单号搜索"},
    {tablekey::XmlConfigWeightReceiverSearch_Merage3, ID_TRANS_MERGE_STYLE_WORKER, u"请输入款号搜索"},
    {tablekey::XmlConfigWeightReceiverSearch_Merage4, ID_TRANS_MERGE_STYLE, u"请输入款号搜索"},
    {tablekey::XmlConfigWeightReceiverSearch_Merage5, ID_TRANS_MERGE_STYLE_COLOUR_WORKER, u"请输入款号搜索"},
};

// Runs from every page's constructor; the lookup makes all calls after the first do nothing. The
// two menus are registered in the same pass, so they exist whenever the dialog template does.
void RegisterTransSearchTemplate() {
  if (ui::FindDialogTemplate(CDlgWeightReceiveSearch::IDD)) return;
  // Positions are left at 0, 0 because Layout places the filter row in pixels. The controls whose
  // last argument is 0 are not in Layout's table and stay where they are.
  ui::RegisterDialogTemplate(
      {CDlgWeightReceiveSearch::IDD,
       CString(kTransTitle),
       880,
       400,
       ui::kChildDialogStyle,
       0,
       u"MS Shell Dlg",
       9,
       {ui::LText(u"工序：", 2543, 0, 0, 30, 10), ui::ComboBox(IDC_TRANS_SEARCH_PROCESS, 0, 0, 60, 200),
        ui::LText(u"员工:", 2544, 0, 0, 30, 10),
        ui::ComboBox(IDC_TRANS_SEARCH_WORKER, 0, 0, 90, 200, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
        ui::LText(u"状态:", 1168, 0, 0, 30, 10), ui::ComboBox(IDC_TRANS_SEARCH_STATE, 0, 0, 60, 100),
        ui::EditText(IDC_TRANS_SEARCH_EDIT, 0, 0, 120, 14),
        ui::PushButton(u"查询", IDC_TRANS_SEARCH_QUERY, 0, 0, 50, 14),
        ui::PushButton(u"收发统计", IDC_TRANS_SEARCH_STATISTICS, 0, 0, 50, 14),
        ui::PushButton(u"更多设置", IDC_TRANS_SEARCH_MORE, 0, 0, 50, 14),
        ui::ComboBox(IDC_TRANS_SEARCH_TEMPLATE, 0, 0, 90, 100),
        ui::PushButton(u"删除", ID_TRANS_DELETE, 0, 0, 10, 10, 0),
        ui::PushButton(u"修改工价", ID_TRANS_CHANGE_PRICE, 0, 0, 10, 10, 0),
        ui::PushButton(u"打印", ID_TRANS_PRINT, 0, 0, 10, 10, 0),
        ui::PushButton(u"打印预览", ID_TRANS_PREVIEW, 0, 0, 10, 10, 0),
        ui::EditText(IDC_TRANS_SEARCH_MERGE_MEMO, 0, 0, 10, 10, 0), ui::EditText(4222, 0, 0, 10, 10, 0)}});
  // InitMoreMenu takes the submenu at index 1 and appends the commands to it, so the second popup
  // holds just a separator here and the order of the two popups matters.
  ui::RegisterMenuTemplate(IDR_TRANS_SEARCH_MENU,
                           {ui::MenuPopup(u"收货管理", {}), ui::MenuPopup(u"收货管理菜单", {ui::MenuSeparator()})});
  ui::RegisterMenuTemplate(IDR_TRANS_SEARCH_CONTEXT,
                           {ui::MenuPopup(u"收发明细", {ui::MenuCommand(u"设置备注", ID_TRANS_SET_REMARK)})});
}

// "\"field\": \"value\"," with both escaped; `spaced` false leaves out the blank.
CString TransMapMember(const CString& field, const CString& value, bool spaced = true) {
  // Each member ends in a comma so that callers can simply append one after another;
  // TransNoTrailingComma removes the last one before the list goes between braces.
  return DBJsonQuoted(field) + (spaced ? u": " : u":") + DBJsonQuoted(value) + u",";
}

// An empty list passes through unchanged, which gives an empty {} in the request.
CString TransNoTrailingComma(CString members) {
  if (members.Right(1) == u",") members = members.Left(members.GetLength() - 1);
  return members;
}

bool TransContains(const CString& text, std::initializer_list<const char16_t*> parts) {
  return std::any_of(parts.begin(), parts.end(), [&](const char16_t* part) { return text.Find(part) >= 0; });
}

// A missing field and an empty cell both give an empty text. Callers that must tell them apart
// test row.count first.
CString TransCell(const GridRowMap& row, const char16_t* field) {
  auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

// The service's reason of the last refusal after the text, when it gave one.
CString TransWithReason(const CString& text) {
  const CString reason = HttpLastReplyStatus().strMesg;
  return reason.IsEmpty() ? text : text + u"\n" + reason;
}

}  // namespace

// ---- views, body and rows ---------------------------------------------------------------------

int TransViewOfFlags(const std::array<int, 5>& flags) {
  // The lowest set flag wins: {0,0,1,0,0} gives view 3, and no flag gives 0, the plain list.
  for (int i = 0; i < 5; ++i)
    if (flags[static_cast<size_t>(i)] != 0) return i + 1;
  return 0;
}

// Views 0 and 1 both give 0; the request tells them apart by nmerge, which is 0 for the plain list
// and 1 for any merged view. View 3, for example, is sent as nmerge 1 with nIgnoreUser 2.
int TransMergeKindOfView(int view) { return view <= 1 ? 0 : view - 1; }

// Gives 0 both for the plain list and for a number out of range, so 0 must not be taken for a real
// command.
UINT TransMergeCommandOfView(int view) { return view >= 0 && view < kTransViews ? kViews[view].command : 0; }

CString TransPromptOfView(int view) { return view >= 0 && view < kTransViews ? kViews[view].prompt : kViews[0].prompt; }

// Single values are quoted and escaped here, but sortMap, mapFilter, exactMatchMap and
// statisticsMap go in as they are. They must already be escaped member lists without a trailing
// comma, as the helpers below build them. Page, size and the merge numbers are sent as quoted
// text, not as JSON numbers.
CString TransSearchBody(const TransSearchFilters& f, int page, int size) {
  CString numbers;
  numbers.Format(u"\"npage\":\"%d\",\"nsize\":\"%d\",\"nmerge\":\"%d\",\"nIgnoreUser\":\"%d\",", page, size,
                 f.view > 0 ? 1 : 0, TransMergeKindOfView(f.view));
  CString body = u"{\"cucode\":" + DBJsonQuoted(f.factory) + u",\"startDate\":" + DBJsonQuoted(f.startDate) +
                 u",\"endDate\":" + DBJsonQuoted(f.endDate) + u",\"sstate\":" + DBJsonQuoted(f.state) +
                 u",\"suserId\":" + DBJsonQuoted(f.userId) + u",\"slikeField\":" + DBJsonQuoted(f.likeField) +
                 u",\"sproName\":" + DBJsonQuoted(f.processName) + u"," + numbers + u"\"sortMap\": {" + f.sortMap +
                 u"},\"mapFilter\": {" + f.mapFilter + u"},\"exactMatchMap\": {" + f.exactMatchMap +
                 u"},\"statisticsMap\": {" + f.statisticsMap + u"}";
  // The member is left out altogether when there is no restriction, rather than sent empty.
  if (!f.maker.IsEmpty()) body += u",\"sMaker\":" + DBJsonQuoted(f.maker);
  return body + u"}";
}

void TransColumnFilters(const std::map<CString, std::pair<BYTE, CString>>& texts, CString& mapFilter,
                        CString& exactMatchMap) {
  // Both results are cleared first, so nothing from an earlier call remains even when no filter
  // text is set.
  mapFilter.Empty();
  exactMatchMap.Empty();
  for (const auto& [field, filter] : texts) {
    const auto& [type, text] = filter;
    if (text.IsEmpty()) continue;
    // The user types words but the request takes codes: a text with 发 or 出 becomes "0", one with 收
    // or 回 becomes "1". The sending words are tested first, so 发出未收回 counts as "0". A text with
    // none of them adds no filter.
    if (field.CompareNoCase(u"nRecordType") == 0) {
      if (TransContains(text, {u"发", u"出"}))
        mapFilter += TransMapMember(u"nRecordType", u"0", false);
      else if (TransContains(text, {u"收", u"回"}))
        mapFilter += TransMapMember(u"nRecordType", u"1", false);
    } else if (field.CompareNoCase(u"cOperatype") == 0) {
      // The filter is typed in the cOperatype column but sent under another field name,
      // nOperatype, as a code. The first word found decides, and an unknown word adds no filter.
      if (text.Find(u"条码") >= 0)
        mapFilter += TransMapMember(u"nOperatype", u"1", false);
      else if (text.Find(u"件数") >= 0)
        mapFilter += TransMapMember(u"nOperatype", u"2", false);
      else if (text.Find(u"重量") >= 0)
        mapFilter += TransMapMember(u"nOperatype", u"3", false);
    } else if (type == 1) {
      // For all other columns the filter's type chooses the list: 1 goes to the exact matches, 0
      // to mapFilter, and another type is ignored.
      exactMatchMap += TransMapMember(field, text);
    } else if (type == 0) {
      mapFilter += TransMapMember(field, text);
    }
  }
  mapFilter = TransNoTrailingComma(mapFilter);
  exactMatchMap = TransNoTrailingComma(exactMatchMap);
}

// Gives for instance "dRecordTime": "d" for a descending sort. Without a field the text is empty
// and sortMap becomes {}.
CString TransSortMember(const CString& field, bool ascending) {
  return field.IsEmpty() ? CString() : DBJsonQuoted(field) + u": " + DBJsonQuoted(ascending ? u"a" : u"d");
}

// Each type goes out as its number in quotes, so a column with type 2 becomes "field": "2".
CString TransStatisticsMembers(const std::map<CString, BYTE>& sumTypes) {
  CString members;
  for (const auto& [field, type] : sumTypes) {
    CString number;
    number.Format(u"%d", static_cast<int>(type));
    members += TransMapMember(field, number);
  }
  return TransNoTrailingComma(members);
}

// All three conditions must hold: not a manager, not the admin account in whatever letter case,
// and holding the feature. So the feature restricts its holder instead of allowing more.
bool TransOwnRecordsOnly(const CString& userId, int isManager, bool holdsFeature) {
  return isManager == 0 && userId.CompareNoCase(u"admin") != 0 && holdsFeature;
}

// The fixed fields come first and are fetched even when their columns are hidden, because the
// corrections read ID, order, barcode, process, pieces and pay from the rows.
std::vector<CString> TransRowFields(const std::vector<CString>& visible) {
  std::vector<CString> fields = {u"ID",          u"cUserID",        u"cWeaveOrder",  u"cBarCode",    u"cProName",
                                 u"nReceiptNum", u"fReceiptWeight", u"fUnitGongJia", u"fZongGongJia"};
  for (const CString& field : visible) {
    // These two are not copied from the record; TransSearchRows writes their texts itself when the
    // columns are visible.
    if (field == u"nRecordType" || field == u"cEstimatedWeight") continue;
    // A visible column that is already among the fixed fields is not added twice.
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
  }
  return fields;
}

GridTableMap TransSearchRows(const CDBViewWeightReceiveDetailList& records, const std::vector<CString>& fields,
                             bool showState, bool showEstimate, bool unreceivedFilter) {
  // The loop below relies on ToTableRows numbering the rows from 0 in list order. The counter n
  // therefore moves on even when a record is skipped, or later records would be written into the
  // wrong rows.
  GridTableMap rows = records.ToTableRows(fields);
  int n = 0;
  for (POSITION pos = records.GetHeadPosition(); pos; ++n) {
    const auto* record = dynamic_cast<const CDBViewWeightReceiveDetailData*>(records.GetNext(pos));
    auto row = rows.find(n);
    if (!record || row == rows.end()) continue;
    // Record type 0 reads 发出, or 发出未收回 when the state filter asks for unreceived work; any other
    // type reads 收回. TransDeleteParts compares with this last text, so a change here must be made
    // there too.
    if (showState)
      GridRowReplaceCell(
          row->second, u"nRecordType",
          record->nRecordType == 0 ? CString(unreceivedFilter ? u"发出未收回" : u"发出") : CString(u"收回"));
    // The estimate is pieces times the real unit weight: 20 pieces of 0.15 give 3.
    if (showEstimate)
      GridRowReplaceCell(row->second, u"cEstimatedWeight",
                         DecimalProductText(record->nReceiptNum, record->fUnitWeightReal, Decimal::kWeightPlaces), 4);
    GridRowReplaceCell(row->second, u"fZongGongJia", ExactMoneyText(record->fZongGongJia), 2);
  }
  return rows;
}

// Builds a list such as "12,15,18" in row order. A row is left out when it lacks one of the needed
// cells or its ID is empty; the needed cells only have to exist, they may be blank.
CString TransIdList(const GridTableMap& rows, const std::vector<CString>& needed) {
  CString ids;
  for (const auto& [key, row] : rows) {
    if (!std::all_of(needed.begin(), needed.end(), [&](const CString& field) { return row.count(field) > 0; }))
      continue;
    const CString id = TransCell(row, u"ID");
    if (id.IsEmpty()) continue;
    if (!ids.IsEmpty()) ids += u",";
    ids += id;
  }
  return ids;
}

// Compares every name with the first one: A, A, B stops at B and returns false, with A still in
// process. An empty list returns true with an empty process, so callers check for an empty
// selection beforehand.
bool TransCommonProcess(const std::vector<CString>& names, CString& process) {
  process.Empty();
  for (const CString& name : names) {
    if (process.IsEmpty()) {
      process = name;
      continue;
    }
    if (name != process) return false;
  }
  return true;
}

// Weight is set in every case, rounded to the weight places, also when the entry is refused;
// OnChangeWeight offers that number again in the next dialog.
TransWeightEntry TransReadWeight(const CString& text, double& weight) {
  CString trimmed = text;
  trimmed.Trim();
  const auto value = Decimal::ParseText(trimmed, Decimal::kWeightPlaces);
  // When the text does not parse as a whole, DBLeadingReal supplies the number instead, so that a
  // mistyped entry still yields a value to show.
  weight = Decimal::FromDouble(value ? value->ToDouble() : DBLeadingReal(trimmed), Decimal::kWeightPlaces).ToDouble();
  // Tested before the numeric check, so a text that is wrong in both ways is reported as not
  // positive. The small bound stands in for zero when comparing a double.
  if (weight < 0.000001) return TransWeightEntry::kNotPositive;
  if (!IsNumericText(trimmed) || !value) return TransWeightEntry::kNotNumeric;
  return TransWeightEntry::kWeight;
}

// Multiplies in decimal rather than in double: 12 pieces at 0.35 give 4.2. An empty piece count
// reads as 0 and so gives zero pay.
CString TransPayText(const CString& pieces, double rate) {
  return DecimalProductText(_wtoi(pieces), rate, Decimal::kMoneyPlaces);
}

// Splits the checked rows by the state text in the cell, 收回 on one side and everything else on the
// other, and lists the parts of the receipts before those of the sends. DeleteIdParts cuts each
// group's ids into parts, so no part mixes the two groups.
std::vector<CString> TransDeleteParts(const GridTableMap& rows) {
  GridTableMap receipts, sends;
  for (const auto& [key, row] : rows) (TransCell(row, u"nRecordType") == u"收回" ? receipts : sends)[key] = row;
  std::vector<CString> parts;
  const std::vector<CString> needed = {u"ID", u"cWeaveOrder", u"cBarCode"};
  for (const GridTableMap* group : {&receipts, &sends})
    for (const CString& part : CDBTransceiveRecordsData::DeleteIdParts(TransIdList(*group, needed)))
      parts.push_back(part);
  return parts;
}

// ---- the page -------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgWeightReceiveSearch, CPagedGridPage)
  ON_WM_SHOWWINDOW()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_TRANS_SEARCH_QUERY, &CDlgWeightReceiveSearch::OnQuery)
  ON_CBN_SELCHANGE(IDC_TRANS_SEARCH_WORKER, &CDlgWeightReceiveSearch::OnQuery)
  ON_CBN_SELCHANGE(IDC_TRANS_SEARCH_STATE, &CDlgWeightReceiveSearch::OnQuery)
  ON_CBN_SELCHANGE(IDC_TRANS_SEARCH_PROCESS, &CDlgWeightReceiveSearch::OnProcessChanged)
  ON_CBN_EDITCHANGE(IDC_TRANS_SEARCH_WORKER, &CDlgWeightReceiveSearch::OnStaffEditChange)
  ON_NOTIFY(NM_RETURN, IDC_TRANS_SEARCH_EDIT, &CDlgWeightReceiveSearch::OnSearchReturn)
  ON_BN_CLICKED(IDC_TRANS_SEARCH_STATISTICS, &CDlgWeightReceiveSearch::OnStatistics)
  ON_BN_CLICKED(IDC_TRANS_SEARCH_MORE, &CDlgWeightReceiveSearch::OnMoreMenu)
  ON_COMMAND(ID_TRANS_DELETE, &CDlgWeightReceiveSearch::OnDeleteCommand)
  ON_COMMAND(ID_TRANS_CHANGE_PRICE, &CDlgWeightReceiveSearch::OnPriceCommand)
  ON_COMMAND(ID_TRANS_SET_REMARK, &CDlgWeightReceiveSearch::OnRemarkCommand)
  ON_COMMAND_RANGE(ID_TRANS_PRINT, ID_TRANS_PREVIEW, &CDlgWeightReceiveSearch::OnPrintCommand)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgWeightReceiveSearch::OnRequeryFirstPage)
  ON_MESSAGE(UM_TRANS_SEARCH_FIRST, &CDlgWeightReceiveSearch::OnSearchFirstPage)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgWeightReceiveSearch::OnPageNotify)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgWeightReceiveSearch::OnGridRightClick)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgWeightReceiveSearch::OnGridLeftClick)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgWeightReceiveSearch::OnDateRangeChosen)
END_MESSAGE_MAP()

CDlgWeightReceiveSearch::CDlgWeightReceiveSearch(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // The template has to be registered before the dialog window is created from IDD; the
  // constructor is early enough, since the base has so far only been given the number.
  RegisterTransSearchTemplate();
  m_strPrompt = TransPromptOfView(0);
}

CDlgWeightReceiveSearch::~CDlgWeightReceiveSearch() = default;

void CDlgWeightReceiveSearch::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_TRANS_SEARCH_EDIT, m_editSearch);
  DDX_Control(pDX, IDC_TRANS_SEARCH_MORE, m_btnMore);
  DDX_Control(pDX, IDC_TRANS_SEARCH_STATISTICS, m_btnStatistics);
  DDX_Control(pDX, IDC_TRANS_SEARCH_TEMPLATE, m_cmbTemplate);
}

// The order counts. The staff list reads the process combo, so that one is filled first; Layout
// returns at once without the date button, so LoadDateFilter comes before it. Nothing is queried
// here: OnShowWindow does that once the page is shown.
BOOL CDlgWeightReceiveSearch::OnInitDialog() {
  // The owner pointer is read as a text to search for. It is copied into a member now and put into
  // the search box at the very end, when the box is set up.
  if (m_pOwner) m_strOpenText = CString(static_cast<const char16_t*>(m_pOwner));
  // The base call runs DoDataExchange, which attaches the member controls to their windows. The
  // search box, menu button and template combo can be used only after it.
  CPagedGridPage::OnInitDialog();
  if (auto* state = static_cast<CComboBox*>(GetDlgItem(IDC_TRANS_SEARCH_STATE))) {
    state->ResetContent();
    // The chosen text itself is sent as the state, and QueryPage compares it with 未收回 to word the
    // rows, so these are values as well as labels.
    for (const char16_t* text : {u"全部", u"已发出", u"未收回", u"已收回"}) state->AddString(text);
    state->SetCurSel(0);
  }
  InitMoreMenu();
  RegisterCtrlDefValue(IDC_TRANS_SEARCH_MERGE_MEMO, u"0");
  FillProcessCombo();
  FillStaffCombo(CString());
  InitGridPanel();
  m_strPrompt = TransPromptOfView(TransViewOfFlags(m_mergeFlags));
  m_editSearch.EnableSearchMode(TRUE, m_strPrompt);
  m_editSearch.SetNotifyWnd(this);
  LoadDateFilter(COleDateTime::GetCurrentTime());
  LoadPrintTemplates();
  Layout();
  if (!m_strOpenText.IsEmpty()) m_editSearch.SetWindowText(m_strOpenText);
  return TRUE;
}

// The menu is thrown away and loaded again, so a second call does not append the commands twice.
void CDlgWeightReceiveSearch::InitMoreMenu() {
  m_menuMore.DestroyMenu();
  m_menuMore.LoadMenu(IDR_TRANS_SEARCH_MENU);
  CMenu* menu = m_menuMore.GetSubMenu(1);
  if (!menu) return;
  // The button only borrows the handle; m_menuMore owns the menu and must live as long as the
  // button may show it.
  m_btnMore.m_hMenu = menu->GetSafeHmenu();
  CDBPersonInfoData& user = PageHost().m_currentUser;
  const struct {
    UINT command;
    const char16_t* text;
    int permission;  // 0: always
  } items[] = {{ID_TRANS_DELETE, u"删除", 129},
               {ID_TRANS_PRINT, u"打印", 0},
               {ID_TRANS_PREVIEW, u"打印预览", 0},
               {ID_TRANS_CHANGE_PRICE, u"修改工价", 130},
               {ID_TRANS_CHANGE_STAFF, u"修改员工", 130},
               {ID_TRANS_CHANGE_WEIGHT, u"修改重量", 0},
               {ID_TRANS_SET_REMARK, u"设置备注", 0},
               {ID_TRANS_MERGE_ORDER, u"按加工单合并", 0},
               {ID_TRANS_MERGE_STYLE_COLOUR, u"按款号颜色合并", 0},
               {ID_TRANS_MERGE_STYLE_WORKER, u"按款号员工合并", 0},
               {ID_TRANS_MERGE_STYLE, u"按款号合并", 0},
               {ID_TRANS_MERGE_STYLE_COLOUR_WORKER, u"按款号颜色员工合并", 0}};
  // A command whose permission the user lacks is left out of the menu, not greyed.
  for (const auto& item : items)
    if (item.permission == 0 || user.HasPermission(item.permission))
      menu->AppendMenu(MF_STRING, item.command, item.text);
  for (int view = 1; view < kTransViews; ++view)
    SetMenuCheck(TransMergeCommandOfView(view), m_mergeFlags[static_cast<size_t>(view - 1)]);
}

// Mode 0 clears the mark, 1 sets it, and any other value flips the present one. Returns the new
// state, or FALSE when there is no menu.
BOOL CDlgWeightReceiveSearch::SetMenuCheck(UINT command, int mode) {
  CMenu* menu = PageMenu();
  if (!menu) return FALSE;
  BOOL checked = FALSE;
  if (mode == 1)
    checked = TRUE;
  else if (mode != 0)
    checked = (menu->GetMenuState(command, MF_BYCOMMAND) & MF_CHECKED) == 0;
  menu->CheckMenuItem(command, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
  return checked;
}

// Restores what SaveDateFilter wrote. If either date is missing, the button starts as 全部.
// Otherwise the saved dates are set first, and a saved caption then has ApplyRangeType run with
// today's date on top of them. In both branches the caption is set before Init and ApplyRangeType.
void CDlgWeightReceiveSearch::LoadDateFilter(const COleDateTime& today) {
  m_pDateButton = std::make_unique<CBtnTimeDrop>();
  m_pDateButton->Create(u"", WS_CHILD | WS_VISIBLE, CRect(5, 5, 195, 30), this, IDC_TRANS_SEARCH_DATE);
  CString type, start, end;
  ReadIniString(kTransSearchSection, u"DATACTRL_TYPE", type);
  ReadIniString(kTransSearchSection, u"DATACTRL_START", start);
  ReadIniString(kTransSearchSection, u"DATACTRL_END", end);
  if (start.IsEmpty() || end.IsEmpty()) {
    m_pDateButton->SetWindowText(kTransAll);
    m_pDateButton->Init(1);
    m_pDateButton->ApplyRangeType(today);
    return;
  }
  m_pDateButton->SetDateRange(ParseDateTimeText(start), ParseDateTimeText(end));
  if (!type.IsEmpty()) {
    m_pDateButton->SetWindowText(type);
    m_pDateButton->Init(1);
    m_pDateButton->ApplyRangeType(today);
  }
}

// Reads the button's window, so it has to run while that window exists; the test covers a page
// that is closed before the button was made.
void CDlgWeightReceiveSearch::SaveDateFilter() {
  if (!m_pDateButton || !m_pDateButton->GetSafeHwnd()) return;
  CString caption, start, end;
  m_pDateButton->GetWindowText(caption);
  m_pDateButton->GetDateRangeText(start, end);
  WriteIniString(kTransSearchSection, u"DATACTRL_TYPE", caption);
  WriteIniString(kTransSearchSection, u"DATACTRL_START", start);
  WriteIniString(kTransSearchSection, u"DATACTRL_END", end);
}

// Each process carries its id as item data, stored at the index AddString returns. The first
// entry, 全部, gets none, which is why FillStaffCombo tests for it before reading an id.
void CDlgWeightReceiveSearch::FillProcessCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TRANS_SEARCH_PROCESS));
  if (!combo) return;
  combo->ResetContent();
  combo->AddString(kTransAll);
  CDBProcessList processes;
  processes.RequestList(0);
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const CDBProcessData* process = processes.GetAtIndex(i)) {
      // The whole 64-bit id.
      combo->SetItemData(combo->AddString(process->cName), static_cast<DWORD_PTR>(process->ID));
    }
  combo->SetCurSel(0);
}

// Only an empty filter selects 全部. With typed text nothing is selected, so that OnStaffEditChange
// can put the text back into the edit part.
void CDlgWeightReceiveSearch::FillStaffCombo(const CString& filter) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TRANS_SEARCH_WORKER));
  auto* processes = static_cast<CComboBox*>(GetDlgItem(IDC_TRANS_SEARCH_PROCESS));
  if (!combo || !processes) return;
  const CString process = ComboText(IDC_TRANS_SEARCH_PROCESS);
  combo->ResetContent();
  combo->AddString(kTransAll);
  if (filter.IsEmpty()) combo->SetCurSel(0);
  m_mapStaffNameToId.clear();
  CDBUserBindProcessList bindings;
  // Without a chosen process the bindings of all processes are asked for; otherwise those of the
  // process id kept as item data.
  if (process == kTransAll || processes->GetCurSel() < 0)
    bindings.RequestFrBindList(filter);
  else
    bindings.RequestListByProcess(static_cast<long long>(processes->GetItemData(processes->GetCurSel())), filter);
  for (int i = 0; i < bindings.GetCount(); ++i)
    if (const auto* binding = bindings.GetAtIndex(i)) m_mapStaffNameToId.emplace(binding->cUserName, binding->cUserID);
  // Entries have the form name(id), as in 甲(1001). WorkerFilter cuts the text at the bracket, so
  // the two must change together.
  for (const auto& [name, id] : m_mapStaffNameToId) combo->AddString(name + u"(" + id + u")");
}

void CDlgWeightReceiveSearch::OnStaffEditChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TRANS_SEARCH_WORKER));
  if (!combo) return;
  // Read before the refill, because ResetContent also empties the edit part of the combo.
  CString typed;
  combo->GetWindowText(typed);
  // The binding requests match the staff id (or name) against the typed text themselves.
  FillStaffCombo(typed);
  combo->SetWindowText(typed);
  // Puts the caret behind the restored text, so that the next key continues the word instead of
  // going in front of it.
  combo->SetEditSel(typed.GetLength(), typed.GetLength());
  combo->ShowDropDown(TRUE);
}

void CDlgWeightReceiveSearch::OnProcessChanged() {
  // Comes before the query: the refill sets the worker back to 全部, and QueryPage must not filter
  // by a worker picked for the former process.
  FillStaffCombo(CString());
  QueryPage(1);
}

void CDlgWeightReceiveSearch::InitGridPanel() {
  auto* op = CGridCtrlTableAttributeOp::GetInstance();
  // The layouts of all views are loaded up front, so switching views later needs only the copies
  // in m_tableAttr.
  for (int view = 0; view < kTransViews; ++view) op->GetTableAttr(kViews[view].key, m_tableAttr[view], 0);
  // An earlier grid window is destroyed before its object is replaced, so the method can run again
  // on the same page.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(kTransTitle);
  m_pGrid->SetOwner(this);
  ApplyView(TransViewOfFlags(m_mergeFlags));
  m_pGrid->ShowWindow(SW_SHOW);
}

// Needs a view number within the table; it is not checked here. Only the member prompt changes, so
// the caller passes it on to the search box afterwards, as ToggleMerge and OnInitDialog do.
void CDlgWeightReceiveSearch::ApplyView(int view) {
  if (!m_pGrid) return;
  tag_GridCtrl_TableAtrri& attr = m_tableAttr[static_cast<size_t>(view)];
  m_pGrid->SetTableConfigName(kViews[view].key);
  attr.isEnableEdit = FALSE;
  if (view == 0)
    m_pGrid->SetKeyFields({u"ID", u"cWeaveOrder", u"cBarCode", u"cProName", u"dRecordTime", u"nRecordType",
                           u"fUnitGongJia", u"nReceiptNum", u"fZongGongJia"});
  m_pGrid->SetTableAttrEx(attr, 2);
  m_strPrompt = TransPromptOfView(view);
}

// Switches one merged view on or off and keeps at most one on. Example: with view 2 on, choosing
// view 4 sets flag 4, clears flag 2 and its check mark, stores the grid's layout as that of view 2
// and applies view 4. Choosing view 4 again stores its layout and returns to the plain list.
void CDlgWeightReceiveSearch::ToggleMerge(int view) {
  if (view < 1 || view >= kTransViews || !m_pGrid) return;
  int& flag = m_mergeFlags[static_cast<size_t>(view - 1)];
  flag = flag ? 0 : 1;
  SetMenuCheck(TransMergeCommandOfView(view), flag);
  if (flag) {
    int previous = 0;
    // Looks for the view that was on until now; if none is found, previous stays 0, which is the
    // plain list and the right slot for the layout saved below.
    for (int other = 1; other < kTransViews && previous == 0; ++other)
      if (other != view && m_mergeFlags[static_cast<size_t>(other - 1)]) previous = other;
    if (previous) {
      m_mergeFlags[static_cast<size_t>(previous - 1)] = 0;
      SetMenuCheck(TransMergeCommandOfView(previous), 0);
    }
    // The grid still shows the former view at this point. Its column changes must be read back
    // before ApplyView overwrites them, or they would be lost.
    m_pGrid->GetTableAttrFromGrid(m_tableAttr[static_cast<size_t>(previous)]);
    ApplyView(view);
  } else {
    m_pGrid->GetTableAttrFromGrid(m_tableAttr[static_cast<size_t>(view)]);
    ApplyView(0);
  }
  // The hidden field mirrors whether a merged view is on, as "1" or "0".
  SetDlgItemText(IDC_TRANS_SEARCH_MERGE_MEMO, flag ? u"1" : u"0");
  m_editSearch.EnableSearchMode(TRUE, m_strPrompt);
  QueryPage(1);
}

// Gives the selected entry, not what was typed: without a selection the result is empty.
CString CDlgWeightReceiveSearch::ComboText(UINT id) const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
  CString text;
  if (!combo || combo->GetCount() == 0 || combo->GetCurSel() < 0) return text;
  combo->GetLBText(combo->GetCurSel(), text);
  return text;
}

// Turns the selection into the id to filter by: 甲(1001) is cut to 甲 and looked up, giving 1001.
// With 全部 selected, or text typed but nothing picked from the list, no worker filter applies. A
// name missing from the map is sent as it stands.
CString CDlgWeightReceiveSearch::WorkerFilter() const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_TRANS_SEARCH_WORKER));
  if (!combo || combo->GetCurSel() <= 0) return kTransAll;
  CString text;
  combo->GetLBText(combo->GetCurSel(), text);
  const int bracket = text.Find(u'(');
  const CString name = bracket >= 0 ? text.Left(bracket) : text;
  auto it = m_mapStaffNameToId.find(name);
  return it == m_mapStaffNameToId.end() ? name : it->second;
}

// Asks for the count first, settles the page from it, then fetches that page with the same
// filters, so that count and rows belong together. The early return stands before
// ShowLoadingDialog, so each shown loading dialog is also hidden at the end.
void CDlgWeightReceiveSearch::QueryPage(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  std::vector<CBCGPGridRange> noGroups;
  m_pGrid->SetMergeRanges(noGroups, FALSE);
  std::vector<CString> visible, captions;
  m_pGrid->GetVisibleColumnFields(visible, captions);
  // The state and estimate texts are made only for visible columns; the rest of the fields come
  // from TransRowFields.
  const bool showState = std::find(visible.begin(), visible.end(), CString(u"nRecordType")) != visible.end();
  const bool showEstimate = std::find(visible.begin(), visible.end(), CString(u"cEstimatedWeight")) != visible.end();
  const std::vector<CString> fields = TransRowFields(visible);

  TransSearchFilters filters;
  filters.factory = PageHost().g_factoryCode;
  filters.processName = ComboText(IDC_TRANS_SEARCH_PROCESS);
  filters.userId = WorkerFilter();
  filters.state = ComboText(IDC_TRANS_SEARCH_STATE);
  m_editSearch.GetWindowText(filters.likeField);
  if (m_pDateButton) m_pDateButton->GetDateRangeText(filters.startDate, filters.endDate);
  std::map<CString, std::pair<BYTE, CString>> texts;
  m_pGrid->GetFilterBarTexts(texts);
  TransColumnFilters(texts, filters.mapFilter, filters.exactMatchMap);
  CString sortField;
  BOOL ascending = TRUE;
  if (m_pGrid->GetSortInfo(sortField, ascending)) filters.sortMap = TransSortMember(sortField, ascending != FALSE);
  std::map<CString, BYTE> sums;
  m_pGrid->GetColumnSumTypes(sums, RUNTIME_CLASS(CDBViewWeightReceiveDetailData));
  filters.statisticsMap = TransStatisticsMembers(sums);
  filters.view = TransViewOfFlags(m_mergeFlags);
  CDBPersonInfoData& user = PageHost().m_currentUser;
  // Both the user's data and the permission request are evaluated before the call, so the
  // permission is asked for on every query, for managers too.
  if (TransOwnRecordsOnly(user.cUserID, user.isManager, user.RequestCheckPermission(155) != FALSE))
    filters.maker = user.cUserID;

  // Only the number of records matters here, so page and size are fixed values; the real ones go
  // into the second request.
  const int count = CDBViewWeightReceiveDetailList::RequestCount(TransSearchBody(filters, 1, 50));
  // At least one row a page, as the page count is worked out by this number.
  const int rows = std::max(m_pGrid->GetPageRows(), 1);
  int pageCount = 1;
  // With 120 records and 50 rows there are 3 pages. Asking for page 5, perhaps after a narrower
  // filter, falls back to page 1, and the paging bar below shows the page really fetched.
  const int fetched = SfSumPageToAsk(page, rows, count, pageCount);

  m_recordList.DeleteAll();
  CDBViewWeightReceiveDetailList reply;
  HttpData2Map totals;
  reply.RequestList(TransSearchBody(filters, fetched, rows), &totals);
  // The reply is a local list, so the page keeps its own copies of the records.
  for (POSITION pos = reply.GetHeadPosition(); pos;)
    if (const auto* record = dynamic_cast<const CDBViewWeightReceiveDetailData*>(reply.GetNext(pos)))
      m_recordList.AddCopy(*record);
  const GridTableMap table = TransSearchRows(reply, fields, showState, showEstimate, filters.state == u"未收回");

  m_paging.nCurPage = fetched;
  m_paging.nPageCount = pageCount;
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->SetTableData(table);
  m_pGrid->ReloadGrid(TRUE);
  HideLoadingDialog();
}

// Without the folder the combo stays empty. Only the file names are listed, without their path.
void CDlgWeightReceiveSearch::LoadPrintTemplates() {
  m_cmbTemplate.ResetContent();
  const CString folder = GetModuleFolderPath(u"Rpts\\工序收发\\");
  if (!FileExists(folder)) return;
  CStringList files;
  CollectFilesRecursive(files, folder, 1);
  for (POSITION pos = files.GetHeadPosition(); pos;) m_cmbTemplate.AddString(GetFileNameFromPath(files.GetNext(pos)));
  m_cmbTemplate.SetCurSel(0);
}

void CDlgWeightReceiveSearch::Layout() {
  // Guards against a call before OnInitDialog has made the date button.
  if (!m_pDateButton || !m_pDateButton->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Pixel offsets from the client's top left corner. Labels sit 5 lower than the boxes beside them
  // so that the texts line up; a new control needs its own gap in the x values.
  const struct {
    UINT id;
    int x, y, width;
  } places[] = {{2543, 200, 10, 50},
                {IDC_TRANS_SEARCH_PROCESS, 250, 5, 90},
                {2544, 345, 10, 50},
                {IDC_TRANS_SEARCH_WORKER, 395, 5, 150},
                {1168, 545, 10, 50},
                {IDC_TRANS_SEARCH_STATE, 595, 5, 90},
                {IDC_TRANS_SEARCH_EDIT, 690, 5, 190},
                {IDC_TRANS_SEARCH_QUERY, 885, 5, 90},
                {IDC_TRANS_SEARCH_STATISTICS, 980, 5, 90},
                {IDC_TRANS_SEARCH_MORE, 1075, 5, 90},
                {IDC_TRANS_SEARCH_TEMPLATE, 1170, 5, 150}};
  m_pDateButton->SetWindowPos(nullptr, client.left + 5, client.top + 5, 190, 25, SWP_NOZORDER | SWP_SHOWWINDOW);
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, client.left + place.x, client.top + place.y, place.width, 25,
                            SWP_NOZORDER | SWP_SHOWWINDOW);
  // The grid takes the space below the filter row: it starts at 35 and is 40 lower than the
  // client, which leaves 5 free at the bottom.
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 35, client.Width(), client.Height() - 40,
                          SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgWeightReceiveSearch::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPagedGridPage::OnShowWindow(bShow, nStatus);
  // Each time the page is shown the list is fetched anew from page 1; this is also its first
  // query.
  if (bShow) QueryPage(1);
}

void CDlgWeightReceiveSearch::OnDestroy() {
  // Before the base call, while the date button still has its window and text to save.
  SaveDateFilter();
  CPagedGridPage::OnDestroy();
}

BOOL CDlgWeightReceiveSearch::PreTranslateMessage(MSG* pMsg) {
  if (IsEnterIn(pMsg, m_editSearch)) QueryPage(1);
  return CPagedGridPage::PreTranslateMessage(pMsg);
}

void CDlgWeightReceiveSearch::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryPage(1);
  if (pResult) *pResult = 0;
}

void CDlgWeightReceiveSearch::OnStatistics() {
  CDlgWeightReceiveSFSum statistics(nullptr);
  statistics.DoModal();
}

void CDlgWeightReceiveSearch::OnMoreMenu() { RunMoreCommand(m_btnMore.ShowMenu()); }

// Changing staff or weight and switching views have no ON_COMMAND entry in the message map, so
// they are reached only through this method.
void CDlgWeightReceiveSearch::RunMoreCommand(UINT command) {
  switch (command) {
    case ID_TRANS_DELETE:
      OnDeleteRecords();
      return;
    case ID_TRANS_CHANGE_PRICE:
      OnChangePrice();
      return;
    case ID_TRANS_CHANGE_STAFF:
      OnChangeStaff();
      return;
    case ID_TRANS_CHANGE_WEIGHT:
      OnChangeWeight();
      return;
    case ID_TRANS_SET_REMARK:
      OnSetRemark();
      return;
    case ID_TRANS_PRINT:
    case ID_TRANS_PREVIEW:
      OnPrintCommand(command);
      return;
    default:
      break;
  }
  // Starts at 1 because view 0 has command 0, which would otherwise match a command of 0.
  for (int view = 1; view < kTransViews; ++view)
    if (command == TransMergeCommandOfView(view)) ToggleMerge(view);
}

void CDlgWeightReceiveSearch::OnPrintCommand(UINT nID) { PrintRecords(nID == ID_TRANS_PREVIEW); }

LRESULT CDlgWeightReceiveSearch::OnSearchFirstPage(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

void CDlgWeightReceiveSearch::TakeSearchText(const CString& text) { m_editSearch.SetWindowText(text); }

// wParam points to the text to search for. It is copied into the search box during the call, so
// the sender must keep it valid until the message has been handled.
LRESULT CDlgWeightReceiveSearch::OnPageNotify(WPARAM wParam, LPARAM) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !wParam) return 1;
  TakeSearchText(CString(reinterpret_cast<const char16_t*>(wParam)));
  QueryPage(1);
  return 1;
}

LRESULT CDlgWeightReceiveSearch::OnGridRightClick(WPARAM, LPARAM lParam) {
  const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam);
  // A hit on an item outside the data rows gets no menu.
  if (hit && hit->nRow < 0 && hit->pItem) return 0;
  CMenu bar;
  if (!bar.LoadMenu(IDR_TRANS_SEARCH_CONTEXT)) return 0;
  CMenu* popup = bar.GetSubMenu(0);
  if (!popup) return 0;
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, popup, point.x, point.y);
  return 1;
}

LRESULT CDlgWeightReceiveSearch::OnGridLeftClick(WPARAM wParam, LPARAM lParam) {
  // A second click on the same order does not load its picture again, even when it comes from
  // another page of this class.
  static CString lastOrder;  // shared by every page of this class
  const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam);
  // Only clicks in a data row of this page's own grid count.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGrid.get() || !hit || hit->nRow < 0) return 0;
  CString order;
  if (!m_pGrid->GetCellText(order, hit->nRow, u"cWeaveOrder") || order == lastOrder) return 0;
  lastOrder = order;
  PageHost().ShowOrderPicture(order);
  return 0;
}

LRESULT CDlgWeightReceiveSearch::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

// ---- corrections -------------------------------------------------------------------------------

BOOL CDlgWeightReceiveSearch::RefusedWhileMerged(const CString& tip, BOOL messageBox) {
  // TRUE means the tip has been shown and the caller must stop; the plain list lets the correction
  // go on.
  if (TransViewOfFlags(m_mergeFlags) == 0) return FALSE;
  if (messageBox)
    ShowMessageBox(tip, u"温馨提示", MB_OK);
  else
    ShowRedTip(tip, 2);
  return TRUE;
}

// Collects all checked ids or fails: one row without a readable id gives FALSE, and ids may then
// hold part of the list and must not be used. With nothing checked it returns TRUE and an empty
// text, which callers test for. Process names are collected only when a vector is given.
BOOL CDlgWeightReceiveSearch::CheckedIds(CString& ids, std::vector<CString>* processes) {
  ids.Empty();
  std::vector<int> indexes;
  if (m_pGrid) m_pGrid->GetCheckedRowIndexes(indexes);
  for (int index : indexes) {
    CString id;
    if (!m_pGrid->GetCellText(id, index, u"ID") || id.IsEmpty()) {
      LOG(ERROR) << "获取第 " << index << " 行数据失败！";
      return FALSE;
    }
    CString number;
    // Converting through a number gives a plain decimal id: "0012" becomes "12".
    number.Format(u"%lld", std::strtoll(id.ToUtf8().c_str(), nullptr, 10));
    if (!ids.IsEmpty()) ids += u",";
    ids += number;
    CString process;
    if (processes && m_pGrid->GetCellText(process, index, u"cProName")) processes->push_back(process);
  }
  return TRUE;
}

void CDlgWeightReceiveSearch::OnDeleteRecords() {
  if (RefusedWhileMerged(u"合并状态下无法删除数据", TRUE)) return;
  GridTableMap rows;
  if (!m_pGrid || m_pGrid->GetCheckedRowsData(rows) <= 0 || rows.empty()) {
    ShowRedTip(u"请选择要删除的数据!", 3);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  const std::vector<CString> parts = TransDeleteParts(rows);
  if (parts.empty()) return;
  // Each part goes whole or not at all; the first refused one ends the deletion.
  const HttpPartsOutcome outcome = SendPartsUntilRefused(parts, [](const CString& part) {
    // A count of zero or less counts as refused, which stops the sending and leaves the later
    // parts unsent.
    return CDBTransceiveRecordsData::RequestDeleteByIds(part, PageHost().m_currentUser.cUserID) > 0;
  });
  // These refer into outcome, which keeps its own reason, so the requests QueryPage makes next do
  // not replace the reason shown afterwards.
  const std::vector<CString>&deleted = outcome.sent, &left = outcome.left;
  const CString& reason = outcome.reason;
  // Done before the result is looked at, since some parts may be gone even when a later one was
  // refused.
  QueryPage(1);
  if (outcome.AllSent()) {
    ShowBlueTip(u"删除成功!", 3);
    return;
  }
  // With nothing deleted a short tip is enough; after a partial deletion the list shows which ids
  // went and which remain.
  if (deleted.empty()) {
    ShowRedTip(reason.IsEmpty() ? CString(u"删除失败!") : u"删除失败!\n" + reason, 3);
    return;
  }
  std::vector<CString> lines;
  for (const CString& part : deleted) lines.push_back(u"已删除: " + part);
  for (const CString& part : left) lines.push_back(u"未删除: " + part);
  ShowMessageListBox(2, reason.IsEmpty() ? CString(u"删除失败!") : u"删除失败!" + reason, lines, MB_OK);
}

void CDlgWeightReceiveSearch::OnChangePrice() {
  if (RefusedWhileMerged(u"合并信息时无法修改件数", FALSE)) return;
  GridTableMap rows;
  if (!m_pGrid || m_pGrid->GetCheckedRowsData(rows) <= 0 || rows.empty()) {
    ShowRedTip(u"请选择要修改的数据行!", 3);
    return;
  }
  CDlgChangGongJia dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // Rounded once before use, so the rate sent to the service and the rate behind the new cell
  // texts are the same.
  const double rate = Decimal::FromDouble(dialog.m_fPrice, Decimal::kMoneyPlaces).ToDouble();
  const CString ids = TransIdList(rows, {u"ID"});
  if (ids.IsEmpty()) return;
  if (!CDBTransceiveRecordsData::RequestChangePrice(rate, ids)) {
    ShowRedTip(TransWithReason(u"修改工价失败!"), 3);
    return;
  }
  // The cells keep their money kind, so that they show two places.
  auto put = [&](const GridRowMap& row, int key, const char16_t* field, const CString& text) {
    auto cell = row.find(field);
    if (cell == row.end()) return;
    // Works on a copy of the cell with only its text changed; if the grid does not accept the
    // whole cell, just the text is set.
    GridRowCell changed = cell->second;
    changed.m_strText = text;
    if (!m_pGrid->UpdateRowCells(changed, key, field)) m_pGrid->SetCellValue(text, key, field);
  };
  // The grid is updated in place instead of being queried again, so page and check marks are not
  // reset. The total is worked out anew from the row's pieces and the new rate, where both cells
  // exist.
  for (const auto& [key, row] : rows) {
    put(row, static_cast<int>(key), u"fUnitGongJia", ExactMoneyText(rate));
    if (row.count(u"nReceiptNum") && row.count(u"fZongGongJia"))
      put(row, static_cast<int>(key), u"fZongGongJia", TransPayText(TransCell(row, u"nReceiptNum"), rate));
  }
  ShowBlueTip(u"修改工价成功!", 3);
}

void CDlgWeightReceiveSearch::OnChangeStaff() {
  if (RefusedWhileMerged(u"合并信息时无法修改员工", FALSE)) return;
  CString ids;
  std::vector<CString> names;
  if (!CheckedIds(ids, &names)) return;
  if (ids.IsEmpty()) {
    ShowRedTip(u"请选择要修改的数据行!", 3);
    return;
  }
  CString processName;
  // The worker is picked for one process, so the checked rows must all belong to the same one.
  if (!TransCommonProcess(names, processName)) {
    ShowRedTip(u"不同工序收发记录不能同时修改，请重新选择！", 2);
    return;
  }
  // The program-wide list is used and requested only when it is still empty.
  CDBProcessList& processes = PageHost().g_processList;
  if (processes.IsEmpty()) processes.RequestList(0);
  const CDBProcessData* process = processes.FindByName(processName);
  if (!process) {
    ShowRedTip(u"获取工序信息失败！", 2);
    return;
  }
  CDlgSelectPopUser pick(this);
  pick.m_nProcessId = process->ID;
  if (pick.DoModal() != IDOK) return;
  if (!CDBTransceiveRecordsData::RequestChangeUser(pick.GetSelectedUser(), ids)) {
    ShowRedTip(TransWithReason(u"修改员工失败!"), 3);
    return;
  }
  QueryPage(1);
  ShowBlueTip(u"修改员工成功!", 3);
}

void CDlgWeightReceiveSearch::OnChangeWeight() {
  if (RefusedWhileMerged(u"合并信息时无法修改收发重量", FALSE)) return;
  CString ids;
  if (!CheckedIds(ids, nullptr)) return;
  if (ids.IsEmpty()) {
    ShowRedTip(u"请选择要修改的数据行!", 3);
    return;
  }
  // The first suggestion is the weight in the selected cell, though the weight entered is applied
  // to all checked records.
  CString current;
  m_pGrid->GetCurSelCellText(current, u"fReceiptWeight");
  CString start = ExactWeightText(DBLeadingReal(current));
  double weight = 0.0;
  // Repeats until the weight is valid or the dialog is cancelled. After a refusal the dialog opens
  // with the number that was read from the entry, in weight format.
  for (;;) {
    CDlgPopValue dialog(this);
    dialog.SetTexts(u"修改收发重量", start, u"输入件数", 0, 0);
    if (dialog.DoModal() != IDOK) return;
    const TransWeightEntry entry = TransReadWeight(dialog.GetValue(), weight);
    start = ExactWeightText(weight);
    if (entry == TransWeightEntry::kWeight) break;
    if (entry == TransWeightEntry::kNotPositive) ShowRedTip(u"重量需大于0！", 2);
  }
  if (CDBTransceiveRecordsData::RequestChangeWeight(weight, ids) <= 0) {
    ShowRedTip(TransWithReason(u"修改收发重量失败!"), 3);
    return;
  }
  QueryPage(1);
  ShowBlueTip(u"修改收发重量成功!", 3);
}

void CDlgWeightReceiveSearch::OnSetRemark() {
  if (RefusedWhileMerged(u"合并状态下无法设置备注", TRUE)) return;
  GridTableMap rows;
  if (!m_pGrid || m_pGrid->GetCheckedRowsData(rows) <= 0 || rows.empty()) {
    ShowRedTip(u"请选择数据!", 3);
    return;
  }
  CDlgBarcodeRemark dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // Only the ID cell is required here, unlike for a deletion, which also needs order and barcode.
  const CString ids = TransIdList(rows, {u"ID"});
  // Without ids there is nothing to change: nothing is sent.
  if (ids.IsEmpty()) return;
  if (!CDBTransceiveRecordsData::RequestChangeTransMemo(dialog.GetRemark(), ids)) {
    ShowTipPopup(TransWithReason(u"设置备注失败！"), 1, 2);
    return;
  }
  ShowRedTip(u"设置备注成功！", 2);
  QueryPage(1);
}
