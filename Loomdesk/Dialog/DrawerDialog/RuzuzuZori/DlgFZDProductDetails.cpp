/*
 * Loads production rows from the service a page at a time and shows them in a grid, with process
 * counts, footer totals and order pictures fetched in the background. Buttons, search, date choice
 * and grid changes lead to QueryPage, which gathers the filters, has ParseDetailsReply fill
 * m_mapRows and lets FillGrid turn the rows into cells. Finished pictures come back as a posted
 * message, and OnFileDownloaded writes their paths into the grid. The process columns must be
 * known before the grid is built, and the grid must exist before the first query. The picture
 * worker is stopped before a new batch starts and before the window goes.
 */
#include "DlgFZDProductDetails.h"

#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "AppHelpers.h"
#include "DBProcess.h"
#include "DBProductionSchedule.h"
#include "DBRequests.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "OrderLibrary.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "ProcessColumnTable.h"
#include "RegisteredMessages.h"
#include "StandardResult.h"
#include "TableAttrXml.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgFZDProductDetails, CPagedGridPopUp)

namespace ui = loom::ui;

namespace {

// Button caption that stands for no date limit. QueryPage compares the caption with this text, so
// the button and the comparison must use the same constant.
constexpr char16_t kAllDates[] = u"全部";
constexpr BYTE kPictureCell = 13;

// Called from the constructor, so the template is there before the window is created. The controls
// are declared at 0,0 because Layout gives them their real places.
void RegisterTemplate() {
  RegisterPageTemplateOnce(
      CDlgFZDProductDetails::IDD, 830, 430,
      {ui::PushButton(u"本月", IDC_FZD_DATE, 0, 0, 65, 14), ui::EditText(IDC_FZD_SEARCH, 0, 0, 70, 14),
       ui::PushButton(u"查询", IDC_FZD_QUERY, 0, 0, 50, 14), ui::PushButton(u"上一页", IDC_FZD_PREV, 0, 0, 50, 14),
       ui::CText(u"第  9999/9999  页", IDC_FZD_PAGE, 0, 0, 50, 14).Style(SS_CENTERIMAGE),
       ui::PushButton(u"下一页", IDC_FZD_NEXT, 0, 0, 50, 14)},
      u"生产明细表", ui::kPopupDialogStyle | WS_THICKFRAME);
}

// Takes long long so that 64-bit totals from the service can be formatted as well as the int
// counts of a row.
CString Int(long long value) { return CString(std::to_string(value)); }

// Ends with a backslash so that a file name can be appended directly. The order must have passed
// IsSafePathComponent first.
CString PictureFolder(const CString& order) { return OrderLibraryFolder(order, kOrderPicturesPart) + u"\\"; }

// Leaves the target as it was when the member is absent, null or not a string, so a fresh row
// keeps its empty text. The length is passed along so that a zero character inside the text does
// not cut it short.
void CopyText(const rapidjson::Value& object, const char* name, CString& into) {
  auto it = object.FindMember(name);
  if (it != object.MemberEnd() && it->value.IsString())
    into = CString::FromUtf8({it->value.GetString(), it->value.GetStringLength()});
}

// Accepts whole numbers in int range. A quoted number, a fraction or a larger value leaves the
// target as it was, which is 0 for a fresh row.
void CopyInt(const rapidjson::Value& object, const char* name, int& into) {
  auto it = object.FindMember(name);
  if (it != object.MemberEnd() && it->value.IsInt()) into = it->value.GetInt();
}

}  // namespace

