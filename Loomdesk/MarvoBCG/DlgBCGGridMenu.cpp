// The grid panel's header menu (menu 581): building it for the clicked column,
// and the commands that change the table's layout, its styles and its cells.
#include <glog/logging.h>

#include <algorithm>

#include "CommonDialogs.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "DlgGridBatchEdit.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridPanelServices.h"
#include "Menu.h"
#include "RegisteredMessages.h"
#include "ResourceTable.h"
#include "UiHooks.h"

namespace {

// Builds the header's pop-up menu for the clicked column and carries out its commands. A right
// click stores the column in m_nMenuColumn, and the command that follows reads it back, so the two
// must come in that order. Layout commands change a working copy of the table settings, which
// ApplyWorkingAttr or RequeryOrReload then puts into the grid; the page is told by posted or sent
// messages. Batch edits take another path: they go into m_mapData and are collected in
// m_mapBatchEdits until a handler saves them. The user's style can also be loaded, saved or reset.
constexpr int kTipRedLevel = 2;
constexpr int kTipBlueLevel = 0;
constexpr int kTipMs = 2000;

void RedTip(const CString& text) { UiHooks::Tip(text, kTipRedLevel, kTipMs); }

// The loading display is an optional service; without it the work runs with no sign of it. Calls
// are paired with HideLoading.
void ShowLoading() {
  if (const auto services = GetGridPanelServices(); services.showLoading) services.showLoading(1);
}
void HideLoading() {
  if (const auto services = GetGridPanelServices(); services.hideLoading) services.hideLoading();
}

// The shown columns other than the one moved (and other than its index x), fixed before any
// index changes.
using OtherColumns = std::vector<tag_GridCtrl_FieldData*>;
// The pointers lead into attr.mapColumns, so no column may be removed from the map while the list
// is in use.
OtherColumns OthersOf(tag_GridCtrl_TableAtrri& attr, const CString& field, int x) {
  OtherColumns others;
  for (auto& [id, column] : attr.mapColumns)
    if (id != field && column.isShow && column.iColIndex != x) others.push_back(&column);
  return others;
}

// The largest index among the other columns the predicate accepts; -1 for none.
template <class Pred>
int LargestIndex(const OtherColumns& others, Pred accept) {
  // Starting at -1 lets callers add 1 and get index 0 when the block is empty.
  int largest = -1;
  for (const tag_GridCtrl_FieldData* column : others)
    if (accept(*column)) largest = std::max(largest, static_cast<int>(column->iColIndex));
  return largest;
}

// The predicate is asked about a column just before that column moves, so one call moves a column
// by one step at most.
template <class Pred>
void MoveOthers(const OtherColumns& others, Pred accept, int by) {
  for (tag_GridCtrl_FieldData* column : others)
    if (accept(*column)) column->iColIndex = static_cast<SHORT>(column->iColIndex + by);
}

// mapColIndex is derived from iColIndex and must be refilled after indexes change. Hidden columns
// keep their index during a freeze and can then share one with a shown column, so the order is
// checked afterwards and repaired if need be.
void RebuildColumnOrder(tag_GridCtrl_TableAtrri& attr) {
  attr.mapColIndex.clear();
  for (const auto& [id, column] : attr.mapColumns) attr.mapColIndex.emplace(column.iColIndex, id);
  if (!IsTableColumnOrderSound(attr)) RepairTableColumnOrder(attr);
}

}  // namespace

