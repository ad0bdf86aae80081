// The loaded store of the batch stock benchmarks: per style an order of 50 colour-size cells, a
// verified stock-in of one line per cell (the stock rows) and a verified shipment of nine more
// lines per cell, for LOOMDESK_BENCH_STOCK_ROWS stock rows (2,000 for the suite's brief run,
// 100,000 for the figures), on one loomserve shared by the benchmarks of a program.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace batchstockbench {

using loomserve::testing::LoomserveProcess;

constexpr int kColours = 10;
constexpr int kSizes = 5;
constexpr int kPerStyle = kColours * kSizes;
constexpr int kLinesPerStockRow = 10;
const char* const kWarehouse = "本厂仓库";

inline std::string Code(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%05d", prefix, n);
  return text;
}
inline std::string Colour(int c) { return Code("C", c); }
inline std::string Size(int s) { return "S" + std::to_string(s); }

inline int StockRows() {
  const char* given = std::getenv("LOOMDESK_BENCH_STOCK_ROWS");
  const int rows = given ? std::atoi(given) : 2000;
  return std::clamp(rows, kPerStyle, 200000) / kPerStyle * kPerStyle;
}

// What one lookup asks: the style, order, type, warehouse, colour and size it names.
struct Target {
  std::string style, order, type, warehouse, main, match, size;
};

inline void Check(const HttpReply& reply, const char* what) {
  if (!reply.Ok()) throw std::runtime_error(std::string(what) + ": " + reply.body.substr(0, 300));
}

struct Bench {
  std::unique_ptr<LoomserveProcess> server;
  std::unique_ptr<HttpsClient> client;
  bool loaded = false;
  int styles = 0;

  Bench() {
    server = std::make_unique<LoomserveProcess>();
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
  }

  void Raw(const std::string& family, const std::string& records) {
    Check(client->Call("POST", "/basic/test/reconciliation/records", "", "{\"" + family + "\":[" + records + "]}"),
          family.c_str());
  }

  // Per style: an order of its 50 colour-size cells, a verified stock-in of one line per cell
  // booked through the ledger (the stock rows), and a verified shipment holding the other nine
  // lines per cell (shipping moves no stock, so the stock still equals its lines).
  void Load() {
    if (loaded) return;
    loaded = true;
    styles = StockRows() / kPerStyle;
    constexpr int kStylesPerPart = 40;
    for (int first = 0; first < styles; first += kStylesPerPart) {
      const int last = std::min(styles, first + kStylesPerPart);
      std::string orders, documents, cells, shipped;
      for (int s = first; s < last; ++s) {
        const std::string style = Code("BK", s), order = Code("BO", s);
        orders += (orders.empty() ? "" : ",") + ("{\"cWeaveOrder\":\"" + order + "\",\"cKuanhao\":\"" + style +
                                                 "\",\"dRecordDate\":\"2026-11-01\",\"nTotalQuantity\":500}");
        for (const char* type : {"RK", "FH"})
          documents += (documents.empty() ? "" : ",") +
                       ("{\"cCode\":\"" + Code(type, s) + "\",\"cType\":\"" + type + "\",\"cCangKu\":\"" + kWarehouse +
                        "\",\"dDate\":\"2026-11-02 08:00:00\",\"bIsCheck\":1}");
        for (int c = 0; c < kColours; ++c)
          for (int z = 0; z < kSizes; ++z) {
            const std::string colours = "\"cMainClrName\":\"" + Colour(c) + "\",\"cMainClrInfo\":\"色" +
                                        std::to_string(c) + "\",\"cMatchClrName\":\"M1\",\"cMatchClrInfo\":\"米白\"";
            cells += (cells.empty() ? "" : ",") + ("{\"cWeaveOrder\":\"" + order + "\"," + colours + ",\"cChiMa\":\"" +
                                                   Size(z) + "\",\"nQuantity\":10}");
            for (int l = 1; l < kLinesPerStockRow; ++l)
              shipped += (shipped.empty() ? "" : ",") +
                         ("{\"cSFMgnCode\":\"" + Code("FH", s) + "\",\"cType\":\"FH\",\"cCode\":\"" + order +
                          "\",\"cKuanhao\":\"" + style + "\"," + colours + ",\"cChiMa\":\"" + Size(z) +
                          "\",\"nJianshu\":1,\"fWeight\":0.3}");
          }
      }
      Raw("order", orders);
      Raw("sf_document", documents);
      Raw("order_cell", cells);
      Raw("sf_line", shipped);
      for (int s = first; s < last; ++s) {
        std::string lines;
        for (int c = 0; c < kColours; ++c)
          for (int z = 0; z < kSizes; ++z)
            lines += (lines.empty() ? "" : ",") +
                     ("{\"cCode\":\"" + Code("BO", s) + "\",\"cKuanhao\":\"" + Code("BK", s) +
                      "\",\"cMainClrName\":\"" + Colour(c) + "\",\"cMainClrInfo\":\"色" + std::to_string(c) +
                      "\",\"cMatchClrName\":\"M1\",\"cMatchClrInfo\":\"米白\",\"cChiMa\":\"" + Size(z) +
                      "\",\"nJianshu\":20,\"fWeight\":6}");
        Check(client->Call("POST", "/basic/test/fg/lines/book", "",
                           "{\"cCode\":\"" + Code("RK", s) + "\",\"lines\":[" + lines + "]}"),
              "book");
      }
    }
  }

  // A style in the middle of the loaded store.
  Target LoadedTarget() {
    Load();
    const int s = styles / 2;
    return {Code("BK", s), Code("BO", s), "FH", kWarehouse, Colour(kColours / 2), "M1", Size(kSizes / 2)};
  }
};

inline Bench& TheBench() {
  static Bench bench;
  return bench;
}

}  // namespace batchstockbench
