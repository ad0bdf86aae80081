/*
 * Builds the print data sets for bundle tickets, re-issued tickets and re-issued labels, and
 * supplies the row helpers that the ticket's label data set shares. Each builder makes a document,
 * adds its data rows, closes with the factory row and returns the text. Tickets carry their
 * order's columns on the same row, while labels get a separate 发织信息 row. Match colours are cut up
 * by one tokenizer: comma lists for stored tickets, slash lists for re-issued ones. Columns
 * without a value are mostly still written, but empty, so rows of one kind keep the same shape.
 */
#include "TicketDataSet.h"

#include <tinyxml.h>

#include <array>
#include <memory>

#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavSize.h"
#include "PrintDataSet.h"
#include "ReplayRules.h"

namespace {

// The row has columns for five match colours: a shorter list leaves the rest empty, and items
// after the fifth appear only in the _总 columns.
constexpr int kListItems = 5;

std::array<CString, kListItems> ListItems(const CString& field) {
  std::array<CString, kListItems> items;
  CString rest = field;
  for (CString& item : items) TakeTicketListToken(rest, item);
  return items;
}

CString SpacedList(CString field) {
  // Each comma becomes two blanks, so "A,B" prints as "A  B".
  field.Replace(u",", u"  ");
  return field;
}

void AddTicketColumns(TiXmlElement* row, const CDBBarCodeRdMgn_VData& ticket, const std::map<CString, CString>& names,
                      const CDBColorInfoDataList& colours) {
  auto add = [row](const CString& name, const CString& value) { AddXmlTextElement(name, value, row); };
  add(u"加工单号", ticket.cWeaveOrder);
  add(u"牌仔", ticket.cBarCode);
  add(u"牌号", ticket.cBarIndex);
  add(u"主色色号", ticket.cMainClrName);
  add(u"主色色名", ticket.cMainClrInfo);
  add(u"主色缸号", ticket.cMainClrCylinder);
  add(u"备注", ticket.cRemark);
  add(u"主色成分", colours.GetChengfenByName(ticket.cMainClrName));
  add(u"尺码", ticket.cChiMa);
  add(u"数量", IntText(ticket.nQuantity));
  add(u"生成时间", ticket.dDate);
  const auto worker = names.find(ticket.cAssign);
  add(u"指派人", worker != names.end() ? worker->second : ticket.cAssign);
  add(u"配色色号_总", SpacedList(ticket.cMatchClrName));
  add(u"配色颜色_总", SpacedList(ticket.cMatchClrInfo));
  // The three lists are split separately and joined again by position, so item i of each must
  // describe the same colour.
  const auto numbers = ListItems(ticket.cMatchClrName);
  const auto cylinders = ListItems(ticket.cMatchClrCylinder);
  const auto infos = ListItems(ticket.cMatchClrInfo);
  for (int i = 0; i < kListItems; ++i) {
    add(NumberedName(u"配色色号%d", i + 1), numbers[i]);
    add(NumberedName(u"配色缸号%d", i + 1), cylinders[i]);
    add(NumberedName(u"配色成分%d", i + 1), colours.GetChengfenByName(numbers[i]));
  }
  // A loop of its own puts the five names after all the number, batch and composition columns
  // instead of between them.
  for (int i = 0; i < kListItems; ++i) add(NumberedName(u"配色色名%d", i + 1), infos[i]);
}

// Which order elements a row writes: the ticket row's, the re-issued ticket row's (a few more
// among them) or the label data set's 发织信息 (those without the urgency and the picture).
enum class OrderColumns { kTicket, kReissuedTicket, kLabel };

void AddOrderColumns(TiXmlElement* row, const CDBViewWeavingOrderData& order,
                     OrderColumns kind = OrderColumns::kTicket) {
  const bool reissue = kind != OrderColumns::kTicket;
  auto add = [row](const CString& name, const CString& value) { AddXmlTextElement(name, value, row); };
  // Writes nothing on a plain ticket row. There AddTicketColumns has already written 加工单号, so
  // adding it here would repeat the element.
  auto extra = [&](const CString& name, const CString& value) {
    if (reissue) add(name, value);
  };
  auto yesNo = [](int flag) { return flag != 0 ? CString(u"是") : CString(u"否"); };
  add(u"发单方名称", order.cCusName);
  extra(u"加工单号", order.cWeaveOrder);
  add(u"批号", order.cPihao);
  add(u"本厂款号", order.cKuanhao);
  add(u"客户款号", order.cCusKuanhao);
  extra(u"客户编号", order.cCusCode);
  add(u"针种", order.cNeedleType);
  add(u"单价", MoneyText(order.fUnitPrice));
  add(u"单价单位", order.cPriceUnit);
  add(u"款式说明", order.cKuanMemo);
  extra(u"下单日期", order.dOrderDate);
  add(u"录单日期", order.dRecordDate);
  add(u"交货日期", order.dJiaohuoDate);
  add(u"每打件数", IntText(order.nQuantityPerPack));
  add(u"生产说明", order.cMemo);
  extra(u"跟单员", order.cMerchandiser);
  add(u"生产总件数", IntText(order.nTotalQuantity));
  extra(u"是否审核", yesNo(order.isChecked));
  extra(u"是否完工", yesNo(order.isFinished));
  extra(u"录单员", order.cMaker);
  // The order of these pointers sets the numbering: the first is written as 自定义1 and the last as
  // 自定义10.
  const CString* defines[] = {&order.cUserDefine1, &order.cUserDefine2, &order.cUserDefine3, &order.cUserDefine4,
                              &order.cUserDefine5, &order.cUserDefine6, &order.cUserDefine7, &order.cUserDefine8,
                              &order.cUserDefine9, &order.cUserDefine10};
  for (int i = 0; i < 10; ++i) add(NumberedName(u"自定义%d", i + 1), *defines[i]);
  // The label row ends here, so a column meant for all three kinds has to be added above this
  // line.
  if (kind == OrderColumns::kLabel) return;
  add(u"加急状态", UrgencyText(order.nJiaJi));
  add(u"加急说明", order.cJiaJiMemo);
  add(u"主图", OrderPicturePath(order.cWeaveOrder, order.cMainPic));
}

}  // namespace

