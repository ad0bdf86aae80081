/*
 * Shows the pieces sent out and not yet received back, by worker and process, in a paged grid, and
 * prints the ticked rows through a report template. QueryPage is the centre: it gathers the
 * combos, the date range, the size merging and the grid's own sorting, filters and sums into one
 * SfSumQuery, asks for the record count, settles the page, then asks for that page's rows. The
 * free functions build the request, the rows and the print data without touching the window. The
 * controls and the grid must exist before the first query, which OnInitDialog sees to.
 */
#include "DlgWeightReceiveSFSum.h"

#include <glog/logging.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "AppHelpers.h"
#include "BCGPComboBox.h"
#include "BtnTimeDrop.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DBTransceiveRecords.h"
#include "DBUserBindProcess.h"
#include "DateRangeIni.h"
#include "DialogTemplateOnce.h"
#include "FileHelpers.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "PageHost.h"
#include "PrintDataSet.h"
#include "PrintLoomreportOperat.h"
#include "StandardResult.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgWeightReceiveSFSum, CPagedGridPopUp)

namespace {

// Serves both as the key under which the date range is stored and restored and as the base class's
// position name, so changing it loses the remembered range.
constexpr char16_t kSection[] = u"CDlgWeightReceiveSFSum";
// First entry of the process and worker combos. QueryPage turns it into no condition at all, so it
// must match in the filling and in the comparing.
constexpr char16_t kAll[] = u"全部";
constexpr COLORREF kLate = 0x0000FF;
// A COLORREF holds blue, green, red from the high byte down, so this is red FF, green C1, blue 25,
// an amber, and kLate is pure red.
constexpr COLORREF kDueSoon = 0x25C1FF;

void RegisterSfSumTemplate() {
  using namespace loom::ui;
  // The date and grid places are only markers: InitControls and CreateGridPanel read their
  // rectangles, hide them and put the real controls there. The label ids 4575 and 4050 come back
  // in Layout and must stay the same in both.
  RegisterDialogTemplateOnce(
      {CDlgWeightReceiveSFSum::IDD,
       CString(u"未收回统计"),
       835,
       413,
       DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
       0,
       u"MS Shell Dlg",
       8,
       {LText(u"工序：", 4575, 140, 8, 30, 10),
        ComboBox(IDC_SFSUM_PROCESS, 170, 5, 80, 100, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
        LText(u"员工：", 4050, 255, 8, 30, 10),
        ComboBox(IDC_SFSUM_WORKER, 285, 5, 80, 100, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP),
        CheckBox(u"合并尺码", IDC_SFSUM_MERGE_SIZES, 375, 6, 50, 10),
        PushButton(u"查询", IDC_SFSUM_QUERY, 430, 5, 40, 14),
        PushButton(u"打印预览", IDC_SFSUM_PREVIEW, 475, 5, 45, 14),
        PushButton(u"打印", IDC_SFSUM_PRINT, 525, 5, 40, 14), ComboBox(IDC_SFSUM_TEMPLATE, 570, 5, 80, 100),
        PushButton(u"", IDC_SFSUM_DATE_PLACE, 5, 5, 120, 14, WS_TABSTOP),
        LText(u"", IDC_SFSUM_GRID_PLACE, 5, 25, 825, 383)}});
}

}  // namespace

// ---- the request and its rows ---------------------------------------------------------------------

CString SfSumRequestBody(const SfSumQuery& query, std::optional<std::pair<int, int>> pageAndRows) {
  // The object is left open after these members, each ending in a comma. The maps' own JSON, less
  // its opening brace, follows and its closing brace ends the whole, so that JSON must contain at
  // least one member. Without pageAndRows the body carries the same conditions and no paging,
  // which is the form the count uses.
  CString body;
  body.Format(u"{\"nIgnoreSize\": %d,\"startDate\": %s,\"endDate\": %s,", query.ignoreSize,
              DBJsonQuoted(query.startDate).GetString(), DBJsonQuoted(query.endDate).GetString());
  if (pageAndRows) {
    CString paging;
    paging.Format(u"\"npage\": %d,\"nsize\": %d,", pageAndRows->first, pageAndRows->second);
    body += paging;
  }
  // The four maps as every list body writes them, without their opening brace.
  const CString maps = query.maps.ToJson();
  return body + maps.Mid(1);
}

int SfSumPageToAsk(int page, int rowsPerPage, int recordCount, int& pageCount) {
  // A grid without a row count yet must not cause a division by zero.
  const int rows = std::max(rowsPerPage, 1);
  // Rounded up and never below one: 41 records at 20 rows give (41 + 19) / 20 = 3 pages, and no
  // records give one empty page.
  pageCount = std::max(1, (recordCount + rows - 1) / rows);
  // A page past the end falls back to the first. With 41 records at 20 rows, page 3 starts at
  // record 41 and stays, while page 4 would start at 61 and becomes 1.
  if (page < 1 || (page - 1) * rows + 1 > recordCount) page = 1;
  return page;
}

std::optional<COLORREF> SfSumRowColour(const CString& deliveryDate, int diff) {
  if (deliveryDate.IsEmpty()) return std::nullopt;
  // The tests run from late to early: a diff of 1 gives kLate, 0 down to -3 give kDueSoon, and -4
  // gives no colour. A row without a delivery date has been sent back already, whatever its diff.
  if (diff > 0) return kLate;
  if (diff >= -3) return kDueSoon;
  return std::nullopt;
}

GridRowMap SfSumRow(const std::map<CString, CString>& texts, int sent, int received, int diff) {
  GridRowMap row;
  // A field absent from the texts gives an empty cell, so a row has the same cells whatever the
  // service returned.
  const auto text = [&](const char16_t* field) {
    auto it = texts.find(field);
    return it == texts.end() ? CString() : it->second;
  };
  for (const char16_t* field : {u"cUserName", u"cKuanhao", u"cProName", u"cWeaveOrder", u"cMainClrName",
                                u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo"})
    GridRowSetCell(row, field, text(field));
  CString number;
  number.Format(u"%d", received);
  GridRowSetCell(row, u"nRecvReceiptNum", number, 1);
  number.Format(u"%d", sent);
  GridRowSetCell(row, u"nSendReceiptNum", number, 1);
  // Worked out here from the two counts and held at zero: 10 sent and 7 received leave 3, while 10
  // sent and 12 received show 0 instead of -2.
  number.Format(u"%d", std::max(0, sent - received));
  GridRowSetCell(row, u"nNotRecvReceiptNum", number, 1);
  GridRowSetCell(row, u"cDeliveryDate", text(u"cDeliveryDate"));
  GridRowSetCell(row, u"cChiMa", text(u"cChiMa"));
  if (auto colour = SfSumRowColour(text(u"cDeliveryDate"), diff))
    GridRowResetCells(row, std::vector<int>{static_cast<int>(*colour)});
  return row;
}

CString SfSumPrintDataSet(const GridTableMap& rows, const CString& factoryName, const CString& contact,
                          const CString& phone) {
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  // Pairs each element name in the print data with the grid field that fills it. The report
  // templates find their values by these element names, so renaming one breaks the templates that
  // use it. The size, cChiMa, is in the grid row but not in this list, so it is not printed.
  const struct {
    const char16_t *element, *field;
  } columns[] = {{u"工序", u"cProName"},
                 {u"款号", u"cKuanhao"},
                 {u"加工单", u"cWeaveOrder"},
                 {u"主色色号", u"cMainClrName"},
                 {u"主色色名", u"cMainClrInfo"},
                 {u"配色色名", u"cMatchClrInfo"},
                 {u"配色色号", u"cMatchClrName"},
                 {u"员工名", u"cUserName"},
                 {u"发出数量", u"nSendReceiptNum"},
                 {u"收回数量", u"nRecvReceiptNum"},
                 {u"未收回数量", u"nNotRecvReceiptNum"},
                 {u"工序交期", u"cDeliveryDate"}};
  for (const auto& [key, row] : rows) {
    TiXmlElement* detail = AddDataSetRow(root, "明细");
    for (const auto& column : columns) {
      auto cell = row.find(column.field);
      // A missing cell still writes its element, empty, so that every detail row has the same
      // structure.
      AddXmlTextElement(column.element, cell == row.end() ? CString() : cell->second.m_strText, detail);
    }
  }
  // The factory's details form a single row of their own after the detail rows, apart from the
  // columns repeated for each record.
  TiXmlElement* own = AddDataSetRow(root, "本厂信息");
  AddXmlTextElement(u"工厂名称", factoryName, own);
  AddXmlTextElement(u"联系人", contact, own);
  AddXmlTextElement(u"联系电话", phone, own);
  return PrintDataSetText(document);
}

// ---- the pop-up -------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgWeightReceiveSFSum, CPagedGridPopUp)
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_SFSUM_QUERY, &CDlgWeightReceiveSFSum::OnQuery)
  ON_CBN_SELCHANGE(IDC_SFSUM_PROCESS, &CDlgWeightReceiveSFSum::OnProcessChanged)
  ON_CBN_SELCHANGE(IDC_SFSUM_WORKER, &CDlgWeightReceiveSFSum::OnQuery)
  ON_BN_CLICKED(IDC_SFSUM_MERGE_SIZES, &CDlgWeightReceiveSFSum::OnQuery)
  ON_BN_CLICKED(IDC_SFSUM_PREVIEW, &CDlgWeightReceiveSFSum::OnPreview)
  ON_BN_CLICKED(IDC_SFSUM_PRINT, &CDlgWeightReceiveSFSum::OnPrint)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgWeightReceiveSFSum::OnDateRangePicked)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgWeightReceiveSFSum::OnGridReloadRequest)
