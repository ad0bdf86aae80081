/*
 * Carries what the re-issue dialogs have in common, while derived classes fill the lower grid and
 * handle the five action buttons. On opening, the order number is turned into colour groups and
 * sizes, which define the columns and rows of the upper grid. The typed counts live only in that
 * grid's cells until ReadEnteredCounts collects and checks them against the same groups and sizes.
 * Therefore m_mapColorGroups and m_vecSizes must stay as they were when the grid was built. The
 * lower grid is set up once by InitListGrid and afterwards only gets new rows.
 */
#include "DlgReplayBase.h"

#include <glog/logging.h>

#include <exception>

#include "AppHelpers.h"
#include "DBColorInfo.h"
#include "DBDataDic.h"
#include "DBWeavingOrderDetail.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgReplayBase, CGridPopUp)

namespace ui = loom::ui;

namespace {

void RegisterReplayTemplate(UINT id, const CString& caption, const CString& generate, const CString& generateAndPrint) {
  RegisterPageTemplateOnce(id, 720, 427,
                           {ui::Control(u"", IDC_REPLAY_TAB, u"SysTabControl32", WS_CHILD, 0, 0, 720, 400),
                            ui::PushButton(u"删除", IDC_REPLAY_DELETE, 280, 410, 70, 14),
                            ui::PushButton(u"打印预览", IDC_REPLAY_PREVIEW, 355, 410, 70, 14),
                            ui::PushButton(u"打印", IDC_REPLAY_PRINT, 430, 410, 70, 14),
                            ui::PushButton(generateAndPrint, IDC_REPLAY_GENERATE_PRINT, 505, 410, 70, 14),
                            ui::PushButton(generate, IDC_REPLAY_GENERATE, 580, 410, 60, 14),
                            ui::PushButton(u"取消", IDCANCEL, 645, 410, 60, 14)},
                           caption, ui::kPopupDialogStyle | WS_THICKFRAME);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgReplayBase, CGridPopUp)
  ON_BN_CLICKED(IDC_REPLAY_GENERATE, &CDlgReplayBase::OnBnClickedGenerate)
  ON_BN_CLICKED(IDC_REPLAY_GENERATE_PRINT, &CDlgReplayBase::OnBnClickedGenerateAndPrint)
  ON_BN_CLICKED(IDC_REPLAY_PREVIEW, &CDlgReplayBase::OnBnClickedPreview)
  ON_BN_CLICKED(IDC_REPLAY_PRINT, &CDlgReplayBase::OnBnClickedPrint)
  ON_BN_CLICKED(IDC_REPLAY_DELETE, &CDlgReplayBase::OnBnClickedDelete)
END_MESSAGE_MAP()

CDlgReplayBase::CDlgReplayBase(UINT nIDTemplate, const CString& caption, const CString& generate,
                               const CString& generateAndPrint, bool withRowNo, CWnd* pParent)
    : CGridPopUp(nIDTemplate, pParent), m_bWithRowNo(withRowNo) {
  // The template must be registered before the dialog window is created from nIDTemplate; each
  // derived dialog brings its own id and captions.
  RegisterReplayTemplate(nIDTemplate, caption, generate, generateAndPrint);
}

// Either panel may be missing or have no window if the dialog was never opened, hence both tests.
CDlgReplayBase::~CDlgReplayBase() {
  for (auto* panel : {m_pGridGroups.get(), m_pGridList.get()})
    if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

void CDlgReplayBase::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REPLAY_GENERATE, m_btnGenerate);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_REPLAY_GENERATE_PRINT, m_btnGenerateAndPrint);
  DDX_Control(pDX, IDC_REPLAY_PRINT, m_btnPrint);
  DDX_Control(pDX, IDC_REPLAY_PREVIEW, m_btnPreview);
  DDX_Control(pDX, IDC_REPLAY_DELETE, m_btnDelete);
}

BOOL CDlgReplayBase::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  CreateGridPanels();
  Layout();
  // LoadOrderColorGroups can replace m_nWeavID with the id found in the order's cells. If the
  // opener passed 12 and the cells give 40, the result is 12 with m_bKeepsOpenerOrderId and 40
  // without. This is settled before InitReissuedGrid, whose derived version may ask by the id.
  const int openerOrderId = m_nWeavID;
  LoadOrderColorGroups();
  if (m_bKeepsOpenerOrderId) m_nWeavID = openerOrderId;
  InitColorGroupGrid();
  InitReissuedGrid();
  return TRUE;
}

// Creates only what is missing, so a repeated call keeps the existing panels and their windows.
void CDlgReplayBase::CreateGridPanels() {
  for (auto* panel : {&m_pGridGroups, &m_pGridList}) {
    if (!*panel) *panel = std::make_unique<CDlgBCGGrid>(nullptr);
    if (!(*panel)->GetSafeHwnd()) (*panel)->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  }
  m_pGridGroups->m_bContextMenu = FALSE;
  Layout();
}