void AddYarnColumns(TiXmlElement* row, const CString& prefix, const CString& colour,
                    const CDBColorInfoDataList& colours) {
  // An empty colour is not looked up. Like an unknown one, it still gets its three elements, only
  // empty.
  const CDBColorInfoData* found = colour.IsEmpty() ? nullptr : colours.FindByName(colour);
  AddXmlTextElement(prefix + u"成分", found ? found->cChengfen : CString(), row);
  AddXmlTextElement(prefix + u"纱支", found ? found->cShazhi : CString(), row);
  AddXmlTextElement(prefix + u"厂家", found ? found->cYarnFactory : CString(), row);
}

namespace {

// The yarns of the main colour and of the five match colours (numbers at the even places).
void AddColourYarns(TiXmlElement* row, const CString& mainColour, const std::array<CString, 10>& matches,
                    const CDBColorInfoDataList& colours) {
  AddYarnColumns(row, u"主色", mainColour, colours);
  // Colour numbers sit at the even places with batches between them, so match colour 3 (i = 2) is
  // read from place 4.
  for (int i = 0; i < 5; ++i) AddYarnColumns(row, NumberedName(u"配色%d", i + 1), matches[2 * i], colours);
}

// The 烟治单 row of a re-issued label, up to its yarns.
void AddReissuedLabelRow(TiXmlElement* row, const CString& order, const ReissuedLabelPrint& label,
                         const CDBColorInfoDataList& colours) {
  auto add = [row](const CString& name, const CString& value) { AddXmlTextElement(name, value, row); };
  add(u"烟治编码", label.code);
  add(u"加工单号", order);
  // Written empty to keep the column, as a re-issued label's print data carries no ticket code.
  add(u"牌仔", CString());
  add(u"牌号", label.barIndex);
  // A fixed text, not a counter read from a record.
  add(u"打印次数", u"1");
  add(u"主色色号", label.mainName);
  add(u"主色色名", label.mainInfo);
  add(u"主色缸号", label.mainCylinder);
  add(u"尺码", label.size);
  // The same split serves the number and batch columns and, through AddColourYarns, the yarn
  // lookup, so all of them refer to the same five colours.
  const auto parts = SplitMatchColors(label.matchNames, label.matchCylinders);
  for (int i = 0; i < 5; ++i) {
    add(NumberedName(u"配色色号%d", i + 1), parts[2 * i]);
    add(NumberedName(u"配色缸号%d", i + 1), parts[2 * i + 1]);
  }
  AddColourYarns(row, label.mainName, parts, colours);
}

}  // namespace

