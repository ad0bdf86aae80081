/*
 * Shows production progress per style, colour and size in a paged grid, and lets the user change a
 * row's declared count, open the style's details or view its picture. QueryPage has ParseReply
 * store the reply in m_mapReceived; FillRows then sorts the rows by group and size and turns them
 * into cells. A worker fetches the style pictures and reports by a posted message, whereupon their
 * paths are written into the matching rows. The size order and process columns are loaded before
 * the grid is built and the first page requested. Edits go to the service first, and the page is
 * then read again.
 */
#include "DlgFZDReportDetails.h"

#include <glog/logging.h>

#include <algorithm>
#include <string>
#include <utility>

#include "AppHelpers.h"
#include "DBDataDic.h"
#include "DBProcess.h"
#include "DBProductionSchedule.h"
#include "DBRequests.h"
#include "DateRangeIni.h"
#include "DlgFZDShowDetails.h"
#include "DlgFullScreenPicture.h"
#include "DlgModifyGj.h"
#include "FileHelpers.h"
#include "GridMessages.h"
#include "Menu.h"
#include "OrderLibrary.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "ProcessColumnTable.h"
#include "TableKeys.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgFZDReportDetails, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr BYTE kPictureCell = 13;
// First key for m_mapSizeOrder. The sorting below relies just on the keys rising in list order,
// not on their values.
constexpr int kFirstSizeKey = 59420;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr CTableKey kTable = tablekey::XMLCONFIG_FZDReport2;

void RegisterTemplate() {
  RegisterPageTemplateOnce(
      CDlgFZDReportDetails::IDD, 537, 288,
      {ui::PushButton(u"", IDC_FZDRD_DATE, 4, 4, 90, 14), ui::PushButton(u"刷新", IDC_FZDRD_REFRESH, 100, 4, 50, 14),
       ui::PushButton(u"修改报单数", IDC_FZDRD_MODIFY, 156, 4, 60, 14)},
      u"生产进度明细", ui::kPopupDialogStyle | WS_THICKFRAME);
}

CString Int(long long value) { return CString(std::to_string(value)); }

// A member of the object, its name compared without regard to case.
const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  // Gives null for something that is no object, so callers can pass reply elements unchecked. The
  // first matching name wins. A member holding JSON null is still found, which is why callers also
  // test the type.
  if (!object.IsObject()) return nullptr;
  for (const auto& member : object.GetObject())
    if (CString::FromUtf8({member.name.GetString(), member.name.GetStringLength()})
            .CompareNoCase(CString::FromUtf8(name)) == 0)
      return &member.value;
  return nullptr;
}

// A missing member or one of another type leaves the target unchanged, so a fresh row keeps its
// empty text.
void CopyText(const rapidjson::Value& object, const char* name, CString& into) {
  if (const rapidjson::Value* value = Member(object, name); value && value->IsString())
    into = CString::FromUtf8({value->GetString(), value->GetStringLength()});
}

// Quoted numbers, fractions and values beyond int range are ignored, and a fresh row then keeps 0.
void CopyInt(const rapidjson::Value& object, const char* name, int& into) {
  if (const rapidjson::Value* value = Member(object, name); value && value->IsInt()) into = value->GetInt();
}

// Uses find because the row is const; a field without a cell reads as empty text.
CString CellText(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(field);
  return it == row.end() ? CString() : it->second.m_strText;
}

}  // namespace

// The size is left out, so the sizes of one style and colour share a key. The style stands first
// because OrderScheduleRows sorts by this text, which puts it ahead of the colours in the sort.
CString tagScheduleDetailRow::GroupKey() const {
  return ckuanhao + cmainClrInfo + cmatchClrInfo + cmainClrName + cmatchClrName;
}

// Puts the rows in group order and, within a group, in the order of the size list. Received as G1
// L, G2 M, G1 M with the sizes M, L, they come out as G1 M, G1 L, G2 M. With an empty size list
// the received order stays.
std::vector<tagScheduleDetailRow> OrderScheduleRows(const std::map<int, tagScheduleDetailRow>& received,
                                                    const std::map<int, CString>& sizeOrder) {
  // The set both removes repeated keys and sorts them, so groups appear in text order, not in
  // order of arrival.
  std::set<CString> groups;
  for (const auto& [index, row] : received) groups.insert(row.GroupKey());
  // Flags and pointers are indexed by position in the received map, not by its keys, so the two
  // must be filled in the same order.
  std::vector<bool> placed(received.size(), false);
  std::vector<const tagScheduleDetailRow*> rows;
  for (const auto& [index, row] : received) rows.push_back(&row);
  std::vector<tagScheduleDetailRow> shown;
  for (const CString& group : groups)
    for (const auto& [key, size] : sizeOrder)
      for (std::size_t i = 0; i < rows.size(); ++i)
        if (!placed[i] && rows[i]->GroupKey() == group && rows[i]->cchiMa == size) {
          placed[i] = true;
          shown.push_back(*rows[i]);
          // A size entry takes one row per group. A second row with the same group and size is
          // left for the loop below and ends up after the sorted ones.
          break;
        }
  // Rows the order places nowhere are shown after the placed ones, never left out.
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!placed[i]) shown.push_back(*rows[i]);
  return shown;
}