END_MESSAGE_MAP()

CDlgWeightReceiveSFSum::CDlgWeightReceiveSFSum(CWnd* pParent) : CPagedGridPopUp(IDD, pParent) {
  // The dialog resource exists only once it is registered, so this has to happen before the window
  // is created; the base constructor merely receives the id.
  RegisterSfSumTemplate();
  m_strPosName = kSection;
  m_bSaveSize = TRUE;
  m_bKeepCtrlValues = FALSE;
}

CDlgWeightReceiveSFSum::~CDlgWeightReceiveSFSum() = default;

void CDlgWeightReceiveSFSum::DoDataExchange(CDataExchange* pDX) { CPagedGridPopUp::DoDataExchange(pDX); }

CString CDlgWeightReceiveSFSum::TemplateFolder() { return GetModuleFolderPath(u"Rpts\\收发统计\\"); }

BOOL CDlgWeightReceiveSFSum::OnInitDialog() {
  CPagedGridPopUp::OnInitDialog();
  // The order matters: the query reads the combos, the date range and the grid made here, and
  // Layout does nothing until the date button and the grid exist.
  InitControls();
  FillTemplateCombo();
  QueryPage(1);
  Layout();
  return TRUE;
}

void CDlgWeightReceiveSFSum::InitControls() {
  if (!m_pDateRange) {
    m_pDateRange = std::make_unique<CBtnTimeDrop>();
    m_pDateRange->Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, IDC_SFSUM_DATE_RANGE);
  }
  // Restored before the first query, so that the pop-up opens on the remembered range.
  RestoreDateRangeButton(*m_pDateRange, kSection);
  if (CWnd* place = GetDlgItem(IDC_SFSUM_DATE_PLACE)) {
    CRect rect;
    place->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
    // parent's client area.
    ScreenToClient(&rect);
    m_pDateRange->MoveWindow(&rect);
    place->ShowWindow(SW_HIDE);
  }
  CreateGridPanel();
  FillProcessCombo();
  FillWorkerCombo();
}

