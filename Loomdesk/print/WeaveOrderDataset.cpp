/*
 * Collects everything known about one order and writes it as the tables of a print data set.
 * BuildWeaveOrderDataset first requests the records and downloads the pictures, then hands one
 * writer to the Write functions in turn; each opens a row and adds its columns to it. The size
 * columns are worked out once and shared by the heading, the colour groups and the size chart, so
 * size number k means the same size in the first two and sets the order of measurements in the
 * third. Lookups that find nothing give empty text, so the columns stay present.
 */
#include "WeaveOrderDataset.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBMaterialPreparation.h"
#include "DBPersonInfo.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavFileInfo.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "ListRecords.h"
#include "PrintDataSet.h"
#include "StringSplit.h"

namespace {

// The heading reads exactly this many size entries. The four constants below are lower limits for
// padding: longer lists write more columns and shorter ones are filled up with empty text.
constexpr int kSizeHeaders = 10;
constexpr int kPictureColumns = 5;
constexpr int kMatchColours = 5;
constexpr int kParts = 20;
constexpr int kPartValues = 10;

CString Numbered(const char16_t* format, int first, int second) {
  CString name;
  name.Format(format, first, second);
  return name;
}

CString PrintState(int state) {
  switch (state) {
    case 0:
      return u"全没打";
    case 1:
      return u"全打完";
    case 2:
      return u"未打完";
    default:
      return CString();
  }
}

// One row of the material report as the sheet prints it.
struct MaterialRow {
  CString colorName, colorInfo, cylinder;
  double total = 0, stock = 0, forProduction = 0, toBuy = 0;
};

std::vector<MaterialRow> CollectMaterialRows(const CString& orderCode) {
  std::vector<MaterialRow> rows;
  CDBMaterialPreparationDataList report;
  report.RequestList({orderCode}, 0);
  for (CDBMaterialPreparationData* row : ListRecords(report)) {
    // Runs before the weights of the row are copied.
    row->Calculate();
    // Production need is the total less what is used: 120 in all with 45 used gives 75.
    rows.push_back({row->cColorName, row->cColorInfo, row->cCylinder, row->fWeightAll, row->fStockWeight,
                    row->fWeightAll - row->fWeightUsed, row->fBuyWeight});
  }
  return rows;
}

// The order's pictures, downloaded into its picture folder; the names of all of them, in list
// order, whether the download succeeded or not. Names from the service that cannot stand as one
// part of a path are not fetched.
std::vector<CString> FetchPictures(const CString& orderCode, int orderId) {
  std::vector<CString> names;
  CDBWeav_FileInfo_VList files;
  if (!files.RequestOrderFileList(orderId, kOrderFilePicture)) return names;
  // The order number becomes a folder name, so it has to be a single path part; otherwise a
  // separator or ".." in it could lead the download elsewhere. The names are still collected in
  // that case.
  const bool folderSafe = IsSafePathComponent(orderCode) != FALSE;
  if (!folderSafe) LOG(WARNING) << "order sheet: order number unfit for a folder, pictures not fetched";
  CString folder = OrderPictureFolder(orderCode);
  folder.TrimRight(u'\\');
  bool folderMade = false;
  for (const CDBWeav_FileInfo_VData* file : ListRecords(files)) {
    if (folderSafe && IsSafePathComponent(file->cFileName)) {
      // The folder is made when the first fetchable picture turns up, so an order without one
      // leaves no empty folder. After a failure the next picture tries again.
      if (!folderMade) folderMade = CreateDirectoryTree(folder) != FALSE;
      CFileTransForHttp transfer;
      transfer.DownloadFile(folder, {{file->cRelativePath, CString()}}, nullptr, {});
    }
    names.push_back(file->cFileName);
  }
  return names;
}

void WriteHeading(PrintDataSetWriter& out, const CDBViewWeavingOrderData& order, const std::vector<CString>& pictures,
                  const std::vector<CString>& sizes) {
  out.Row("主表");
  auto add = [&out](const CString& name, const CString& value) { out.Column(name, value); };
  // The order holds the maker's user ID. The name comes from the shared staff list and stays empty
  // for an unknown ID.
  const CDBPersonInfoData* maker = CDBPersonInfoList::GetShared()->FindByUserID(order.cMaker);
  add(u"承制人", maker ? maker->cUserName : CString());
  add(u"发单方", order.cCusName);
  add(u"批号", order.cPihao);
  add(u"款号", order.cKuanhao);
  add(u"款式", order.cKuanMemo);
  add(u"针种", order.cNeedleType);
  add(u"加工单号", order.cWeaveOrder);
  add(u"发织日期", order.dRecordDate);
  add(u"完成日期", order.dJiaohuoDate);
  add(u"单价", MoneyText(order.fUnitPrice));
  add(u"款式说明", order.cKuanMemo);
  add(u"单件重量", WeightText(order.fPerWeight));
  add(u"总件数", IntText(order.nTotalQuantity));
  // Pieces times weight per piece: 200 pieces at 0.35 give 70.
  add(u"发纱合计", WeightText(order.nTotalQuantity * order.fPerWeight));
  add(u"打印次数", IntText(order.nPrintCount));
  add(u"每打件数", IntText(order.nQuantityPerPack));
  add(u"已发货件数", IntText(order.nQuantityFahuo));
  add(u"牌仔打印状态", PrintState(order.nBrPrintState));
  add(u"烟治打印状态", PrintState(order.nPrPrintState));
  add(u"是否审核", order.isChecked != 0 ? u"已审核" : u"未审核");
  add(u"是否完结", order.isFinished != 0 ? u"已完结" : u"未完结");
  add(u"操作人", order.cMaker);
  add(u"预计完成日期", order.cExpectedDate);
  const CString* defines[] = {&order.cUserDefine1, &order.cUserDefine2, &order.cUserDefine3, &order.cUserDefine4,
                              &order.cUserDefine5, &order.cUserDefine6, &order.cUserDefine7, &order.cUserDefine8,
                              &order.cUserDefine9, &order.cUserDefine10};
  for (int i = 0; i < 10; ++i) add(NumberedName(u"自定义%d", i + 1), *defines[i]);
  add(u"加急状态", UrgencyText(order.nJiaJi));
  add(u"加急说明", order.cJiaJiMemo);
  add(u"生产说明", order.cMemo);
  add(u"锁定状态", order.nLock == 1 ? u"已锁定" : u"");
  add(u"锁定原因", order.cLockMemo);
  add(u"主图", OrderPicturePath(order.cWeaveOrder, order.cMainPic));
  // Numbering starts at 2 because 主图 above takes the first place, and pictures[0] gets no numbered
  // column. Three pictures fill 图2 and 图3 and leave 图4 and 图5 empty; seven fill 图2 to 图7 and need
  // no padding.
  int number = 2;
  for (size_t i = 1; i < pictures.size(); ++i, ++number)
    add(NumberedName(u"图%d", number), OrderPicturePath(order.cWeaveOrder, pictures[i]));
  for (; number <= kPictureColumns; ++number) add(NumberedName(u"图%d", number), CString());
  // Needs at least kSizeHeaders entries in sizes; unnamed ones are printed too.
  for (int k = 0; k < kSizeHeaders; ++k) add(NumberedName(u"尺码表头_%d", k + 1), sizes[k]);
}

// Colour numbers and names are two comma lists matched by position. With numbers "A1,B2" and names
// "Red", the first colour is A1 with Red, the second is B2 with an empty name, and the third to
// fifth are empty. Composition and factory come from the shared colour list, looked up by number.
void WriteMatchColours(PrintDataSetWriter& out, const CDBWeavingOrderDetailData& first) {
  std::vector<CString> numbers, names;
  SplitByComma(first.cMatchClrName, numbers);
  SplitByComma(first.cMatchClrInfo, names);
  const CDBColorInfoDataList* colours = CDBColorInfoDataList::GetShared();
  const int count = std::max(static_cast<int>(numbers.size()), kMatchColours);
  for (int i = 0; i < count; ++i) {
    const bool present = i < static_cast<int>(numbers.size());
    const CDBColorInfoData* colour = present ? colours->FindByName(numbers[i]) : nullptr;
    const CString name = present && i < static_cast<int>(names.size()) ? names[i] : CString();
    out.Column(NumberedName(u"配色色名%d", i + 1), name);
    out.Column(NumberedName(u"配色色号%d", i + 1), present ? numbers[i] : CString());
    out.Column(NumberedName(u"配色成分%d", i + 1), colour ? colour->cChengfen : CString());
    out.Column(NumberedName(u"配色厂家%d", i + 1), colour ? colour->cYarnFactory : CString());
  }
  // The summary columns put a blank after each entry, the last one included. A number unknown to
  // the shared list adds nothing, so the position in this text does not tell which colour an entry
  // belongs to.
  CString compositions, makers;
  for (const CString& number : numbers) {
    if (const CDBColorInfoData* colour = colours->FindByName(number)) {
      compositions += colour->cChengfen + u" ";
      makers += colour->cYarnFactory + u" ";
    }
  }
  out.Column(u"配色成分", compositions);
  out.Column(u"配色厂家", makers);
}

void WriteColourGroups(PrintDataSetWriter& out, const CDBWeavingOrderDetailList& cells,
                       const std::vector<CString>& sizes, int namedSizes, const std::map<CString, CString>& yarnIssue) {
  // A group comes into being with its first cell, so front() below always has one to return. Cells
  // keep their list order within the group.
  std::map<int, std::vector<const CDBWeavingOrderDetailData*>> groups;  // by nRowNo, ascending
  for (const CDBWeavingOrderDetailData* cell : ListRecords(cells)) groups[cell->nRowNo].push_back(cell);
  const CDBColorInfoDataList* colours = CDBColorInfoDataList::GetShared();
  // Built once here because each cell of each group uses the same names.
  std::vector<CString> valueNames, weightNames;
  for (int k = 0; k < namedSizes; ++k) {
    valueNames.push_back(NumberedName(u"尺码%d的值", k + 1));
    weightNames.push_back(NumberedName(u"尺码%d的单件重量", k + 1));
  }
  int number = 1;
  for (const auto& entry : groups) {
    const auto& group = entry.second;
    // Colours, cylinders and the remark are taken from the group's first cell; the other cells add
    // just their quantities and weights.
    const CDBWeavingOrderDetailData& first = *group.front();
    out.Row("子表");
    auto add = [&out](const CString& name, const CString& value) { out.Column(name, value); };
    const CDBColorInfoData* main = colours->FindByName(first.cMainClrName);
    out.EmptyColumn("索引");
    // Counts the printed rows and does not repeat nRowNo: groups with row numbers 2 and 5 are
    // printed as 1 and 2.
    add(u"序号", IntText(number++));
    add(u"主色色号", first.cMainClrName);
    add(u"主色色名", first.cMainClrInfo);
    add(u"主色缸号", first.cMainClrCylinder);
    add(u"主色成分", main ? main->cChengfen : CString());
    add(u"主色厂家", main ? main->cYarnFactory : CString());
    add(u"配色色号", first.cMatchClrName);
    add(u"配色色名", first.cMatchClrInfo);
    add(u"配色缸号", first.cMatchClrCylinder);
    add(u"主色库位", CDBColorInfoDataList::GetSharedLocations(first.cMainClrName));
    add(u"配色库位", CDBColorInfoDataList::GetSharedLocations(first.cMatchClrName));
    WriteMatchColours(out, first);
    add(u"备注", first.cMemo);
    long long sum = 0;
    for (const CDBWeavingOrderDetailData* cell : group) {
      // A cell finds its column by comparing size names. One whose size is not among the named
      // sizes writes no column and is left out of the subtotal, so 小计 adds up what the row prints.
      for (int k = 0; k < namedSizes; ++k) {
        if (sizes[k] != cell->cChiMa) continue;
        add(valueNames[k], IntText(cell->nQuantity));
        add(weightNames[k], WeightText(cell->fWeight));
        sum += cell->nQuantity;
      }
    }
    add(u"小计", IntText(sum));
    // Looked up by the main colour number. A colour without a material row prints "0.0", not an
    // empty text.
    const auto issue = yarnIssue.find(first.cMainClrName);
    add(u"发纱数量", issue != yarnIssue.end() ? issue->second : CString(u"0.0"));
  }
}

void WriteMaterials(PrintDataSetWriter& out, const std::vector<MaterialRow>& materials) {
  const char16_t* names[] = {u"色号", u"色名", u"缸号", u"库存", u"生产所需用量", u"实际采购量", u"需采购量", u"总量"};
  // An order without materials still gets one row with all the columns empty, so the table and its
  // column names exist for the template.
  if (materials.empty()) {
    out.Row("物料信息");
    for (const char16_t* name : names) out.Column(name, CString());
    return;
  }
  for (const MaterialRow& material : materials) {
    out.Row("物料信息");
    // Matched to names by index: a column added or moved in one array has to change in the other
    // as well.
    const CString values[] = {material.colorName,
                              material.colorInfo,
                              material.cylinder,
                              WeightText(material.stock),
                              WeightText(material.forProduction),
                              WeightText(material.toBuy),
                              WeightText(material.toBuy),
                              WeightText(material.total)};
    for (size_t i = 0; i < std::size(names); ++i) out.Column(names[i], values[i]);
  }
}

// One measuring part of the size chart: its measurements in ascending size index.
struct MeasuringPart {
  CString name, description;
  std::vector<double> values;
};

// Parts keep the order in which they first appear in the chart, while the values of each follow
// the order of sizes. A part without a row for any named size stays in the list with no values and
// an empty description.
std::vector<MeasuringPart> CollectParts(const CDBWeavSizeList& chart, const std::vector<CString>& sizes,
                                        int namedSizes) {
  std::vector<MeasuringPart> parts;
  const std::vector<CDBWeavSizeDatas*> rows = ListRecords(chart);
  for (const CDBWeavSizeDatas* row : rows) {
    if (std::none_of(parts.begin(), parts.end(), [&](const MeasuringPart& p) { return p.name == row->cPosition; }))
      parts.push_back({row->cPosition, CString(), {}});
  }
  std::map<std::pair<CString, CString>, const CDBWeavSizeDatas*> firstRows;  // by part and size
  // try_emplace keeps the entry already there, so of several rows for the same part and size the
  // first one counts.
  for (const CDBWeavSizeDatas* row : rows) firstRows.try_emplace({row->cPosition, row->cSize}, row);
  for (MeasuringPart& part : parts) {
    for (int k = 0; k < namedSizes; ++k) {
      const auto match = firstRows.find({part.name, sizes[k]});
      if (match == firstRows.end()) continue;
      // Sizes without a row add no entry, so an index into values counts the sizes found for this
      // part.
      part.values.push_back(match->second->fData);
      // Overwritten on each match: the remark of the last size found remains.
      part.description = match->second->cRemark;
    }
  }
  return parts;
}

// Writes the same measurements twice: one wide row with numbered columns for all parts, then one
// detail row per part. The wide row has at least 20 names and 20 times 10 values, 220 columns,
// even for an empty chart; the detail table then has no rows.
void WriteSizeChart(PrintDataSetWriter& out, const std::vector<MeasuringPart>& parts) {
  out.Row("部位尺寸数据");
  const int count = std::max(static_cast<int>(parts.size()), kParts);
  for (int p = 0; p < count; ++p) {
    const MeasuringPart* part = p < static_cast<int>(parts.size()) ? &parts[p] : nullptr;
    out.Column(NumberedName(u"部位%d名称", p + 1), part ? part->name : CString());
    const int values = part ? static_cast<int>(part->values.size()) : 0;
    // A part with 12 values writes 12 columns, one with 3 writes 3 and seven empty ones.
    for (int k = 0; k < std::max(values, kPartValues); ++k)
      out.Column(Numbered(u"部位%d尺码%d值", p + 1, k + 1), k < values ? MoneyText(part->values[k]) : CString());
  }
  for (const MeasuringPart& part : parts) {
    out.Row("部位尺寸子表detail");
    out.EmptyColumn("索引");
    out.Column(u"部位名称", part.name);
    out.Column(u"部位说明", part.description);
    const int values = static_cast<int>(part.values.size());
    for (int k = 0; k < std::max(values, kPartValues); ++k)
      out.Column(NumberedName(u"尺码%d数据", k + 1), k < values ? MoneyText(part.values[k]) : CString());
  }
}

}  // namespace

