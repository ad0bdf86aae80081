// 员工生产日报: each worker's pieces sent and received at a process today and this month, and
// the pay of what he received, as the output window asks for them every few seconds.
#include "Amounts.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "RecordWriteLog.h"
#include "Service.h"
#include "TableStamp.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace loomserve {

namespace {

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

struct Output {
  long long todaySend = 0, todayRecv = 0, monthSend = 0, monthRecv = 0;
  long long todayCents = 0, monthCents = 0;
  long long records = 0;  // the records summed, so that a worker whose last one goes goes too
};

// (worker, process) -> the sums.
using OutputSums = std::map<std::pair<std::string, long long>, Output>;

// The record sums and where they stand: the records' stamp and the newest entry of their write log.
struct RecordSumsAt {
  OutputSums sums;
  long long recordStamp = 0;
  std::optional<RecordLogMark> mark;
};

constexpr const char* kRecordTable = "f_trans_record";

// The answers of the last few asks (the output windows ask every five seconds), each valid while
// nothing has been written since it was made, and their record sums.
class KeptAnswers {
 public:
  using Key = std::tuple<const Service*, std::string, long long, std::string>;  // service, factory, process, day
  bool Find(const Key& key, std::uint64_t generation, std::string& data) {
    std::lock_guard lock(mutex_);
    auto found = answers_.find(key);
    if (found == answers_.end() || found->second.first != generation) return false;
    data = found->second.second;
    return true;
  }
  void Keep(const Key& key, std::uint64_t generation, std::string data) {
    std::lock_guard lock(mutex_);
    if (answers_.size() >= 64) answers_.clear();
    answers_[key] = {generation, std::move(data)};
  }
  std::shared_ptr<const RecordSumsAt> FindSums(const Key& key) {
    std::lock_guard lock(mutex_);
    auto found = sums_.find(key);
    return found == sums_.end() ? nullptr : found->second;
  }
  void KeepSums(const Key& key, std::shared_ptr<const RecordSumsAt> sums) {
    std::lock_guard lock(mutex_);
    if (sums_.size() >= 64) sums_.clear();
    sums_[key] = std::move(sums);
  }