// Fixed fields and existing processes are set first; the zeros for the remaining columns come
// last, as they depend on which cells are there. When the picture name is empty or a part fails
// the check, the row gets no picture cell at all.
GridRowMap ScheduleDetailCells(const tagScheduleDetailRow& row, const std::vector<CString>& processColumns) {
  GridRowMap cells;
  // Service texts name the local picture: each must stay one part of the path.
  if (!row.cMainPic.IsEmpty() && IsSafePathComponent(row.ckuanhao) && IsSafePathComponent(row.cMainPic))
    GridRowSetCell(cells, u"cMainPic", StyleLibraryPictureFolder(row.ckuanhao) + u"\\" + row.cMainPic, 0, kPictureCell);
  GridRowSetCell(cells, u"cMainClrName", row.cmainClrName);
  GridRowSetCell(cells, u"cMainClrInfo", row.cmainClrInfo);
  GridRowSetCell(cells, u"cMatchClrName", row.cmatchClrName);
  GridRowSetCell(cells, u"cMatchClrInfo", row.cmatchClrInfo);
  GridRowSetCell(cells, u"cChiMa", row.cchiMa);
  GridRowSetCell(cells, u"cKuanhao", row.ckuanhao);
  GridRowSetCell(cells, u"cStyleName", row.cstyleName);
  GridRowSetCell(cells, u"nQuantity", Int(row.nquantity));
  GridRowSetCell(cells, u"nTaxationFormNums", Int(row.ntaxationFormNums));
  GridRowSetCell(cells, u"nInventoryNum", Int(row.ninventoryNum));
  GridRowSetCell(cells, u"nFahuoNum", Int(row.ndeliveryNum));
  // Held at 0 when more was delivered than nquantity: 80 pieces with 50 delivered give 30, and
  // with 90 delivered 0.
  GridRowSetCell(cells, u"nUnFahuoNum", Int(std::max(row.nquantity - row.ndeliveryNum, 0)));
  for (const auto& [key, process] : row.processes) {
    const std::vector<CString> names = ProcessColumnNames(process.cProName);
    // Follows the order of ProcessColumnNames: sent, received, not sent, not received. For 200
    // pieces with 150 sent and 160 received this gives 150, 160, 50 and 0. The names must not
    // outnumber these four values.
    const int values[] = {process.nSend, process.nRecv, std::max(row.nquantity - process.nSend, 0),
                          std::max(process.nSend - process.nRecv, 0)};
    for (std::size_t i = 0; i < names.size(); ++i) GridRowSetCell(cells, names[i], Int(values[i]));
  }
  // The count check keeps the zeros from replacing the values just set.
  for (const CString& column : processColumns)
    if (!cells.count(column)) GridRowSetCell(cells, column, u"0");
  return cells;
}

// The body carries no row id: style, size, the colour texts and the factory tell the service which
// record is meant. They are read from grid cells, so the field names must stay in step with
// ScheduleDetailCells. The texts are quoted, the count is written as a plain number.
CString TaxationFormBody(const GridRowMap& row, const CString& factory, int count) {
  return u"{\"cchiMa\": " + DBJsonQuoted(CellText(row, u"cChiMa")) + u",\"ckuanhao\": " +
         DBJsonQuoted(CellText(row, u"cKuanhao")) + u",\"cmainClrInfo\": " +
         DBJsonQuoted(CellText(row, u"cMainClrInfo")) + u",\"cmainClrName\": " +
         DBJsonQuoted(CellText(row, u"cMainClrName")) + u",\"cmatchClrInfo\": " +
         DBJsonQuoted(CellText(row, u"cMatchClrInfo")) + u",\"cmatchClrName\": " +
         DBJsonQuoted(CellText(row, u"cMatchClrName")) + u",\"cucode\": " + DBJsonQuoted(factory) +
         u",\"ntaxationFormNums\": " + Int(count) + u"}";
}

