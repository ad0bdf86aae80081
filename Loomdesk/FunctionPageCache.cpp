/*
 * Builds pages from a constant table and keeps them by function id. A page class first registers a
 * maker under a class name that the table contains; a request then goes from the function id to
 * its row, from the row's class name to the maker, and the new page is stored in the caller's
 * cache. Later requests for that id get the same page back. The makers are shared by the whole
 * process, while each cache owns its pages, so a returned pointer must not be used after
 * DeletePages or the cache's destructor.
 */
#include "FunctionPageCache.h"

#include <glog/logging.h>

#include <array>
#include <string>

#include "TabDialog.h"

namespace {

// Titles of ids 40 to 56 and 200 to 240, at most 19 characters each.
constexpr int kFirstLow = 40;
constexpr std::array<const char16_t*, 17> kTitlesLow = {
    u"订单查询", u"加工单查询", u"牌仔管理",     u"收发管理",         u"账目管理", u"工人产量",
    u"物料管理", u"设备管理",   u"生产进度图表", u"订单详情生产进度", u"批量发出", u"批量收回",
    u"批量入库", u"批量出库",   u"批量收货",     u"批量发货",         u"批量退货"};
constexpr int kFirstHigh = 200;
constexpr std::array<const char16_t*, 41> kTitlesHigh = {
    u"全局配置",       u"收发明细",     u"收入支出明细查询", u"工资明细",       u"修改密码",     u"加工单录入",
    u"发货查询",       u"收货查询",     u"数据字典",         u"员工管理",       u"客户管理",     u"版房加工厂绑定",
    u"入库查询",       u"出库查询",     u"库存查询",         u"发单方管理",     u"工序管理",     u"次品/返工登记",
    u"色号管理",       u"设备管理",     u"自定义报表",       u"排产管理",       u"工价结算单",   u"发货结算单",
    u"结算记录",       u"员工任务管理", u"节假日管理",       u"款式管理",       u"客户对账管理", u"退货查询",
    u"操作日志",       u"库存盘点",     u"辅料维护",         u"辅料出入库记录", u"尺码管理",     u"供应商管理",
    u"供应商对账管理", u"原料客户管理", u"原料客户对账管理", u"库存调拨",       u"库存调拨记录"};

struct ConstructionRow {
  int functionId;
  const char16_t* pageClass;
  int argument;  // the mode or kind of a class that serves several functions
  UINT nIDTemplate;
};

// 47 rows are listed for 48 elements, so the last element is zeroed: function id 0 and a null
// class name. The range checks before FindRow and the pageClass tests keep that null from being
// used as a map key. Ids that share a class differ by the argument: 206, 212, 213 and 229 use
// CDlgSFMgnSearch with 3, 0, 1 and 4, so one registration makes all four available.
constexpr std::array<ConstructionRow, 48> kConstructionTable = {{
    {41, u"CDlgWeavingOrderSearch", 0, 967},
    {42, u"CDlgTabBarCodeMgn", 0, 970},
    {43, u"CDlgSendAndReceiveMgn", 0, 1004},
    {44, u"CDlgDuiZhangMgn", 0, 1037},
    {45, u"CDlgPayrollReportAct", 0, 532},
    {46, u"CDlgTabYarnMgn", 0, 3028},
    {48, u"CDlgFZDReport", 0, 988},
    {49, u"CDlgTableProductionSchedule", 0, 1146},
    {50, u"CDlgTabMultiNew", 0, 4562},
    {51, u"CDlgTabMultiNew", 1, 4562},
    {52, u"CDlgTabMultiForStock", 0, 1169},
    {53, u"CDlgTabMultiForStock", 1, 1169},
    {55, u"CDlgTabMultiForStock", 2, 1169},
    {56, u"CDlgTabMultiForStock", 3, 1169},
    {200, u"CDlgGlobalSetTab", 0, 491},
    {201, u"CDlgWeightReceiveSearch", 0, 977},
    {202, u"CDlgReceivablesSearch", 0, 985},
    {203, u"CDlgPayrollReportView", 0, 530},
    {204, u"CDlgTabModifyPwd", 0, 518},
    {205, u"CDlgWeaveOrderNew", 0, 1013},
    {206, u"CDlgSFMgnSearch", 3, 1006},
    {208, u"CDlgDictionaryTab", 0, 315},
    {209, u"CDlgStaffMgnTab", 0, 316},
    {212, u"CDlgSFMgnSearch", 0, 1006},
    {213, u"CDlgSFMgnSearch", 1, 1006},
    {214, u"CDlgKuCunSearch", 0, 1007},
    {215, u"CDlgTabFaDanFangMgn", 0, 725},
    {216, u"CDlgTabProcessMgn", 0, 1015},
    {217, u"CDlgDefectiveAndRework", 0, 1051},
    {218, u"CDlgColorMgn", 0, 1054},
    {222, u"CDlgSalaryReport", 0, 1088},
    {223, u"CDlgShipReport", 0, 4075},
    {224, u"CDlgSettleRecords", 0, 1107},
    {227, u"CDlgStyleMgn", 0, 1136},
    {228, u"CDlgTabReconciliation", 0, 1185},
    {229, u"CDlgSFMgnSearch", 4, 1006},
    {230, u"CDlgWorkLog", 0, 356},
    {231, u"CDlgKCPD", 0, 1075},
    {232, u"CDlgFuliaoMgn", 0, 1195},
    {233, u"CDlgFuliaoRkOrCkRecordSearch", 0, 1201},
    {234, u"CDlgSizeMgnTab", 0, 1211},
    {235, u"CDlgTabSupplierMgn", 0, 4560},
    {236, u"CDlgSupplierMgnSearchTab", 0, 1223},
    {237, u"CDlgTabMaterialCusMgn", 0, 1315},
    {238, u"CDlgMaterialCusMgnSearchTab", 0, 1319},
    {239, u"CDlgKCProinvtrans", 0, 1323},
    {240, u"CDlgKCProinvtransRecords", 0, 1324},
}};

const ConstructionRow* FindRow(int functionId) {
  for (const auto& row : kConstructionTable) {
    if (row.functionId == functionId) return &row;
  }
  return nullptr;
}

// The page classes of this program, by the table's class names.
std::map<std::u16string, FunctionPageMaker>& Makers() {
  // A local static is built on first use, so a registration made while other static objects are
  // being constructed finds the map ready.
  static std::map<std::u16string, FunctionPageMaker> makers;
  return makers;
}

std::u16string Key(const CString& text) { return std::u16string(text.GetString(), text.GetLength()); }

}  // namespace

