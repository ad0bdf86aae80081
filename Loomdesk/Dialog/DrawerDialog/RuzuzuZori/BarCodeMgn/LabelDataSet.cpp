/*
 * Turns one bundle ticket and its garment labels into the text of a print data set.
 * BuildTicketLabelDataSet splits the ticket's match-colour lists once and hands the result to
 * AddLabelRow for each label, then adds the order, due-date and factory rows. Ticket values repeat
 * on every label row, while the index, ID and label code come from the label or its position. The
 * pageRow flag picks between two sets of columns and two sources for the colour's total pieces.
 */
#include "LabelDataSet.h"

#include <tinyxml.h>

#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBProcess.h"
#include "DBProductInfo.h"
#include "DBProsetWeav.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "PrintDataSet.h"
#include "TicketDataSet.h"

namespace {

CString SpacedList(CString field) {
  field.Replace(u",", u"  ");
  return field;
}

// The pieces of the label's colour group and size among the detail rows; empty when none.
CString DetailPieces(const CDBWeavingOrderDetailList* details, const CDBProductInfo& label) {
  // A null list ends the loop at once, so the column stays empty instead of showing 0. The first
  // row that matches wins.
  for (int i = 0; details && i < static_cast<int>(details->GetCount()); ++i) {
    const CDBWeavingOrderDetailData* row = details->GetAtIndex(i);
    if (row && row->nRowNo == label.nSeZu && row->cChiMa == label.cChiMa) return IntText(row->nQuantity);
  }
  return CString();
}

void AddLabelRow(TiXmlElement* row, int index, const CDBProductInfo& label, const CDBBarCodeRdMgn_VData& ticket,
                 const std::array<CString, 15>& matches, const LabelDataSetSources& in) {
  auto add = [row](const CString& name, const CString& value) { AddXmlTextElement(name, value, row); };
  add(u"序号", IntText(index));
  add(u"ID", IntText(label.ID));
  add(u"烟治编码", label.cProductCode);
  // Character 11 onward is the part shown: a 14-character code gives its last three characters,
  // and one of 11 or fewer gives an empty column.
  if (in.pageRow) add(u"烟治所属第几件", label.cProductCode.GetLength() > 11 ? label.cProductCode.Mid(11) : CString());
  add(u"加工单号", ticket.cWeaveOrder);
  add(u"牌仔", ticket.cBarCode);
  add(u"牌号", ticket.cBarIndex);
  // A user id without a name in the map is printed as it stands.
  const auto worker = in.staffNames->find(ticket.cAssign);
  add(u"指派人", worker != in.staffNames->end() ? worker->second : ticket.cAssign);
  add(u"主色色号", ticket.cMainClrName);
  add(u"主色色名", ticket.cMainClrInfo);
  add(u"主色缸号", ticket.cMainClrCylinder);
  add(u"尺码", ticket.cChiMa);
  add(u"数量", IntText(ticket.nQuantity));
  add(u"颜色总数量", in.pageRow ? DetailPieces(in.details, label) : in.colourTotal);
  add(u"生成时间", ticket.dDate);
  add(u"打印次数", IntText(ticket.nPrint));
  add(u"配色色号_总", SpacedList(ticket.cMatchClrName));
  add(u"配色颜色_总", SpacedList(ticket.cMatchClrInfo));
  for (int i = 0; i < 5; ++i) {
    // Each colour takes three neighbouring slots: for i = 1 the number is slot 3, the name slot 4
    // and the batch slot 5.
    add(NumberedName(u"配色色号%d", i + 1), matches[3 * i]);
    if (in.pageRow) add(NumberedName(u"配色颜色%d", i + 1), matches[3 * i + 1]);
    add(NumberedName(u"配色缸号%d", i + 1), matches[3 * i + 2]);
  }
  add(u"备注", ticket.cRemark);
  AddYarnColumns(row, u"主色", ticket.cMainClrName, *in.colours);
  for (int i = 0; i < 5; ++i) AddYarnColumns(row, NumberedName(u"配色%d", i + 1), matches[3 * i], *in.colours);
  AddMeasurePairs(row, in.sizeChart, ticket.cChiMa);
}

// One child per process of the application's list: 交期<name, trimmed> with the order's due date
// for that process, empty when the order's chain lacks it.
void AddDueDates(TiXmlElement* root, const CDBProset_WeavList& chain, const CDBProcessList* processes) {
  TiXmlElement* dates = AddDataSetRow(root, "交期信息");
  for (int i = 0; processes && i < static_cast<int>(processes->GetCount()); ++i) {
    const CDBProcessData* process = processes->GetAtIndex(i);
    if (process == nullptr) continue;
    CString name = process->cName;
    name.Trim();
    // The element is written even without a setting, so the row has the same columns whichever
    // processes the order goes through.
    const CDBProset_WeavData* setting = chain.FindByProcessID(process->ID);
    AddXmlTextElement(u"交期" + name, setting ? setting->cDeliveryDate : CString(), dates);
  }
}

}  // namespace

std::array<CString, 15> SplitTicketMatchColors(const CString& names, const CString& infos, const CString& cylinders) {
  std::array<CString, 15> items;
  CString rest[3] = {names, infos, cylinders};
  // Each call cuts the first item off its list, so the three lists advance together and stay
  // matched by position. Names "A,B" fill slots 0 and 3 and leave slots 6, 9 and 12 empty.
  for (int i = 0; i < 5; ++i)
    for (int list = 0; list < 3; ++list) TakeTicketListToken(rest[list], items[3 * i + list]);
  return items;
}

CString BuildTicketLabelDataSet(const CDBBarCodeRdMgn_VData& ticket, const CDBProductInfoList& labels,
                                const LabelDataSetSources& in) {
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  const auto matches = SplitTicketMatchColors(ticket.cMatchClrName, ticket.cMatchClrInfo, ticket.cMatchClrCylinder);
  int index = 0;
  // The index starts at 0 and moves on only for a label that exists, so null entries leave no gaps
  // in 序号.
  for (int i = 0; i < static_cast<int>(labels.GetCount()); ++i)
    if (const CDBProductInfo* label = labels.GetAtIndex(i))
      AddLabelRow(AddDataSetRow(root, "烟治单"), index++, *label, ticket, matches, in);
  if (in.order) AddLabelOrderRow(root, *in.order);
  if (in.pageRow && in.processChain) AddDueDates(root, *in.processChain, in.processes);
  AddOwnFactoryRow(root, *in.factory);
  return PrintDataSetText(document);
}