// ID_FZDRD_SHOW_DETAILS belongs to no button; it arrives as a command from the menu opened in
// OnGridContextMenu.
BEGIN_MESSAGE_MAP(CDlgFZDReportDetails, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_FZDRD_REFRESH, &CDlgFZDReportDetails::OnRefresh)
  ON_BN_CLICKED(IDC_FZDRD_MODIFY, &CDlgFZDReportDetails::OnModifyTaxationForm)
  ON_COMMAND(ID_FZDRD_SHOW_DETAILS, &CDlgFZDReportDetails::OnShowDetails)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgFZDReportDetails::OnGridContextMenu)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgFZDReportDetails::OnGridStyleChanged)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgFZDReportDetails::OnDateRangeChosen)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgFZDReportDetails::OnGridDblClick)
  ON_MESSAGE(UM_FZDRD_PICTURES_FETCHED, &CDlgFZDReportDetails::OnPicturesFetched)
END_MESSAGE_MAP()

CDlgFZDReportDetails::CDlgFZDReportDetails(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // Done in the constructor so that the template and the position settings are there before the
  // window is created.
  RegisterTemplate();
  m_strPosName = kFZDReportDetailsSection;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgFZDReportDetails::~CDlgFZDReportDetails() { StopPictureWorker(); }

void CDlgFZDReportDetails::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FZDRD_DATE, m_btnDate);
}

// The size order and process columns come first because InitGrid and FillRows use them, and the
// date range is restored before QueryPage reads the button. The final OnSize gives the client size
// once more, now that Layout has a grid to place.
BOOL CDlgFZDReportDetails::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  LoadSizeOrder();
  LoadProcessColumns();
  InitGrid();
  RestoreDateRangeButton(m_btnDate, kFZDReportDetailsSection);
  QueryPage(1);
  CRect client;
  GetClientRect(&client);
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

// Sizes get rising keys in the order of the dictionary list. An entry of another type is skipped
// without using up a key. If the list comes back empty, the rows are shown as received.
void CDlgFZDReportDetails::LoadSizeOrder() {
  m_mapSizeOrder.clear();
  CDBDataDicList sizes;
  sizes.RequestList(u"成衣尺码", PageHost().g_factoryCode);
  int next = kFirstSizeKey;
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const auto* size = dynamic_cast<const CDBDataDicData*>(sizes.GetAtIndex(i)))
      m_mapSizeOrder[next++] = size->cTreeName;
}

void CDlgFZDReportDetails::LoadProcessColumns() { m_vecProcessColumns = RequestProcessColumns(); }

// The process columns are not known until run time, so they share one model: 120 wide, with isEdit
// off.
void CDlgFZDReportDetails::InitGrid() {
  tag_GridCtrl_FieldData like;
  like.iColWidth = 120;
  like.isEdit = 0;
  MakePagedPanel(*this, kTable, ProcessColumnTableAttr(kTable, m_vecProcessColumns, like));
}

void CDlgFZDReportDetails::QueryPage(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  // Emptied before the request, so that after a failure FillRows shows an empty grid and not the
  // previous rows.
  m_mapReceived.clear();
  m_mapDisplayed.clear();
  m_mapSumTypes.clear();
  CGridPagedRequest request;
  m_btnDate.GetDateRangeText(request.start, request.end);
  // A style set by the caller goes into the filter bar once. It must be there before
  // ReadGridListQuery so that the first request includes it; clearing the flag lets the user
  // change or remove the filter later without it coming back.
  if (m_bFirstQuery && !m_strStyle.IsEmpty()) {
    m_pGrid->SetFilterBarText({{CString(u"cKuanhao"), m_strStyle}});
    m_bFirstQuery = FALSE;
  }
  const CGridListQuery grid = ReadGridListQuery(*m_pGrid, GridSumTypes::Shown);
  m_mapSumTypes = grid.sumTypes;
  grid.AddTo(request.maps);
  request.spelling.filterItem = true;
  request.count = [](const CString& body) { return CDBProductionSchedule::RequestStyleDetailsCount(body); };
  CString pictureIds;
  // Captures the local pictureIds by reference, so this callback may run only while QueryPage is
  // active.
  request.page = [this, &pictureIds](const CString& body) {
    return CDBProductionSchedule::RequestStyleDetails(
        body, [&](rapidjson::Document& reply) { return ParseReply(reply, pictureIds); });
  };
  // A grid too small to show a row would give a page size of 0; the lower bound makes it 1.
  m_lastQuery = RunGridPagedQuery(*m_pGrid, m_paging, page, std::max(m_pGrid->GetPageRows(), 1), request);
  if (!m_lastQuery.answered) ShowTipPopup(u"网络异常", 1, 2);
  // Runs after a failed request too, which clears the old rows from the grid.
  FillRows();
  pictureIds.TrimRight(u',');
  // The old worker is ended and its pending count dropped before the picture list is emptied and
  // refilled. If no new worker starts, the count stays 0.
  StopPictureWorker();
  m_nPendingPictures = 0;
  m_pictures.DeleteAll();
  if (!pictureIds.IsEmpty() && m_pictures.RequestStylesMainPic(pictureIds)) StartPictureWorker();
  HideLoadingDialog();
}

