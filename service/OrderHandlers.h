#pragma once
// What the order and ticket handlers share: the stores of one factory and their parsed rows, the
// chain order of process settings, and the order save of the add route and the seed.
#include "ListQuery.h"
#include "RecordDocument.h"
#include "RecordStore.h"
#include "Service.h"
#include "StoredRow.h"

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

inline const Family& FamilyOf(const RouteTable& routes, const char* name) {
  const Family* family = routes.FindFamily(name);
  if (!family) throw std::logic_error(std::string("the route table has no family ") + name);
  return *family;
}

// The stores of one factory, opened on demand.
class Stores {
 public:
  Stores(Connection& db, const RouteTable& routes, std::string factory)
      : db_(db), routes_(routes), factory_(std::move(factory)) {}

  RecordStore& Of(const char* family) {
    auto it = stores_.find(family);
    if (it == stores_.end()) {
      it = stores_.emplace(family, RecordStore(db_, FamilyOf(routes_, family), factory_)).first;
      if (counts_) it->second.KeepCountsIn(*counts_, generation_);
    }
    return it->second;
  }
  std::vector<Row> Rows(const char* family, const std::vector<std::pair<const char*, std::string>>& filters,
                        const char* sortField = nullptr) {
    return Parse(Records(family, filters, sortField));
  }
  // The stored records Rows parses.
  std::vector<StoredRecord> Records(const char* family, const std::vector<std::pair<const char*, std::string>>& filters,
                                    const char* sortField = nullptr) {
    RecordStore& store = Of(family);
    RecordQuery query;
    for (const auto& [field, value] : filters)
      AddCondition(query, MakeCondition(store.GetFamily(), field, value, false));
    if (sortField) query.sortField = store.GetFamily().Find(sortField);
    return store.Select(query);
  }
  static std::vector<Row> Parse(std::vector<StoredRecord> records) {
    std::vector<Row> rows;
    rows.reserve(records.size());
    for (auto& record : records) {
      Row row;
      row.id = record.id;
      ParseRecordText(record.json, row.pool, row.doc);
      rows.push_back(std::move(row));
    }
    return rows;
  }
  const std::string& Factory() const { return factory_; }
  Connection& Db() { return db_; }
  // The stores opened from now on keep their counts there (RecordStore::KeepCountsIn).
  void KeepCountsIn(RecordCounts& counts, std::uint64_t generation) {
    counts_ = &counts;
    generation_ = generation;
  }

 private:
  Connection& db_;
  const RouteTable& routes_;
  std::string factory_;
  std::map<std::string, RecordStore, std::less<>> stores_;
  RecordCounts* counts_ = nullptr;  // not owned
  std::uint64_t generation_ = 0;
};

inline Stores StoresOf(Context& c) {
  Stores stores(c.db, c.service.Routes(), c.factory);
  stores.KeepCountsIn(c.service.Counts(), c.generation);
  return stores;
}

// The links of an order's chain from the first process to the last, then the start record
// (process 0); links the chain does not reach come before the start record. Each with its ID.
std::vector<Row> ChainInOrder(std::vector<Row> links);

// Stores a new order from the save body (header "rd" and its parts) and returns its id; an order
// without a number gets the next free one. Throws RequestError for a number already used.
long long StoreNewOrder(Connection& db, const RouteTable& routes, const std::string& factory,
                        const rapidjson::Value& body, const std::string& operatorId);

// The demo orders of the seed: save bodies with the chain given by process names, the colours'
// unit prices and whether to make the tickets.
void SeedOrders(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value& orders,
                const std::string& operatorId);

// Makes the tickets of every cell of the order (unsent ones replaced); the number made.
long long GenerateTickets(Stores& stores, const Row& order);
// Tickets (by id) assigned to a worker; an empty id clears the assignment.
void AssignTickets(Stores& stores, const std::vector<long long>& ids, const std::string& worker);

