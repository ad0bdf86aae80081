// The statement records page's requests against a loomserve holding 20,000 saved statements
// (10,000 piece-rate, 8,000 shipping, 2,000 material over three years of save days) with
// 300,000 settled lines kept under them: a year's list of one kind, and the details (list/3-2)
// and reprint lines (list/5) of 200 statements of each kind. Target: each within 50 ms median.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

using loomserve::testing::LoomserveProcess;

constexpr int kStatements = 20000;
constexpr int kLines = 300000;
// Nine in ten of kStatements, by the pattern in Kind. The 300,000 lines are divided over exactly
// this many statements, so it has to change together with kStatements or that pattern.
constexpr int kLinedStatements = 18000;  // the material statements have no lines
constexpr int kPart = 500;               // statements per request, below the body limit

// Every ten statements hold five piece-rate, four shipping and one material: 14 is piece-rate, 18
// shipping, 19 material. Callers wrap the result in std::string, since comparing the bare pointers
// would not compare the text.
const char* Kind(int i) { return i % 10 < 5 ? "工价结算单" : i % 10 < 9 ? "发货结算单" : "原料结算单"; }

// Pads to five digits but does not cut longer numbers: ("BO", 7) gives BO00007. The prefix counts
// in UTF-8 bytes against the 32 of the buffer.
std::string Code(const char* prefix, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%05d", prefix, n);
  return text;
}

// Day n of the three years from 2023-01-01, as "YYYY-MM-DD" (months of 28 days keep it simple).
std::string Day(int n) {
  n %= 3 * 336;
  char text[16];
  // A year is 12 * 28 = 336 days, so day 335 is 2023-12-28 and day 336 is 2024-01-01; day 1008
  // starts again at 2023-01-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", 2023 + n / 336, 1 + n % 336 / 28, 1 + n % 28);
  return text;
}

// The line's shape follows the statement's kind. Lines of one statement fall on consecutive order
// numbers, modulo 2,000: statement 3 starts at BO00021, then BO00022.
std::string Line(int statement, int j) {
  const std::string order = Code("BO", (statement * 7 + j) % 2000);
  const std::string colour = std::string("\"cMainClrInfo\":\"") + (j % 2 ? "红" : "蓝") + "\",\"cMainClrName\":\"C-" +
                             std::to_string(j % 2) + "\",\"cMatchClrInfo\":\"\",\"cMatchClrName\":\"\",\"cChiMa\":\"" +
                             (j % 3 ? "M" : "L") + "\"";
  if (std::string(Kind(statement)) == "工价结算单")
    return "{\"nRecordId\":0,\"cWeaveOrder\":\"" + order + "\",\"cKuanhao\":\"K-" + order + "\"," + colour +
           ",\"nReceiptNum\":3,\"fUnitGongJia\":1.15,\"dRecordTime\":\"" + Day(statement) + "\"}";
  return "{\"nLineId\":0,\"cSFMgnCode\":\"" + std::string(j % 10 ? "FH" : "TH") + Code("", statement) +
         "\",\"cCode\":\"" + order + "\",\"cKuanhao\":\"K-" + order + "\"," + colour +
         ",\"cCusName\":\"客户\",\"dDate\":\"" + Day(statement) +
         "\",\"nJianshu\":2,\"fPriceSingle\":1.5,\"fPrice\":3}";
}

// All three dates are the same day, so a date range takes or leaves a statement as a whole. The
// amounts are fixed and not summed from the lines.
std::string Statement(int i, int lines) {
  const bool pieceRate = std::string(Kind(i)) == "工价结算单";
  std::string text = "{\"cType\":\"" + std::string(Kind(i)) + "\",\"cCusCode\":\"" +
                     (pieceRate ? Code("W", i % 50) : Code("C", i % 100)) + "\",\"cCusName\":\"" +
                     (pieceRate ? Code("W", i % 50) : Code("客户", i % 100)) + "\",\"DateStart\":\"" + Day(i) +
                     "\",\"DateEnd\":\"" + Day(i) + "\",\"dDate\":\"" + Day(i) +
                     " 10:00:00\",\"Operator\":\"admin\",\"Remark\":\"\",\"cCode\":\"\",\"cGroupType\":\"0\","
                     "\"cGxName\":\"--全部--\",\"bIsDeleted\":0,\"nFgNum\":0,\"nTotalNum\":" +
                     std::to_string(lines * 3) + ",\"zgj\":10.5,\"sfje\":0,\"JE\":10.5";
  // A statement without lines gets neither array, not an empty one.
  if (lines > 0) {
    text += pieceRate ? ",\"records\":[" : ",\"lines\":[";
    for (int j = 0; j < lines; ++j) text += (j ? "," : "") + Line(i, j);
    text += "]";
  }
  return text + "}";
}

