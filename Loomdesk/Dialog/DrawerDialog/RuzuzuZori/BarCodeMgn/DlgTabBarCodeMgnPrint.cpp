// Ticket printing of the bundle-ticket page: the chosen tickets, sheet by sheet through the
// ticket template, with the progress box; only the tickets of sheets that reached the printer
// are counted on the service.
#include <glog/logging.h>

#include <exception>
#include <map>
#include <vector>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BarCodeMgnProgressDlg.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBViewWeavingOrder.h"
#include "DlgTabBarCodeMgn.h"
#include "FileHelpers.h"
#include "GlobalSettingKeys.h"
#include "PageHost.h"
#include "PrintLoomreportOperat.h"
#include "TicketDataSet.h"

namespace {

// The closing word of a print run: how many tickets went out of how many, and where a PDF
// printer put them.
CString PrintedTicketsTip(int printed, int total, const std::vector<CString>& files) {
  // With 8 of 10 printed, the text names 8 printed, 10 in all and 2 not printed. A single PDF is
  // given with its path; for several, their number and the folder of the first are given.
  CString text;
  if (printed == total)
    text.Format(u"已打印%d张牌仔", printed);
  else
    text.Format(u"已打印%d张牌仔（共%d张，%d张未打印）", printed, total, total - printed);
  if (files.size() == 1) {
    text += u"，PDF文件：" + files.front();
  } else if (files.size() > 1) {
    CString more;
    more.Format(u"，PDF文件%d个，在：", static_cast<int>(files.size()));
    text += more + GetFolderOfPath(files.front());
  }
  return text;
}

}  // namespace

void CDlgTabBarCodeMgn::OnPrintTickets() {
  PrintCheckedTickets(FALSE);
  // The list is queried again even if the print was refused or cancelled, as PrintCheckedTickets
  // reports no outcome. The page being shown is kept.
  QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, CurrentPage(), FALSE);
}

void CDlgTabBarCodeMgn::OnPreviewTickets() {
  PrintCheckedTickets(TRUE);
  QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, CurrentPage(), FALSE);
}

CString CDlgTabBarCodeMgn::GetTicketTemplatePath() {
  return PageHost().m_strDataRoot + u"\\运行库\\订单模块\\Rpts\\牌仔管理\\牌仔.repx";
}

std::map<CString, CString> CDlgTabBarCodeMgn::StaffNameMap() {
  std::map<CString, CString> names;
  return CDBPersonInfoList::GetUserNameMap(names);
}

// Each check ends the command with its own tip before any sheet is built. A preview skips the
// question about the number of tickets, but both ways ask about tickets printed before.
void CDlgTabBarCodeMgn::PrintCheckedTickets(BOOL bPreview) {
  auto tip = [](const CString& text, int seconds) { ShowTipPopup(text, 2, seconds); };
  const CString templatePath = GetTicketTemplatePath();
  if (!FileExists(templatePath)) return tip(u"牌仔打印模板文件不存在！", 2);
  CDBBarCodeRdMgn_VList checked;
  // The local list holds the rows when the grid has check boxes, so it must live as long as the
  // pointer is in use.
  CDBBarCodeRdMgn_VList* tickets = ChosenPrintTickets(checked, !bPreview);
  if (tickets == nullptr) return;
  if (tickets->GetCount() == 0) return tip(u"无可打印的数据", 1);
  CDBViewWeavingOrderList orders;
  if (!orders.RequestListByOrders({m_strOrderNo}) || orders.GetCount() == 0) return tip(u"打印数据获取失败!", 1);
  if (!ConfirmReprint(*tickets)) return;
  PrintTicketSheets(templatePath, bPreview, tickets, &orders);
}

