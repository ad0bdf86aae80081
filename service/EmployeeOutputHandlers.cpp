// 员工生产日报: each worker's pieces sent and received at a process today and this month, and
// the pay of what he received, as the output window asks for them every few seconds.
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Service.h"

#include <rapidjson/document.h>

#include <chrono>
#include <ctime>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace loomserve {

namespace {

struct Output {
  long long todaySend = 0, todayRecv = 0, monthSend = 0, monthRecv = 0;
  long long todayCents = 0, monthCents = 0;
};

// The service's local day ("%Y-%m-%d"), test clock shift included.
std::string LocalDay(Context& c) {
  const std::time_t now =
      std::time(nullptr) +
      std::chrono::duration_cast<std::chrono::seconds>(c.service.GetSessions().ClockShift()).count();
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

Reply EmployeeOutput(Context& c) {
  const long long process = ParamIntOr(c, "nProcessID", 0);
  const std::string today = LocalDay(c);
  const std::string monthStart = today.substr(0, 8) + "01";
  Stores stores(c.db, c.service.Routes(), c.factory);

  std::map<long long, std::string> processNames;
  for (const auto& row : stores.Rows("process", {})) processNames[row.id] = row.Text("cName");
  std::map<std::string, std::string> names;
  for (const auto& row : stores.Rows("user", {})) names[row.Text("cUserID")] = row.Text("cUserName");

  // (worker, process) -> the sums; the workers bound to the process start at nothing.
  std::map<std::pair<std::string, long long>, Output> outputs;
  std::vector<std::pair<const char*, std::string>> bound;
  if (process != 0) bound.emplace_back("nProcessID", std::to_string(process));
  for (const auto& row : stores.Rows("user_bind", bound))
    if (!row.Text("cUserID").empty()) outputs[{row.Text("cUserID"), row.Int("nProcessID")}];

  // This month's records, read field by field in the database.
  std::string sql =
      "SELECT json_extract(doc, '$.cUserID'), json_extract(doc, '$.nProcessID'), json_extract(doc, '$.nRecordType'), "
      "substr(json_extract(doc, '$.dRecordTime'), 1, 10), json_extract(doc, '$.nReceiptNum'), "
      "json_extract(doc, '$.fUnitGongJia') FROM f_trans_record WHERE ucode = ? AND "
      "substr(json_extract(doc, '$.dRecordTime'), 1, 10) BETWEEN ? AND ?";
  if (process != 0) sql += " AND json_extract(doc, '$.nProcessID') = ?";
  Statement select = c.db.Prepare(sql);
  select.Bind(1, c.factory).Bind(2, monthStart).Bind(3, today);
  if (process != 0) select.Bind(4, process);
  while (select.Step()) {
    Output& out = outputs[{select.Text(0), select.Int(1)}];
    const bool received = select.Int(2) != 0;
    const bool ofToday = select.TextView(3) == today;
    const long long pieces = select.Int(4);
    (received ? out.monthRecv : out.monthSend) += pieces;
    if (ofToday) (received ? out.todayRecv : out.todaySend) += pieces;
    if (!received) continue;
    // The pay of a receipt to the cent, as the record lists give it.
    const long long cents = std::llround(static_cast<double>(pieces) * select.Real(5) * 100.0);
    out.monthCents += cents;
    if (ofToday) out.todayCents += cents;
  }
  select.Reset();

  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  for (const auto& [key, out] : outputs) {  // by staff number, then process id
    const auto& [worker, processId] = key;
    const auto name = names.find(worker);
    const auto processName = processNames.find(processId);
    rapidjson::Value item(rapidjson::kObjectType);
    const std::string person = name == names.end() || name->second.empty() ? worker : name->second;
    item.AddMember("cPersonName", rapidjson::Value(person.c_str(), alloc), alloc);
    item.AddMember("cUserID", rapidjson::Value(worker.c_str(), alloc), alloc);
    item.AddMember("today_send", static_cast<int64_t>(out.todaySend), alloc);
    item.AddMember("today_recv", static_cast<int64_t>(out.todayRecv), alloc);
    item.AddMember("month_send", static_cast<int64_t>(out.monthSend), alloc);
    item.AddMember("month_recv", static_cast<int64_t>(out.monthRecv), alloc);
    item.AddMember("today_output", static_cast<double>(out.todayCents) / 100.0, alloc);
    item.AddMember("month_output", static_cast<double>(out.monthCents) / 100.0, alloc);
    item.AddMember("nProcessID", static_cast<int64_t>(processId), alloc);
    const std::string pname = processName == processNames.end() ? std::string() : processName->second;
    item.AddMember("cName", rapidjson::Value(pname.c_str(), alloc), alloc);
    data.PushBack(item, alloc);
  }
  return MakeSuccess(&data);
}

}  // namespace

void RegisterEmployeeOutputHandlers(CustomHandlers& handlers) { handlers["employeeOutput"] = {EmployeeOutput, false}; }

}  // namespace loomserve
