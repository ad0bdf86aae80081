/*
 * Edits size schemes on one page, with the chosen scheme shown in the grid through a CSchemeChart.
 * Typed values exist only in the grid until CommitGrid copies them into the scheme, so handlers
 * that must keep them commit before they refill the grid. Edits and added schemes stay in memory
 * until OnOK sends them, while deleting a scheme the service knows goes out at once. m_pCurScheme,
 * m_nCurSel and m_strCurScheme describe one selection and have to change together. Snapshot writes
 * the page's state as text, and a difference from m_strSaved means unsaved changes.
 */
#include "DlgSizeMgn.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBTreeClassSet.h"
#include "DlgAddParts.h"
#include "DlgDictionaryDropDown.h"
#include "GridMessages.h"
#include "KeyState.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SearchEdits.h"
#include "SizeSchemeOps.h"
#include "SmallDialogs.h"

IMPLEMENT_DYNAMIC(CDlgSizeMgnTab, CGridPage)

namespace ui = loom::ui;

namespace {
constexpr int kItemHeight = 20;
const UINT kDictionaryChanged = GetUpdateDictionaryMessage();

void RegisterSizeMgnTemplate() {
  // Called from the constructor, so the template is registered before a window is created from it.
  // The coordinates are only starting places; Layout moves the controls once the grid exists.
  RegisterPageTemplateOnce(
      CDlgSizeMgnTab::IDD, 420, 280,
      {ui::LText(CString(), IDC_SIZE_CHART_FRAME, 5, 5, 270, 230), ui::LText(u"方案名称：", 4556, 280, 5, 80, 10),
       ui::ListBox(IDC_SIZE_MGN_SCHEMES, 280, 18, 135, 170), ui::EditText(IDC_SIZE_MGN_SIZES, 280, 194, 135, 14),
       ui::PushButton(u"新增部位", IDC_SIZE_MGN_ADD_PARTS, 280, 214, 43, 16),
       ui::PushButton(u"新增", IDC_SIZE_MGN_ADD_SCHEME, 326, 214, 43, 16),
       ui::PushButton(u"删除", IDC_SIZE_MGN_DELETE_SCHEME, 372, 214, 43, 16),
       ui::LText(u"说明：", 2733, 5, 244, 30, 10), ui::EditText(IDC_SIZE_MGN_MARK, 35, 242, 240, 14),
       ui::PushButton(u"保存", IDOK, 180, 262, 60, 16)},
      CString(u"尺码管理"));
}

// Each size is followed by a space, the last one too: S and M give "S M ".
CString SizesText(const std::vector<CString>& sizes) {
  CString text;
  for (const CString& size : sizes) text += size + u" ";
  return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSizeMgnTab, CGridPage)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_SIZE_ADD_PARTS, &CDlgSizeMgnTab::OnAddPartsCommand)
  ON_COMMAND(ID_SIZE_DELETE_PARTS, &CDlgSizeMgnTab::OnDeletePartsCommand)
  ON_COMMAND(ID_SIZE_CLEAR_PARTS, &CDlgSizeMgnTab::OnClearPartsCommand)
  ON_COMMAND(ID_SIZE_PASTE, &CDlgSizeMgnTab::OnPasteCommand)
  ON_BN_CLICKED(IDC_SIZE_MGN_ADD_PARTS, &CDlgSizeMgnTab::OnAddPartsButton)
  ON_BN_CLICKED(IDC_SIZE_MGN_ADD_SCHEME, &CDlgSizeMgnTab::OnAddScheme)
  ON_BN_CLICKED(IDC_SIZE_MGN_DELETE_SCHEME, &CDlgSizeMgnTab::OnDeleteScheme)
  ON_LBN_SELCHANGE(IDC_SIZE_MGN_SCHEMES, &CDlgSizeMgnTab::OnSchemeSelChange)
  ON_NOTIFY(1, IDC_SIZE_MGN_SIZES, &CDlgSizeMgnTab::OnSizesNotify)
  ON_MESSAGE(UM_GRID_ROWS_DROPPED, &CDlgSizeMgnTab::OnRowsDropped)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CDlgSizeMgnTab::OnQueryCloseTab)
  ON_REGISTERED_MESSAGE(kDictionaryChanged, &CDlgSizeMgnTab::OnDictionaryChanged)
END_MESSAGE_MAP()

CDlgSizeMgnTab::CDlgSizeMgnTab(CWnd* pParent) : CGridPage(IDD, pParent) { RegisterSizeMgnTemplate(); }