void CDlgWeightReceiveSFSum::CreateGridPanel() {
  if (m_pGrid) return;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kSfSumTableKey, attr);
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableConfigName(kSfSumTableKey);
  CRect client, place;
  GetClientRect(&client);
  if (CWnd* frame = GetDlgItem(IDC_SFSUM_GRID_PLACE)) {
    frame->GetWindowRect(&place);
    ScreenToClient(&place);
    frame->ShowWindow(SW_HIDE);
  }
  // Only the top comes from the marker; the other three edges follow the client area, since the
  // window may not have the template's size. Without a marker the top stays 0.
  m_pGrid->MoveWindow(CRect(client.left, place.top, client.right, client.bottom));
  m_pGrid->ShowWindow(SW_SHOW);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
}

void CDlgWeightReceiveSFSum::FillProcessCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SFSUM_PROCESS));
  if (!combo) return;
  combo->ResetContent();
  combo->AddString(kAll);
  CDBProcessList processes;
  processes.RequestList(0);
  for (int i = 0; i < processes.GetCount(); ++i) {
    const CDBProcessData* process = processes.GetAtIndex(i);
    if (!process) continue;
    // The index returned by AddString is where the entry really stands, so the id is attached to
    // the right name even if the list orders itself.
    const int index = combo->AddString(process->cName);
    // The id is for FillWorkerCombo, which asks for the bindings by process id; QueryPage filters
    // by the process name instead.
    combo->SetItemData(index, static_cast<DWORD_PTR>(process->ID));
  }
  combo->SetCurSel(0);
}

