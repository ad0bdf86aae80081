// Garment-label printing of the bundle-ticket page: the label-template box, the print job on a
// thread of its own (one label data set and one report job per ticket) and the preview of the
// first chosen ticket. Only tickets whose labels reached the printer are counted.
#include <glog/logging.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BarCodeMgnProgressDlg.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBProductInfo.h"
#include "DBProsetWeav.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "DlgTabBarCodeMgn.h"
#include "FileHelpers.h"
#include "HttpUrl.h"
#include "LabelDataSet.h"
#include "PageHost.h"
#include "PrintDataSet.h"
#include "PrintLoomreportOperat.h"
#include "StandardResult.h"
#include "TableStyleRows.h"
#include "TextHelpers.h"
#include "WinMessages.h"

namespace {

// The ticket's labels, in the service's order (none when a request fails).
void FetchTicketLabels(const CDBBarCodeRdMgn_VData& ticket, CDBProductInfoList& labels) {
  // Two requests: the count first, then page 1 at exactly that size, so 7 labels are fetched as
  // one page of 7. A count of zero or below skips the second request and leaves the list as the
  // caller passed it.
  const int count = CDBProductInfoList::RequestCountByBarCodeID(ticket.ID);
  if (count > 0) labels.RequestPageByBarCodeID(ticket.ID, 1, count);
}

// The pieces of the order's cell of the ticket's colours and size, as the service answers them;
// empty without an answer.
CString RequestColourTotal(const CDBBarCodeRdMgn_VData& ticket) {
  return CDBWeavingOrderDetailData::RequestCellPieces(ticket.cWeaveOrder, ticket.cMainClrName, ticket.cMainClrCylinder,
                                                      ticket.cMatchClrName, ticket.cMatchClrCylinder, ticket.cChiMa);
}

// Used by the print thread. The box belongs to the UI thread, so the move is posted there with the
// position captured by value, and the box is tested when the posted call runs, because it may have
// been closed in between.
void MoveProgress(int position) {
  loom::win::PostToUiThread([position] {
    if (g_pBarCodeProgressDlg && g_pBarCodeProgressDlg->GetSafeHwnd()) g_pBarCodeProgressDlg->SetPos(position);
  });
}

// Must run on the UI thread, since a window can only be destroyed by the thread that created it.
// The window goes before its object, and the pointer is also cleared when the window is already
// gone, so later null tests hold.
void CloseProgress() {
  if (g_pBarCodeProgressDlg && g_pBarCodeProgressDlg->GetSafeHwnd()) g_pBarCodeProgressDlg->DestroyWindow();
  g_pBarCodeProgressDlg.reset();
}

void Tip(const CString& text, int seconds) { ShowTipPopup(text, 2, seconds); }

}  // namespace

// ---- the template box ---------------------------------------------------------------------------

CString CDlgTabBarCodeMgn::GetLabelTemplateFolder() {
  return PageHost().m_strDataRoot + u"\\运行库\\订单模块\\Rpts\\烟治管理\\";
}

void CDlgTabBarCodeMgn::LoadLabelTemplates() {
  CStringList files;
  // A failed listing leaves the box without names and registers no default value for it.
  if (!CollectFilesRecursive(files, GetLabelTemplateFolder(), 1)) return;
  std::vector<CString> names;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
    // ReverseFind gives -1 for a separator that does not occur. In "D:\a/b.repx" the last
    // separators are at 2 and 4, so the name starts at 5; with neither present the start is -1 + 1
    // = 0 and the whole string is kept.
    const CString path = files.GetNext(pos);
    // The listing gives disk paths: the name after the last separator of either kind.
    names.push_back(GetFileTitleFromPath(path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1)));
  }
  // The names are added in sorted order, whatever order the folder listing had.
  std::sort(names.begin(), names.end());
  for (const CString& name : names) {
    m_comboLabelTemplate.SetItemHeight(0, 20);
    m_comboLabelTemplate.AddString(name);
  }
  RegisterCtrlDefValue(IDC_TICKET_LABEL_TEMPLATE, CString());
}