// Works in two passes: first the fixed fields and the processes the row really has, then zeros for
// the process columns still without a cell. The second pass has to come last because it looks at
// what the first one set.
GridRowMap ProductDetailCells(const tagFZDProductRow& row, const std::vector<CString>& processColumns) {
  GridRowMap cells;
  // Service texts name the local picture: each must stay one part of the path.
  const bool safe = IsSafePathComponent(row.cWeaveOrder) && IsSafePathComponent(row.cMainPic);
  // When either text fails the check, the cell is still set but with empty text. The path names
  // where the local copy belongs; the file may not be there until the worker has fetched it.
  GridRowSetCell(cells, u"cMainPic", safe ? PictureFolder(row.cWeaveOrder) + row.cMainPic : CString(), 0, kPictureCell);
  GridRowSetCell(cells, u"cMainClrName", row.cmainClrName);
  GridRowSetCell(cells, u"cMainClrInfo", row.cmainClrInfo);
  GridRowSetCell(cells, u"cMatchClrName", row.cmatchClrName);
  GridRowSetCell(cells, u"cMatchClrInfo", row.cmatchClrInfo);
  GridRowSetCell(cells, u"cKuanhao", row.ckuanhao);
  GridRowSetCell(cells, u"cNeedleType", row.cNeedleType);
  GridRowSetCell(cells, u"cCusName", row.cCusName);
  GridRowSetCell(cells, u"cWeaveOrder", row.cWeaveOrder);
  // The array counts from 0 and the field names from 1: cUserDefine[0] goes to cUserDefine1 and
  // cUserDefine[9] to cUserDefine10.
  for (int i = 0; i < 10; ++i) GridRowSetCell(cells, u"cUserDefine" + Int(i + 1), row.cUserDefine[i]);
  GridRowSetCell(cells, u"nTotalQuantity", Int(row.nTotalQuantity));
  GridRowSetCell(cells, u"nTaxationFormNums", Int(row.nTaxationFormNums));
  GridRowSetCell(cells, u"nInventoryNum", Int(row.nInventoryNum));
  GridRowSetCell(cells, u"nDeliveryNum", Int(row.nDeliveryNum));
  // Based on nquantity, not on the nTotalQuantity shown above. With 100 pieces and 30 delivered
  // the cell reads 70; with 120 delivered it reads 0 instead of -20.
  GridRowSetCell(cells, u"nUnFahuoNum", Int(std::max(row.nquantity - row.nDeliveryNum, 0)));
  for (const auto& [key, process] : row.transInfo) {
    const std::vector<CString> names = ProcessColumnNames(process.cProName);
    // The order must match the names from ProcessColumnNames: sent, received, not sent, not
    // received. For 100 pieces with 60 sent and 45 received the values are 60, 45, 40 and 15.
    const int values[] = {process.nSendNum, process.nRecvNum, std::max(row.nquantity - process.nSendNum, 0),
                          std::max(process.nSendNum - process.nRecvNum, 0)};
    // The loop runs over the names, so ProcessColumnNames must not return more than the four
    // values held here.
    for (size_t i = 0; i < names.size(); ++i) GridRowSetCell(cells, names[i], Int(values[i]));
  }
  for (const CString& column : processColumns)
    if (!cells.count(column)) GridRowSetCell(cells, column, u"0");
  return cells;
}

BEGIN_MESSAGE_MAP(CDlgFZDProductDetails, CPagedGridPopUp)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_FZD_PREV, &CDlgFZDProductDetails::OnPrevPage)
  ON_BN_CLICKED(IDC_FZD_NEXT, &CDlgFZDProductDetails::OnNextPage)
  ON_BN_CLICKED(IDC_FZD_QUERY, &CDlgFZDProductDetails::OnQuery)
  ON_MESSAGE(UM_DATE_RANGE_CHANGED, &CDlgFZDProductDetails::OnDateRangeChanged)
  ON_NOTIFY(NM_RETURN, IDC_FZD_SEARCH, &CDlgFZDProductDetails::OnSearchReturn)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgFZDProductDetails::OnGridStyleChanged)
  ON_REGISTERED_MESSAGE(UM_FILE_DOWNLOAD, &CDlgFZDProductDetails::OnFileDownloaded)
  ON_MESSAGE(UM_FZD_PICTURES_FETCHED, &CDlgFZDProductDetails::OnPicturesFetched)
END_MESSAGE_MAP()

CDlgFZDProductDetails::CDlgFZDProductDetails(CWnd* pParent) : CPagedGridPopUp(IDD, pParent) { RegisterTemplate(); }

// OnDestroy stops the worker too; this covers an object that goes away without having passed
// through that handler.
CDlgFZDProductDetails::~CDlgFZDProductDetails() { StopPictureWorker(); }

void CDlgFZDProductDetails::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FZD_DATE, m_btnDate);
  DDX_Control(pDX, IDC_FZD_SEARCH, m_editSearch);
}

