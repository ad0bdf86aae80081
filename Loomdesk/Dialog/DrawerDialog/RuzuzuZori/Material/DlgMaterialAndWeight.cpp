/*
 * Shows a material preparation page in the upper half of a pop-up and a table of weights per
 * colour slot and size in the lower half. An order goes to the page first, which queries it and
 * reports back by message; the handler then requests the order's details, parses the weights,
 * gathers them into slots and rebuilds the table. m_listWeights and m_setSizes hold the loaded
 * order and feed each rebuild. The group ranges are worked out while the rows are filled and used
 * afterwards to merge cells.
 */
#include "DlgMaterialAndWeight.h"

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <algorithm>

#include "AppHelpers.h"
#include "ColourGroupGrid.h"
#include "DBDataDic.h"
#include "DBWeavingOrderAllData.h"
#include "DlgBCGGrid.h"
#include "DlgMaterialPreparation.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "Variant.h"

IMPLEMENT_DYNAMIC(CDlgMaterialAndWeight, CGridPopUp)

static_assert(UM_MATERIAL_ORDER_QUERIED == UM_MATERIAL_QUERY_ORDERS);

namespace ui = loom::ui;

namespace {

constexpr char16_t kSizeCategory[] = u"成衣尺码";

}  // namespace

// Takes over the BSTR carried by the message: the text is copied, then freed here, so the sender
// must not free it and a message may be unpacked only once. A null parameter gives an empty order.
CString TakeQueriedOrder(LPARAM lParam) {
  auto* text = reinterpret_cast<BSTR>(lParam);
  CString order = text ? CString(text) : CString();
  if (text) SysFreeString(text);
  return order;
}

BEGIN_MESSAGE_MAP(CDlgMaterialAndWeight, CGridPopUp)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_MESSAGE(UM_MATERIAL_ORDER_QUERIED, &CDlgMaterialAndWeight::OnMaterialOrderQueried)
END_MESSAGE_MAP()

CDlgMaterialAndWeight::CDlgMaterialAndWeight(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterPageTemplateOnce(IDD, 500, 360, {}, u"物料准备",
                           WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
  m_bKeepCtrlValues = FALSE;
}

CDlgMaterialAndWeight::~CDlgMaterialAndWeight() = default;

int CDlgMaterialAndWeight::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Set before the base handler runs, so the position name and file are known during creation.
  m_strPosName = u"CDlgMaterialAndWeight";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
  return CGridPopUp::OnCreate(lpCreateStruct);
}

BOOL CDlgMaterialAndWeight::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  // The size order is loaded first because the table's columns are built from it. Layout comes
  // last, once both child windows exist.
  LoadSizeOrder();
  CreateMaterialPage();
  SetupColourGrid();
  Layout();
  return TRUE;
}

void CDlgMaterialAndWeight::LoadSizeOrder() {
  m_vecSizeOrder.clear();
  CDBDataDicList sizes;
  sizes.RequestList(kSizeCategory, CString());
  for (int i = 0; i < sizes.GetCount(); ++i)
    m_vecSizeOrder.push_back(static_cast<const CDBDataDicData*>(sizes.GetAtIndex(i))->cTreeName);
}

void CDlgMaterialAndWeight::CreateMaterialPage() {
  if (!m_pMaterialPage) m_pMaterialPage = std::make_unique<CDlgMaterialPreparation>(nullptr);
  if (m_pMaterialPage->GetSafeHwnd()) return;
  // The orders and the mode are handed over before Create, so the page has them while its window
  // is being initialised. A later call returns above and leaves an existing page as it is.
  m_pMaterialPage->m_orderNos = m_vecOrders;
  m_pMaterialPage->m_mode = 1;
  m_pMaterialPage->Create(CDlgMaterialPreparation::IDD, this);
  m_pMaterialPage->ShowWindow(SW_SHOW);
}

// ---- the colour table -----------------------------------------------------------------------

void CDlgMaterialAndWeight::SetupColourGrid() {
  if (!m_pGridPanel) m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridPanel->m_bMultiLineHeader = TRUE;
  m_pGridPanel->m_bContextMenu = FALSE;
  m_pGridPanel->SetEnterJump(40, TRUE);
  if (!m_pGridPanel->GetSafeHwnd()) m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridPanel->SetWindowText(u"色码信息表");
  // RebuildColourGrid loads the table attributes under this same key; the two must stay equal for
  // the panel and the rebuild to use one configuration.
  m_pGridPanel->SetTableConfigName(kColourGroupTableKey);
  m_pGridPanel->ShowWindow(SW_SHOW);
  RebuildColourGrid();
}