CDlgSizeMgnTab::~CDlgSizeMgnTab() = default;

void CDlgSizeMgnTab::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  BindControls(
      pDX, {{IDC_SIZE_MGN_SCHEMES, m_lstSchemes}, {IDC_SIZE_MGN_SIZES, m_edtSizes}, {IDC_SIZE_MGN_MARK, m_edtMark}});
}

void CDlgSizeMgnTab::LoadDictionarySizes() { ::LoadDictionarySizes(m_state.m_dictSizes); }

void CDlgSizeMgnTab::LoadSchemes() { m_schemes.LoadSchemes(); }

BOOL CDlgSizeMgnTab::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The controls follow the window: nothing to scroll.
  SetDisplaySize(0, 0);
  m_nCurSel = -1;
  m_strCurScheme.Empty();
  m_pCurScheme = nullptr;
  // The dictionary sizes go into m_state, which FillGrid hands to the grid, so they are loaded
  // before the first fill.
  LoadDictionarySizes();
  LoadSchemes();
  if (!m_schemes.IsEmpty()) {
    m_pCurScheme = m_schemes.GetAtIndex(0);
    m_nCurSel = 0;
    m_strCurScheme = m_pCurScheme->cName;
  }
  CSizeChartGrid::Options options;
  options.firstCaption = u"部位/尺码";
  options.remarkCaption = u"尺码说明";
  options.bSortHeader = TRUE;
  options.bRowDrag = TRUE;
  m_grid.CreateOver(this, options);
  m_edtSizes.m_nCategoryID =
      static_cast<int>(CDBTreeClassSetList::EnsureCategory(kSizeCategory, PageHost().g_factoryCode));
  m_edtSizes.m_bMultiCheck = TRUE;
  m_edtSizes.m_bAllowEdit = FALSE;
  m_edtSizes.EnablePopupDialog(RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN);
  // Sizes are picked, not typed. The handlers read m_pickedNames and use the text for display
  // only.
  m_edtSizes.SetReadOnly(TRUE);
  // The remark offers the texts remembered from earlier saves.
  m_edtMark.BindUserTexts(this, IDD, IDC_SIZE_MGN_MARK, -1);
  m_lstSchemes.SetRedraw(FALSE);
  m_lstSchemes.ResetContent();
  for (POSITION pos = m_schemes.GetHeadPosition(); pos != nullptr;)
    if (const auto* scheme = dynamic_cast<const CSizeMgnData*>(m_schemes.GetNext(pos)))
      m_lstSchemes.SetItemHeight(m_lstSchemes.AddString(scheme->cName), kItemHeight);
  // SetCurSel sends no selection-change message, so the current scheme was set by hand above and
  // is shown by the calls below.
  m_lstSchemes.SetCurSel(0);
  m_lstSchemes.SetRedraw(TRUE);
  ShowCurrentScheme();
  BuildPartOrder(m_state.m_partOrder, m_pCurScheme);
  FillGrid();
  // The text to compare with is taken last, when schemes and part state are complete.
  m_strSaved = Snapshot(nullptr, nullptr);
  Layout();
  return TRUE;
}

// Brings the remark and the size field in line with m_pCurScheme but leaves the grid alone;
// callers run FillGrid afterwards. The picked codes are cleared because a scheme keeps its sizes
// by name.
void CDlgSizeMgnTab::ShowCurrentScheme() {
  m_edtSizes.m_pickedCodes.clear();
  if (m_pCurScheme != nullptr) {
    m_edtMark.SetWindowText(m_pCurScheme->cMark);
    m_edtSizes.m_pickedNames = m_pCurScheme->m_sizes;
    m_edtSizes.SetWindowText(SizesText(m_pCurScheme->m_sizes));
  } else {
    m_edtMark.SetWindowText(CString());
    m_edtSizes.m_pickedNames.clear();
    m_edtSizes.SetWindowText(CString());
  }
}