// Send/receive records: the counts of the order's records at a process and of a type as the
// send/receive information carries them (per colour group and size, weights, assigned tickets,
// recorded tickets), and the pieces of a cell received back at the chain's last process.
void AddTransCounts(Stores& stores, const Row& order, long long processId, long long recordType,
                    rapidjson::Document& out);
long long ReceivedAtLastProcess(Stores& stores, const Row& order, long long group, const std::string& size);
// A receipt (nRecordType 1) at the order's last process adds its pieces to the automatic
// stock-in row.
void StockInAtLastProcess(Stores& stores, const Row& order, const rapidjson::Value& record);
// The seed's records of an order: [process, type, colour group, size, pieces, worker] each, then
// optionally the weight received and an object of members replacing the defaults (dRecordTime, …).
void SeedTransRecords(Stores& stores, const Row& order, const rapidjson::Value& records);
void RegisterTransHandlers(CustomHandlers& handlers);
// The test route of the scanning pages: orders of n tickets, their labels and their sends.
void RegisterScanTestHandlers(CustomHandlers& handlers);
void RegisterYarnStockHandlers(CustomHandlers& handlers);
void RegisterMultiUnsentHandlers(CustomHandlers& handlers);
// 未收回统计: the records per process, order, worker, colours and size, sent, received and still out.
void RegisterTransStatisticsHandlers(CustomHandlers& handlers);

// Garment labels: one per piece of each new ticket (stored, with its id), inserted together and
// dropped with the order's tickets; the ticket code of a label code (empty when none).
void MakeLabels(Stores& stores, const Row& order, const std::vector<Row>& tickets);
void DeleteLabelsOfOrder(Stores& stores, long long orderId);
std::string TicketCodeOfLabel(Stores& stores, const std::string& labelCode);
void RegisterLabelHandlers(CustomHandlers& handlers);

void RegisterOrderHandlers(CustomHandlers& handlers);
// The order entry page's figures per colour and size and the order's automatic stock-in rows.
void RegisterOrderMatrixHandlers(CustomHandlers& handlers);

// Staff-process bindings, rework counts, yarn loss rates and settlements.
void RegisterProductionReportHandlers(CustomHandlers& handlers);
// Material preparation, the yarn stock warning and the purchase stock-ins.
void RegisterMaterialReportHandlers(CustomHandlers& handlers);
// The yarn issue page's need, drawn and stock figures of an order's colours.
void RegisterYarnRecipientsInfoHandlers(CustomHandlers& handlers);
// The seed's bindings: every user bound to the processes its cbindPro names.
void SeedStaffBindings(Connection& db, const RouteTable& routes, const std::string& factory);
// The order's view row members (ID, shipped pieces, print states, progress, first colours) set
// on its stored header.
void AddOrderViewMembers(Stores& stores, Row& order);
// The order search page's list, warning rules and state changes.
void RegisterOrderSearchHandlers(CustomHandlers& handlers);
void RegisterTicketHandlers(CustomHandlers& handlers);
// The rework page's search, count and deletion of registrations, and their test seed.
void RegisterReworkHandlers(CustomHandlers& handlers);
// The factory's processes: disabling, restoring and their order (ProcessHandlers.cpp).
void RegisterProcessHandlers(CustomHandlers& handlers);
void RegisterEmployeeOutputHandlers(CustomHandlers& handlers);

// Finished-goods stock documents: the seed's documents (a verified one's lines booked through the
// ledger, an open one's stored to wait for its verification) and the bill print route.
void SeedStockDocuments(Connection& db, const RouteTable& routes, const std::string& factory,
                        const rapidjson::Value& documents);
void RegisterStockDocHandlers(CustomHandlers& handlers);
// The seed's "stockSeries" (FgSeedSeries.cpp): its styles with their main pictures in storage and
// its rounds of stock documents, stored as SeedStockDocuments stores the seed's own.
void SeedStockSeries(Connection& db, const RouteTable& routes, ObjectStorage& storage, const std::string& factory,
                     const rapidjson::Value& series);

}  // namespace loomserve