// Freezes or unfreezes the column of `field` (lock 0 none, 1 left, 2 right), moving the other
// shown columns so that the blocks stay together. FALSE when the column is already so.
BOOL FreezeTableColumn(tag_GridCtrl_TableAtrri& attr, const CString& field, int lock) {
  const auto found = attr.mapColumns.find(field);
  if (found == attr.mapColumns.end()) return FALSE;
  tag_GridCtrl_FieldData& f = found->second;
  if (f.iLock == lock) return FALSE;
  // The old index is kept apart because below and above compare with it after other columns have
  // moved.
  const int x = f.iColIndex;
  const OtherColumns others = OthersOf(attr, field, x);
  auto isLeft = [](const tag_GridCtrl_FieldData& c) { return c.iLock == 1; };
  auto isRight = [](const tag_GridCtrl_FieldData& c) { return c.iLock == 2; };
  auto below = [x](const tag_GridCtrl_FieldData& c) { return c.iColIndex < x; };
  auto above = [x](const tag_GridCtrl_FieldData& c) { return c.iColIndex > x; };
  if (lock == 0) {
    if (f.iLock == 1) {
      // The left columns behind it close the gap, and the column goes to the end of their block.
      // With A0, B1, C2 locked left, releasing A gives B0, C1, A2.
      MoveOthers(
          others, [&](const auto& c) { return isLeft(c) && above(c); }, -1);
      f.iColIndex = static_cast<SHORT>(LargestIndex(others, isLeft) + 1);
    } else if (f.iLock == 2) {
      // The right columns in front of it make room, and the column lands behind the last one not
      // locked right. With A0 free and B1, C2, D3 locked right, releasing D gives A0, D1, B2, C3.
      MoveOthers(
          others, [&](const auto& c) { return isRight(c) && below(c); }, +1);
      f.iColIndex = static_cast<SHORT>(LargestIndex(others, [&](const auto& c) { return !isRight(c); }) + 1);
    }
  } else if (lock == 1) {
    if (f.iLock == 0) {
      // The free columns in front shift back by one. With A0 locked left and B1, C2, D3 free,
      // locking D left gives A0, D1, B2, C3.
      MoveOthers(
          others, [&](const auto& c) { return c.iLock == 0 && below(c); }, +1);
      f.iColIndex = static_cast<SHORT>(LargestIndex(others, isLeft) + 1);
    } else if (f.iLock == 2) {
      // Coming from the right block, the column passes free and right columns alike, so both kinds
      // shift.
      MoveOthers(
          others, [&](const auto& c) { return !isLeft(c) && below(c); }, +1);
      f.iColIndex = static_cast<SHORT>(LargestIndex(others, isLeft) + 1);
    }
  } else {
    // The last index must be read before the others move down. With A0, B1, C2, locking A right
    // takes last = 2, moves B to 0 and C to 1, and puts A at 2.
    const int last = std::max(x, LargestIndex(others, [](const auto&) { return true; }));
    MoveOthers(others, above, -1);
    f.iColIndex = static_cast<SHORT>(last);
  }
  // Set after the moves, because the branches above choose by the old lock.
  f.iLock = static_cast<BYTE>(lock);
  RebuildColumnOrder(attr);
  return TRUE;
}

// ---- the menu ------------------------------------------------------------------------------------