void CDlgSizeMgnTab::Layout() {
  // A layout request can come before OnInitDialog has created the grid.
  if (m_grid.GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  // With a client area of 1000 by 600, right is 1000 - 220 - 8 = 772. The grid is then 756 wide
  // and 528 high, ending 8 pixels before the side column and 64 above the bottom edge. The lower
  // limits keep sizes positive in a very small window.
  constexpr int side = 220, margin = 8, bottom = 64;
  const int right = client.right - side - margin;
  m_grid.MoveWindow(margin, margin, std::max(100, right - 2 * margin), std::max(100, client.bottom - bottom - margin));
  auto place = [&](UINT id, int x, int y, int cx, int cy) {
    if (CWnd* wnd = GetDlgItem(id)) wnd->MoveWindow(x, y, cx, cy);
  };
  place(4556, right, margin, side, 18);
  place(IDC_SIZE_MGN_SCHEMES, right, margin + 22, side, std::max(60, client.bottom - bottom - 90 - margin));
  place(IDC_SIZE_MGN_SIZES, right, client.bottom - bottom - 56, side, 24);
  // Three buttons and two gaps of 6 share the column: (220 - 12) / 3 gives 69, so they take 219 of
  // the 220 pixels.
  const int buttonWidth = (side - 2 * 6) / 3;
  place(IDC_SIZE_MGN_ADD_PARTS, right, client.bottom - bottom - 26, buttonWidth, 26);
  place(IDC_SIZE_MGN_ADD_SCHEME, right + buttonWidth + 6, client.bottom - bottom - 26, buttonWidth, 26);
  place(IDC_SIZE_MGN_DELETE_SCHEME, right + 2 * (buttonWidth + 6), client.bottom - bottom - 26, buttonWidth, 26);
  place(2733, margin, client.bottom - bottom + 12, 44, 20);
  place(IDC_SIZE_MGN_MARK, margin + 48, client.bottom - bottom + 8, std::max(100, right - margin - 56), 26);
  place(IDOK, client.Width() / 2 - 45, client.bottom - 28, 90, 26);
}

void CDlgSizeMgnTab::FillGrid() {
  // With no scheme the grid is filled from a temporary empty one and no sizes, which removes the
  // previous scheme's content.
  if (m_pCurScheme == nullptr) {
    CSizeMgnData empty;
    CSchemeChart chart(empty);
    m_grid.FillGrid(chart, {}, m_state);
    return;
  }
  CSchemeChart chart(*m_pCurScheme);
  m_grid.FillGrid(chart, m_pCurScheme->m_sizes, m_state);
}

// FALSE means either that there is no current scheme or that the grid could not be collected;
// callers that need to tell these apart test m_pCurScheme themselves.
BOOL CDlgSizeMgnTab::CommitGrid() {
  if (m_pCurScheme == nullptr) return FALSE;
  // The grid is collected into a copy, so a collection that fails halfway leaves the scheme as it
  // was. Copying back into the same object keeps m_pCurScheme and the list element valid.
  CSizeMgnData copy;
  copy.CopyAll(m_pCurScheme);
  CSchemeChart chart(copy);
  if (!m_grid.CollectGrid(chart, copy.m_sizes)) return FALSE;
  m_pCurScheme->CopyAll(&copy);
  CString mark;
  m_edtMark.GetWindowText(mark);
  m_pCurScheme->cMark = mark;
  return TRUE;
}

// Writes the state as one text for comparison. When replacing is given, the content of with stands
// in for that scheme, so with must not be null then; two nulls describe the schemes as stored.
CString CDlgSizeMgnTab::Snapshot(const CSizeMgnData* replacing, const CSizeMgnData* with) const {
  CString text;
  // Names waiting to be created count as changes, as do the new parts appended at the end.
  for (const CString& name : m_newSchemes) text += u"+" + name;
  for (POSITION pos = m_schemes.GetHeadPosition(); pos != nullptr;) {
    const auto* scheme = dynamic_cast<const CSizeMgnData*>(m_schemes.GetNext(pos));
    if (scheme == nullptr) continue;
    if (scheme == replacing) scheme = with;
    text += u"|" + scheme->cName + u"|" + scheme->cMark + u"|";
    for (const CString& size : scheme->m_sizes) text += size + u",";
    for (const auto& part : scheme->m_parts) text += part.first + u"/" + part.second + u";";
    // Rows by content: their sort numbers change with every collection.
    CSchemeChart chart(*const_cast<CSizeMgnData*>(scheme));
    // The chart wants a non-const scheme, but only the const AllRows is called on it. A value of
    // 72.5 for part Hip and size M adds "Hip=M=72.5;".
    for (const auto& row : chart.AllRows()) {
      CString cell;
      cell.Format(u"%s=%s=%g;", row.part.GetString(), row.size.GetString(), row.value);
      text += cell;
    }
  }
  for (const CString& part : m_state.m_newParts) text += u"#" + part;
  return text;
}

// Collects the grid and the remark into a copy and compares a snapshot with that copy in place of
// the current scheme. Asking therefore changes no scheme, unlike CommitGrid.
BOOL CDlgSizeMgnTab::HasUnsavedChanges() {
  if (m_pCurScheme == nullptr) return Snapshot(nullptr, nullptr) != m_strSaved ? TRUE : FALSE;
  CSizeMgnData copy;
  copy.CopyAll(m_pCurScheme);
  CSchemeChart chart(copy);
  // A grid that cannot be collected holds edits of the user's.
  if (!m_grid.CollectGrid(chart, copy.m_sizes)) return TRUE;
  CString mark;
  m_edtMark.GetWindowText(mark);
  copy.cMark = mark;
  return Snapshot(m_pCurScheme, &copy) != m_strSaved ? TRUE : FALSE;
}

// 0 lets the page close; 1 holds it open after the user cancels the question.
LRESULT CDlgSizeMgnTab::OnQueryCloseTab(WPARAM, LPARAM) {
  if (!HasUnsavedChanges()) return 0;
  return ShowPromptBox(u"当前界面有数据未保存，确定继续关闭？", MB_OKCANCEL) == IDOK ? 0 : 1;
}

// The dictionary's sizes again; typed values stay (the grid is committed first).
LRESULT CDlgSizeMgnTab::OnDictionaryChanged(WPARAM, LPARAM) {
  // When the grid cannot be collected the refill is skipped, since it would discard what was
  // typed.
  if (m_pCurScheme != nullptr && !CommitGrid()) return 1;
  LoadDictionarySizes();
  FillGrid();
  return 1;
}

// Refills the grid from the stored scheme, so callers must commit first or typed values are lost.
// Both the menu command and the button do so.
void CDlgSizeMgnTab::AddParts() {
  if (m_pCurScheme == nullptr) {
    ShowTipPopup(u"请先选择方案！", 2, 2);
    return;
  }
  std::vector<CString> names;
  if (!PickPartNames(names)) return;
  // The chart refers to the scheme itself, so added names land in it directly; m_state is passed
  // to record names that are new.
  CSchemeChart chart(*m_pCurScheme);
  CSizeChartGrid::AddPartNames(chart, names, m_state);
  m_pCurScheme->m_sizes = m_edtSizes.m_pickedNames;
  FillGrid();
}

void CDlgSizeMgnTab::DeleteSelectedParts() {
  if (m_pCurScheme == nullptr) return;
  CSchemeChart chart(*m_pCurScheme);
  // The selection lives in the grid, so the parts are removed before FillGrid rebuilds it. As in
  // AddParts, the caller has committed already.
  m_grid.DeleteSelectedParts(chart);
  FillGrid();
}

void CDlgSizeMgnTab::ClearParts() {
  if (m_pCurScheme == nullptr) return;
  CSchemeChart chart(*m_pCurScheme);
  CSizeChartGrid::ClearParts(chart);
  FillGrid();
}

void CDlgSizeMgnTab::Paste() { m_grid.Paste(m_state); }

// A failed commit has two causes, and only the missing scheme is reported here.
void CDlgSizeMgnTab::OnAddPartsCommand() {
  if (CommitGrid())
    AddParts();
  else if (m_pCurScheme == nullptr)
    ShowTipPopup(u"请先选择方案！", 2, 2);
}

void CDlgSizeMgnTab::OnDeletePartsCommand() {
  if (CommitGrid()) DeleteSelectedParts();
}

// Works on the stored scheme without a commit, so cells that cannot be collected do not block
// clearing.
void CDlgSizeMgnTab::OnClearPartsCommand() { ClearParts(); }

void CDlgSizeMgnTab::OnPasteCommand() {
  Paste();
  // Pasted cells reach only the grid at first; this carries them into the scheme.
  CommitGrid();
}

// Typed values stay: the grid is committed before the parts are added.
void CDlgSizeMgnTab::OnAddPartsButton() {
  if (m_pCurScheme == nullptr) {
    ShowTipPopup(u"请先选择方案！", 2, 2);
    return;
  }
  if (CommitGrid()) AddParts();
}

void CDlgSizeMgnTab::OnSizesNotify(NMHDR*, LRESULT* pResult) {
  OnSizesPicked();
  if (pResult != nullptr) *pResult = 0;
}

// By now m_pickedNames holds the new choice while the grid still has the old columns. The order is
// therefore commit, take over the sizes, refill.
void CDlgSizeMgnTab::OnSizesPicked() {
  if (m_pCurScheme == nullptr) {
    ShowTipPopup(u"请先选择方案！", 1, 2);
    return;
  }
  // Typed values stay: the grid is committed before the columns change.
  if (!CommitGrid()) return;
  m_pCurScheme->m_sizes = m_edtSizes.m_pickedNames;
  m_edtSizes.SetWindowText(SizesText(m_pCurScheme->m_sizes));
  // Columns follow the dictionary's order and a size missing from it gets none, so the dictionary
  // is read again before the refill.
  LoadDictionarySizes();
  FillGrid();
}

void CDlgSizeMgnTab::OnSchemeSelChange() {
  const int selected = m_lstSchemes.GetCurSel();
  // Choosing the row that is already current must not commit and refill.
  if (selected < 0 || selected == m_nCurSel) return;
  if (m_pCurScheme != nullptr && !CommitGrid()) return;
  m_lstSchemes.GetText(selected, m_strCurScheme);
  m_nCurSel = selected;
  // The scheme is found by its name, so the row number need not match its position in m_schemes.
  m_pCurScheme = m_schemes.FindByName(m_strCurScheme);
  ShowCurrentScheme();
  // The part order belongs to the shown scheme and is rebuilt on a switch; the new parts in
  // m_state stay, because they wait for the next save of the whole page.
  BuildPartOrder(m_state.m_partOrder, m_pCurScheme);
  FillGrid();
}

// The new scheme starts as a copy of the current one, which is why the grid is committed first.
// Nothing is sent here: the name waits in m_newSchemes until OnOK creates it.
void CDlgSizeMgnTab::OnAddScheme() {
  // With no scheme the new one starts empty.
  if (m_pCurScheme != nullptr && !CommitGrid()) return;
  CDlgPopValue pop;
  pop.SetTexts(u"添加方案", CString(), u"输入方案名称", 0, 0);
  if (pop.DoModal() != IDOK) return;
  CString name = pop.GetValue();
  name.Trim();
  if (name.IsEmpty()) {
    ShowTipPopup(u"方案不能为空！", 2, 2);
    return;
  }
  // The list box compares without regard to case, so "Men" and "men" count as the same name.
  if (m_lstSchemes.FindStringExact(-1, name) >= 0) {
    ShowTipPopup(u"方案已存在，不能重复添加！", 2, 2);
    return;
  }
  m_newSchemes.push_back(name);
  const int line = m_lstSchemes.AddString(name);
  m_lstSchemes.SetItemHeight(line, kItemHeight);
  auto scheme = std::make_unique<CSizeMgnData>();
  if (m_pCurScheme != nullptr) scheme->CopyAll(m_pCurScheme);
  // Each row carries the scheme's name as well, so copied rows are renamed together with the
  // scheme.
  scheme->cName = name;
  for (POSITION pos = scheme->m_rows.GetHeadPosition(); pos != nullptr;)
    if (auto* row = dynamic_cast<CDBSizeSchemeDatas*>(scheme->m_rows.GetNext(pos))) row->cSchemeName = name;
  // The pointer is taken before release, which hands the scheme over to the list.
  m_pCurScheme = scheme.get();
  m_schemes.AddTail(scheme.release());
  // AddString returns the row where the name landed, which in a sorted list need not be the last.
  m_nCurSel = line;
  m_strCurScheme = name;
  m_lstSchemes.SetCurSel(line);
  ShowCurrentScheme();
  FillGrid();
}

void CDlgSizeMgnTab::OnDeleteScheme() {
  if (m_pCurScheme == nullptr) {
    ShowTipPopup(u"请先选择方案！", 1, 2);
    return;
  }
  // The default scheme is refused before the user is asked anything.
  if (m_strCurScheme == CString(kDefaultSchemeName)) {
    ShowColoredTip(u"默认方案不能删除！", kTipRed, 2);
    return;
  }
  if (m_nCurSel == -1) return;
  CString question;
  question.Format(u"确定要删除方案：%s ?", m_strCurScheme.GetString());
  if (ShowPromptBox(question, MB_OKCANCEL) != IDOK) return;
  // A copy of the name, as m_strCurScheme is emptied further down.
  const CString name = m_strCurScheme;
  const auto isNew = std::find(m_newSchemes.begin(), m_newSchemes.end(), name);
  // A scheme added since the last save is not on the service yet.
  if (isNew == m_newSchemes.end() && !(CDBSizeScheme::RequestDelete(name) && CDBSizeScheme::RequestDeleteDatas(name))) {
    ShowTipPopup(u"删除方案失败！", 1, 2);
    return;
  }
  // The local list changes only after the service has agreed, so a refused deletion leaves the
  // page as it was. The iterator is invalid after this erase.
  if (isNew != m_newSchemes.end()) m_newSchemes.erase(isNew);
  for (int i = 0; i < m_schemes.GetCount(); ++i)
    if (m_schemes.GetAtIndex(i) == m_pCurScheme) {
      m_schemes.ObListDeleteAt(i);
      break;
    }
  m_lstSchemes.DeleteString(m_nCurSel);
  // The scheme has left the list, so the pointer is dropped before anything can read through it.
  m_pCurScheme = nullptr;
  m_nCurSel = -1;
  m_strCurScheme.Empty();
  if (m_lstSchemes.GetCount() > 0) {
    m_lstSchemes.SetCurSel(0);
    m_pCurScheme = m_schemes.GetAtIndex(0);
    m_nCurSel = 0;
    m_strCurScheme = m_pCurScheme != nullptr ? m_pCurScheme->cName : CString();
  }
  ShowCurrentScheme();
  BuildPartOrder(m_state.m_partOrder, m_pCurScheme);
  FillGrid();
  m_strSaved = Snapshot(nullptr, nullptr);
}

BOOL CDlgSizeMgnTab::PreTranslateMessage(MSG* pMsg) {
  // Caught before the focused control sees the key, so Ctrl+V pastes into the grid; TRUE ends the
  // message here. The bit 0x8000 tells that Ctrl is held down.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'V' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
    Paste();
    CommitGrid();
    return TRUE;
  }
  return CGridPage::PreTranslateMessage(pMsg);
}