// The section name, ini file and size flag are set before the base class handles the creation, so
// that they are in place when it runs.
int CDlgFZDProductDetails::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_strPosName = kProductDetailsSection;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
  return CPagedGridPopUp::OnCreate(lpCreateStruct);
}

// The order of steps matters. The base call attaches the controls, the date filter is restored
// before QueryPage reads it, and the process columns are loaded before SetupTable builds the grid
// from them. Without a grid QueryPage returns at once and Layout does nothing, so the client size
// is passed on again at the end.
BOOL CDlgFZDProductDetails::OnInitDialog() {
  CPagedGridPopUp::OnInitDialog();
  RestoreDateFilter();
  BuildProcessColumns();
  SetupTable();
  QueryPage(1);
  m_editSearch.EnableSearchMode(TRUE, u"加工单号搜索");
  m_editSearch.SetNotifyWnd(this);
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

// An order handed over while the window is hidden or not yet created is dropped, not kept for
// later. The date choice and the grid's own filters stay in force, so a known order can still give
// an empty page.
void CDlgFZDProductDetails::SetWeaveOrder(CString order) {
  if (!GetSafeHwnd() || !IsWindowVisible()) return;
  m_editSearch.SetWindowText(order);
  QueryPage(1);
}

// A saved range counts only when both ends are present; otherwise the button falls back to
// kAllDates, whatever caption was saved. The caption is restored with the range because QueryPage
// decides by the caption whether the dates are sent.
void CDlgFZDProductDetails::RestoreDateFilter() {
  CString type, start, end;
  ReadIniString(kProductDetailsSection, u"DATACTRL_TYPE", type);
  ReadIniString(kProductDetailsSection, u"DATACTRL_START", start);
  ReadIniString(kProductDetailsSection, u"DATACTRL_END", end);
  if (!start.IsEmpty() && !end.IsEmpty()) {
    m_btnDate.SetDateRange(ParseDateTimeText(start), ParseDateTimeText(end));
    if (!type.IsEmpty()) {
      m_btnDate.SetWindowText(type);
      m_btnDate.Init(1);
    }
  } else {
    m_btnDate.SetWindowText(kAllDates);
    m_btnDate.Init(1);
  }
}

// Reads from the button itself, so it must run while that control still exists; OnDestroy calls it
// before the child windows are gone.
void CDlgFZDProductDetails::SaveDateFilter() {
  CString caption, start, end;
  m_btnDate.GetWindowText(caption);
  m_btnDate.GetDateRangeText(start, end);
  WriteIniString(kProductDetailsSection, u"DATACTRL_TYPE", caption);
  WriteIniString(kProductDetailsSection, u"DATACTRL_START", start);
  WriteIniString(kProductDetailsSection, u"DATACTRL_END", end);
}

void CDlgFZDProductDetails::BuildProcessColumns() { m_vecProcessColumns = RequestProcessColumns(); }

// The column settings of cMainPic serve as the model for the process columns, which are not known
// until run time. If the table has no such column, default settings are used instead.
void CDlgFZDProductDetails::SetupTable() {
  tag_GridCtrl_TableAtrri defaults;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kProductDetailsTable, defaults, TRUE);
  const auto picture = defaults.mapColumns.find(u"cMainPic");
  const tag_GridCtrl_FieldData like = picture != defaults.mapColumns.end() ? picture->second : tag_GridCtrl_FieldData();
  // The window shows its own page buttons and label.
  MakePagedPanel(*this, kProductDetailsTable, ProcessColumnTableAttr(kProductDetailsTable, m_vecProcessColumns, like),
                 FALSE);
}

