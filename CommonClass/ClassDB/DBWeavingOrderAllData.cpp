/*
 * Reads two service replies about one processing order into a single object: the order's detail,
 * and its data for sending or receiving. Both readers reset the object, take `data` through
 * SuccessData and fill the head, colour groups, yarn and process chain. The detail reply adds the
 * size chart, ajsrList and the money totals; the other adds single cells, recorded counts,
 * barcodes and text lists. For the latter, GroupCells and CountPerColourAndSize must both have run
 * before BuildColorRowsWithCounts spreads the counts over the colour rows. The remaining methods
 * fetch a reply for a reader or post a finished body.
 */
#include "DBWeavingOrderAllData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "OrderReplyReading.h"
#include "StandardResult.h"
#include "TextConvert.h"

IMPLEMENT_DYNCREATE(CDBWeavingOrderAllDataInfo, CDataMid)

namespace {

using order_reply::ArrayMember;
using order_reply::SuccessData;

// Handed on by the record-reading wrappers below, so both replies treat a member absent from the
// JSON in the same way.
constexpr auto kMissing = CObjectReflectJson::MissingMember::Reset;

template <class Record, class Use>
void ForEachRecord(const rapidjson::Value* array, Use use) {
  order_reply::ForEachRecord<Record>(array, kMissing, use);
}

template <class List, class Record>
void AppendAll(const rapidjson::Value& data, const char* name, List& list) {
  order_reply::AppendAll<Record>(data, name, list, kMissing);
}

void ReadObject(const rapidjson::Value& data, const char* name, CObjectReflectJson& target) {
  order_reply::ReadObject(data, name, target, kMissing);
}

void ReadNumber(const rapidjson::Value& data, const char* name, double& target) {
  order_reply::ReadNumber(data, name, target);
}

// Entries that are not strings are skipped, and an absent array adds nothing. The length goes
// along with the pointer, so a text holding a zero character is not cut short.
void ReadTexts(const rapidjson::Value& data, const char* name, std::vector<CString>& target) {
  if (const rapidjson::Value* array = ArrayMember(data, name))
    for (const auto& text : array->GetArray())
      if (text.IsString()) target.push_back(CString::FromUtf8({text.GetString(), text.GetStringLength()}));
}

// Makes the text that m_progress holds: 7 done of "10" gives "7/10".
CString Fraction(long long done, const CString& of) { return IntText(done) + u"/" + of; }

CDBWeavingOrderDetailData* FindGroup(CDBWeavingOrderDetailList& list, int nRowNo) { return list.FindByRowNo(nRowNo); }

// Compares nRowNo as text because the keys of jianshuByColorSize are that text. The whole list is
// walked so that a later match replaces an earlier one; null when there is none.
CDBWeavingOrderDetailData* FindLastGroup(CDBWeavingOrderDetailList& list, const CString& key) {
  CDBWeavingOrderDetailData* last = nullptr;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    auto* row = dynamic_cast<CDBWeavingOrderDetailData*>(list.GetNext(pos));
    if (row != nullptr && IntText(row->nRowNo) == key) last = row;
  }
  return last;
}

}  // namespace

CDBWeavingOrderAllDataInfo::CDBWeavingOrderAllDataInfo() { CDBWeavingOrderAllDataInfo::Reset(); }

CDBWeavingOrderAllDataInfo::~CDBWeavingOrderAllDataInfo() { CDBWeavingOrderAllDataInfo::Reset(); }

// Both readers depend on this, because they append to the lists and vectors and would otherwise
// mix two orders.
void CDBWeavingOrderAllDataInfo::Reset() {
  rd.Reset();
  base.Reset();
  // A list member added to the class has to be named here too, or its records stay when the next
  // order is read.
  for (CDataListMid* list : std::initializer_list<CDataListMid*>{&colorRows, &details, &sizeColorJianshuList,
                                                                 &colorRowsWithCounts, &detailSumWeight, &scales,
                                                                 &weights, &ajsrList, &prosetWeavList, &barCodeList})
    list->DeleteAll();
  sizeChart.Clear();
  jianshuByColorSize.clear();
  sizeSet.clear();
  sizes.clear();
  processNames.clear();
  assignList.clear();
  transCodeList.clear();
  wagesCost = materialCost = orderTotalPrice = 0.0;
}

// Feeds each cell to the grouping that builds colorRows. The single cells and sizeSet are kept
// only for the send/receive reply, whose BuildColorRowsWithCounts works on details.
void CDBWeavingOrderAllDataInfo::GroupCells(const rapidjson::Value& data, bool forTrans) {
  ForEachRecord<CDBWeavingOrderDetailData>(ArrayMember(data, "details"), [&](CDBWeavingOrderDetailData& cell) {
    // The copy is taken before the grouping gets the cell, so nothing the grouping may write into
    // it reaches details.
    if (forTrans) details.AddCopy(cell);
    order_reply::GroupCellIntoRows(colorRows, cell);
    if (forTrans) sizeSet.insert(cell.cChiMa);
    // sizes keeps the order of first appearance, while sizeSet sorts: cells of M, L, M give M, L
    // here and L, M there.
    if (std::find(sizes.begin(), sizes.end(), cell.cChiMa) == sizes.end()) sizes.push_back(cell.cChiMa);
  });
}