void CDlgWeightReceiveSFSum::FillWorkerCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SFSUM_WORKER));
  auto* processes = static_cast<CComboBox*>(GetDlgItem(IDC_SFSUM_PROCESS));
  if (!combo || !processes) return;
  combo->ResetContent();
  combo->AddString(kAll);
  combo->SetCurSel(0);
  m_mapWorkerCodes.clear();
  CDBUserBindProcessList bindings;
  const int selected = processes->GetCurSel();
  // With no particular process chosen, the workers come from the general list of bindings,
  // otherwise from the bindings of the process whose id is the item data.
  if (ComboText(IDC_SFSUM_PROCESS) == kAll || selected < 0)
    bindings.RequestFrBindList(CString());
  else
    bindings.RequestListByProcess(static_cast<long long>(processes->GetItemData(selected)), CString());
  // The combo shows names but the service filters by code, so the map keeps the way from one to
  // the other for QueryPage. It is cleared with the combo and the two must be filled together.
  for (int i = 0; i < bindings.GetCount(); ++i)
    if (const auto* binding = bindings.GetAtIndex(i)) m_mapWorkerCodes.emplace(binding->cUserName, binding->cUserID);
  for (const auto& [name, code] : m_mapWorkerCodes) combo->AddString(name);
  combo->SetCurSel(0);
}

CString CDlgWeightReceiveSFSum::ComboText(UINT id) const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(static_cast<int>(id)));
  CString text;
  if (!combo || combo->GetCount() == 0) return text;
  // Reads the list entry and not the edit field, because during CBN_SELCHANGE the edit field still
  // holds the previous text. No selection counts as the first entry, which is kAll in the process
  // and worker combos.
  combo->GetLBText(std::max(combo->GetCurSel(), 0), text);
  return text;
}

void CDlgWeightReceiveSFSum::OnProcessChanged() {
  // The workers depend on the process. Refilling first puts the worker back to kAll, so the query
  // does not run with a worker of the previous process.
  FillWorkerCombo();
  QueryPage(1);
}