// Fills m_mapReceived from key 0 and relies on QueryPage having cleared it. With a wrong code, or
// data that is no array, the rows and the id list stay untouched.
int CDlgFZDReportDetails::ParseReply(const rapidjson::Value& reply, CString& pictureIds) {
  const rapidjson::Value* code = Member(reply, "code");
  const rapidjson::Value* data = Member(reply, "data");
  if (!code || !code->IsString() || std::string(code->GetString()) != "000000" || !data || !data->IsArray()) return 0;
  int i = 0;
  for (const auto& element : data->GetArray()) {
    tagScheduleDetailRow row;
    CopyText(element, "ckuanhao", row.ckuanhao);
    CopyText(element, "cmainClrName", row.cmainClrName);
    CopyText(element, "cmatchClrName", row.cmatchClrName);
    CopyText(element, "cmainClrInfo", row.cmainClrInfo);
    CopyText(element, "cmatchClrInfo", row.cmatchClrInfo);
    CopyText(element, "cchiMa", row.cchiMa);
    CopyText(element, "cstyleName", row.cstyleName);
    CopyText(element, "cMainPic", row.cMainPic);
    CopyInt(element, "nquantity", row.nquantity);
    CopyInt(element, "ntaxationFormNums", row.ntaxationFormNums);
    CopyInt(element, "ndeliveryNum", row.ndeliveryNum);
    CopyInt(element, "ninventoryNum", row.ninventoryNum);
    // Ids are gathered as "7,9," and QueryPage trims the last comma. A row without a whole-number
    // id is still shown but asks for no picture.
    if (const rapidjson::Value* id = Member(element, "sID"); id && id->IsInt()) pictureIds += Int(id->GetInt()) + u",";
    if (const rapidjson::Value* trans = Member(element, "transInfo"); trans && trans->IsArray())
      for (const auto& step : trans->GetArray()) {
        tagScheduleProcessQty process;
        CopyText(step, "cProName", process.cProName);
        CopyInt(step, "nRecv", process.nRecv);
        CopyInt(step, "nSend", process.nSend);
        CopyInt(step, "nProcessID", process.nProcessID);
        // Keyed by position in the reply, so steps that share a process id do not replace one
        // another.
        row.processes[static_cast<int>(row.processes.size())] = std::move(process);
      }
    m_mapReceived[i++] = std::move(row);
  }
  return 0;
}

// The table and m_mapDisplayed use the same positions from 0, so a table row and its record can be
// matched. The cells must be made before the record is moved away.
void CDlgFZDReportDetails::FillRows() {
  GridTableMap table;
  for (tagScheduleDetailRow& row : OrderScheduleRows(m_mapReceived, m_mapSizeOrder)) {
    const int position = static_cast<int>(m_mapDisplayed.size());
    table[position] = ScheduleDetailCells(row, m_vecProcessColumns);
    m_mapDisplayed[position] = std::move(row);
  }
  m_pGrid->SetTableData(table);
  m_pGrid->RefreshGrid(TRUE);
}

// Keeps the number returned by Start as the count of reports still to come; OnPicturesFetched
// counts it down.
void CDlgFZDReportDetails::StartPictureWorker() {
  m_nPendingPictures = m_pictureFetch.Start(StylePicturesToFetch(m_pictures, "schedule details"), GetSafeHwnd(),
                                            UM_FZDRD_PICTURES_FETCHED);
}