// Sends two requests with the same conditions, first for the count and then for the rows. The
// count comes first because ApplyCount needs it to settle the page, and the page it returns is
// requested, not nPage itself.
void CDlgFZDProductDetails::QueryPage(int nPage) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  CString start, end, search;
  CString caption;
  m_btnDate.GetWindowText(caption);
  // With the caption for no limit both texts stay empty and are sent as empty strings, even if the
  // button still holds a range.
  if (caption != kAllDates) m_btnDate.GetDateRangeText(start, end);
  // Cleared before the request, so a failed load ends in an empty grid and not in rows of the
  // previous page.
  m_mapRows.clear();
  m_mapSumTypes.clear();
  m_editSearch.GetWindowText(search);

  CGridListQuery query = ReadGridListQuery(*m_pGrid, GridSumTypes::Shown);
  // Kept for AddColumnTotal, which FillGrid calls further down; it has to be set before that.
  m_mapSumTypes = query.sumTypes;
  CDBListRequestBody maps;
  query.AddTo(maps);
  if (!search.IsEmpty()) maps.AddFuzzy(u"cWeaveOrder", search);
  const CString members = maps.ToJson();
  // Drops the closing brace of the JSON object so that more members can follow. The factory part
  // brings the brace back and must therefore come last, both in the count body and in the page
  // body.
  const CString head = members.Left(members.GetLength() - 1) + u",\"sDateBegin\": " + DBJsonQuoted(start) +
                       u",\"sDateEnd\": " + DBJsonQuoted(end);
  const CString factory = u",\"cUCode\": " + DBJsonQuoted(PageHost().g_factoryCode) + u"}";

  const std::unique_ptr<CStandardResult> counted = CDBProductionSchedule::RequestDetailsCount(head + factory);
  // A missing answer or a text that is no number counts as 0 rows.
  const int count = counted ? _wtoi(counted->data) : 0;
  const int rows = m_pGrid->GetPageRows();
  const int page = m_paging.ApplyCount(count, rows, nPage);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  UpdatePageControls();

  // The page body is the count body with nPage and nSize put between head and factory. It is kept
  // so that LastBody can return what was sent.
  m_strLastBody = head + u",\"nPage\": " + Int(page) + u",\"nSize\": " + Int(rows) + factory;
  CString orderIds;
  std::map<CString, CString> totals;
  const auto parse = [&](rapidjson::Document& reply) { return ParseDetailsReply(reply, orderIds, totals); };
  // A failure is reported but does not end the method: the grid must still be refilled and the
  // loading dialog hidden.
  if (!CDBProductionSchedule::RequestDetails(m_strLastBody, parse)) ShowTipPopup(u"网络异常", 1, 2);
  FillGrid();
  // Runs after FillGrid, which computes the client totals. emplace keeps an existing entry, so a
  // total from the service wins: if it sent 500 for a field and this page adds up to 80, the
  // footer shows 500.
  for (const auto& [field, total] : m_mapClientTotals) totals.emplace(field, total);
  m_pGrid->SetFieldTextMap(totals);
  // FillGrid has already refreshed the grid, but before the footer texts were set, so a second
  // refresh follows.
  m_pGrid->RefreshGrid(TRUE);

  // The parser puts a comma after each id, so "12,15," becomes "12,15" here.
  orderIds.TrimRight(u',');
  // The previous page's worker is stopped even when this page asks for no pictures, and before a
  // new one is started.
  StopPictureWorker();
  if (!orderIds.IsEmpty() && m_listMainPics.RequestOrdersMainPic(orderIds)) StartPictureWorker();
  HideLoadingDialog();
}

