#include "YarnStockQuery.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "DBColorInfo.h"
#include "DBGlobalSet.h"
#include "DBSupplierMgn.h"
#include "DBWeavingOrderDetail.h"
#include "DBYarnStockRecord.h"

namespace {

void AddColour(std::vector<CYarnColourEntry>& colours, const CString& name, const CString& cylinder,
               const CString& info) {
  if (name.IsEmpty()) return;
  auto known =
      std::find_if(colours.begin(), colours.end(), [&](const CYarnColourEntry& e) { return e.cColorName == name; });
  if (known == colours.end()) {
    colours.push_back({name, cylinder, info});
    return;
  }
  if (known->cColorCylinder.IsEmpty()) known->cColorCylinder = cylinder;
  if (known->cColorInfo.IsEmpty()) known->cColorInfo = info;
}

void ColoursOfOrder(const CString& order, std::vector<CYarnColourEntry>& colours) {
  CDBWeavingOrderDetailList lines;
  lines.RequestDetail2(order, TRUE);
  for (int i = 0; i < lines.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* line = lines.GetAtIndex(i);
    if (!line) continue;
    AddColour(colours, line->cMainClrName, line->cMainClrCylinder, line->cMainClrInfo);
    const std::vector<CString> names = SplitCommaList(line->cMatchClrName);
    const std::vector<CString> cylinders = SplitCommaList(line->cMatchClrCylinder);
    const std::vector<CString> infos = SplitCommaList(line->cMatchClrInfo);
    for (size_t k = 0; k < names.size(); ++k)
      AddColour(colours, names[k], k < cylinders.size() ? cylinders[k] : CString(),
                k < infos.size() ? infos[k] : CString());
  }
}

}  // namespace

std::vector<CString> SplitCommaList(const CString& text) {
  CString plain = text;
  plain.Replace(u"，", u",");
  std::vector<CString> items;
  if (plain.Trim().IsEmpty()) return items;
  int start = 0;
  while (true) {
    const int comma = plain.Find(u',', start);
    CString item = comma < 0 ? plain.Mid(start) : plain.Mid(start, comma - start);
    items.push_back(item.Trim());
    if (comma < 0) break;
    start = comma + 1;
  }
  return items;
}

void QueryYarnStockForRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours) {
  if (colours.empty() && !order.IsEmpty()) ColoursOfOrder(order, colours);
  std::set<CString> wanted;
  for (const CYarnColourEntry& entry : colours) wanted.insert(entry.cColorName);
  CDBColorInfoDataList records;
  records.RequestList(CString(), 0);
  std::vector<CString> numbers;
  for (int i = 0; i < records.GetCount(); ++i) {
    const CDBColorInfoData* record = records.GetAtIndex(i);
    if (!record || (!order.IsEmpty() && !wanted.count(record->cColorName))) continue;
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cColorName", record->cColorName);
    GridRowSetCell(row, u"cColorInfo", record->cColorInfo);
    GridRowSetCell(row, u"cColorCylinder", CString());
    GridRowSetCell(row, u"cYarnFactory", record->cYarnFactory);
    GridRowSetCell(row, u"cChengfen", record->cChengfen);
    GridRowSetCell(row, u"cShazhi", record->cShazhi);
    GridRowSetCell(row, u"cLocation", record->cLocation);
    GridRowSetCell(row, u"fStockWeight", u"0.0000");
    if (std::find(numbers.begin(), numbers.end(), record->cColorName) == numbers.end())
      numbers.push_back(record->cColorName);
  }
  if (numbers.empty()) return;
  CString joined;
  for (const CString& number : numbers) joined += (joined.IsEmpty() ? CString() : CString(u",")) + number;
  CDBYarnStockRecordsList stock;
  stock.RequestByColor(joined);
  for (int i = 0; i < stock.GetCount(); ++i) {
    const CDBYarnStockRecordData* lot = stock.GetAtIndex(i);
    if (!lot) continue;
    for (auto& [key, row] : rows) {
      auto name = row.find(u"cColorName");
      auto weight = row.find(u"fStockWeight");
      auto cylinder = row.find(u"cColorCylinder");
      if (name == row.end() || name->second.m_strText != lot->cColorName || weight->second.m_strText != u"0.0000" ||
          !cylinder->second.m_strText.IsEmpty())
        continue;
      CString text;
      text.Format(u"%.4f", lot->fStockWeight);
      weight->second.m_strText = text;
      cylinder->second.m_strText = lot->cColorCylinder;
      break;
    }
  }
}

double YarnTubeWeightSetting() {
  CString value = CDBGlobalSetData::RequestValue(u"纸筒重量");
  value.Trim();
  return value.IsEmpty() ? 0.0 : std::strtod(value.ToUtf8().c_str(), nullptr);
}

void ResolveYarnSupplier(CString text, CString& code, CString& name) {
  code.Empty();
  name = text;
  if (text.IsEmpty()) return;
  const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  const CDBSupplierMgnData* supplier = suppliers ? suppliers->FindByNameAndType(text, u"纱线厂家") : nullptr;
  if (!supplier && suppliers) supplier = suppliers->FindByCode(text);
  if (!supplier) return;
  code = supplier->cSupplierCode;
  name = supplier->cSupplierName;
}

CYarnColourTexts YarnColourTexts(const CString& colour, const std::vector<CYarnColourEntry>& colours) {
  CYarnColourTexts texts;
  if (colour.IsEmpty()) return texts;
  CDBColorInfoData record;
  if (record.RequestByName(colour)) {
    texts.cColorInfo = record.cColorInfo;
    texts.cShazhi = record.cShazhi;
    texts.cChengfen = record.cChengfen;
    texts.cYarnFactory = record.cYarnFactory;
    texts.cYarnFactoryName = record.cYarnFactoryName;
    texts.cLocation = record.cLocation;
    texts.fUnitPrice = record.fUnitPrice;
    texts.bFound = TRUE;
    return texts;
  }
  for (const CYarnColourEntry& entry : colours)
    if (entry.cColorName == colour) {
      texts.cColorInfo = entry.cColorInfo;
      break;
    }
  return texts;
}
