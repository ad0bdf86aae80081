/*
 * Sets up the shared partner frame for suppliers through a constant table of differences and the
 * supplier book, leaving all behaviour to the frame.
 */
#include "DlgTabSupplierMgn.h"

#include "PartnerBooks.h"

IMPLEMENT_DYNAMIC(CDlgTabSupplierMgn, CPartnerMgnFrame)

namespace {
// Its row of the frame's differences; the help link has no video.
const PartnerPageTraits kSupplierPage{.idd = CDlgTabSupplierMgn::IDD,
                                      .tableKey = tablekey::XML_SUPPLIER_MGN,
                                      .fieldTable = 30,
                                      .emptyNameTip = u"供应商名称不能为空！",
                                      .editRight = 145,
                                      .voidRight = 144,
                                      .helpLink = true,
                                      .gridBottomMargin = 10};
}  // namespace

// Only the table and the book set this page apart, so a change in the frame also affects the other
// partner pages.
CDlgTabSupplierMgn::CDlgTabSupplierMgn(CWnd* pParent) : CPartnerMgnFrame(kSupplierPage, MakeSupplierBook(), pParent) {}