// Adds to m_mapRows, orderIds and totals without clearing them; QueryPage hands them over empty. A
// reply without the expected code or without data gives 0 and changes nothing. Data that is not an
// array still gives 1, with no rows.
int CDlgFZDProductDetails::ParseDetailsReply(const rapidjson::Value& reply, CString& orderIds,
                                             std::map<CString, CString>& totals) {
  if (!reply.IsObject()) return 0;
  auto code = reply.FindMember("code");
  auto data = reply.FindMember("data");
  if (code == reply.MemberEnd() || !code->value.IsString() || std::string(code->value.GetString()) != "000000" ||
      data == reply.MemberEnd())
    return 0;
  if (data->value.IsArray()) {
    int i = 0;
    for (const auto& element : data->value.GetArray()) {
      tagFZDProductRow row;
      // An element that is no object still takes a place in the rows, with blank texts and zeros.
      if (element.IsObject()) {
        CopyText(element, "cmainClrName", row.cmainClrName);
        CopyText(element, "cmatchClrName", row.cmatchClrName);
        CopyText(element, "cmainClrInfo", row.cmainClrInfo);
        CopyText(element, "cmatchClrInfo", row.cmatchClrInfo);
        CopyText(element, "ckuanhao", row.ckuanhao);
        CopyText(element, "cNeedleType", row.cNeedleType);
        CopyText(element, "cMainPic", row.cMainPic);
        CopyText(element, "cCusName", row.cCusName);
        CopyText(element, "cWeaveOrder", row.cWeaveOrder);
        for (int n = 0; n < 10; ++n)
          CopyText(element, ("cUserDefine" + std::to_string(n + 1)).c_str(), row.cUserDefine[n]);
        CopyInt(element, "nquantity", row.nquantity);
        CopyInt(element, "nTaxationFormNums", row.nTaxationFormNums);
        CopyInt(element, "nInventoryNum", row.nInventoryNum);
        CopyInt(element, "nDeliveryNum", row.nDeliveryNum);
        CopyInt(element, "nTotalQuantity", row.nTotalQuantity);
        if (auto id = element.FindMember("iD"); id != element.MemberEnd() && id->value.IsInt())
          orderIds += Int(id->value.GetInt()) + u",";
        if (auto trans = element.FindMember("transInfo"); trans != element.MemberEnd() && trans->value.IsArray())
          for (const auto& step : trans->value.GetArray()) {
            if (!step.IsObject()) continue;
            tagFZDProcessInfo process;
            CopyText(step, "cProName", process.cProName);
            CopyInt(step, "nRecvNum", process.nRecvNum);
            CopyInt(step, "nSendNum", process.nSendNum);
            CopyInt(step, "nProcessID", process.nProcessID);
            // The key is the number of steps stored so far, which keeps the reply's order and lets
            // two steps with the same process id stand side by side.
            row.transInfo[static_cast<int>(row.transInfo.size())] = process;
          }
      }
      m_mapRows[i++] = std::move(row);
    }
  }
  if (auto data2 = reply.FindMember("data2"); data2 != reply.MemberEnd() && data2->value.IsArray())
    for (const auto& sums : data2->value.GetArray()) {
      if (!sums.IsObject()) continue;
      // Member names serve as grid field names. Whole numbers are written plainly, fractions with
      // six decimals, so 12.5 becomes "12.500000"; other kinds of value are skipped. If a name
      // occurs twice, the first total stays.
      for (const auto& member : sums.GetObject()) {
        CString text;
        if (member.value.IsInt64())
          text = Int(member.value.GetInt64());
        else if (member.value.IsDouble())
          text.Format(u"%f", member.value.GetDouble());
        else
          continue;
        totals.emplace(CString::FromUtf8({member.name.GetString(), member.name.GetStringLength()}), text);
      }
    }
  return 1;
}

// Rows are written in reply order under keys from 0. Totals are added up from the finished cells,
// so they match what the grid shows, and the cells may be moved into the table only after that.
void CDlgFZDProductDetails::FillGrid() {
  m_mapClientTotals.clear();
  GridTableMap table;
  for (const auto& [key, row] : m_mapRows) {
    GridRowMap cells = ProductDetailCells(row, m_vecProcessColumns);
    for (const auto& [index, process] : row.transInfo)
      for (const CString& name : ProcessColumnNames(process.cProName))
        AddColumnTotal(name, _wtoi(cells[name].m_strText));
    table[static_cast<std::int64_t>(table.size())] = std::move(cells);
  }
  m_pGrid->SetTableData(table);
  m_pGrid->RefreshGrid(TRUE);
}

// Adds up just the columns whose sum type is 1. The running sum is held as text, ready for the
// footer: 40 is stored as "40", and a following 25 makes it "65".
void CDlgFZDProductDetails::AddColumnTotal(const CString& field, int value) {
  const auto type = m_mapSumTypes.find(field);
  if (type == m_mapSumTypes.end() || type->second != 1) return;
  auto [total, added] = m_mapClientTotals.try_emplace(field, Int(value));
  if (!added) total->second = Int(static_cast<long long>(_wtoi(total->second)) + value);
}

void CDlgFZDProductDetails::StopPictureWorker() { m_pictureFetch.Stop(); }

void CDlgFZDProductDetails::StartPictureWorker() {
  m_nPendingPictures =
      m_pictureFetch.Start(m_listMainPics, GetSafeHwnd(), UM_FZD_PICTURES_FETCHED, "production details");
}