BOOL CDlgBCGGrid::BuildHeaderMenu(CMenu& menu, int column) {
  // The menu resource has to be registered before LoadMenu can find it.
  RegisterGridHeaderMenu();
  CMenu bar;
  if (!bar.LoadMenu(IDR_GRID_HEADER_MENU)) return FALSE;
  CMenu* sub = bar.GetSubMenu(0);
  if (!sub) return FALSE;
  const HMENU handle = sub->GetSafeHmenu();
  // RemoveMenu takes the submenu out of the bar without destroying it. Otherwise the bar would
  // destroy it on leaving this function, while the caller's menu still holds the handle through
  // Attach.
  bar.RemoveMenu(0, MF_BYPOSITION);
  menu.Attach(handle);

  const tag_GridCtrl_TableAtrri& attr = m_tableAttr;
  const BOOL merged = m_bHasMergedRanges;
  const BOOL multi = attr.isMultiRowSelect == 1;
  CString field;
  const BOOL hasField = column >= 0 && TryGetColumnFieldId(field, column) && !field.IsEmpty();
  const auto record = hasField ? attr.mapColumns.find(field) : attr.mapColumns.end();
  // f stays null when the click hit no column or the column has no settings; the code below must
  // test it before use.
  const tag_GridCtrl_FieldData* f = record == attr.mapColumns.end() ? nullptr : &record->second;

  if (merged || !multi) menu.DeleteMenu(ID_GRID_INVERT_CHECKS, MF_BYCOMMAND);
  // Batch edit stays in the menu only if the panel allows it, several rows can be selected, no
  // cells are merged and the clicked column itself permits it.
  if (!(m_bBatchEdit && column != -1 && !merged && multi && f && f->batchEdit))
    menu.DeleteMenu(ID_GRID_BATCH_EDIT, MF_BYCOMMAND);
  if (m_mapBatchEdits.empty()) menu.DeleteMenu(ID_GRID_SAVE_BATCH, MF_BYCOMMAND);
  for (UINT id : {ID_GRID_UPDATE_STYLE, ID_GRID_SAVE_SERVER_STYLE, ID_GRID_SERVER_STYLE})
    menu.DeleteMenu(id, MF_BYCOMMAND);

  struct Flag {
    UINT id;
    BYTE value;
    bool greyWhenMerged;
  };
  // A flag gets its check mark only at exactly 1. The last member says whether the item is greyed
  // while the grid has merged ranges.
  const Flag flags[] = {{ID_GRID_FILTER_BAR, attr.isShowSortBar, true},
                        {ID_GRID_SUM_BAR, attr.isShowSumBar, false},
                        {ID_GRID_ALLOW_SORT, attr.isAllowSort, true},
                        {ID_GRID_WHOLE_ROW, attr.isWholeRowSelect, true},
                        {ID_GRID_DRAG_COLUMNS, attr.isEnableDragCol, false},
                        {ID_GRID_LANDSCAPE, attr.isPrintLandscape, false},
                        {ID_GRID_TITLE_FILTER, attr.isShowTitleFilter, true},
                        {ID_GRID_MULTI_ROW, attr.isMultiRowSelect, true},
                        {ID_GRID_MULTI_ROW_CLICK, attr.IsMultiRowSelectNoLoseFocus, true}};
  for (const Flag& flag : flags) {
    menu.CheckMenuItem(flag.id, MF_BYCOMMAND | (flag.value == 1 ? MF_CHECKED : MF_UNCHECKED));
    if (merged && flag.greyWhenMerged) menu.EnableMenuItem(flag.id, MF_BYCOMMAND | MF_GRAYED);
  }

  if (column == -1) {
    // These positions count the menu as it stands after the deletions above, so deleting one more
    // item can shift which entries turn grey.
    for (UINT position : {2u, 3u, 4u}) menu.EnableMenuItem(position, MF_BYPOSITION | MF_GRAYED);
  } else if (f) {
    menu.CheckMenuItem(ID_GRID_SHOW_COLUMN, MF_BYCOMMAND | (f->isShow == 1 ? MF_CHECKED : MF_UNCHECKED));
    const UINT locks[] = {ID_GRID_LOCK_NONE, ID_GRID_LOCK_LEFT, ID_GRID_LOCK_RIGHT};
    if (f->iLock <= 2) menu.CheckMenuItem(locks[f->iLock], MF_BYCOMMAND | MF_CHECKED);
    const UINT sums[] = {ID_GRID_SUM_NONE, ID_GRID_SUM_TOTAL, ID_GRID_SUM_COUNT, ID_GRID_SUM_AVERAGE};
    // The array follows the sum type's own numbering: none, total, count, average. Types above 3
    // have no menu item and get no mark.
    if (f->enColSumType <= 3) menu.CheckMenuItem(sums[f->enColSumType], MF_BYCOMMAND | MF_CHECKED);
  }
  return TRUE;
}

LRESULT CDlgBCGGrid::OnHeaderRClick(WPARAM, LPARAM lParam) {
  // Stored before any early return, since OnContextMenuCommand and BatchEditColumn take their
  // column from here.
  m_nMenuColumn = static_cast<int>(lParam);
  if (!m_bContextMenu) return 0;
  m_bMenuShown = TRUE;
  CPoint point;
  if (!GetCursorPos(&point)) return 0;
  CMenu menu;
  if (!BuildHeaderMenu(menu, m_nMenuColumn)) return 0;
  const auto services = GetGridPanelServices();
  if (!services.trackMenu) {
    LOG(ERROR) << "grid panel: the pop-up menu service is not installed; the header menu is left out";
    return 0;
  }
  services.trackMenu(this, &menu, point.x, point.y);
  return 0;
}