void AddOwnFactoryRow(TiXmlElement* root, const CDBFactoryListData& factory) {
  TiXmlElement* own = AddDataSetRow(root, "本厂信息");
  AddXmlTextElement(u"工厂名称", factory.cName, own);
  AddXmlTextElement(u"联系人", factory.cContactPerson, own);
  AddXmlTextElement(u"联系电话", factory.cContactPhone, own);
}

void AddLabelOrderRow(TiXmlElement* root, const CDBViewWeavingOrderData& order) {
  AddOrderColumns(AddDataSetRow(root, "发织信息"), order, OrderColumns::kLabel);
}

// Numbers the measures of one size without gaps, in chart order, then pads with empty pairs. The
// numbering counts matches, not chart positions, and a null chart gives padding alone.
void AddMeasurePairs(TiXmlElement* row, const CDBWeavSizeList* sizeChart, const CString& size) {
  int pair = 0;
  for (int i = 0; sizeChart && i < static_cast<int>(sizeChart->GetCount()); ++i) {
    const CDBWeavSizeDatas* measure = sizeChart->GetAtIndex(i);
    if (measure == nullptr || measure->cSize != size) continue;
    ++pair;
    AddXmlTextElement(NumberedName(u"部位%d", pair), measure->cPosition, row);
    AddXmlTextElement(NumberedName(u"尺寸%d", pair), MoneyText(measure->fData), row);
  }
  // The increment comes before the test, so padding starts after the last pair written and ends at
  // 14. Three measures are followed by empty pairs 4 to 14; with 14 or more nothing is padded, and
  // pairs beyond 14 stay.
  while (++pair < 15) {
    AddXmlTextElement(NumberedName(u"部位%d", pair), CString(), row);
    AddXmlTextElement(NumberedName(u"尺寸%d", pair), CString(), row);
  }
}

namespace {

// A field the grid row lacks reads as empty text, so the builder needs no check of its own.
CString RowCell(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell != row.end() ? cell->second.m_strText : CString();
}

}  // namespace

void TakeLeadingToken(CString& rest, CString& token, char16_t separator) {
  // The token keeps its old value here, so callers that want an empty item for an exhausted list
  // must pass in a fresh string.
  if (rest.IsEmpty()) return;
  int cut = rest.Find(separator);
  // The blank is tried only when no separator is left. "A,B C" cut at commas gives "A" first, then
  // "B" and "C", because the remaining "B C" holds no comma.
  if (cut < 0) cut = rest.Find(u' ');
  if (cut < 0) {
    token = rest;
    rest.Empty();
    return;
  }
  token = rest.Left(cut);
  // Skips the separator itself. After "A," the rest is empty, and two separators in a row produce
  // an empty token that keeps later items in their places.
  rest = rest.Mid(cut + 1);
}

void TakeTicketListToken(CString& rest, CString& item) { TakeLeadingToken(rest, item, u','); }

CString BuildTicketPrintDataSet(const CDBFactoryListData& factory, const std::map<CString, CString>& staffNames,
                                const CDBBarCodeRdMgn_VList& tickets, const CDBViewWeavingOrderList& orders) {
  const CDBColorInfoDataList& colours = *CDBColorInfoDataList::GetShared();
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  const CDBViewWeavingOrderData* order = nullptr;
  for (int i = 0; i < static_cast<int>(tickets.GetCount()); ++i) {
    const CDBBarCodeRdMgn_VData* ticket = tickets.GetAtIndex(i);
    if (ticket == nullptr) continue;
    TiXmlElement* row = AddDataSetRow(root, "牌仔信息");
    AddTicketColumns(row, *ticket, staffNames, colours);
    // The last order found is kept, so a run of tickets of the same order needs one lookup. After
    // a failed lookup the pointer is null and the next ticket searches again.
    if (order == nullptr || order->cWeaveOrder != ticket->cWeaveOrder)
      order = orders.FindByWeaveOrder(ticket->cWeaveOrder);
    // A ticket whose order is not found still prints, with its own columns only.
    if (order) AddOrderColumns(row, *order);
  }
  AddOwnFactoryRow(root, factory);
  return PrintDataSetText(document);
}

// Zero and negative settings fall back to 10 tickets per sheet.
int TicketsPerSheet(int settingValue) { return settingValue > 0 ? settingValue : 10; }