void CDlgSizeMgnTab::OnContextMenu(CWnd*, CPoint point) { m_grid.ShowContextMenu(this, point); }

LRESULT CDlgSizeMgnTab::OnRowsDropped(WPARAM wParam, LPARAM lParam) {
  m_grid.OnRowsDropped(wParam, lParam, m_state);
  return 0;
}

// Saves in a fixed order: new parts, new schemes, remarks, rows, then part order. A failure in
// parts, schemes or rows stops the rest, and what was not sent stays in memory for another try.
void CDlgSizeMgnTab::OnOK() {
  if (!CommitGrid()) return;
  // Every scheme needs rows before anything is sent.
  CDBSizeSchemeDataList rows;
  // Receives the name of the scheme without rows, for the message below.
  CString empty;
  if (!CollectSchemeRows(rows, m_schemes, PageHost().g_factoryCode, empty)) {
    CString text;
    text.Format(u"方案[%s]部位尺码数据为空，请重新输入！", empty.GetString());
    ShowPromptBox(text, MB_OK);
    return;
  }
  if (!InsertNewParts(m_state, u"新增尺码失败，请重试！")) return;
  // Each created scheme leaves the list at once, so a retry does not create it again.
  while (!m_newSchemes.empty()) {
    if (!CDBSizeScheme::RequestAdd(m_newSchemes.front())) {
      ShowTipPopup(u"创建方案失败！", 1, 2);
      return;
    }
    // Erased only after the service accepted it, so the name that failed is first again at the
    // next try.
    m_newSchemes.erase(m_newSchemes.begin());
  }
  // After the creation, so a new scheme keeps its remark too.
  for (POSITION pos = m_schemes.GetHeadPosition(); pos != nullptr;)
    if (const auto* scheme = dynamic_cast<const CSizeMgnData*>(m_schemes.GetNext(pos)))
      CDBSizeScheme::RequestUpdateRemark(scheme->cName, scheme->cMark);
  // Sends the rows collected at the top, before any request was made.
  if (!rows.RequestReset()) {
    ShowTipPopup(u"保存数据失败，请重试！", 1, 2);
    return;
  }
  // The saved rows are numbered as sent.
  for (POSITION pos = m_schemes.GetHeadPosition(); pos != nullptr;)
    if (auto* scheme = dynamic_cast<CSizeMgnData*>(m_schemes.GetNext(pos))) {
      int sort = 1;
      for (POSITION row = scheme->m_rows.GetHeadPosition(); row != nullptr;)
        if (auto* data = dynamic_cast<CDBSizeSchemeDatas*>(scheme->m_rows.GetNext(row))) data->iSort = sort++;
    }
  UpdatePartSort(m_state);
  CString mark;
  m_edtMark.GetWindowText(mark);
  if (!mark.IsEmpty()) m_edtMark.RememberText();
  // The early returns above skip this, so after a failed save the page is still compared with the
  // earlier state.
  m_strSaved = Snapshot(nullptr, nullptr);
}