void CDlgMaterialAndWeight::BuildColourColumns(tag_GridCtrl_TableAtrri& attr) {
  AddColourGroupColumns(attr, m_vecSizeOrder, m_setSizes, false, m_vecWeightColumns);
  attr.DataRowHeight = 32;
  attr.iDataRowFont = 20;
  attr.isEnableEdit = 0;
}

void CDlgMaterialAndWeight::ApplyHeader() { ApplyWeightHeader(*m_pGridPanel, m_vecWeightColumns, 1); }

// Expects an empty map, since row numbers are taken from its size. The std::map puts the groups in
// order of nRowNo, while slots within a group keep their order in m_listWeights. Groups of three
// and two slots give the ranges (0, 2) and (3, 4), both ends included.
void CDlgMaterialAndWeight::FillColourRows(GridTableMap& rows) {
  m_vecGroupRanges.clear();
  std::map<int, std::vector<const ColourSlotWeights*>> groups;
  for (const ColourSlotWeights& slot : m_listWeights) groups[slot.nRowNo].push_back(&slot);
  for (const auto& [group, slots] : groups) {
    CString label;
    // nRowNo counts from 0 and the label from 1, so nRowNo 0 is shown as 色组1. A gap in the numbers
    // stays visible in the labels.
    label.Format(u"色组%d", group + 1);
    const int first = static_cast<int>(rows.size());
    for (const ColourSlotWeights* slot : slots) {
      GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
      GridRowSetCellFormat(row, u"nRowNo", u"%d", slot->nRowNo);
      GridRowSetCell(row, u"cSeZu", label);
      GridRowSetCell(row, u"cSewei", slot->cSewei);
      GridRowSetCell(row, u"cSehao", slot->cSehao);
      GridRowSetCell(row, u"cCylinder", slot->cCylinder);
      GridRowSetCellFormat(row, u"cSunhao", u"%.2f", slot->cSunhao);
      // The key is "weight" followed by the size, such as weightXL, and has to match the column's
      // key. A size the slot lacks gets no cell.
      for (const auto& [size, weight] : slot->sizes) GridRowSetCellFormat(row, u"weight" + size, u"%.4f", weight);
    }
    m_vecGroupRanges.emplace_back(first, static_cast<int>(rows.size()) - 1);
  }
}

// The leading :: is needed: inside the class the plain name would find this member, not the free
// function.
void CDlgMaterialAndWeight::MergeColourGroups() { ::MergeColourGroups(*m_pGridPanel, m_vecGroupRanges); }

void CDlgMaterialAndWeight::RebuildColourGrid() {
  tag_GridCtrl_TableAtrri attr;
  BuildColourColumns(attr);
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&attr, kColourGroupTableKey, FALSE);
  GridTableMap rows;
  FillColourRows(rows);
  // The old merges belong to the previous rows, so they are undone before the new ones go in. The
  // header is applied once the new columns are set, and the groups are merged last because their
  // ranges index the new rows.
  if (CBCGPGridCtrl* grid = m_pGridPanel->GetGrid()) grid->UnMergeAll();
  m_pGridPanel->SetTableAttrAndRefresh(attr, rows);
  ApplyHeader();
  m_pGridPanel->RefreshGrid(TRUE);
  MergeColourGroups();
}

// ---- loading an order -------------------------------------------------------------------------

BOOL CDlgMaterialAndWeight::ParseWeightsReply(const rapidjson::Document& reply,
                                              CDBWeavingOrderColorScaleWeightList& weights) {
  auto code = reply.FindMember("code");
  // The code has to be the text "000000"; a numeric 0 is refused as well.
  if (code == reply.MemberEnd() || !code->value.IsString() || std::string_view(code->value.GetString()) != "000000")
    return FALSE;
  auto data = reply.FindMember("data");
  if (data == reply.MemberEnd() || !data->value.IsObject()) return FALSE;
  auto list = data->value.FindMember("weights");
  if (list == data->value.MemberEnd() || !list->value.IsArray()) return FALSE;
  for (const auto& element : list->value.GetArray()) {
    CDBWeavingOrderColorScaleWeight weight;
    weight.Reset();
    // An element that cannot be read is left out and the rest are still taken. Its size is not
    // added to m_setSizes either, so it creates no column.
    if (!element.IsObject() || !weight.FromJson(element)) continue;
    // Takes the percentage in cSunhao back out of the weight: 105 with cSunhao 5 becomes 105 /
    // 1.05 = 100, and with 0 the weight is unchanged.
    weight.fWeight = weight.fWeight / (weight.cSunhao / 100.0 + 1.0);
    m_setSizes.insert(weight.cChiMa);
    weights.AddCopy(weight);
  }
  return TRUE;
}