// The answer is written through the string pointer in wParam, so the sender must wait for the
// reply and keep its string alive until then. A result of 1 says only that the string was written;
// the path in it can still be empty.
LRESULT CDlgTabBarCodeMgn::OnQueryLabelTemplate(WPARAM wParam, LPARAM) {
  auto* path = reinterpret_cast<CString*>(wParam);
  if (path == nullptr) return 0;
  *path = GetLabelTemplatePath();
  return 1;
}

std::array<CString, 15> CDlgTabBarCodeMgn::SplitMatchColorFields(const CString& names, const CString& infos,
                                                                 const CString& cylinders) {
  return SplitTicketMatchColors(names, infos, cylinders);
}

// ---- the page builder -----------------------------------------------------------------------------

void CDlgTabBarCodeMgn::BuildLabelDataSets(std::vector<CString>& texts, const CDBFactoryListData& factory,
                                           CDBBarCodeRdMgn_VList* tickets, CDBViewWeavingOrderList* orders,
                                           CDBProset_WeavList* chain, CDBWeavingOrderDetailList* details,
                                           CDBWeavSizeList* sizeChart) {
  // The result holds one entry per non-null ticket, in ticket order, and a ticket that could not
  // be built gets an empty string. Callers that pass one ticket can therefore test just the front
  // entry.
  texts.clear();
  if (tickets == nullptr) return;
  // The sources hold bare pointers to the caller's lists. Size chart, details and process chain
  // are set once and serve every ticket of the call; only the order and the staff names are set
  // again inside the loop.
  LabelDataSetSources sources;
  sources.factory = &factory;
  sources.colours = CDBColorInfoDataList::GetShared();
  sources.sizeChart = sizeChart;
  sources.pageRow = true;
  sources.details = details;
  sources.processChain = chain;
  sources.processes = &PageHost().g_processList;
  const CDBViewWeavingOrderData* order = nullptr;
  for (int i = 0; i < static_cast<int>(tickets->GetCount()); ++i) {
    const CDBBarCodeRdMgn_VData* ticket = tickets->GetAtIndex(i);
    if (ticket == nullptr) continue;
    // The order is looked up again only when the number changes from the one held, so tickets of
    // orders A, A, B need two lookups. After a lookup that found nothing, the next ticket tries
    // again.
    if (orders && (order == nullptr || order->cWeaveOrder != ticket->cWeaveOrder))
      order = orders->FindByWeaveOrder(ticket->cWeaveOrder);
    const std::map<CString, CString> names = StaffNameMap();
    // This points at a map that lives for one pass of the loop, so it has to be set anew before
    // each build and not read after the pass ends.
    sources.staffNames = &names;
    sources.order = order;
    CDBProductInfoList labels;
    FetchTicketLabels(*ticket, labels);
    try {
      texts.push_back(BuildTicketLabelDataSet(*ticket, labels, sources));
    } catch (const std::exception& error) {
      ShowPromptBox(CString::FromUtf8(error.what()));
      // The empty entry keeps the texts lined up with the tickets and tells the caller that there
      // is nothing to print for this one.
      texts.push_back(CString());
    }
  }
}

// ---- print and preview ---------------------------------------------------------------------------

void CDlgTabBarCodeMgn::OnPrintLabels() { PrintCheckedLabels(FALSE); }
void CDlgTabBarCodeMgn::OnPreviewLabels() { PrintCheckedLabels(TRUE); }

