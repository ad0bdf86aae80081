/*
 * Sets up the yarn sale entry page as a variant of CDlgYarnRKorCK: it supplies a traits table and
 * a dialog template, and the base does the work. Where a trait is a pair, both slots hold the same
 * value, so either index leads to the sale settings.
 */
#include "DlgYarnSale.h"

#include "DialogTemplate.h"
#include "DlgYarnMgnMultiInput.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgYarnSale, CDlgYarnRKorCK)

namespace ui = loom::ui;

const CYarnEntryPageTraits& CDlgYarnSale::SaleTraits() {
  // The values are matched by position, so a change to the order of members in
  // CYarnEntryPageTraits has to be repeated here.
  static const CYarnEntryPageTraits traits{IDD,
                                           false,
                                           {32, 32},
                                           {tablekey::XmlYarnMgnRecordSale, tablekey::XmlYarnMgnRecordSale},
                                           {u"销售", u"销售"},
                                           {u"销售记录", u"销售记录"},
                                           tablekey::XmlYarnMgnRecordSale,
                                           9,
                                           115,
                                           116,
                                           {kBatchSale, kBatchSale},
                                           {RGB(241, 241, 180), RGB(241, 241, 180)},
                                           true,
                                           &QueryYarnSaleStockRows};
  return traits;
}

CDlgYarnSale::CDlgYarnSale(CWnd* pParent) : CDlgYarnRKorCK(SaleTraits(), pParent) {
  // Registered in the constructor, before the dialog window is created from IDD. Every control
  // starts at 0,0, so they overlap until a layout step places them.
  RegisterPageTemplateOnce(
      IDD, 690, 363,
      {ui::LText(u"", IDC_YARNRK_INPUT, 0, 0, 10, 10), ui::PushButton(u"保存", IDC_YARNRK_SAVE, 0, 0, 40, 14),
       ui::PushButton(u"批量录入", IDC_YARNRK_BATCH, 0, 0, 60, 14),
       ui::PushButton(u"修改", IDC_YARNRK_MODIFY, 0, 0, 40, 14),
       ui::PushButton(u"删除", IDC_YARNRK_DELETE, 0, 0, 40, 14),
       ui::PushButton(u"字段显示设置", IDC_YARNRK_FIELDS, 0, 0, 60, 14),
       ui::PushButton(u"色号管理", IDC_YARNRK_COLOURS, 0, 0, 40, 14),
       ui::PushButton(u"取消", IDC_YARNRK_CLEAR, 0, 0, 40, 14),
       ui::PushButton(u"库存查询", IDC_YARNRK_STOCK, 0, 0, 40, 14),
       ui::PushButton(u"销售记录查询", IDC_YARNRK_RECORDS, 0, 0, 60, 14)},
      u"纱线销售");
}

CDlgYarnSale::~CDlgYarnSale() = default;