 private:
  std::mutex mutex_;
  std::map<Key, std::pair<std::uint64_t, std::string>> answers_;
  std::map<Key, std::shared_ptr<const RecordSumsAt>> sums_;
};

KeptAnswers& Kept() {
  static KeptAnswers kept;
  return kept;
}

// Adds (sign 1) or takes away (-1) one record, its fields in columns 1.. in the order of
// RecordLogFields: the worker, process, direction, time, pieces and rate.
void AddRecord(Output& out, const Statement& row, long long sign, const std::string& today, MoneyCentsMemo& prices) {
  const bool received = row.Int(3) != 0;
  const bool ofToday = row.TextView(4).substr(0, today.size()) == today;
  const long long pieces = row.Int(5);
  // The pay of a receipt to the cent, as the record lists give it.
  const long long cents = received ? CheckedProduct(pieces, prices.Of(row.Real(6))) : 0;
  const auto add = [sign](long long& total, long long value) { total = CheckedSum(total, sign * value); };
  add(out.records, 1);
  add(received ? out.monthRecv : out.monthSend, pieces);
  add(out.monthCents, cents);
  if (ofToday) {
    add(received ? out.todayRecv : out.todaySend, pieces);
    add(out.todayCents, cents);
  }
}

// This month's records up to today (of the process, or of every one for 0), summed per worker,
// process and direction in one pass over the records' own columns (grouping them in the store
// sorted every record first).
OutputSums RecordSums(RecordStore& records, long long process, const std::string& today) {
  const Family& family = records.GetFamily();
  RecordQuery query;
  Condition first = MakeCondition(family, "dRecordTime", today.substr(0, 8) + "01", false);
  first.compare = Compare::AtLeast;
  AddCondition(query, std::move(first));
  Condition last = MakeCondition(family, "dRecordTime", DayAfter(today), false);
  last.compare = Compare::Below;
  AddCondition(query, std::move(last));
  if (process != 0) AddCondition(query, MakeCondition(family, "nProcessID", std::to_string(process), false));
  std::vector<const FieldDef*> fields;
  for (const auto& name : RecordLogFields()) fields.push_back(family.Find(name));
  OutputSums outputs;
  // Each worker's sums found by the row's own text, per process; the map's sums stay where they are.
  std::unordered_map<long long, std::unordered_map<std::string, Output*, TextHash, std::equal_to<>>> slots;
  MoneyCentsMemo prices;
  records.EachRow(query, fields, [&](const Statement& row) {
    const std::string_view worker = row.TextView(1);
    const long long processId = row.Int(2);
    auto& ofProcess = slots[processId];
    auto slot = ofProcess.find(worker);
    if (slot == ofProcess.end())
      slot = ofProcess.emplace(std::string(worker), &outputs[{std::string(worker), processId}]).first;
    AddRecord(*slot->second, row, 1, today, prices);
  });
  return outputs;
}

// The sums taken on by the records written after `since` (the log's entries of the factory's records
// the month's query would read, as it compares them); false when a bulk write came in between.
bool FoldWrites(Connection& db, const std::string& factory, long long process, const std::string& today,
                const RecordLogMark& since, OutputSums& sums) {
  std::string columns;
  for (const auto& name : RecordLogFields()) columns += ", " + name;
  auto entries = db.Prepare("SELECT seq" + columns +
                            ", sign FROM trans_record_log WHERE seq > ?1 AND (sign = 0 OR (ucode = ?2 AND dRecordTime "
                            ">= ?3 AND dRecordTime < ?4 AND (?5 = 0 OR nProcessID = ?5))) ORDER BY seq");
  entries.Bind(1, since.seq).Bind(2, factory).Bind(3, today.substr(0, 8) + "01").Bind(4, DayAfter(today));
  entries.Bind(5, process);
  MoneyCentsMemo prices;
  const int sign = static_cast<int>(RecordLogFields().size()) + 1;
  while (entries.Step()) {
    if (entries.Int(sign) == 0) return false;
    const std::pair<std::string, long long> key{std::string(entries.TextView(1)), entries.Int(2)};
    Output& out = sums[key];
    AddRecord(out, entries, entries.Int(sign), today, prices);
    if (out.records == 0) sums.erase(key);
  }
  return true;
}

// The record sums as the request's transaction sees them: kept while no record is written, the
// records written since taken in, or worked out anew.
std::shared_ptr<const RecordSumsAt> CurrentRecordSums(Context& c, Stores& stores, const KeptAnswers::Key& key,
                                                      long long process, const std::string& today) {
  const std::optional<long long> recordStamp = TableStamp(c.db, kRecordTable);
  std::shared_ptr<const RecordSumsAt> kept = Kept().FindSums(key);
  if (kept && recordStamp && kept->recordStamp == *recordStamp) return kept;
  auto made = std::make_shared<RecordSumsAt>();
  made->mark = LatestRecordLogMark(c.db);
  bool folded = false;
  if (kept && kept->mark && made->mark && RecordLogHolds(c.db, *kept->mark)) {
    made->sums = kept->sums;
    folded = FoldWrites(c.db, c.factory, process, today, *kept->mark, made->sums);
  }
  if (!folded) made->sums = RecordSums(stores.Of("trans_record"), process, today);
  if (recordStamp) {
    made->recordStamp = *recordStamp;
    Kept().KeepSums(key, made);
  }
  return made;
}

std::string OutputJson(const rapidjson::Document& data) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  data.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

Reply EmployeeOutput(Context& c) {
  const long long process = ParamIntOr(c, "nProcessID", 0);
  const std::string today = LocalDay(c);
  const KeptAnswers::Key key{&c.service, c.factory, process, today};
  // Only when nothing was written before this request began: what it reads is that state.
  const bool current = c.generation == c.service.WriteGeneration();
  if (std::string kept; current && Kept().Find(key, c.generation, kept)) return MakeSuccessRaw(kept);
  Stores stores(c.db, c.service.Routes(), c.factory);

  std::map<long long, std::string> processNames;
  for (const auto& row : stores.Rows("process", {})) processNames[row.id] = row.Text("cName");
  std::map<std::string, std::string> names;
  for (const auto& row : stores.Rows("user", {})) names[row.Text("cUserID")] = row.Text("cUserName");

  const std::shared_ptr<const RecordSumsAt> sums = CurrentRecordSums(c, stores, key, process, today);
  // The workers bound to the process start at nothing.
  OutputSums outputs = sums->sums;
  std::vector<std::pair<const char*, std::string>> bound;
  if (process != 0) bound.emplace_back("nProcessID", std::to_string(process));
  for (const auto& row : stores.Rows("user_bind", bound))
    if (!row.Text("cUserID").empty()) outputs[{row.Text("cUserID"), row.Int("nProcessID")}];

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
  std::string json = OutputJson(data);
  if (current) Kept().Keep(key, c.generation, json);
  return MakeSuccessRaw(json);
}

}  // namespace

void RegisterEmployeeOutputHandlers(CustomHandlers& handlers) { handlers["employeeOutput"] = {EmployeeOutput, false}; }

}  // namespace loomserve