struct Bench {
  std::unique_ptr<LoomserveProcess> server;
  // Declared after server, so it is destroyed first, while the process it was made for still
  // exists.
  std::unique_ptr<HttpsClient> client;
  std::vector<long long> ids;  // the statement ids in the order stored
  Bench() {
    server = std::make_unique<LoomserveProcess>();
    client = std::make_unique<HttpsClient>(*server);
    client->Login(server->AdminUser(), server->AdminPassword(), server->FactoryCode());
    int lined = 0;  // the lines spread evenly over the statements that have them
    for (int first = 0; first < kStatements; first += kPart) {
      std::string body = "[";
      for (int i = first; i < std::min(kStatements, first + kPart); ++i) {
        int lines = 0;
        if (std::string(Kind(i)) != "原料结算单") {
          // Taking the difference of two rounded-down running totals gives 16, 17, 17, 16 and so
          // on, and the sum is exactly 300,000. The product reaches 5.4 billion, hence long long.
          lines = static_cast<int>(static_cast<long long>(lined + 1) * kLines / kLinedStatements -
                                   static_cast<long long>(lined) * kLines / kLinedStatements);
          ++lined;
        }
        body += (i == first ? "" : ",") + Statement(i, lines);
      }
      body += "]";
      const auto reply = client->Call("POST", "/basic/test/settle/bulk", "", body);
      if (!reply.Ok() || !reply.Data().IsArray()) throw std::runtime_error(reply.body.substr(0, 300));
      // IdsOf looks up ids[i] for statement i, so the ids of each reply have to come in the order
      // of its request.
      for (const auto& id : reply.Data().GetArray()) ids.push_back(id.GetInt64());
    }
    if (ids.size() != kStatements) throw std::runtime_error("not every statement stored");
  }
  // The first 200 statements of a kind.
  std::string IdsOf(const char* kind) const {
    std::string text;
    int taken = 0;
    // Piece-rate ids come from statements 0 to 394, shipping ids from 5 to 498; either way about
    // 3,300 lines belong to them.
    for (int i = 0; i < kStatements && taken < 200; ++i)
      if (std::string(Kind(i)) == kind) text += (taken++ ? "," : "") + std::to_string(ids[i]);
    return text;
  }
};

// Built at the first call, which each benchmark makes before its timing loop, so seeding is not
// timed. Later calls share the same server and login.
Bench& TheBench() {
  static Bench bench;
  return bench;
}

// Marks the benchmark as failed with the start of the reply, but does not end the caller's loop.
void Check(benchmark::State& state, const HttpReply& reply) {
  if (!reply.Ok()) state.SkipWithError(reply.body.substr(0, 200).c_str());
}

void BM_ListOfYear(benchmark::State& state) {
  HttpsClient& client = *TheBench().client;
  for (auto _ : state)
    Check(state, client.Call("GET", "/order/financial/settle/list/2",
                             "cType=" + UrlEscape("工价结算单") + "&cDateStart=2024-01-01&cDateEnd=2024-12-31"));
}

// The ids are joined once before the loop, so only the call and its check are timed. They go as a
// JSON array in the body, whereas Reprint sends them in the query.
void Details(benchmark::State& state, const char* kind) {
  HttpsClient& client = *TheBench().client;
  const std::string body = "[" + TheBench().IdsOf(kind) + "]";
  for (auto _ : state) Check(state, client.Call("POST", "/order/financial/settle/list/3-2", "", body));
}

void Reprint(benchmark::State& state, const char* kind) {
  HttpsClient& client = *TheBench().client;
  const std::string query = "IDs=" + TheBench().IdsOf(kind);
  for (auto _ : state) Check(state, client.Call("GET", "/order/financial/settle/list/5", query));
}

void BM_DetailsPieceRate(benchmark::State& state) { Details(state, "工价结算单"); }
void BM_DetailsShipping(benchmark::State& state) { Details(state, "发货结算单"); }
void BM_ReprintPieceRate(benchmark::State& state) { Reprint(state, "工价结算单"); }
void BM_ReprintShipping(benchmark::State& state) { Reprint(state, "发货结算单"); }

// No repetitions are set here, so the library prints a median only when run with
// --benchmark_repetitions.
BENCHMARK(BM_ListOfYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailsPieceRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailsShipping)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReprintPieceRate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReprintShipping)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