// Splits the client area into two equally high grids above a 30 pixel strip for the buttons. At a
// height of 630 each grid gets 300 and the buttons start at 604. Without the upper grid's window
// it does nothing, so early calls have no effect.
void CDlgReplayBase::Layout() {
  if (!m_pGridGroups || !m_pGridGroups->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // The panels and buttons follow the client area: nothing to scroll.
  if (GetDisplaySize() != client.Size()) SetDisplaySize(client.Width(), client.Height());
  const int h = (client.bottom - client.top - 30) / 2;
  const UINT flags = SWP_NOZORDER | SWP_SHOWWINDOW;
  m_pGridGroups->SetWindowPos(nullptr, client.left, client.top, client.Width(), h, flags);
  if (m_pGridList && m_pGridList->GetSafeHwnd())
    m_pGridList->SetWindowPos(nullptr, client.left, client.top + h, client.Width(), h, flags);
  struct Place {
    UINT id;
    int fromRight;
    int width;
  };
  // fromRight is the distance of a button's left edge from the right border. Each is the right
  // neighbour's value plus a gap of 5 plus the button's own width: 80 + 5 + 80 = 165, then 165 + 5
  // + 120 = 290. A changed width therefore shifts every button further left.
  static constexpr Place kButtons[] = {{IDC_REPLAY_DELETE, 665, 120},  {IDC_REPLAY_PREVIEW, 540, 120},
                                       {IDC_REPLAY_PRINT, 415, 120},   {IDC_REPLAY_GENERATE_PRINT, 290, 120},
                                       {IDC_REPLAY_GENERATE, 165, 80}, {IDCANCEL, 80, 80}};
  for (const Place& place : kButtons)
    if (CWnd* button = GetDlgItem(static_cast<int>(place.id)))
      button->SetWindowPos(nullptr, client.right - place.fromRight, client.bottom - 26, place.width, 25, flags);
}

// Both results are cleared before the order number is tested, so an empty one leaves no groups or
// sizes of an earlier order, and m_nWeavID is untouched.
void CDlgReplayBase::LoadOrderColorGroups() {
  m_mapColorGroups.clear();
  m_vecSizes.clear();
  if (m_cWeaveOrder.IsEmpty()) return;
  CDBDataDicList dictionary;
  dictionary.RequestList(u"成衣尺码", CString());
  std::vector<CString> names;
  for (int i = 0; i < static_cast<int>(dictionary.GetCount()); ++i)
    if (const CDBDataDicData* entry = dictionary.GetAtIndex(i)) names.push_back(entry->cTreeName);
  CDBWeavingOrderDetailList cells;
  cells.RequestJianshu2(m_cWeaveOrder);
  // The present id goes in as the starting value, and whatever LoadReplayColorGroups leaves in it
  // is kept.
  int orderId = m_nWeavID;
  LoadReplayColorGroups(cells, names, m_mapColorGroups, m_vecSizes, orderId);
  m_nWeavID = orderId;
}

// The columns come from m_vecSizes, so attributes and rows must be built from the same sizes and
// the same row number setting.
void CDlgReplayBase::InitColorGroupGrid() {
  tag_GridCtrl_TableAtrri attr;
  BuildColorGroupTableAttr(m_vecSizes, m_bWithRowNo, attr);
  m_pGridGroups->SetTableAttrAndData(attr, ColorGroupRows(m_mapColorGroups, m_vecSizes, m_bWithRowNo), HDF_CENTER);
  m_pGridGroups->RefreshGrid(TRUE);
}

// Only the rows are replaced; the columns depend on the sizes, which have not changed.
void CDlgReplayBase::ClearEnteredCounts() {
  m_pGridGroups->SetTableData(ColorGroupRows(m_mapColorGroups, m_vecSizes, m_bWithRowNo));
  m_pGridGroups->RefreshGrid(TRUE);
}

CString CDlgReplayBase::RowText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell != row.end() ? cell->second.m_strText : CString();
}

// Callers take an empty text as the sign to stop. Only exceptions derived from std::exception are
// turned into the tip; others pass through.
CString CDlgReplayBase::BuildShownDataSet(const std::function<CString()>& build) {
  try {
    return build();
  } catch (const std::exception& error) {
    LOG(ERROR) << "re-issue print data set: " << error.what();
    ShowColoredTip(u"打印出错", kTipRed, 2);
    return CString();
  }
}

// The size name is also the column key, so each count is read by row number and size. A refusal is
// reported before the test for no counts. On false the cells keep what was typed, so the user can
// correct it.
bool CDlgReplayBase::ReadEnteredCounts(ReplayCounts& counts) {
  counts = CollectReplayCounts(m_mapColorGroups, m_vecSizes, [this](int row, const CString& size) {
    CString text;
    m_pGridGroups->GetCellText(text, row, size);
    return text;
  });
  if (counts.Refused()) {
    CString text;
    text.Format(u"%s 补打件数超出生产件数，生成失败！", static_cast<const char16_t*>(counts.refusedSize));
    ShowPromptBox(text);
    return false;
  }
  if (counts.Empty()) {
    ShowPromptBox(u"请输入件数后操作！", MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

// The map is emptied on failure too, so callers need to test only empty().
GridTableMap CDlgReplayBase::CheckedListRows(const CString& noneText, UINT boxType) {
  GridTableMap rows;
  if (m_pGridList->GetCheckedRowsData(rows) <= 0 || rows.empty()) {
    rows.clear();
    ShowPromptBox(noneText, boxType);
  }
  return rows;
}

void CDlgReplayBase::InitListGrid(const CString& table, const GridTableMap& rows) {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(table, attr);
  // Set before the attributes are handed to the grid.
  attr.isMultiRowSelect = 1;  // print and delete work on the checked rows
  m_pGridList->SetTableConfigName(table);
  m_pGridList->SetTableAttrAndData(attr, rows, HDF_CENTER);
  m_pGridList->RefreshGrid(TRUE);
}

// Record and factory fill the caller's objects, while the colour list is reloaded in its shared
// instance and not handed back.
void CDlgReplayBase::FetchPrintSources(CDBViewWeavingOrderData& record, CDBFactoryListData& factory) {
  CDBViewWeavingOrderData::RequestByOrder(m_cWeaveOrder, &record);
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  factory.RequestInfo();
}

// Needs InitListGrid to have run, since it sets no columns.
void CDlgReplayBase::ReplaceListRows(const GridTableMap& rows) {
  m_pGridList->SetTableData(rows);
  m_pGridList->RefreshGrid(TRUE);
}
