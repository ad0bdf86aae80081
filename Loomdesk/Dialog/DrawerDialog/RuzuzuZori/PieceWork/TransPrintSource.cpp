/*
 * Supplies what the record prints need besides their rows, and shapes it into a request body, a
 * picture path, size columns, the factory row and the failure text. The lookup object keeps the
 * factory, sizes, pictures and month totals after the first call, so later rows and workers are
 * answered from memory. The free functions keep no state between calls.
 */
#include "TransPrintSource.h"

#include <algorithm>
#include <memory>

#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "DBRequests.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderRd.h"
#include "FileHelpers.h"
#include "Folders.h"
#include "PrintDataSet.h"

CString TransMonthTotalBody(const CString& factoryCode, const CTime& today) {
  const CTime first(today.GetYear(), today.GetMonth(), 1, 0, 0, 0);
  return u"{\"cucode\":" + DBJsonQuoted(factoryCode) + u",\"startDate\":" + DBJsonQuoted(first.Format(u"%Y-%m-%d")) +
         u",\"endDate\":" + DBJsonQuoted(today.Format(u"%Y-%m-%d")) +
         u",\"sstate\":\"全部\",\"suserId\":\"全部\",\"slikeField\":\"\",\"sproName\":\"全部\","
         u"\"npage\":\"\",\"nsize\":\"\",\"nmerge\":\"1\",\"nIgnoreUser\":\"2\"}";
}

TransServicePrintLookups::TransServicePrintLookups(const CString& factoryCode, const CTime& today)
    : m_factoryCode(factoryCode), m_today(today) {}

TransFactoryInfo TransServicePrintLookups::Factory() {
  // The flag is set after a failed request too, so a failure gives empty texts for the rest of the
  // print instead of a new request per data set.
  if (!m_haveFactory) {
    CDBFactoryListData factory;
    if (factory.RequestInfo()) m_factory = {factory.cName, factory.cContactPerson, factory.cContactPhone};
    m_haveFactory = true;
  }
  return m_factory;
}

std::list<CString> TransServicePrintLookups::GarmentSizes() {
  if (!m_haveSizes) {
    LoadGarmentSizeNames(m_sizes);
    m_haveSizes = true;
  }
  return m_sizes;
}

CString TransServicePrintLookups::OrderMainPicture(const CString& order) {
  // An empty order number or a failed request is stored as an empty picture, so the same order is
  // not requested again.
  auto found = m_pictures.find(order);
  if (found != m_pictures.end()) return found->second;
  CDBWeavingOrderRd record;
  CString picture;
  if (!order.IsEmpty() && record.RequestOne(order)) picture = record.cMainPic;
  return m_pictures.emplace(order, picture).first->second;
}

CString TransServicePrintLookups::UserOrderFolder() { return GetUserOrderFolder(); }

long long TransServicePrintLookups::MonthTotal(const CString& userId, const CString& state, const CString& process) {
  // The request merges by style as well, so one worker can have several groups at a process; they
  // are summed here. Groups of 30 and 12 pieces for two styles give 42. The caller's state must be
  // one of the two texts used as keys below, otherwise the total is 0.
  if (!m_haveTotals) {
    // A failed request leaves every total at 0.
    CDBViewWeightReceiveDetailList groups;
    groups.RequestList(TransMonthTotalBody(m_factoryCode, m_today), nullptr);
    for (POSITION pos = groups.GetHeadPosition(); pos;)
      if (const auto* group = dynamic_cast<const CDBViewWeightReceiveDetailData*>(groups.GetNext(pos)))
        m_totals[std::make_tuple(group->cUserID, CString(group->nRecordType == 0 ? u"已发出" : u"已收回"),
                                 group->cProName)] += group->nReceiptNum;
    m_haveTotals = true;
  }
  const auto found = m_totals.find(std::make_tuple(userId, state, process));
  return found == m_totals.end() ? 0 : found->second;
}

CString TransOrderPicturePath(const CString& userOrderFolder, const CString& order, const CString& mainPic) {
  if (!IsSafePathComponent(order) || (!mainPic.IsEmpty() && !IsSafePathComponent(mainPic))) return CString();
  return userOrderFolder + u"发织单库\\" + order + u"\\图片文件\\" + mainPic;
}

std::vector<CString> TransSizeColumns(const std::list<CString>& dictionary, const std::set<CString>& inUse) {
  std::vector<CString> columns;
  // With S, M, L in the dictionary and L, XS, S in use, the columns are S, L, XS and seven empty
  // names. Ten is a minimum: twelve sizes in use give twelve columns.
  for (const CString& entry : dictionary)
    if (inUse.count(entry)) columns.push_back(entry);
  for (const CString& size : inUse)  // ordinal order
    if (std::find(dictionary.begin(), dictionary.end(), size) == dictionary.end()) columns.push_back(size);
  while (columns.size() < 10) columns.emplace_back();
  return columns;
}

CString TransPrintFailureTip(const TransPrintSets& sets) {
  CString tip;
  for (const auto& [owner, reason] : sets.failures) {
    if (!tip.IsEmpty()) tip += u"\n";
    tip += owner + u" 的打印数据生成失败";
    if (!reason.IsEmpty()) tip += u"：" + reason;
  }
  return tip;
}

namespace {

constexpr const char* kFactoryTable = "本厂信息";
// Both TransAddFactory and TransFactoryUnits walk this table, so a column added here is written
// and counted alike.
constexpr struct {
  const char16_t* name;
  CString TransFactoryInfo::*text;
} kFactoryColumns[] = {{u"工厂名称", &TransFactoryInfo::name},
                       {u"联系人", &TransFactoryInfo::contact},
                       {u"联系电话", &TransFactoryInfo::phone}};

}  // namespace

void TransAddFactory(PrintDataSetWriter& out, const TransFactoryInfo& factory) {
  out.Row(kFactoryTable);
  for (const auto& column : kFactoryColumns) out.Column(column.name, factory.*column.text);
}

std::size_t TransFactoryUnits(const TransFactoryInfo& factory) {
  std::size_t units = PrintDataSetWriter::RowUnits(kFactoryTable);
  for (const auto& column : kFactoryColumns) units += PrintDataSetName(column.name).Units(factory.*column.text);
  return units;
}
