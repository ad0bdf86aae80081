/*
 * Runs the order issuer page on the shared partner frame, handing it a constant table of
 * differences and the issuer book. The class itself only adds two message reactions: an edit of
 * the login choice in the input form locks or unlocks the login cells, and a requery message from
 * the grid panel reloads the list.
 */
#include "DlgTabFaDanFangMgn.h"

#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "Folders.h"
#include "InputGrid.h"
#include "PartnerBooks.h"

IMPLEMENT_DYNAMIC(CDlgTabFaDanFangMgn, CPartnerMgnFrame)

namespace {
// Its row of the frame's differences.
const PartnerPageTraits kIssuerPage{.idd = CDlgTabFaDanFangMgn::IDD,
                                    .tableKey = tablekey::XmlFaDanFangMgn,
                                    .fieldTable = 1,
                                    .emptyNameTip = u"发单方名称不能为空！",
                                    .editRight = 143,
                                    .voidRight = 142,
                                    .helpLink = true,
                                    .gridBottomMargin = 25};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgTabFaDanFangMgn, CPartnerMgnFrame)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgTabFaDanFangMgn::OnGridItemChanged)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgTabFaDanFangMgn::OnGridTotalsChanged)
END_MESSAGE_MAP()

CDlgTabFaDanFangMgn::CDlgTabFaDanFangMgn(CWnd* pParent) : CPartnerMgnFrame(kIssuerPage, MakeIssuerBook(), pParent) {
  m_strHelpVideo = GetUserOrderFolder() + u"HelpVideo\\常用功能-发单方管理.mp4";
}

LRESULT CDlgTabFaDanFangMgn::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  CBCGPGridCtrl* form = InputGrid();
  // Other grids can send the same registered message, so the sender's control id must be the
  // form's; a negative row or column names no cell.
  if (!info || !form || wParam != static_cast<WPARAM>(form->GetDlgCtrlID()) || info->nRow < 0 || info->nCol < 0)
    return 0;
  CBCGPGridRow* row = form->GetRow(info->nRow);
  // Checking the item count first gives a null key for a row too short to have the key column.
  CBCGPGridItem* key = row && row->GetItemCount() > kInputGridKeyColumn ? row->GetItem(kInputGridKeyColumn) : nullptr;
  // The key cell's label is the field name; 是 makes the login cells editable, other values lock
  // them.
  if (key && key->GetLabel().CompareNoCase(u"iAllowLogin") == 0)
    SetIssuerLoginEditable(form, GetInputGridValue(form, u"iAllowLogin") == u"是" ? TRUE : FALSE);
  return 0;
}

// Posted by the grid panel when its rows are to be reloaded (footer totals or style changed).
LRESULT CDlgTabFaDanFangMgn::OnGridTotalsChanged(WPARAM, LPARAM) {
  LoadList();
  return 0;
}
