// Order sheets (发织单) from the order search page: the template drop-down, 打印 of the chosen
// orders with the progress box, 打印预览 of the current one. Only orders whose job reached the
// printer are counted on the service.
#include <glog/logging.h>

#include <list>

#include "AppHelpers.h"
#include "BarCodeMgnProgressDlg.h"
#include "Cursor.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "DlgWeavingOrderSearch.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "PrintLoomreportOperat.h"
#include "WeaveOrderDataset.h"
#include "WeaveOrderSearchCard.h"

// Owned globally, not by the page. Users test the window handle as well as the pointer, since the
// object can outlive its window.
std::unique_ptr<CBarCodeMgnProgressDlg> g_pOrderPrintProgressDlg;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

void Tip(const CString& text) { ShowTipPopup(text, 2, 2, AfxGetMainWnd()); }

// The records the order sheet reads besides the order: the own factory, colour numbers, staff.
void FetchSheetRecords(CDBFactoryListData& factory) {
  // The factory record is filled in the caller's object, while colours and staff go to shared
  // lists. Both callers run this before building the first data set.
  factory.RequestInfo();
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  CDBPersonInfoList::GetShared()->RequestList(0);
}

void CloseProgress() {
  // The window is destroyed while its C++ object is still whole, and the object is freed
  // afterwards.
  if (g_pOrderPrintProgressDlg && g_pOrderPrintProgressDlg->GetSafeHwnd()) g_pOrderPrintProgressDlg->DestroyWindow();
  g_pOrderPrintProgressDlg.reset();
}

}  // namespace

CString CDlgWeavingOrderSearch::PrintTemplateFolder() {
  return PageHost().m_strDataRoot + u"\\运行库\\订单模块\\Rpts\\发织单";
}

void CDlgWeavingOrderSearch::LoadPrintTemplates() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ORDER_SEARCH_TEMPLATE));
  if (!combo) return;
  std::list<CString> files;
  FindFilesRecursive(files, PrintTemplateFolder(), u"repx", 2, TRUE);
  // The path found is kept: a template of a sub-folder prints from there.
  m_printTemplates.assign(files.begin(), files.end());
  for (const CString& path : files) {
    // SelectedPrintTemplate uses the drop-down's index to look up m_printTemplates, so both must
    // keep the same order. Only the file name is shown; the vector keeps the full path.
    const int index = combo->AddString(GetFileNameFromPath(path));
    combo->SetItemHeight(index, 20);
  }
  if (combo->GetCount() > 0) combo->SetCurSel(0);
}

CString CDlgWeavingOrderSearch::SelectedPrintTemplate() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ORDER_SEARCH_TEMPLATE));
  const int index = combo ? combo->GetCurSel() : -1;
  // No selection gives index -1, which ends as an empty path that the print commands report as no
  // template chosen.
  return index >= 0 && index < static_cast<int>(m_printTemplates.size()) ? m_printTemplates[static_cast<size_t>(index)]
                                                                         : CString();
}

void CDlgWeavingOrderSearch::ShowPrintProgress(int nCount) {
  CloseProgress();
  auto dialog = std::make_unique<CBarCodeMgnProgressDlg>();
  dialog->m_strHeaderText = u"正在打印加工单...";
  // The box becomes global only once its window exists. If creation fails the object is freed here
  // and printing goes on without a progress box.
  if (dialog->CreateProgress(nCount, this)) g_pOrderPrintProgressDlg = std::move(dialog);
}