// ---- the commands --------------------------------------------------------------------------------

void CDlgBCGGrid::PostToPage(UINT message, WPARAM wParam) {
  CWnd* target = GetOwner();
  // Posting returns at once, so the page handles the message after the running command has given
  // control back. Without an owner window the message is dropped.
  if (target && target->GetSafeHwnd()) target->PostMessage(message, wParam, 0);
}

void CDlgBCGGrid::ApplyWorkingAttr(const tag_GridCtrl_TableAtrri& attr) {
  ShowLoading();
  // The two modes use different pairs of calls; in both, the settings are set first and the grid
  // is filled again afterwards.
  if (m_bShownColumnsOnly) {
    SetTableAttrEx(attr, 2);
    ReloadGrid(TRUE);
  } else {
    SetTableAttr(attr, 2);
    RefreshGrid(TRUE);
  }
  HideLoading();
}

void CDlgBCGGrid::FinishCommand(UINT nID) {
  if (nID != ID_GRID_TABLE_STYLE && m_bInPopup) SendToPage(UM_GRID_POPUP_STYLE_CHANGED, Self(), 0);
}

void CDlgBCGGrid::OnContextMenuCommand(UINT nID) {
  m_bMenuShown = FALSE;
  tag_GridCtrl_TableAtrri work;
  // The commands below edit this copy of the grid's present layout; nothing changes in the grid
  // until the copy is applied.
  GetTableAttrFromGrid(work);
  CString field;
  tag_GridCtrl_FieldData* f = nullptr;
  if (const auto column = m_mapColumnField.find(m_nMenuColumn); column != m_mapColumnField.end()) {
    field = column->second;
    // f points into work, so a change through it is part of what gets applied. It stays null when
    // the click was not on a known column.
    if (const auto record = work.mapColumns.find(field); record != work.mapColumns.end()) f = &record->second;
  }
  auto applyAndFinish = [&] {
    ApplyWorkingAttr(work);
    FinishCommand(nID);
  };
  auto toggle = [&](BYTE& flag) {
    flag = flag ? 0 : 1;
    applyAndFinish();
  };

  switch (nID) {
    case ID_GRID_SHOW_COLUMN:
      if (f) f->isShow = f->isShow ? 0 : 1;
      applyAndFinish();
      return;
    case ID_GRID_LOCK_NONE:
    case ID_GRID_LOCK_LEFT:
    case ID_GRID_LOCK_RIGHT:
      // The three lock ids must be consecutive in the order none, left, right, because the
      // difference is used as the lock value. A column already locked that way ends the command
      // without a reload.
      if (f && !FreezeTableColumn(work, field, static_cast<int>(nID - ID_GRID_LOCK_NONE))) {
        FinishCommand(nID);
        return;
      }
      applyAndFinish();
      return;
    case ID_GRID_SUM_NONE:
    case ID_GRID_SUM_COUNT:
    case ID_GRID_SUM_TOTAL:
    case ID_GRID_SUM_AVERAGE: {
      if (f) {
        // Menu ids run none, count, total, average, while the types number total 1 and count 2.
        // Total has offset 2 and so maps to type 1.
        static constexpr BYTE kTypes[] = {0, 2, 1, 3};
        f->enColSumType = kTypes[nID - ID_GRID_SUM_NONE];
        // A total chosen on a column shows the totals row it goes into.
        if (f->enColSumType != 0 && !work.isShowSumBar) {
          work.isShowSumBar = 1;
          PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
        }
        // Under service paging a new sum type also asks the page for a fresh query.
        if (IsServicePaging()) PostToPage(UM_GRID_REQUERY, Self());
      }
      applyAndFinish();
      return;
    }
    case ID_GRID_EXPORT_EXCEL:
      // The page is asked first; a nonzero answer means it took over the export, and nothing more
      // is done here.
      if (SendToPage(UM_EXPORT_DATA_TO_EXCEL_MSG, 0, 0) != 0) return;
      ExportToExcel();
      SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
      FinishCommand(nID);
      return;
    case ID_GRID_LOAD_STYLE:
      LoadStyleFromFile(work);
      return;
    case ID_GRID_SAVE_STYLE:
      SaveStyleToFile();
      return;
    case ID_GRID_FILTER_BAR:
      work.isShowSortBar = work.isShowSortBar ? 0 : 1;
      PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
      applyAndFinish();
      return;
    case ID_GRID_SUM_BAR:
      work.isShowSumBar = work.isShowSumBar ? 0 : 1;
      // Switching the bar off needs no new query; switching it on does when the service does the
      // paging.
      if (work.isShowSumBar && IsServicePaging()) PostToPage(UM_GRID_REQUERY, 0);
      PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
      applyAndFinish();
      return;
    case ID_GRID_ALLOW_SORT:
      toggle(work.isAllowSort);
      return;
    case ID_GRID_WHOLE_ROW:
      toggle(work.isWholeRowSelect);
      return;
    case ID_GRID_DRAG_COLUMNS:
      toggle(work.isEnableDragCol);
      return;
    case ID_GRID_LANDSCAPE:
      toggle(work.isPrintLandscape);
      return;
    case ID_GRID_TITLE_FILTER:
      toggle(work.isShowTitleFilter);
      return;
    case ID_GRID_MULTI_ROW:
      toggle(work.isMultiRowSelect);
      return;
    case ID_GRID_MULTI_ROW_CLICK:
      toggle(work.IsMultiRowSelectNoLoseFocus);
      return;
    case ID_GRID_SERVER_STYLE:
      toggle(work.isNoUpdateServerStyle);
      return;
    case ID_GRID_PRINT_PREVIEW:
      PrintPreview();
      return;
    case ID_GRID_TABLE_STYLE:
      OpenStyleEditor(work);
      return;
    case ID_GRID_INVERT_CHECKS:
      InvertChecks();
      return;
    case ID_GRID_RESET_STYLE:
      ResetUserStyle();
      return;
    case ID_GRID_BATCH_EDIT:
      BatchEditColumn(work);
      return;
    case ID_GRID_SAVE_BATCH:
      if (m_fnSaveBatchEdits)
        m_fnSaveBatchEdits();
      else
        LOG(WARNING) << "grid panel: no handler saves the batch edits";
      ApplyWorkingAttr(work);
      FinishCommand(nID);
      return;
    case ID_GRID_EXCEL_PRINT:
      PrintWithExcel();
      SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
      FinishCommand(nID);
      return;
    default:  // 33069, 33129: nothing
      return;
  }
}