// Both label commands share the checks at the top. Printing then hands its data to a thread and
// returns at once; the preview goes on here and shows one ticket.
void CDlgTabBarCodeMgn::PrintCheckedLabels(BOOL bPreview) {
  const CString templatePath = GetLabelTemplatePath();
  if (templatePath.IsEmpty() || !FileExists(templatePath)) return Tip(u"烟治纸打印模板文件不存在！", 2);
  // A second print is refused because the job works on page members (template path, tickets,
  // orders, staff names) that a new job would replace under it. A preview works on local lists and
  // may run beside a job.
  if (!bPreview && m_bLabelJobRunning) return Tip(u"烟治正在打印中，请等待本次打印结束！", 2);
  CDBBarCodeRdMgn_VList fetched;
  // The pointer refers either to the page's own list or to the local one above it, so it must not
  // outlive this call. Null means that the user cancelled or has already been told why.
  CDBBarCodeRdMgn_VList* tickets = ChosenPrintTickets(fetched, TRUE);
  if (tickets == nullptr) return;
  if (tickets->GetCount() == 0) return Tip(u"无可生成打印烟治的牌仔数据", 1);

  if (!bPreview) {
    // Everything the job reads from the page is filled in before the thread starts. The tickets
    // are copied because the chosen list may end with this call or be changed by a new query.
    m_strLabelTemplatePath = templatePath;
    ShowPrintProgress(static_cast<int>(tickets->GetCount()));
    m_pLabelJobOrders = std::make_unique<CDBViewWeavingOrderList>();
    m_pLabelJobTickets = std::make_unique<CDBBarCodeRdMgn_VList>();
    m_pLabelJobTickets->CopyFrom(tickets);
    m_mapLabelJobStaff = StaffNameMap();
    m_bLabelJobRunning = true;
    m_labelJob = std::jthread([this](std::stop_token stop) { LabelPrintThreadProc(this, stop); });
    return;
  }

  std::vector<CString> numbers;
  for (int i = 0; i < static_cast<int>(tickets->GetCount()); ++i)
    if (const auto* ticket = tickets->GetAtIndex(i)) AddDistinct(numbers, ticket->cWeaveOrder);
  CDBViewWeavingOrderList orders;
  if (!orders.RequestListByOrders(numbers) || orders.GetCount() == 0) return Tip(u"打印数据获取失败!", 1);
  CDBBarCodeRdMgn_VList first;
  // The first ticket gets a list of its own, so both the data set and the later print count cover
  // that ticket alone, however many are chosen.
  CopyTicketRange(*tickets, 0, 1, first);
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  CDBFactoryListData factory;
  factory.RequestInfo();
  const auto* row = dynamic_cast<const CDBViewWeavingOrderData*>(orders.GetAtIndex(0));
  CDBProset_WeavList chain;
  CDBWeavSizeList sizeChart;
  if (row) {
    chain.RequestList(row->ID);
    sizeChart.RequestList(row->ID);
  }
  CDBWeavingOrderDetailList details;
  if (first.GetCount() > 0) details.RequestJianshu2(first.GetAtIndex(0)->cWeaveOrder);
  std::vector<CString> texts;
  BuildLabelDataSets(texts, factory, &first, &orders, &chain, &details, &sizeChart);
  // An empty data set is not previewed: nothing would show.
  if (texts.empty() || texts.front().IsEmpty()) return Tip(u"打印数据打包失败!", 1);
  CString path = templatePath;
  CString printer;
  bool printed = false;
  CPrintLoomreportOperat::GetInstance()->PrintPreview(path, texts.front(), printer, true, nullptr, &printed);
  // Opening the preview does not count as a print. The ticket is counted only if the preview
  // reports through the flag that it was printed from there.
  if (printed && !first.RequestIncreaseProductionPrintTime()) Tip(u"部分烟治的打印次数未能记录，请刷新后核对！", 2);
}

// ---- tickets and labels together -----------------------------------------------------------------