// Without check boxes the whole list of the page is chosen, and it may be empty, so callers test
// the count. With them, the checked rows are loaded into the caller's list. Null means that the
// user cancelled or has already seen a tip, so callers just return. The pointer passes no
// ownership.
CDBBarCodeRdMgn_VList* CDlgTabBarCodeMgn::ChosenPrintTickets(CDBBarCodeRdMgn_VList& fetched, BOOL bAsk) {
  if (!HasCheckBoxes()) return &m_tickets;
  std::vector<int> rows;
  if (m_pGrid->GetCheckedRows(rows) <= 0 || rows.empty()) {
    ShowTipPopup(u"请勾选需要打印的单据", 2, 1);
    return nullptr;
  }
  if (bAsk) {
    CString question;
    question.Format(u"确定一次性打印 %d 条单据吗？", static_cast<int>(rows.size()));
    if (ShowMessageBox(question, u"温馨提示：", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return nullptr;
  }
  // Only the IDs are taken from the grid; the tickets themselves are requested again. A row whose
  // ID cannot be read is left out.
  std::vector<CString> ids;
  for (int row : rows) {
    CString id;
    if (m_pGrid->GetCellText(id, row, u"ID")) ids.push_back(id);
  }
  if (!fetched.RequestListByIds(ids) || fetched.GetCount() == 0) {
    ShowTipPopup(u"打印数据获取失败!", 2, 1);
    return nullptr;
  }
  return &fetched;
}

// Asks at most once: print counts of 0, 0, 3 end the search at the third ticket and bring up the
// question. If no ticket was printed before, the answer is TRUE without asking.
BOOL CDlgTabBarCodeMgn::ConfirmReprint(const CDBBarCodeRdMgn_VList& tickets) {
  bool printedBefore = false;
  for (int i = 0; i < static_cast<int>(tickets.GetCount()) && !printedBefore; ++i)
    if (const auto* ticket = tickets.GetAtIndex(i)) printedBefore = ticket->nPrint > 0;
  return !printedBefore ||
         ShowMessageBox(u"有部分数据已经打印过了，是否继续？", u"温馨提示：", MB_YESNO | MB_ICONQUESTION) == IDYES;
}

CString CDlgTabBarCodeMgn::BuildTicketDataSet(const CDBFactoryListData& factory,
                                              const std::map<CString, CString>& staffNames,
                                              const CDBBarCodeRdMgn_VList& tickets,
                                              const CDBViewWeavingOrderList& orders) {
  // An exception from the builder is shown to the user and turned into an empty string, which the
  // callers take as the sign to skip these tickets.
  try {
    return BuildTicketPrintDataSet(factory, staffNames, tickets, orders);
  } catch (const std::exception& error) {
    ShowPromptBox(CString::FromUtf8(error.what()));
    return CString();
  }
}

// Cuts the tickets into consecutive sheets, each a report job of its own. A preview shows the
// first sheet that can be built and returns, with no progress box and no counting. A print run
// goes through all the sheets and then records the tickets that went out in one request.
void CDlgTabBarCodeMgn::PrintTicketSheets(CString templatePath, BOOL bPreview, CDBBarCodeRdMgn_VList* tickets,
                                          CDBViewWeavingOrderList* orders) {
  if (tickets == nullptr || orders == nullptr || tickets->GetCount() == 0) return;
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  const std::map<CString, CString> names = StaffNameMap();
  CDBFactoryListData factory;
  factory.RequestInfo();
  const int count = static_cast<int>(tickets->GetCount());
  const std::vector<int> sheets =
      TicketSheetSizes(count, CDBGlobalSetList::GetShared()->GetIntValue(globalkey::BundlesPerTicketPage, 10));
  if (!bPreview) ShowPrintProgress(count);
  auto bridge = CPrintLoomreportOperat::GetInstance();
  CDBBarCodeRdMgn_VList printed;
  std::vector<CString> files;
  int first = 0;
  for (int size : sheets) {
    CDBBarCodeRdMgn_VList sheet;
    CopyTicketRange(*tickets, first, size, sheet);
    // Moved on before the data set is tested, so a sheet that fails is passed over and the next
    // one starts in the right place. For sheets of 10, 10 and 3, the copies start at 0, 10 and 20
    // and the bar is set to 10, 20 and 23.
    first += size;
    CString dataSet = BuildTicketDataSet(factory, names, sheet, *orders);
    if (dataSet.IsEmpty()) continue;
    CString printer;
    bool wentOut = false;
    if (bPreview) {
      bridge->PrintPreview(templatePath, dataSet, printer, true, nullptr, nullptr);
      return;
    }
    const CString written = bridge->PrintReport(templatePath, dataSet, printer, false, nullptr, &wentOut);
    if (wentOut) {
      // Only sheets reported as printed are gathered. A sheet skipped or not sent keeps its old
      // print count on the service.
      CopyTicketRange(sheet, 0, size, printed);
      if (!written.IsEmpty()) files.push_back(written);
    }
    if (g_pBarCodeProgressDlg && g_pBarCodeProgressDlg->GetSafeHwnd()) g_pBarCodeProgressDlg->SetPos(first);
  }
  if (printed.GetCount() > 0 && !printed.RequestIncreasePrintTime())
    ShowTipPopup(u"部分牌仔的打印次数未能记录，请刷新后核对！", 1, 2);
  // The order list shows the new print state when it comes back.
  if (printed.GetCount() > 0) OrdersChangedFlag() = TRUE;
  if (g_pBarCodeProgressDlg && g_pBarCodeProgressDlg->GetSafeHwnd()) g_pBarCodeProgressDlg->DestroyWindow();
  g_pBarCodeProgressDlg.reset();
  // The total is that of the chosen tickets, so skipped sheets show up as not printed: 23 chosen
  // with a failed sheet of 10 gives 13 printed and 10 not. When nothing went out, this tip is left
  // out.
  if (printed.GetCount() > 0) ShowTipPopup(PrintedTicketsTip(static_cast<int>(printed.GetCount()), count, files), 0, 5);
}

// There is one progress box for ticket and label runs together. A box that is still open is
// brought to the front instead of making a second one.
void CDlgTabBarCodeMgn::ShowPrintProgress(int nCount) {
  if (g_pBarCodeProgressDlg) {
    if (g_pBarCodeProgressDlg->GetSafeHwnd()) {
      g_pBarCodeProgressDlg->SetFocus();
    } else {
      g_pBarCodeProgressDlg.reset();
    }
    return;
  }
  auto dialog = std::make_unique<CBarCodeMgnProgressDlg>();
  dialog->m_strHeaderText = u"正在打印第1条数据";
  // The shared pointer takes the box only once its window exists. If creation fails, the box is
  // dropped here and the run goes on without one, which is why each use tests the pointer and the
  // window first.
  if (dialog->CreateProgress(nCount, this)) g_pBarCodeProgressDlg = std::move(dialog);
}