void CDlgWeavingOrderSearch::OnPrint() {
  if (m_bRestricted) return Tip(u"越权操作！");
  CString templatePath = SelectedPrintTemplate();
  if (templatePath.IsEmpty()) return Tip(u"请选择打印模板！");
  if (!FileExists(templatePath)) return Tip(templatePath + u"文件不存在！");

  // The order number builds the print data, while the id is what the service needs to count the
  // print.
  struct Chosen {
    CString order, id;
  };
  std::vector<Chosen> chosen;
  if (m_bCardMode && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    if (const auto* card = GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex()))
      chosen.push_back({card->cWeaveOrder, CString(std::to_string(card->ID))});
    if (chosen.empty()) return;
  } else {
    if (!m_pGrid) return;
    GridTableMap rows;
    if (m_pGrid->GetCheckedRowsData(rows) <= 0 || rows.empty()) return Tip(u"请选择数据！");
    for (const auto& [key, row] : rows) {
      Chosen one;
      if (auto cell = row.find(u"cWeaveOrder"); cell != row.end()) one.order = cell->second.m_strText;
      if (auto cell = row.find(u"ID"); cell != row.end()) one.id = cell->second.m_strText;
      // A row without an order number cannot be printed and is skipped; a missing id still prints
      // but is not counted.
      if (!one.order.IsEmpty()) chosen.push_back(one);
    }
  }
  if (chosen.empty()) return;
  // A single order prints without a progress box.
  if (chosen.size() > 1) ShowPrintProgress(static_cast<int>(chosen.size()));

  CDBFactoryListData factory;
  // Fetched once before the loop, so all the orders of this run share the same records.
  FetchSheetRecords(factory);
  std::list<CString> sizes;
  auto bridge = CPrintLoomreportOperat::GetInstance();
  CString printedIds;
  int handled = 0;
  for (const Chosen& one : chosen) {
    CString dataSet = BuildWeaveOrderDataset(sizes, one.order, &factory);
    // Counts orders without print data too, so the bar still reaches its end. With three orders of
    // which the second has no data, it goes 1, 2, 3 and at most the first and third ids are
    // reported.
    ++handled;
    if (!dataSet.IsEmpty()) {
      CString printer;
      bool wentOut = false;
      bridge->PrintReport(templatePath, dataSet, printer, false, nullptr, &wentOut);
      // Only a job that reached the printer counts as a print of the order.
      if (wentOut && !one.id.IsEmpty()) printedIds += (printedIds.IsEmpty() ? u"" : u",") + one.id;
    } else {
      LOG(WARNING) << "order search: no print data for order " << one.order.ToUtf8();
    }
    // Tested on every pass, because the box may never have been created or its window may be gone
    // by now.
    if (g_pOrderPrintProgressDlg && g_pOrderPrintProgressDlg->GetSafeHwnd()) g_pOrderPrintProgressDlg->SetPos(handled);
  }
  CloseProgress();
  // When no job reached the printer there is no count to raise, and the list stays on its page.
  if (printedIds.IsEmpty()) return;
  CDBViewWeavingOrderList::GetShared()->RequestUpdatePrintCount(printedIds);
  // Comes after the count request, so the reloaded page can show the new numbers; it goes back to
  // page 1.
  QueryOrders(1);
}

void CDlgWeavingOrderSearch::OnPrintPreview() {
  if (m_bRestricted) return Tip(u"越权操作！");
  CString order;
  if (m_bCardMode && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    const auto* card = GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex());
    if (!card) return Tip(u"请先选择加工单！");
    order = card->cWeaveOrder;
  } else {
    GridRowMap row;
    // The preview takes the selected row and ignores the ticks, unlike printing, which takes the
    // ticked rows.
    if (!m_pGrid || !m_pGrid->GetCurSelRowData(row)) return Tip(u"请先选择加工单！");
    auto cell = row.find(u"cWeaveOrder");
    if (cell == row.end()) return Tip(u"请先选择加工单！");
    order = cell->second.m_strText;
  }
  if (order.IsEmpty()) return Tip(u"请选择数据！");
  CString templatePath = SelectedPrintTemplate();
  if (templatePath.IsEmpty()) return Tip(u"请选择打印模板！");
  if (!FileExists(templatePath)) {
    ShowColoredTip(templatePath + u"文件不存在！", kRed, 2);
    return;
  }
  // The wait cursor lasts until this function ends, so it covers the fetches and the building of
  // the data set.
  CWaitCursor wait;
  CDBFactoryListData factory;
  FetchSheetRecords(factory);
  std::list<CString> sizes;
  CString dataSet = BuildWeaveOrderDataset(sizes, order, &factory);
  if (dataSet.IsEmpty()) return;
  CString printer;
  // No output flag is passed here, so a preview never adds to the print count.
  CPrintLoomreportOperat::GetInstance()->PrintPreview(templatePath, dataSet, printer, true, nullptr, nullptr);
  QueryOrders(1);
}
