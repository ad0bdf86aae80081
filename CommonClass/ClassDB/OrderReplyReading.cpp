/*
 * Picks typed parts out of a parsed JSON reply and gathers weaving order cells into one row per
 * row number. The lookups check the type before reading and hand back pointers into the caller's
 * document, which must outlive them.
 */
#include "OrderReplyReading.h"

#include <string>
#include <string_view>

namespace order_reply {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  auto it = object.FindMember(name);
  return it != object.MemberEnd() ? &it->value : nullptr;
}

const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  return value != nullptr && value->IsArray() ? value : nullptr;
}

// The code must be the string "000000"; a numeric code or data that is not an object also gives
// nullptr.
const rapidjson::Value* SuccessData(const rapidjson::Value& reply) {
  const rapidjson::Value* code = Member(reply, "code");
  if (code == nullptr || !code->IsString() || std::string_view(code->GetString(), code->GetStringLength()) != "000000")
    return nullptr;
  const rapidjson::Value* data = Member(reply, "data");
  return data != nullptr && data->IsObject() ? data : nullptr;
}

BOOL ReadObject(const rapidjson::Value& data, const char* name, CObjectReflectJson& target,
                CObjectReflectJson::MissingMember missing) {
  const rapidjson::Value* value = Member(data, name);
  if (value == nullptr || !value->IsObject()) return FALSE;
  target.FromJson(*value, missing);
  return TRUE;
}

bool ReadNumber(const rapidjson::Value& data, const char* name, double& target) {
  const rapidjson::Value* value = Member(data, name);
  if (value == nullptr || !value->IsNumber()) return false;
  target = value->GetDouble();
  return true;
}

// True when the cell opened a new row, false when it joined an existing one. With nQuantity 100
// and nReceiptNum 40 the progress text is "40/100".
bool GroupCellIntoRows(CDBWeavingOrderDetailList& rows, CDBWeavingOrderDetailData& cell) {
  const CString quantity(std::to_string(cell.nQuantity));
  const CString received = CString(std::to_string(cell.nReceiptNum)) + u"/" + quantity;
  const CString id(std::to_string(cell.ID));
  CDBWeavingOrderDetailData* row = rows.FindByRowNo(cell.nRowNo);
  // A first cell collects its own entries, so the caller's cell is changed too. They must be in
  // place before AddCopy, which copies the cell into the list.
  CDBWeavingOrderDetailData& target = row != nullptr ? *row : cell;
  target.m_quantities.emplace(cell.cChiMa, quantity);
  target.m_progress.emplace(cell.cChiMa, received);
  target.m_cellIds.emplace(cell.cChiMa, id);
  if (row != nullptr) return false;
  rows.AddCopy(cell);
  return true;
}

}  // namespace order_reply