CString BuildWeaveOrderDataset(std::list<CString>& sizeNames, const CString& orderCode,
                               const CDBFactoryListData* factory) {
  // Fills the caller's own list, so a later call with the same list does not load it again.
  if (sizeNames.empty()) LoadGarmentSizeNames(sizeNames);

  CDBViewWeavingOrderData order;
  // Has to come first: the picture list and the size chart below are requested with order.ID.
  order.RequestOne(orderCode);
  CDBWeavingOrderDetailList cells;
  cells.RequestDetail4(orderCode);
  std::vector<CString> occurring;
  for (const CDBWeavingOrderDetailData* cell : ListRecords(cells)) AddDistinct(occurring, cell->cChiMa);
  int namedSizes = 0;
  // namedSizes comes back with the number of leading entries the cells and the chart are compared
  // with; the heading prints all kSizeHeaders.
  const std::vector<CString> sizes = PrintSizeColumns(sizeNames, occurring, kSizeHeaders, &namedSizes);

  const std::vector<MaterialRow> materials = CollectMaterialRows(orderCode);
  std::map<CString, CString> yarnIssue;  // the first row of a colour number counts
  // Keeps the total as finished text, ready for the 发纱数量 column of the colour groups.
  for (const MaterialRow& material : materials) yarnIssue.try_emplace(material.colorName, WeightText(material.total));
  const std::vector<CString> pictures = FetchPictures(orderCode, order.ID);

  PrintDataSetWriter out;
  WriteHeading(out, order, pictures, sizes);
  WriteColourGroups(out, cells, sizes, namedSizes, yarnIssue);

  out.Row("本厂信息");
  // factory may be null; the row is then written with empty columns.
  out.Column(u"工厂名称", factory ? factory->cName : CString());
  out.Column(u"联系人", factory ? factory->cContactPerson : CString());
  out.Column(u"联系电话", factory ? factory->cContactPhone : CString());
  WriteMaterials(out, materials);

  CDBWeavSizeList chart;
  chart.RequestList(order.ID);
  WriteSizeChart(out, CollectParts(chart, sizes, namedSizes));
  return out.Text();
}