void CDlgTabBarCodeMgn::OnPrintTicketsAndLabels() {
  // Both templates are checked before the user is asked anything, so a missing one ends the
  // command before any paper is used.
  CString ticketTemplate = GetTicketTemplatePath();
  if (!FileExists(ticketTemplate)) return Tip(u"牌仔打印模板文件不存在！", 2);
  CString labelTemplate = GetLabelTemplatePath();
  if (labelTemplate.IsEmpty() || !FileExists(labelTemplate)) return Tip(u"烟治纸打印模板文件不存在！", 2);
  CDBBarCodeRdMgn_VList fetched;
  // FALSE leaves out the question about the number of tickets; the question about tickets printed
  // before is still asked further down.
  CDBBarCodeRdMgn_VList* tickets = ChosenPrintTickets(fetched, FALSE);
  if (tickets == nullptr) return;
  if (tickets->GetCount() == 0) return Tip(u"无可打印的数据", 1);
  CDBViewWeavingOrderList orders;
  if (!orders.RequestListByOrder(m_strOrderNo) || orders.GetCount() == 0) return Tip(u"打印数据获取失败!", 1);
  if (!ConfirmReprint(*tickets)) return;

  // Needed before the loop: BuildLabelDataSets passes on the shared colour list without requesting
  // it itself.
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  CDBFactoryListData factory;
  factory.RequestInfo();
  const std::map<CString, CString> names = StaffNameMap();
  const int count = static_cast<int>(tickets->GetCount());
  ShowPrintProgress(count);
  const auto* row = dynamic_cast<const CDBViewWeavingOrderData*>(orders.GetAtIndex(0));
  CDBProset_WeavList chain;
  CDBWeavSizeList sizeChart;
  if (row) {
    chain.RequestList(row->ID);
    sizeChart.RequestList(row->ID);
  }
  CDBWeavingOrderDetailList details;
  details.RequestJianshu2(m_strOrderNo);
  auto bridge = CPrintLoomreportOperat::GetInstance();
  bool countsLost = false;
  // Tickets are handled one at a time so that the labels follow their own ticket: with two tickets
  // the jobs run ticket 1, labels 1, ticket 2, labels 2.
  for (int i = 0; i < count; ++i) {
    CDBBarCodeRdMgn_VList one;
    CopyTicketRange(*tickets, i, 1, one);
    CString dataSet = one.GetCount() > 0 ? BuildTicketDataSet(factory, names, one, orders) : CString();
    // An empty data set means that the copy gave no row or the builder threw. The ticket and its
    // labels are then both left out, uncounted, while the progress still moves on.
    if (!dataSet.IsEmpty()) {
      CString printer;
      bool ticketOut = false, labelsOut = false;
      bridge->PrintReport(ticketTemplate, dataSet, printer, false, nullptr, &ticketOut);
      std::vector<CString> labelSets;
      BuildLabelDataSets(labelSets, factory, &one, &orders, &chain, &details, &sizeChart);
      if (!labelSets.empty() && !labelSets.front().IsEmpty()) {
        CString labelPrinter;
        bridge->PrintReport(labelTemplate, labelSets.front(), labelPrinter, false, nullptr, &labelsOut);
      }
      // Ticket and label prints have separate counts, because one job can go out without the
      // other. Counting inside the loop records each ticket right after its jobs, and failures are
      // gathered into one tip at the end.
      if (ticketOut && !one.RequestIncreasePrintTime()) countsLost = true;
      if (ticketOut) OrdersChangedFlag() = TRUE;
      if (labelsOut && !one.RequestIncreaseProductionPrintTime()) countsLost = true;
    }
    if (g_pBarCodeProgressDlg && g_pBarCodeProgressDlg->GetSafeHwnd()) g_pBarCodeProgressDlg->SetPos(i + 1);
  }
  CloseProgress();
  if (countsLost) Tip(u"部分牌仔的打印次数未能记录，请刷新后核对！", 2);
  RefreshOrderPickList();
  QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, CurrentPage(), TRUE);
}

// ---- the print job -------------------------------------------------------------------------------