std::vector<int> TicketSheetSizes(int count, int perSheet) {
  std::vector<int> sizes;
  // Ensures a step above 0, without which the loop below would not come to an end.
  perSheet = TicketsPerSheet(perSheet);
  // The last sheet takes what is left: 25 tickets at 10 per sheet give 10, 10 and 5. A count of 0
  // or less gives no sheets.
  for (int left = count; left > 0; left -= perSheet) sizes.push_back(left < perSheet ? left : perSheet);
  return sizes;
}

// Appends copies of count tickets from index first on, leaving out null entries, so the target may
// gain fewer than count. What it already held stays.
void CopyTicketRange(const CDBBarCodeRdMgn_VList& from, int first, int count, CDBBarCodeRdMgn_VList& to) {
  for (int i = first; i < first + count; ++i) {
    const CDBBarCodeRdMgn_VData* ticket = from.GetAtIndex(i);
    if (ticket == nullptr) continue;
    // The unique_ptr owns the copy until release() hands the raw pointer to the list, so a failure
    // inside Copy does not leak it.
    auto copy = std::make_unique<CDBBarCodeRdMgn_VData>();
    copy->Copy(*ticket);
    to.AddTail(copy.release());
  }
}

CString BuildReissuedTicketDataSet(const CString& order, const GridTableMap& rows,
                                   const CDBViewWeavingOrderData& record, const CDBFactoryListData& factory) {
  const CDBColorInfoDataList& colours = *CDBColorInfoDataList::GetShared();
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  // Rows come out in the order of their grid keys. The values are the grid's own texts, quantity
  // included, so nothing is converted to a number.
  for (const auto& [key, cells] : rows) {
    TiXmlElement* row = AddDataSetRow(root, "牌仔信息");
    auto add = [row](const CString& name, const CString& value) { AddXmlTextElement(name, value, row); };
    add(u"加工单号", order);
    add(u"牌仔", RowCell(cells, u"cBarCode"));
    add(u"牌号", CString());
    add(u"主色色号", RowCell(cells, u"cMainClrName"));
    add(u"主色色名", RowCell(cells, u"cMainClrInfo"));
    add(u"主色缸号", RowCell(cells, u"cMainClrCylinder"));
    add(u"尺码", RowCell(cells, u"cChiMa"));
    add(u"数量", RowCell(cells, u"nQuantity"));
    // These grid texts are split at "/", not at the comma used for the lists of a stored ticket.
    const auto parts = SplitMatchColors(RowCell(cells, u"cMatchClrName"), RowCell(cells, u"cMatchClrCylinder"));
    for (int i = 0; i < 5; ++i) {
      add(NumberedName(u"配色色号%d", i + 1), parts[2 * i]);
      add(NumberedName(u"配色缸号%d", i + 1), parts[2 * i + 1]);
    }
    AddColourYarns(row, RowCell(cells, u"cMainClrName"), parts, colours);
    // All rows get the same order record, since a re-issue concerns a single order.
    AddOrderColumns(row, record, OrderColumns::kReissuedTicket);
  }
  AddOwnFactoryRow(root, factory);
  return PrintDataSetText(document);
}

CString BuildReissuedLabelsDataSet(const CString& order, const std::vector<ReissuedLabelPrint>& labels,
                                   const CDBViewWeavingOrderData& record, const CDBFactoryListData& factory) {
  const CDBColorInfoDataList& colours = *CDBColorInfoDataList::GetShared();
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  for (const ReissuedLabelPrint& label : labels) {
    // Label and order rows alternate, so the nth 烟治单 row belongs with the nth 发织信息 row although
    // the order data is the same each time.
    AddReissuedLabelRow(AddDataSetRow(root, "烟治单"), order, label, colours);
    AddLabelOrderRow(root, record);
  }
  AddOwnFactoryRow(root, factory);
  return PrintDataSetText(document);
}

CString BuildCheckedLabelDataSet(const CString& order, const ReissuedLabelPrint& label,
                                 const CDBViewWeavingOrderData& record, const CDBFactoryListData& factory,
                                 const CDBWeavSizeList& sizeChart) {
  const CDBColorInfoDataList& colours = *CDBColorInfoDataList::GetShared();
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  // The row is kept in a variable because two helpers write to it: first the label columns, then
  // the measure pairs for the label's size.
  TiXmlElement* row = AddDataSetRow(root, "烟治单");
  AddReissuedLabelRow(row, order, label, colours);
  AddMeasurePairs(row, &sizeChart, label.size);
  AddLabelOrderRow(root, record);
  AddOwnFactoryRow(root, factory);
  return PrintDataSetText(document);
}