// The message carries no data; the finished records are taken from the fetcher, however many there
// are. The pointer handed on is valid just for this direct call, so it must not be posted or
// stored.
LRESULT CDlgFZDProductDetails::OnPicturesFetched(WPARAM, LPARAM) {
  for (const FileDownloadRecord& record : m_pictureFetch.TakeDone()) {
    OnFileDownloaded(static_cast<WPARAM>(record.result), reinterpret_cast<LPARAM>(&record));
    if (m_nPendingPictures > 0) --m_nPendingPictures;
  }
  return 0;
}

// Serves both the registered download message and the direct call above. The order is worked out
// from the file's path and compared with the rows now in the grid without regard to case, so a
// picture whose order is no longer shown changes nothing.
LRESULT CDlgFZDProductDetails::OnFileDownloaded(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const FileDownloadRecord*>(lParam);
  if (!record || record->localPath.IsEmpty() || !m_pGrid) return 0;
  const CString order = OrderOfPicturePath(record->localPath);
  for (int row = 0; row < m_pGrid->GetDataRowCount(); ++row) {
    CString text;
    if (m_pGrid->GetCellText(text, row, u"cWeaveOrder") && text.CompareNoCase(order) == 0) {
      m_pGrid->SetCellValue(record->localPath, row, u"cMainPic");
      break;
    }
  }
  return 0;
}

// Reads m_paging, so it must follow ApplyCount. On page 3 of 3 the previous button is enabled and
// the next one is not.
void CDlgFZDProductDetails::UpdatePageControls() {
  if (CWnd* prev = GetDlgItem(IDC_FZD_PREV)) prev->EnableWindow(m_paging.nCurPage > 1);
  if (CWnd* next = GetDlgItem(IDC_FZD_NEXT)) next->EnableWindow(m_paging.nCurPage < m_paging.nPageCount);
  SetDlgItemText(IDC_FZD_PAGE, m_paging.PageLabel());
}

void CDlgFZDProductDetails::OnPrevPage() {
  m_paging.nCurPage = std::max(m_paging.nCurPage - 1, 1);
  QueryPage(m_paging.nCurPage);
}

// May ask for one page past the end; ApplyCount in QueryPage settles which page is loaded.
void CDlgFZDProductDetails::OnNextPage() { QueryPage(m_paging.nCurPage + 1); }

void CDlgFZDProductDetails::OnQuery() { QueryPage(1); }

LRESULT CDlgFZDProductDetails::OnDateRangeChanged(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

void CDlgFZDProductDetails::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryPage(1);
  if (pResult) *pResult = 0;
}

LRESULT CDlgFZDProductDetails::OnGridStyleChanged(WPARAM wParam, LPARAM) {
  if (IsOwnPanel(wParam)) QueryPage(1);
  return 0;
}

// The message is posted, not sent, so the owner handles it after this handler has returned.
void CDlgFZDProductDetails::OnClose() {
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (owner) owner->PostMessage(UM_CHILD_CLOSED_FZD, 0, 0);
  CPagedGridPopUp::OnClose();
}

// The worker is stopped first because it posts to this window. The filter is saved while the date
// button still exists, and the base class comes last.
void CDlgFZDProductDetails::OnDestroy() {
  StopPictureWorker();
  SaveDateFilter();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  CPagedGridPopUp::OnDestroy();
}

// The controls sit in a strip 35 pixels high and the grid takes the rest. A client height of 300
// leaves 265 for the grid; below 35 the height becomes 0, not negative.
void CDlgFZDProductDetails::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int l = client.left;
  auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->MoveWindow(x, y, w, h);
  };
  place(IDC_FZD_DATE, l, 5, 130, 25);
  place(IDC_FZD_SEARCH, l + 140, 5, 140, 25);
  place(IDC_FZD_QUERY, l + 290, 5, 100, 25);
  place(IDC_FZD_PREV, l + 400, 5, 100, 25);
  place(IDC_FZD_PAGE, l + 500, 7, 100, 25);
  place(IDC_FZD_NEXT, l + 600, 5, 100, 25);
  m_pGrid->MoveWindow(client.left, client.top + 35, client.Width(), std::max(0, client.Height() - 35));
}