// A record counts as reported even if it has no local path, so that the pending count can still
// reach 0. One style can fill many rows, one per colour and size, so the search does not stop at
// the first match.
LRESULT CDlgFZDReportDetails::OnPicturesFetched(WPARAM, LPARAM) {
  for (const FileDownloadRecord& record : m_pictureFetch.TakeDone()) {
    if (m_nPendingPictures > 0) --m_nPendingPictures;
    if (record.localPath.IsEmpty() || !m_pGrid) continue;
    const CString style = StyleOfPicturePath(record.localPath);
    for (int row = 0; row < m_pGrid->GetDataRowCount(); ++row) {
      CString text;
      if (m_pGrid->GetCellText(text, row, u"cKuanhao") && text.CompareNoCase(style) == 0)
        m_pGrid->SetCellValue(record.localPath, row, u"cMainPic");
    }
  }
  return 0;
}

void CDlgFZDReportDetails::OnRefresh() { QueryPage(1); }

// The selected row is copied before the dialog opens, so the request describes the row chosen
// then. After success the current page is loaded again, which keeps the user's place and shows the
// stored number; after a failure the grid is left as it is.
void CDlgFZDReportDetails::OnModifyTaxationForm() {
  if (!m_pGrid || m_pGrid->GetCurSelRowId() < 0) {
    ShowColoredTip(u"请选择一条数据", kRed, 2);
    return;
  }
  GridRowMap row;
  m_pGrid->GetCurSelRowData(row);
  CDlgModifyGj dialog(this);
  dialog.m_nMode = CDlgModifyGj::kCountMode;
  if (dialog.DoModal() != IDOK) return;
  const CString body = TaxationFormBody(row, PageHost().g_factoryCode, DBLeadingInt(dialog.m_strValue));
  if (CDBProductionSchedule::RequestModifyTaxationForm(body)) {
    QueryPage(m_paging.nCurPage);
    ShowColoredTip(u"修改报单数成功！", kRed, 2);
  } else {
    ShowColoredTip(u"修改报单数失败！", kRed, 2);
  }
}

// Without a selected row the style stays empty and the details open all the same. The style must
// be set before DoModal, which returns only when that window closes.
void CDlgFZDReportDetails::OnShowDetails() {
  CString style;
  if (m_pGrid) m_pGrid->GetCurSelCellText(style, u"cKuanhao");
  CDlgFZDShowDetails details(nullptr);
  details.m_strStyle = style;
  details.DoModal();
}

// The menu opens at the mouse position, and a choice comes back as a command that ends in
// OnShowDetails.
LRESULT CDlgFZDReportDetails::OnGridContextMenu(WPARAM, LPARAM) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  menu.AppendMenu(MF_STRING, ID_FZDRD_SHOW_DETAILS, u"查看详情");
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
  return 0;
}

LRESULT CDlgFZDReportDetails::OnGridStyleChanged(WPARAM wParam, LPARAM) {
  if (IsOwnPanel(wParam)) QueryPage(1);
  return 0;
}

LRESULT CDlgFZDReportDetails::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

// Reacts just to the picture column; a double-click on another column, outside the rows or on an
// empty picture cell does nothing.
LRESULT CDlgFZDReportDetails::OnGridDblClick(WPARAM, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!cell || cell->nRow < 0 || !m_pGrid || !m_pGrid->GetSafeHwnd() || !m_pGrid->IsCursorInGrid()) return 0;
  if (m_pGrid->GetColumnFieldId(cell->nColumn).CompareNoCase(u"cMainPic") != 0) return 0;
  CString path;
  if (!m_pGrid->GetCellText(path, cell->nRow, u"cMainPic") || path.IsEmpty()) return 0;
  // Turns doubled backslashes into single ones, so C:\\a\\b.jpg becomes C:\a\b.jpg.
  path.Replace(u"\\\\", u"\\");
  // The program's own picture window: no command line is started with the cell's text.
  CDlgFullScreenPicture picture(path, this);
  picture.DoModal();
  return 0;
}

// The worker goes first because it posts to this window, and the date range is stored while its
// button still exists. The base class is called last.
void CDlgFZDReportDetails::OnDestroy() {
  StopPictureWorker();
  StoreDateRangeButton(m_btnDate, kFZDReportDetailsSection);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  CPagedGridPage::OnDestroy();
}

// The grid starts 10 pixels below the height of the date button. With a button 25 high and a
// client area 600 high it begins at 35 and is 565 high. The button's rectangle is in screen
// coordinates, so just its height is used.
void CDlgFZDReportDetails::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  CRect date;
  if (m_btnDate.GetSafeHwnd()) m_btnDate.GetWindowRect(&date);
  const int h = date.Height();
  m_pGrid->SetWindowPos(nullptr, client.left, client.top + h + 10, client.right, client.bottom - h - 10,
                        SWP_NOZORDER | SWP_SHOWWINDOW);
}
