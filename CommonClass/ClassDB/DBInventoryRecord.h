// Stock takings (盘点) of finished goods: the document with its start and end, its counted lines,
// and whether a stock taking is in progress.
#pragma once

#include <memory>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "JsonHelpers.h"
#include "RecordFields.h"

class CStandardResult;

#define LOOM_INVENTORY_RECORD_FIELDS(F) \
  F(int, ID, 0)                         \
  F(CString, dDateStart, u"")           \
  F(CString, dDateEnd, u"")             \
  F(CString, cMaker, u"")               \
  F(CString, cMemo, u"")                \
  F(CString, cUCode, u"")

class CDBInventoryRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBInventoryRecordData)
 public:
  CDBInventoryRecordData();
  void Reset() override;
  void RegisterFields() override;

  // 1 while a stock taking is in progress, 0 when none is, -1 when no reply came (callers that
  // refuse on a non-zero state refuse then too).
  static int RequestCheckState();
  // Starts a stock taking, ends or cancels the taking of the id ("Id"); the reply, null without one.
  static std::unique_ptr<CStandardResult> RequestStart();
  static std::unique_ptr<CStandardResult> RequestEnd(int id);
  static std::unique_ptr<CStandardResult> RequestCancel(int id);

  LOOM_DECLARE_FIELDS(LOOM_INVENTORY_RECORD_FIELDS)
};

class CDBInventoryRecordDataList : public CTDataListMid<CDBInventoryRecordDataList, CDBInventoryRecordData> {
 public:
  // Every stock taking of the factory (the list emptied first); the factory code travels in the
  // common query keys.
  void RequestList(const CString& factoryCode);
  // One row per document from row number 0; an open one's start cell carries the value 255.
  void ToTableRows(GridTableMap& rows) const;
};

#define LOOM_INVENTORY_RECORDS_FIELDS(F) \
  F(int, ID, 0)                          \
  F(int, id_Inventory, 0)                \
  F(CString, cCangKu, u"")               \
  F(CString, cMainClrName, u"")          \
  F(CString, cMainClrInfo, u"")          \
  F(CString, cMainClrCylinder, u"")      \
  F(CString, cMatchClrName, u"")         \
  F(CString, cMatchClrInfo, u"")         \
  F(CString, cMatchClrCylinder, u"")     \
  F(CString, cChiMa, u"")                \
  F(CString, cReason, u"")               \
  F(int, nJianshu_kc, 0)                 \
  F(int, nJianshu_real, 0)               \
  F(CString, cKuanhao, u"")

class CDBInventoryRecordsData : public CDataMid {
  DECLARE_DYNCREATE(CDBInventoryRecordsData)
 public:
  CDBInventoryRecordsData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBInventoryRecordsData& other);

  LOOM_DECLARE_FIELDS(LOOM_INVENTORY_RECORDS_FIELDS)
};

class CDBInventoryRecordsDataList : public CTDataListMid<CDBInventoryRecordsDataList, CDBInventoryRecordsData> {
 public:
  // The lines of the stock taking appended (the caller empties the list).
  void RequestList(int inventoryId);
  // The first line of the id, or null; the list keeps it.
  CDBInventoryRecordsData* FindByID(int id) const;
  void AddCopy(const CDBInventoryRecordsData& line);
  // One row per line from row number 0; the counted pieces empty when 0 unless `zeroCounted`.
  void ToTableRows(GridTableMap& rows, bool zeroCounted) const;
  // The line's JSON in the order of its fields.
  static CString LineJson(const CDBInventoryRecordsData& line);
  // The same JSON written on, for a body of many lines in one writer.
  static void WriteLineJson(JsonTextWriter& writer, const CDBInventoryRecordsData& line);
  // Saves the lines of the taking ("id"; the body a JSON array of line JSONs); the reply, null
  // without one.
  static std::unique_ptr<CStandardResult> RequestSave(int inventoryId, const CString& body);
};