void CDlgBCGGrid::LoadStyleFromFile(tag_GridCtrl_TableAtrri& work) {
  if (!GetSafeHwnd()) return;
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"XML文件(*.XML)|*.XML||", this);
  dialog.m_ofn.lpstrTitle = u"请选择表格样式";
  dialog.m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (dialog.DoModal() != IDOK) {
    SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
    return;
  }
  const CString path = dialog.GetPathName();
  if (!FileExists(path)) {
    RedTip(u"请选择需要打开的表格样式文件！");
    SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
    return;
  }
  // Reads into the working copy, which reaches the grid only if the file could be read. The failed
  // and cancelled paths still send the style message to the page.
  if (!CGridCtrlTableAttributeOp::GetInstance()->ReadTableAttrXml(path, work)) {
    RedTip(u"样式读取失败！");
    SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
    return;
  }
  SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
  PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
  ApplyWorkingAttr(work);
  FinishCommand(ID_GRID_LOAD_STYLE);
}

void CDlgBCGGrid::SaveStyleToFile() {
  if (!GetSafeHwnd()) return;
  CString proposed;
  GetWindowText(proposed);
  // The window's title serves as the proposed file name; without a title the dialog opens with no
  // name.
  if (!proposed.IsEmpty()) proposed += u".xml";
  CFileDialog dialog(FALSE, nullptr, proposed.IsEmpty() ? nullptr : proposed.GetString(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"Excel File(*.xml)|*.xml||", this);
  dialog.m_ofn.lpstrTitle = u"导出样式";
  dialog.m_ofn.Flags |= loom::gridpanel::kSaveDialogFlags;
  if (dialog.DoModal() != IDOK) return;
  const CString path = WithExtension(dialog.GetPathName(), u".XML");
  ShowLoading();
  tag_GridCtrl_TableAtrri attr;
  const BOOL saved = GetTableAttrFromGrid(attr) && CGridCtrlTableAttributeOp::WriteTableAttrXml(path, attr);
  HideLoading();
  if (!saved) {
    CString text;
    text.Format(u"样式保存到文件[%s]失败！", path.GetString());
    RedTip(text);
  }
  // Sent whether or not the file was written, so the page hears of the end in both cases.
  SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
  FinishCommand(ID_GRID_SAVE_STYLE);
}

// upperExtension must be in capitals and start with the dot, because the path's own extension is
// raised to capitals before comparing. With ".XML", "a.xml" stays, and "a.txt" becomes
// "a.txt.XML".
CString CDlgBCGGrid::WithExtension(CString path, const CString& upperExtension) {
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  const int dot = path.ReverseFind(u'.');
  // A dot in a folder name is not an extension: in "D:\a.b\style" the last slash lies behind the
  // dot.
  CString extension = dot > slash ? path.Mid(dot) : CString();
  extension.MakeUpper();
  if (extension.IsEmpty() || extension != upperExtension) path += upperExtension;
  return path;
}

void CDlgBCGGrid::OpenStyleEditor(tag_GridCtrl_TableAtrri& work) {
  const auto services = GetGridPanelServices();
  const int pageRows = work.iPageRows;
  // Copies from before the editor runs; work is overwritten with the editor's result later, and
  // sortOrPageChanged compares against these.
  const CString mainSort = work.mainSortField, secondSort = work.secondSortField;
  const BYTE mainDesc = work.isMainSortDesc, secondDesc = work.isSecondSortDesc;
  auto sortOrPageChanged = [&](const tag_GridCtrl_TableAtrri& n) {
    return (IsServicePaging() && n.iPageRows != pageRows) || n.mainSortField != mainSort ||
           n.isMainSortDesc != mainDesc || n.secondSortField != secondSort || n.isSecondSortDesc != secondDesc;
  };

  // In a pop-up the editor opens modeless, so this function returns while it is still open. Its
  // closing callback uses this panel, and m_styleEditor holds on to what the service returned.
  if (!m_bShownColumnsOnly && m_bInPopup) {
    if (!services.openStyleEditorModeless) {
      LOG(ERROR) << "grid panel: the table-style editor is not installed; 样式 is left out";
      return;
    }
    m_styleEditor =
        services.openStyleEditorModeless(*this, work, [this] { SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0); });
    ApplyWorkingAttr(work);
    return;
  }
  if (!services.runStyleEditor) {
    LOG(ERROR) << "grid panel: the table-style editor is not installed; 样式 is left out";
    return;
  }
  GridStyleEditorResult result = services.runStyleEditor(*this, work);
  if (m_bShownColumnsOnly) {
    if (!result.bConfirmed) return;
    ShowLoading();
    work = result.attr;
    // A plain layout change is settled with the rows at hand; new columns or a changed search type
    // go through the test for a new query.
    if (!result.bRequeryColumns && !result.bSearchTypeChanged) {
      SetTableAttrEx(work, 2);
      ReloadGrid(TRUE);
    } else {
      RequeryOrReload(work, result.bSearchTypeChanged, sortOrPageChanged(work));
    }
    if (result.bFieldSetSaved) PostToPage(UM_GRID_FIELDSET_CHANGED, Self());
    PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
    HideLoading();
    SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
    return;
  }
  if (!result.bConfirmed) {
    SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
    return;
  }
  work = result.attr;
  if (result.bFieldSetSaved || result.bSearchTypeChanged) PostToPage(UM_GRID_FIELDSET_CHANGED, Self());
  PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
  SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
  ApplyWorkingAttr(work);
}

