// The ticket and label codes recorded for one order at one process, as the multi-order
// send/receive pages check a scan against them.
#include "OrderHandlers.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <set>
#include <string>

namespace loomserve {

namespace {

std::string Param(Context& c, const char* name) {
  const std::string* value = c.Param(name);
  return value ? Trim(*value) : "";
}

long long NeedInt(Context& c, const char* name) {
  const std::string text = Param(c, name);
  if (text.empty()) throw RequestError(std::string("缺少 ") + name);
  auto value = ParseInteger(text);
  if (!value) throw RequestError(std::string(name) + " 必须是整数");
  return *value;
}

// Each code once, in code order; entries by count carry none.
Reply TransWeavCodes(Context& c) {
  Stores stores = StoresOf(c);
  const std::string order = Param(c, "cWeav");
  if (order.empty()) throw RequestError("缺少 cWeav");
  std::set<std::string> codes;
  for (const auto& record : stores.Rows("trans_record", {{"cWeaveOrder", order},
                                                          {"nProcessID", std::to_string(NeedInt(c, "nProcessID"))},
                                                          {"nRecordType", std::to_string(NeedInt(c, "nRecordType"))}}))
    if (!record.Text("cBarCode").empty()) codes.insert(record.Text("cBarCode"));
  rapidjson::Document out(rapidjson::kArrayType);
  for (const auto& code : codes) out.PushBack(rapidjson::Value(code.c_str(), out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

}  // namespace

void RegisterMultiTransHandlers(CustomHandlers& handlers) { handlers["transWeavCodes"] = {TransWeavCodes, false}; }

}  // namespace loomserve