void CDBWeavingOrderAllDataInfo::ReadChain(const rapidjson::Value& data) {
  ForEachRecord<CDBProset_WeavData>(ArrayMember(data, "prosetWeavList"), [&](const CDBProset_WeavData& setting) {
    // The setting is only a reference for the length of this call, so the list gets a record of
    // its own; release() passes the ownership on.
    auto copy = std::make_unique<CDBProset_WeavData>();
    copy->Copy(setting);
    prosetWeavList.AddTail(copy.release());
    // Each process name is kept once, in the order of the chain. A setting without a name stays in
    // prosetWeavList but adds nothing here.
    if (!setting.cProcessName.IsEmpty() &&
        std::find(processNames.begin(), processNames.end(), setting.cProcessName) == processNames.end())
      processNames.push_back(setting.cProcessName);
  });
}

BOOL CDBWeavingOrderAllDataInfo::ReadDetailReply(const rapidjson::Value& reply) {
  Reset();
  const rapidjson::Value* data = SuccessData(reply);
  // The object was reset above, so a refused reply leaves it empty and not filled with the
  // previous order.
  if (data == nullptr) return FALSE;
  ReadObject(*data, "rd", rd);
  ReadObject(*data, "base", base);
  GroupCells(*data, false);
  AppendAll<CDBWeavingOrderColorScaleList, CDBWeavingOrderColorScale>(*data, "scales", scales);
  AppendAll<CDBWeavingOrderColorScaleWeightList, CDBWeavingOrderColorScaleWeight>(*data, "weights", weights);
  AppendAll<CDBAddJianshuRecordsList, CDBAddJianshuRecords>(*data, "ajsrList", ajsrList);
  ReadChain(*data);
  ForEachRecord<CDBWeavSizeDatas>(ArrayMember(*data, "weavSizeDatasList"),
                                  [&](const CDBWeavSizeDatas& row) { sizeChart.AddMeasurement(row); });
  ReadNumber(*data, "wagesCost", wagesCost);
  ReadNumber(*data, "materialCost", materialCost);
  ReadNumber(*data, "orderTotalPrice", orderTotalPrice);
  return TRUE;
}

// Turns the recorded counts into a lookup by colour group and size. It expects one record per
// pair, since emplace keeps the first and ignores a repeat.
void CDBWeavingOrderAllDataInfo::CountPerColourAndSize() {
  for (POSITION pos = sizeColorJianshuList.GetHeadPosition(); pos != nullptr;) {
    const auto* count = dynamic_cast<const CDBWeavingOrderDetailData*>(sizeColorJianshuList.GetNext(pos));
    if (count != nullptr) jianshuByColorSize[IntText(count->nRowNo)].emplace(count->cChiMa, count->nReceiptNum);
  }
}

// Makes one row per nRowNo with pieces, cell IDs and progress by size. Recorded pieces are first
// used up by the cells, and the second loop adds what exceeds them. With 10 pieces ordered and 12
// recorded, the cell first reads "10/10" with 2 left and then becomes "12/10".
void CDBWeavingOrderAllDataInfo::BuildColorRowsWithCounts() {
  for (POSITION pos = details.GetHeadPosition(); pos != nullptr;) {
    const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(details.GetNext(pos));
    if (cell == nullptr) continue;
    const CString q = IntText(cell->nQuantity);
    const CString id = IntText(cell->ID);
    // A new group is completed in this local record and then copied into the list; a known group
    // is changed in place through the pointer from FindGroup.
    CDBWeavingOrderDetailData own;
    CDBWeavingOrderDetailData* group = FindGroup(colorRowsWithCounts, cell->nRowNo);
    CDBWeavingOrderDetailData* target = group;
    if (group != nullptr) {
      group->m_quantities.emplace(cell->cChiMa, q);
      group->m_cellIds.emplace(cell->cChiMa, id);
    } else {
      own.Copy(*cell);
      target = &own;
    }
    // A colour group without any recorded count gets no progress entry. With counts, but none for
    // this size, the text is "0/" and the pieces.
    auto colour = jianshuByColorSize.find(IntText(cell->nRowNo));
    if (colour != jianshuByColorSize.end()) {
      CString text = u"0/" + q;
      auto size = colour->second.find(cell->cChiMa);
      if (size != colour->second.end()) {
        // A reference into jianshuByColorSize, so the member itself is drawn down: 4 recorded of
        // 10 ordered gives "4/10" and leaves 0. After the build it holds just the pieces that
        // found no place.
        int& left = size->second;
        if (cell->nQuantity < left) {
          text = q + u"/" + q;
          left -= cell->nQuantity;
        } else {
          text = Fraction(left, q);
          left = 0;
        }
      }
      target->m_progress.emplace(cell->cChiMa, text);
    }
    if (group == nullptr) {
      own.m_quantities.emplace(cell->cChiMa, q);
      own.m_cellIds.emplace(cell->cChiMa, id);
      // Has to follow the writes to own, because the list receives a copy and later changes would
      // not reach it.
      colorRowsWithCounts.AddCopy(own);
    }
  }
  // Places the surplus on the group's existing progress text. Pieces of a size or group that has
  // no such text are passed over and stay in the map.
  for (auto& [colour, counts] : jianshuByColorSize) {
    for (auto& [size, left] : counts) {
      if (left < 1) continue;
      CDBWeavingOrderDetailData* last = FindLastGroup(colorRowsWithCounts, colour);
      if (last == nullptr) continue;
      auto progress = last->m_progress.find(size);
      if (progress == last->m_progress.end()) continue;
      int done = 0, of = 0;
      char rest = 0;
      // The %c catches a character behind the second number, so the result is 2 only for a plain
      // "done/pieces" text; others are left as they are.
      if (std::sscanf(progress->second.ToUtf8().c_str(), "%d/%d%c", &done, &of, &rest) != 2) continue;
      progress->second = IntText(done + left) + u"/" + IntText(of);
      left = 0;
    }
  }
}