void CDlgWeightReceiveSFSum::QueryPage(int page) {
  if (!m_pGrid) return;
  // Paired with HideLoadingDialog at the end. No path between the two returns early, and a new one
  // would have to hide the dialog itself.
  ShowLoadingDialog(1);
  SfSumQuery query;
  CString worker = ComboText(IDC_SFSUM_WORKER);
  if (worker == kAll) worker.Empty();
  // The chosen name is exchanged for its code, which is what the cUserID condition below compares.
  // A name missing from the map is sent as it stands.
  if (auto code = m_mapWorkerCodes.find(worker); !worker.IsEmpty() && code != m_mapWorkerCodes.end())
    worker = code->second;
  CString process = ComboText(IDC_SFSUM_PROCESS);
  if (process == kAll) process.Empty();
  if (m_pDateRange) m_pDateRange->GetDateRangeText(query.startDate, query.endDate);
  if (auto* merge = static_cast<CButton*>(GetDlgItem(IDC_SFSUM_MERGE_SIZES)))
    query.ignoreSize = merge->GetCheck() == BST_CHECKED ? 1 : 0;
  const int rows = m_pGrid->GetPageRows();
  CString sortField;
  BOOL ascending = TRUE;
  if (m_pGrid->GetSortInfo(sortField, ascending) && !sortField.IsEmpty())
    query.maps.SetSort(sortField, ascending != FALSE);
  std::map<CString, std::pair<BYTE, CString>> filters;
  m_pGrid->GetFilterBarTexts(filters);
  for (const auto& [field, filter] : filters) {
    // Filter kind 0 matches part of the text and kind 1 the whole of it; other kinds add no
    // condition.
    if (filter.first == 0) query.maps.AddFuzzy(field, filter.second);
    if (filter.first == 1) query.maps.AddExact(field, filter.second);
  }
  if (!worker.IsEmpty()) query.maps.AddExact(u"cUserID", worker);
  if (!process.IsEmpty()) query.maps.AddExact(u"cProName", process);
  std::map<CString, BYTE> sums;
  BOOL notReceivedTotal = FALSE;
  if (m_pGrid->GetColumnSumTypes(sums, RUNTIME_CLASS(CDBTransceiveRecordsData)))
    for (const auto& [field, type] : sums) {
      query.maps.AddStatistic(field, type);
      // The outstanding count is derived on this side, so a plain sum (type 1) asked for that
      // column is noted here and completed after the reply if the service gives no total for it.
      if (field.CompareNoCase(u"nNotRecvReceiptNum") == 0 && type == 1) notReceivedTotal = TRUE;
    }

  int count = 0;
  // The count comes first and with the same conditions, because the page can only be checked
  // against the number of records. A failed count leaves 0, which leads to page 1 of 1, and the
  // rows are still asked for.
  const std::unique_ptr<CStandardResult> counted =
      CDBTransceiveRecordsData::RequestStatisticsCount(SfSumRequestBody(query, std::nullopt));
  if (counted && counted->IsSuccess()) count = _wtoi(counted->data);
  int pageCount = 1;
  // A narrower filter can leave the wanted page beyond the end; the page returned is the one both
  // shown in the pager and requested.
  page = SfSumPageToAsk(page, rows, count, pageCount);
  m_paging.nCurPage = page;
  m_paging.nPageCount = pageCount;
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());

  HttpData2Map totals;
  GridTableMap table;
  const std::unique_ptr<CStandardResult> reply = CDBTransceiveRecordsData::RequestStatistics(
      SfSumRequestBody(query, std::make_pair(page, std::max(rows, 1))), &totals);
  // The reply must be parsed before its rows are counted. A failed or empty reply leaves the table
  // empty, and the grid then receives that instead of keeping the rows of the previous query.
  if (reply && reply->ParseData() && reply->GetDataArray() > 0) {
    for (int i = 0; i < reply->GetDataArray(); ++i) {
      std::map<CString, CString> texts;
      for (const char16_t* field : {u"cUserName", u"cKuanhao", u"cProName", u"cWeaveOrder", u"cMainClrName",
                                    u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo", u"cDeliveryDate", u"cChiMa"})
        texts[field] = reply->GetItemString(i, field);
      // Keyed by the position in the reply, which keeps the order the service sorted them in.
      table[i] = SfSumRow(texts, reply->GetItemInt(i, u"nSendReceiptNum"), reply->GetItemInt(i, u"nRecvReceiptNum"),
                          reply->GetItemInt(i, u"diff"));
    }
  }
  if (notReceivedTotal) {
    const auto find = [&](const char16_t* name) {
      return std::find_if(totals.begin(), totals.end(),
                          [&](const auto& t) { return t.first.CompareNoCase(name) == 0; });
    };
    const auto sent = find(u"nSendReceiptNum");
    const auto received = find(u"nRecvReceiptNum");
    // Needs both totals and never replaces one the service supplied. With 120 sent and 95
    // received, the missing total becomes 25; it is held at zero as in the rows.
    if (sent != totals.end() && received != totals.end() && find(u"nNotRecvReceiptNum") == totals.end()) {
      CString text;
      text.Format(u"%d", std::max(0, _wtoi(sent->second) - _wtoi(received->second)));
      totals[u"nNotRecvReceiptNum"] = text;
    }
  }
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->SetTableData(table);
  // Drawn once, after both the totals and the rows have been handed over.
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgWeightReceiveSFSum::Layout() {
  if (!m_pDateRange || !m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Positions here are pixels, not the template's dialog units, and replace the places taken from
  // the markers. The upper row is fixed and only the grid follows the client size.
  m_pDateRange->MoveWindow(5, 5, 190, 25);
  const struct {
    UINT id;
    int x, y, width;
  } places[] = {{4575, 200, 10, 50},
                {IDC_SFSUM_PROCESS, 255, 5, 120},
                {4050, 380, 10, 50},
                {IDC_SFSUM_WORKER, 435, 5, 120},
                {IDC_SFSUM_MERGE_SIZES, 570, 5, 100},
                {IDC_SFSUM_QUERY, 685, 5, 80},
                {IDC_SFSUM_PREVIEW, 780, 5, 80},
                {IDC_SFSUM_PRINT, 875, 5, 80},
                {IDC_SFSUM_TEMPLATE, 970, 5, 120}};
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id))) {
      control->MoveWindow(place.x, place.y, place.width, 25);
      control->ShowWindow(SW_SHOW);
    }
  m_pGrid->MoveWindow(5, 40, client.Width() - 10, client.Height() - 35);
}

