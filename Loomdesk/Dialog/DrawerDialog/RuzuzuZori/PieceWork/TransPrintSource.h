// What the send/receive record prints look up besides the rows: the own factory, the garment
// sizes, the orders' main pictures and the workers' month totals. The service's source fetches
// each of them once per print; tests hand the builders a source of their own.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "CString.h"
#include "DateTime.h"

struct TransFactoryInfo {
  CString name, contact, phone;
};

class TransPrintLookups {
 public:
  virtual ~TransPrintLookups() = default;
  // Empty texts when the factory cannot be fetched.
  virtual TransFactoryInfo Factory() = 0;
  // The garment sizes of the dictionary in its order; empty on failure.
  virtual std::list<CString> GarmentSizes() = 0;
  // The order's main picture file name (cMainPic); empty when the order cannot be fetched.
  virtual CString OrderMainPicture(const CString& order) = 0;
  // "...\用户文件\订单\", under which the orders' picture libraries lie.
  virtual CString UserOrderFolder() = 0;
  // This month's pieces of the worker at the process, sent ("已发出") or received ("已收回").
  virtual long long MonthTotal(const CString& userId, const CString& state, const CString& process) = 0;
};

// The month totals' request body: from the first of today's month to today, every record of
// every worker and process merged by process, style, worker and direction, so that one request
// answers every total of a print.
CString TransMonthTotalBody(const CString& factoryCode, const CTime& today);

// The service's lookups for one print, each answer fetched once (the month totals all at once).
class TransServicePrintLookups : public TransPrintLookups {
 public:
  TransServicePrintLookups(const CString& factoryCode, const CTime& today);
  TransFactoryInfo Factory() override;
  std::list<CString> GarmentSizes() override;
  CString OrderMainPicture(const CString& order) override;
  CString UserOrderFolder() override;
  long long MonthTotal(const CString& userId, const CString& state, const CString& process) override;

 private:
  CString m_factoryCode;
  CTime m_today;
  bool m_haveFactory = false, m_haveSizes = false, m_haveTotals = false;
  TransFactoryInfo m_factory;
  std::list<CString> m_sizes;
  std::map<CString, CString> m_pictures;
  std::map<std::tuple<CString, CString, CString>, long long> m_totals;
};

// The picture a print shows for the order: the order's picture library and the file; empty
// when the order number or the file name is not one plain path component. Without a file name
// the library folder.
CString TransOrderPicturePath(const CString& userOrderFolder, const CString& order, const CString& mainPic);

// The size columns of a print: the dictionary's sizes in use in its order (one listed twice
// comes twice), then the other sizes in use by their texts, then empty names up to ten.
std::vector<CString> TransSizeColumns(const std::list<CString>& dictionary, const std::set<CString>& inUse);

class PrintDataSetWriter;
// The "本厂信息" row closing every data set.
void TransAddFactory(PrintDataSetWriter& out, const TransFactoryInfo& factory);
// The UTF-16 units TransAddFactory writes.
std::size_t TransFactoryUnits(const TransFactoryInfo& factory);

// What a print builder gives: the data sets to print, in order, and the owners of the sets that
// failed to build ("name(id)" or the layout) with the reason.
struct TransPrintSets {
  std::vector<CString> texts;
  std::vector<std::pair<CString, CString>> failures;
};
// The red tip naming the failed sets; empty without failures.
CString TransPrintFailureTip(const TransPrintSets& sets);
