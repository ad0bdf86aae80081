// Reading the service's order replies: the `data` of a successful reply, the
// records of its arrays read element by element into a reset scratch record,
// the cost figures and the grouping of colour x size cells into colour rows.
#pragma once

#include <rapidjson/document.h>

#include "CString.h"
#include "DBWeavingOrderDetail.h"
#include "ObjectReflectJson.h"

namespace order_reply {

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name);
// The member when it is an array, else null.
const rapidjson::Value* ArrayMember(const rapidjson::Value& object, const char* name);
// The `data` object of a reply whose `code` is the text "000000", or null.
const rapidjson::Value* SuccessData(const rapidjson::Value& reply);
// Fills target from the member when it is an object; TRUE when it was one.
BOOL ReadObject(const rapidjson::Value& data, const char* name, CObjectReflectJson& target,
                CObjectReflectJson::MissingMember missing);
// A cost written as a real or as a whole number (12 reads as 12.0); false,
// target unchanged, when the member is missing or no number.
bool ReadNumber(const rapidjson::Value& data, const char* name, double& target);

// Each object element of the array (nothing for null) read into a scratch
// record reset before every element, which `use` then takes.
template <class Record, class Use>
void ForEachRecord(const rapidjson::Value* array, CObjectReflectJson::MissingMember missing, Use use) {
  if (array == nullptr) return;
  Record scratch;
  CObjectReflectJson::MemberFields known;
  for (const auto& element : array->GetArray()) {
    if (!element.IsObject()) continue;
    scratch.Reset();
    scratch.FromJson(element, missing, known);
    use(scratch);
  }
}

// Copies of every element of the named array appended to the list.
template <class Record, class List>
void AppendAll(const rapidjson::Value& data, const char* name, List& list, CObjectReflectJson::MissingMember missing) {
  ForEachRecord<Record>(ArrayMember(data, name), missing, [&](const Record& record) { list.AddCopy(record); });
}

// Puts one cell into the colour row of its nRowNo: the row's maps get the
// cell's size with "%d" pieces, "%d/%d" received and the cell's ID (an entry
// already there stays). A cell of a new row fills its own maps and a copy of
// it is appended; true then.
bool GroupCellIntoRows(CDBWeavingOrderDetailList& rows, CDBWeavingOrderDetailData& cell);

}  // namespace order_reply