BOOL CDBWeavingOrderAllDataInfo::ReadInfoForTransReply(const rapidjson::Value& reply) {
  Reset();
  const rapidjson::Value* data = SuccessData(reply);
  if (data != nullptr) {
    ReadObject(*data, "rd", rd);
    ReadObject(*data, "base", base);
    GroupCells(*data, true);
    AppendAll<CDBWeavingOrderDetailList, CDBWeavingOrderDetailData>(*data, "detailSumWeight", detailSumWeight);
    AppendAll<CDBWeavingOrderDetailList, CDBWeavingOrderDetailData>(*data, "sizeColorJianshuList",
                                                                    sizeColorJianshuList);
    // Needs sizeColorJianshuList from the step above and must precede BuildColorRowsWithCounts,
    // which finds no counts otherwise.
    CountPerColourAndSize();
    AppendAll<CDBWeavingOrderColorScaleList, CDBWeavingOrderColorScale>(*data, "scales", scales);
    AppendAll<CDBWeavingOrderColorScaleWeightList, CDBWeavingOrderColorScaleWeight>(*data, "weights", weights);
    ReadChain(*data);
    ForEachRecord<CDBBarCodeRdData>(ArrayMember(*data, "barCodeList"), [&](const CDBBarCodeRdData& ticket) {
      auto copy = std::make_unique<CDBBarCodeRdData>();
      copy->Copy(ticket);
      barCodeList.AddTail(copy.release());
    });
    ReadTexts(*data, "assignList", assignList);
    ReadTexts(*data, "transCodeList", transCodeList);
  }
  // Runs after a refused reply too; details is empty then, so no row is made.
  BuildColorRowsWithCounts();
  return data != nullptr ? TRUE : FALSE;
}

BOOL CDBWeavingOrderAllDataInfo::RequestDetail(const CString& order) {
  // Needed besides the reset in ReadDetailReply, because that reader does not run when no answer
  // comes.
  Reset();
  BOOL read = FALSE;
  // `read` is set inside the callback and looked at after the call, so TRUE needs both a reply and
  // a reader that accepted it.
  const BOOL answered = RequestDetailReply(order, FALSE, [&](rapidjson::Document& reply) {
    read = ReadDetailReply(reply);
    return read;
  });
  return answered && read ? TRUE : FALSE;
}

BOOL CDBWeavingOrderAllDataInfo::RequestDetailReply(const CString& order, BOOL lastOne, const HttpReplyCallback& read) {
  if (lastOne) return HttpGetWithCallback(u"/order/mgn/get/lastone/detail", read, CString(), TRUE, CString());
  return HttpGetWithCallback(u"/order/mgn/get/detail", read, HttpQueryParam(u"cOrder", order), TRUE, CString());
}

std::unique_ptr<CStandardResult> CDBWeavingOrderAllDataInfo::RequestAdd(const CString& body) {
  return DBRequestPostResult(u"/order/mgn/add", body);
}

BOOL CDBWeavingOrderAllDataInfo::RequestUpdate(const CString& body, CString* message) {
  return HttpPostGetText(u"/order/mgn/update", body, message, CString(), TRUE);
}

BOOL CDBWeavingOrderAllDataInfo::RequestInfoForTrans(const CString& cWeaveOrder, long long nProcessID,
                                                     int nRecordType) {
  Reset();
  BOOL read = FALSE;
  const BOOL answered = HttpGetWithCallback(
      u"/order/mgn/get/info/for/trans",
      [&](rapidjson::Document& reply) {
        read = ReadInfoForTransReply(reply);
        return read;
      },
      HttpQueryParam(u"cWeaveOrder", cWeaveOrder) + HttpQueryParam(u"nProcessID", nProcessID) +
          HttpQueryParam(u"nRecordType", nRecordType),
      TRUE, CString());
  return answered && read ? TRUE : FALSE;
}