FunctionPageCache::FunctionPageCache() = default;

FunctionPageCache::~FunctionPageCache() { DeletePages(); }

void FunctionPageCache::DeletePages() {
  // Each page goes before the next is deleted, as before.
  for (auto& [id, entry] : m_entries) entry.page.reset();
  m_entries.clear();
}

// The offset from a table's first id is the index: 205 gives entry 5 of the high table, while 57
// lies between the tables and gives an empty title. A title does not imply a page: 47 has a title
// but no construction row.
CString FunctionTitle(int nFunctionId) {
  if (nFunctionId >= kFirstLow && nFunctionId < kFirstLow + static_cast<int>(kTitlesLow.size())) {
    return CString(kTitlesLow[static_cast<size_t>(nFunctionId - kFirstLow)]);
  }
  if (nFunctionId >= kFirstHigh && nFunctionId < kFirstHigh + static_cast<int>(kTitlesHigh.size())) {
    return CString(kTitlesHigh[static_cast<size_t>(nFunctionId - kFirstHigh)]);
  }
  return CString();
}

BOOL RegisterFunctionPageClass(const CString& strClassName, FunctionPageMaker maker) {
  bool named = false;
  for (const auto& row : kConstructionTable) named = named || strClassName == CString(row.pageClass);
  if (!named) {
    LOG(ERROR) << "page class not in the construction table: " << strClassName.ToUtf8();
    return FALSE;
  }
  // A new maker serves pages built from now on; pages already cached stay as they are.
  if (maker) {
    Makers()[Key(strClassName)] = std::move(maker);
  } else {
    Makers().erase(Key(strClassName));
  }
  return TRUE;
}

// Asks the makers and not a cache, so the answer is FALSE once a maker is removed, even while a
// page it built is still cached and CreateFunctionDialog would return it.
BOOL IsFunctionPageAvailable(int nFunctionId) {
  if (nFunctionId < 41 || nFunctionId > 240) return FALSE;
  const ConstructionRow* row = FindRow(nFunctionId);
  return row && Makers().contains(row->pageClass) ? TRUE : FALSE;
}

CTabDialog* CreateFunctionDialog(FunctionPageCache& cache, int nFunctionId, UINT& nIDTemplate, CString& strTitle) {
  auto cached = cache.m_entries.find(nFunctionId);
  // An entry whose page is null counts as not cached; its page is built again below and put into
  // the same entry.
  if (cached != cache.m_entries.end() && cached->second.page) {
    nIDTemplate = cached->second.nIDTemplate;
    strTitle = cached->second.strTitle;
    return cached->second.page.get();
  }
  if (nFunctionId < 41 || nFunctionId > 240) return nullptr;
  const ConstructionRow* row = FindRow(nFunctionId);
  if (!row) return nullptr;
  const CString title = FunctionTitle(nFunctionId);
  auto maker = Makers().find(row->pageClass);
  // Nothing is cached on this path, so the same id works as soon as its class is registered.
  if (maker == Makers().end()) {
    LOG(WARNING) << "page not available: function " << nFunctionId << " \"" << title.ToUtf8() << "\" ("
                 << CString(row->pageClass).ToUtf8() << ")";
    return nullptr;
  }
  // The result is owned from here on, before anything else can fail.
  std::unique_ptr<CTabDialog> page(maker->second(row->argument));
  if (!page) {
    LOG(ERROR) << "page of function " << nFunctionId << " could not be built";
    return nullptr;
  }
  nIDTemplate = row->nIDTemplate;
  strTitle = title;
  // Taken before the move below empties the unique_ptr.
  CTabDialog* built = page.get();
  if (cached == cache.m_entries.end()) {
    cache.m_entries.emplace(nFunctionId, FunctionPageEntry{std::move(page), row->nIDTemplate, title});
  } else {
    cached->second.page = std::move(page);
  }
  return built;
}

std::vector<int> RegisteredFunctionIds() {
  std::vector<int> ids;
  // A class shared by several rows adds the id of each of them.
  for (const auto& row : kConstructionTable)
    if (row.pageClass && Makers().count(row.pageClass)) ids.push_back(row.functionId);
  return ids;
}

CString FunctionPageClass(int nFunctionId) {
  const ConstructionRow* row = FindRow(nFunctionId);
  return row && row->pageClass ? CString(row->pageClass) : CString();
}
