// The colour groups of the style by size: rows of the service's details, columns of the
// dictionary's sizes that the details use, and 小计.
#include <memory>

#include "DBDataDic.h"
#include "DlgBCGGrid.h"
#include "DlgStyleMgnDetail.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "StyleDetailRules.h"
#include "TableAttrXml.h"
#include "TableKeys.h"

namespace {

constexpr int kColumnWidth = 80;
constexpr int kColoursCentred = 2;

// Returns a panel already created and shown at the given place, in the parent's client
// coordinates; the caller owns it.
std::unique_ptr<CDlgBCGGrid> MakePanel(CWnd* parent, const CRect& place, BOOL ownMenu) {
  auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->EnableRowHeader(1);
  panel->SetRowHeaderWidth(1);
  panel->m_bContextMenu = ownMenu;
  panel->CreateTab(CDlgBCGGrid::IDD, parent, nullptr);
  panel->MoveWindow(place);
  panel->ShowWindow(SW_SHOW);
  return panel;
}

}  // namespace

// Must run before FillColourGroups, which passes these names on. A failed request leaves the list
// empty.
void CDlgStyleMgnDetail::LoadSizeNames() {
  m_sizeNames.clear();
  CDBDataDicList sizes;
  if (!sizes.RequestList(u"成衣尺码", CString())) return;
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const CDBDataDicData* size = sizes.GetAtIndex(i)) m_sizeNames.push_back(size->cTreeName);
}

void CDlgStyleMgnDetail::CreatePanels() {
  // The old window is destroyed while its object still exists, since the assignment below deletes
  // that object.
  if (m_pFilePanel && m_pFilePanel->GetSafeHwnd()) m_pFilePanel->DestroyWindow();
  m_pFilePanel = MakePanel(this, PlaceOf(IDC_STYLE_DETAIL_FILES), TRUE);
  // The dialog's file menu replaces the panel's own.
  m_pFilePanel->m_bContextMenu = FALSE;
  if (m_pColourPanel && m_pColourPanel->GetSafeHwnd()) m_pColourPanel->DestroyWindow();
  m_pColourPanel = MakePanel(this, PlaceOf(IDC_STYLE_DETAIL_COLOURS), FALSE);
}

void CDlgStyleMgnDetail::FillColourGroups() {
  if (!m_pColourPanel) return;
  CDBStyleMgnDeatilList details;
  // Without a style number nothing is requested, and the grid is still set up, from an empty
  // detail list.
  if (!m_pStyle->cStyleNo.IsEmpty()) details.RequestList(m_pStyle->cStyleNo);
  const StyleColourGroups groups = BuildStyleColourGroups(details, m_sizeNames);

  tag_GridCtrl_TableAtrri user;
  const CString userFile = GetUserTableConfigDir() + TableAttrFileName(tablekey::XML_STYLEMGN_DETAIL);
  const bool haveUser = FileExists(userFile) && ReadTableAttrXml(userFile, user);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_STYLEMGN_DETAIL, attr);
  // Added columns are numbered after the configured ones: with 4 configured and sizes S and M in
  // use, S gets 5, M gets 6 and Sum gets 7.
  int index = static_cast<int>(attr.mapColumns.size()) + 1;
  std::vector<CString> added = groups.sizeColumns;
  added.push_back(u"Sum");
  for (const CString& field : added) {
    const CString caption = field == u"Sum" ? CString(u"小计") : field;
    AddTableColumn(&attr, index++, field, caption, CString(), CString(), 1, 1, kColumnWidth, 1, 0, 1, 18, 0, 0,
                   CString());
  }
  // Applied after the size columns are added, so that they can take saved settings too. Matching
  // is by column id, not by size name, and saved columns with no counterpart in this layout are
  // dropped.
  if (haveUser) {
    for (auto& [id, column] : attr.mapColumns) {
      const auto saved = user.mapColumns.find(id);
      if (saved == user.mapColumns.end()) continue;
      column.iColWidth = saved->second.iColWidth;
      column.enColSumType = saved->second.enColSumType;
      column.isEdit = saved->second.isEdit;
      column.iLock = saved->second.iLock;
      column.enSerchType = saved->second.enSerchType;
      column.isEnableFilter = saved->second.isEnableFilter;
      // A matched column is shown whatever the user's file holds for it.
      column.isShow = 1;
    }
  }
  m_pColourPanel->SetTableConfigName(tablekey::XML_STYLEMGN_DETAIL);
  m_pColourPanel->SetTableAttr(attr, kColoursCentred);
  m_pColourPanel->SetTableData(groups.rows);
  m_pColourPanel->RefreshGrid();
}