void CDlgBCGGrid::RequeryOrReload(const tag_GridCtrl_TableAtrri& attr, BOOL bSearchTypeChanged, BOOL bEditorChange) {
  std::vector<CString> before;
  // Must be read before SetTableAttrEx, as it is the list the new one is compared with. An empty
  // list gives nothing to compare, so a query is made.
  GetShownAndKeyFields(before, FALSE);
  BOOL requery = before.empty() || bSearchTypeChanged;
  SetTableAttrEx(attr, 2);
  if (!requery) {
    std::vector<CString> after;
    // Rebuilt by force, because the cached list still describes the old settings.
    GetShownAndKeyFields(after, TRUE);
    if (!after.empty())
      requery = std::any_of(after.begin(), after.end(), [&](const CString& id) {
        return std::find(before.begin(), before.end(), id) == before.end();
      });
  }
  if (bEditorChange) requery = TRUE;
  if (requery)
    PostToPage(UM_GRID_REQUERY, Self());
  else
    ReloadGrid(TRUE);
}

void CDlgBCGGrid::ResetUserStyle() {
  tag_GridCtrl_TableAtrri reset;
  // The defaults are read into a separate object, so a failure leaves the present layout as it is.
  if (!CGridCtrlTableAttributeOp::GetInstance()->ResetTableAttr(m_strTableConfigName, reset)) {
    RedTip(u"初始化用户表格样式失败！");
    FinishCommand(ID_GRID_RESET_STYLE);
    return;
  }
  // The reset style keeps the present UpdateDateTime, and both the filter bar and the sum bar are
  // switched on.
  reset.UpdateDateTime = m_tableAttr.UpdateDateTime;
  reset.isShowSortBar = 1;
  reset.isShowSumBar = 1;
  ShowLoading();
  BOOL added = FALSE, searchChanged = FALSE;
  std::map<CString, CString> captions;
  for (const auto& [id, column] : reset.mapColumns) {
    const auto old = m_tableAttr.mapColumns.find(id);
    // A column counts as added if it is shown now and was absent or hidden before.
    if (column.isShow && (old == m_tableAttr.mapColumns.end() || !old->second.isShow)) added = TRUE;
    if (old == m_tableAttr.mapColumns.end()) continue;
    if (column.strColShowName != old->second.strColShowName) captions[id] = column.strColShowName;
    if (column.enSerchType != old->second.enSerchType) searchChanged = TRUE;
  }
  if (!captions.empty()) {
    CString title = m_strTableConfigName;
    const int slash = title.ReverseFind(u'\\');
    const int dot = title.ReverseFind(u'.');
    // Folder and extension are cut off: "Dir\Grid.xml" has its slash at 3 and its dot at 8, so 4
    // characters from position 4 give "Grid".
    if (dot > slash)
      title = title.Mid(slash + 1, dot - slash - 1);
    else if (slash >= 0)
      title = title.Mid(slash + 1);
    if (CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToColumnMap(title, captions))
      PostToPage(UM_GRID_FIELDSET_CHANGED, Self());
  }
  PostToPage(UM_GRID_LAYOUT_CHANGED, Self());
  if (!added && !searchChanged) {
    SetTableAttrEx(reset, 2);
    ReloadGrid(TRUE);
  } else {
    RequeryOrReload(reset, searchChanged, FALSE);
  }
  HideLoading();
  UiHooks::Tip(u"初始化用户表格样式成功！", kTipBlueLevel, kTipMs);
  FinishCommand(ID_GRID_RESET_STYLE);
}

