/*
 * Sets up the shared partner frame for yarn customers with a constant table of differences and the
 * matching book, adding no handlers of its own.
 */
#include "DlgTabMaterialCusMgn.h"

#include "PartnerBooks.h"

IMPLEMENT_DYNAMIC(CDlgTabMaterialCusMgn, CPartnerMgnFrame)

namespace {
// Its row of the frame's differences.
const PartnerPageTraits kMaterialCusPage{.idd = CDlgTabMaterialCusMgn::IDD,
                                         .tableKey = tablekey::XML_MATERIALCUS_MGN,
                                         .fieldTable = 31,
                                         .emptyNameTip = u"客户名称不能为空！",
                                         .editRight = 147,
                                         .voidRight = 146,
                                         .helpLink = false,
                                         .gridBottomMargin = 10};
}  // namespace

// The table takes its idd from the class's own enum, so a changed IDD reaches the frame without a
// second edit.
CDlgTabMaterialCusMgn::CDlgTabMaterialCusMgn(CWnd* pParent)
    : CPartnerMgnFrame(kMaterialCusPage, MakeMaterialCusBook(), pParent) {}