void CDlgWeightReceiveSFSum::OnDestroy() {
  // The child windows still exist while WM_DESTROY is handled, so the range can be read from the
  // button; it is stored before the base class handles the message.
  if (m_pDateRange && m_pDateRange->GetSafeHwnd()) StoreDateRangeButton(*m_pDateRange, kSection);
  CPagedGridPopUp::OnDestroy();
}

void CDlgWeightReceiveSFSum::OnClose() {
  CWnd* owner = GetOwner();
  if (!owner) owner = GetParent();
  // Posted and not sent, so this handler goes on without waiting for the owner to react.
  if (owner && owner->GetSafeHwnd()) owner->PostMessage(UM_CHILD_CLOSED_SF_SUM, 0, 0);
  CPagedGridPopUp::OnClose();
}

LRESULT CDlgWeightReceiveSFSum::OnDateRangePicked(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

LRESULT CDlgWeightReceiveSFSum::OnGridReloadRequest(WPARAM wParam, LPARAM) {
  // wParam tells which panel asks; a request from another panel is answered without a query.
  if (IsOwnPanel(wParam)) QueryPage(1);
  return 0;
}

// ---- printing -----------------------------------------------------------------------------------------

void CDlgWeightReceiveSFSum::FillTemplateCombo() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_SFSUM_TEMPLATE));
  const CString folder = TemplateFolder();
  // Without the folder the combo stays empty, and PrintStatistics then reports the missing file
  // when printing is tried.
  if (!combo || !FileExists(folder)) return;
  CStringList files;
  CollectFilesRecursive(files, folder, 1);
  for (POSITION pos = files.GetHeadPosition(); pos;) combo->AddString(GetFileNameFromPath(files.GetNext(pos)));
  combo->SetCurSel(0);
}

void CDlgWeightReceiveSFSum::PrintStatistics(BOOL preview) {
  CString name;
  GetDlgItemText(IDC_SFSUM_TEMPLATE, name);
  CString path = TemplateFolder() + name;
  // No template chosen names the folder itself: that is no template file either.
  if (name.IsEmpty() || !FileExists(path) || std::filesystem::is_directory(DiskPath(path))) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2, this);
    return;
  }
  GridTableMap rows;
  // Only ticked rows are printed, taken as they stand in the grid, so the print shows the same
  // figures as the last query and asks for no new statistics.
  if (!m_pGrid || m_pGrid->GetCheckedRowsData(rows) <= 0 || rows.empty()) {
    ShowColoredTip(u"请先勾选订单数据", kTipRed, 2, this);
    return;
  }
  CWaitCursor wait;
  CDBFactoryListData factory;
  // Asked for only after the template and the ticked rows have been checked, so a refused print
  // costs no request.
  factory.RequestInfo();
  CString dataSet = SfSumPrintDataSet(rows, factory.cName, factory.cContactPerson, factory.cContactPhone);
  CString printer;
  auto bridge = CPrintLoomreportOperat::GetInstance();
  // Both ways use the same template and data set, so the preview and the printed report come from
  // the same rows.
  if (preview)
    bridge->PrintPreview(path, dataSet, printer, true, nullptr, nullptr);
  else
    bridge->PrintReport(path, dataSet, printer, false, nullptr, nullptr);
}