// ---- batch edit ----------------------------------------------------------------------------------

void CDlgBCGGrid::BatchEditColumn(tag_GridCtrl_TableAtrri& work) {
  if (m_nMenuColumn < 0) {
    FinishCommand(ID_GRID_BATCH_EDIT);
    return;
  }
  CDlgGridBatchEdit dialog(nullptr);
  if (dialog.DoModal() != IDOK) {
    FinishCommand(ID_GRID_BATCH_EDIT);
    return;
  }
  const CString value = dialog.GetValue();
  // The rows are collected after the dialog closes, so the checks at that moment count.
  const std::vector<std::int64_t> keys = CheckedRowKeys();
  CString field;
  TryGetColumnFieldId(field, m_nMenuColumn);
  if (!keys.empty() && BatchSetCells(keys, field, value)) ApplyWorkingAttr(work);
  FinishCommand(ID_GRID_BATCH_EDIT);
}

std::vector<std::int64_t> CDlgBCGGrid::CheckedRowKeys() {
  std::vector<std::int64_t> keys;
  if (!HasGridWindow()) return keys;
  if (!m_bHasMergedRanges && m_tableAttr.isMultiRowSelect) {
    // Finds a row's key from the address of its cells. This relies on RowCells returning the very
    // entry inside m_mapData, not a copy, and saves searching the map again for each checked row.
    std::unordered_map<const GridRowMap*, std::int64_t> keyOf;
    keyOf.reserve(m_mapData.size());
    for (const auto& [key, cells] : m_mapData) keyOf.emplace(&cells, key);
    const int rows = m_pGrid->GetRowCount();
    for (int r = 0; r < rows; ++r) {
      CBCGPGridRow* row = m_pGrid->GetRow(r);
      // Checked rows that are hidden from view are passed over, so a batch edit does not reach
      // rows the user can't see.
      if (!row || row->GetCheck() != 1 || row->m_nVisibleIndex < 0) continue;
      if (const auto key = keyOf.find(RowCells(row)); key != keyOf.end()) keys.push_back(key->second);
    }
  } else if (CBCGPGridRow* row = m_pGrid->GetCurSel()) {
    for (const auto& [key, cells] : m_mapData)
      if (&cells == RowCells(row)) keys.push_back(key);
  }
  return keys;
}