// Turns the reply's list, with one entry per size, into one slot per colour position. Entries that
// agree in nRowNo, cSewei, cSehao and cCylinder share a slot, so sizes S and M of one yarn become
// one row with two weights. cSunhao is not compared; the slot keeps that of its first entry.
void CDlgMaterialAndWeight::LoadOrderWeights(const CString& order) {
  m_listWeights.clear();
  m_setSizes.clear();
  if (order.IsEmpty()) return;
  CDBWeavingOrderColorScaleWeightList weights;
  const BOOL sent =
      CDBWeavingOrderAllDataInfo::RequestDetailReply(order, FALSE, [this, &weights](rapidjson::Document& reply) {
        ParseWeightsReply(reply, weights);
        return 1;
      });
  if (!sent) ShowTipPopup(u"网络异常", 1, 2);
  for (int i = 0; i < weights.GetCount(); ++i) {
    const auto& weight = *static_cast<const CDBWeavingOrderColorScaleWeight*>(weights.GetAtIndex(i));
    auto same = std::find_if(m_listWeights.begin(), m_listWeights.end(), [&](const ColourSlotWeights& slot) {
      return slot.nRowNo == weight.nRowNo && slot.cSewei == weight.cSewei && slot.cSehao == weight.cSehao &&
             slot.cCylinder == weight.cCylinder;
    });
    if (same == m_listWeights.end()) {
      // The iterator is taken from insert, so same points at the new slot when its size is added
      // below.
      same = m_listWeights.insert(
          m_listWeights.end(),
          ColourSlotWeights{weight.nRowNo, weight.cSewei, weight.cSehao, weight.cCylinder, weight.cSunhao, {}});
    }
    // A size already there keeps its first weight.
    same->sizes.emplace(weight.cChiMa, weight.fWeight);
  }
  // The rebuild also runs after a failed request, so the previous order's rows do not stay on
  // show.
  RebuildColourGrid();
}

// ---- the window ---------------------------------------------------------------------------------

void CDlgMaterialAndWeight::SetWeaveOrder(const CString& order) {
  // A hidden or not yet created window ignores the order and does not remember it, so the caller
  // has to pass it again once the window is visible.
  if (!GetSafeHwnd() || !IsWindowVisible()) return;
  // The page queries the order and reports it back (UM_MATERIAL_QUERY_ORDERS), which loads the table.
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd())
    m_pMaterialPage->SetOrderAndQuery(order);
  else
    LoadOrderWeights(order);
}

void CDlgMaterialAndWeight::OnChangeVisualManager() {
  Invalidate();
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd()) m_pMaterialPage->Invalidate();
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->Invalidate();
}

LRESULT CDlgMaterialAndWeight::OnMaterialOrderQueried(WPARAM, LPARAM lParam) {
  const CString order = TakeQueriedOrder(lParam);
  LoadOrderWeights(order);
  return 0;
}

void CDlgMaterialAndWeight::Layout() {
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Integer division gives the odd pixel to the table: a height of 601 is split into 300 for the
  // page and 301 for the table. Before the table's window exists the function does nothing.
  const int h = (client.bottom - client.top) / 2;
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd())
    m_pMaterialPage->MoveWindow(client.left, client.top, client.right - client.left, h - client.top);
  m_pGridPanel->MoveWindow(client.left, client.top + h, client.right - client.left, client.bottom - client.top - h);
}

void CDlgMaterialAndWeight::OnClose() {
  // The page's own close handler runs first, while its window still exists.
  if (m_pMaterialPage && m_pMaterialPage->GetSafeHwnd()) m_pMaterialPage->OnClose();
  CWnd* target = GetOwner() ? GetOwner() : GetParent();
  // Posted, not sent, so the receiver handles it after this handler has returned. The target is
  // looked up before the base handler closes the window.
  if (target && target->GetSafeHwnd()) target->PostMessage(UM_CHILD_CLOSED_MATERIAL, 0, 0);
  CGridPopUp::OnClose();
}