unsigned CDlgTabBarCodeMgn::LabelPrintThreadProc(CDlgTabBarCodeMgn* page, std::stop_token stop) {
  // Runs on the job's own thread and works through the page pointer, so the page has to stay alive
  // until this thread is joined. The job lists are this thread's to read and release.
  const HWND window = page->GetSafeHwnd();
  CDBBarCodeRdMgn_VList& tickets = *page->m_pLabelJobTickets;
  CDBViewWeavingOrderList& orders = *page->m_pLabelJobOrders;
  const int count = static_cast<int>(tickets.GetCount());
  std::vector<CString> numbers;
  for (int i = 0; i < count; ++i) {
    const auto* ticket = tickets.GetAtIndex(i);
    // Null tickets and order numbers already seen are skipped, so tickets of orders A, B, A cause
    // two requests.
    if (ticket == nullptr || std::find(numbers.begin(), numbers.end(), ticket->cWeaveOrder) != numbers.end()) continue;
    numbers.push_back(ticket->cWeaveOrder);
    orders.RequestListByOrder(ticket->cWeaveOrder);
  }
  // Its own colour list and factory record: the shared lists stay the UI thread's.
  CDBColorInfoDataList colours;
  colours.RequestList(CString(), 0);
  CDBFactoryListData factory;
  factory.RequestInfo();
  LabelDataSetSources sources;
  sources.factory = &factory;
  sources.staffNames = &page->m_mapLabelJobStaff;
  sources.colours = &colours;
  CDBWeavSizeList sizeChart;
  sources.sizeChart = &sizeChart;
  auto bridge = CPrintLoomreportOperat::GetInstance();
  CDBBarCodeRdMgn_VList printed;
  const CDBBarCodeRdMgn_VData* previous = nullptr;
  // A stop takes effect between tickets: one already begun is still sent to the printer and
  // counted.
  for (int i = 0; i < count && !stop.stop_requested(); ++i) {
    const CDBBarCodeRdMgn_VData* ticket = tickets.GetAtIndex(i);
    if (ticket == nullptr) continue;
    // The size chart is renewed when the order differs from the previous ticket's, so A, A, B, A
    // gives three requests. It is emptied first so that rows of another order are not carried
    // over, and the sources keep pointing at the same list.
    if (previous == nullptr || previous->cWeaveOrder != ticket->cWeaveOrder) {
      sizeChart.DeleteAll();
      sizeChart.RequestList(ticket->nOrderId);
    }
    previous = ticket;
    sources.order = orders.FindByWeaveOrder(ticket->cWeaveOrder);
    sources.colourTotal = RequestColourTotal(*ticket);
    CDBProductInfoList labels;
    FetchTicketLabels(*ticket, labels);
    CString dataSet;
    try {
      dataSet = BuildTicketLabelDataSet(*ticket, labels, sources);
    } catch (const std::exception& error) {
      ShowPromptBox(CString::FromUtf8(error.what()));
      // A ticket that cannot be built is neither printed nor counted and does not move the bar. If
      // the third fails, the bar goes from 2 to 4 with the next one.
      continue;
    }
    MoveProgress(i + 1);
    CString path = page->m_strLabelTemplatePath;
    CString printer;
    bool wentOut = false;
    bridge->PrintReport(path, dataSet, printer, false, nullptr, &wentOut);
    // Gathers the tickets whose labels went out; the count request after the loop covers exactly
    // these, also when the job was stopped early.
    if (wentOut) CopyTicketRange(tickets, i, 1, printed);
    LOG(INFO) << "当前打印的条码:" << ticket->cBarCode.ToUtf8();
  }
  LOG(INFO) << "本次打印结束:" << printed.GetCount() << " /" << count;
  if (printed.GetCount() > 0 && !printed.RequestIncreaseProductionPrintTime())
    Tip(u"部分烟治的打印次数未能记录，请刷新后核对！", 2);
  // The references and ticket pointers above refer into these lists, so nothing may use them from
  // here on. The end message is posted after the release.
  page->m_pLabelJobOrders.reset();
  page->m_pLabelJobTickets.reset();
  ::PostMessage(window, UM_LABEL_PRINT_DONE, 0, 0);
  return 0;
}

// Does nothing when no job was started or its thread is already joined. Otherwise the caller waits
// until the current ticket is finished.
void CDlgTabBarCodeMgn::StopLabelJob() {
  if (!m_labelJob.joinable()) return;
  // The job asks the UI thread only with bounded calls, so the join cannot hang.
  m_labelJob.request_stop();
  // The thread reads the page's members until its end, so the page must not be torn down before
  // this returns.
  m_labelJob.join();
  // Its end message is not handled any more: the job's progress box goes once the page's
  // windows are gone (it is their child; it cannot go while they are being destroyed).
  if (m_bLabelJobRunning) loom::win::PostToUiThread([] { CloseProgress(); });
  m_bLabelJobRunning = false;
}

LRESULT CDlgTabBarCodeMgn::OnLabelPrintDone(WPARAM, LPARAM) {
  // Posting this message is the thread's last step, so the wait is short. The test covers a thread
  // that StopLabelJob has already joined.
  if (m_labelJob.joinable()) m_labelJob.join();
  m_bLabelJobRunning = false;
  QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, 1, TRUE);
  CloseProgress();
  return 0;
}