BOOL CDlgBCGGrid::BatchSetColumnText(std::vector<int> rowKeys, CString field, CString text) {
  return BatchSetCells(std::vector<std::int64_t>(rowKeys.begin(), rowKeys.end()), field, text);
}

// Changes the kept data, not the grid's display; BatchEditColumn applies the settings afterwards
// to fill the grid again. TRUE means the input was usable, even if no key or field matched.
BOOL CDlgBCGGrid::BatchSetCells(const std::vector<std::int64_t>& keys, const CString& field, const CString& text) {
  if (!HasGridWindow() || keys.empty() || m_mapData.empty() || field.IsEmpty()) return FALSE;
  for (std::int64_t key : keys) {
    const auto row = m_mapData.find(key);
    if (row == m_mapData.end()) continue;
    const auto cell = row->second.find(field);
    if (cell == row->second.end()) continue;
    cell->second.m_strText = text;
    // Remembered by row key and field for the save handler; a second edit of the same cell
    // replaces the first.
    m_mapBatchEdits[key][field] = text;
  }
  return TRUE;
}

// ---- the table style when the panel closes -------------------------------------------------------

void CDlgBCGGrid::OnStyleEditorApply(tag_GridCtrl_TableAtrri& attr) {
  SetTableAttr(attr, 2);
  RefreshGrid(TRUE);
  SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
}

BOOL CDlgBCGGrid::SaveUserTableStyle() {
  return m_strTableConfigName.IsEmpty() ? FALSE : SaveUserTableStyleTo(m_strTableConfigName);
}

BOOL CDlgBCGGrid::SaveUserTableStyleTo(CString key) {
  if (!GetSafeHwnd() || key.IsEmpty()) return FALSE;
  tag_GridCtrl_TableAtrri attr;
  // The style is taken from the grid as it stands, not from m_tableAttr. Only a failed write shows
  // a message; the earlier exits are silent.
  if (!GetTableAttrFromGrid(attr)) return FALSE;
  if (CGridCtrlTableAttributeOp::SaveUserTableAttr(key, attr)) return TRUE;
  RedTip(u"表格样式保存失败！");
  return FALSE;
}
