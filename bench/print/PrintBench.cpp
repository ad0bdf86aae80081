// The print data sets against loomserve on loopback HTTPS: the stock bill of 5,000 lines in 500
// groups and 12 sizes, and the order sheet of 60 colour groups x 12 sizes with 20 measuring parts
// and 5 pictures. Each build is measured whole and beside the same requests alone, so that the
// difference is the client's own work.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "BillDatasets.h"
#include "DBColorInfo.h"
#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "DBMaterialPreparation.h"
#include "DBPersonInfo.h"
#include "DBSFMgnRecord.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavFileInfo.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "FileTransForHttp.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "PrintDataSet.h"
#include "TableAttrXml.h"
#include "WeaveOrderDataset.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kSizes = 12;

// The order the sheet benchmark prints, seeded into loomserve through its own routes.
constexpr char16_t kBenchOrder[] = u"JG-BENCH";
constexpr int kGroups = 60;
constexpr int kParts = 20;
constexpr int kPictures = 5;
const char* const kOrderSizes[kSizes] = {"S", "M", "L", "XL", "XXL", "3XL", "4XL", "5XL", "6XL", "7XL", "8XL", "9XL"};

// The stock-in document of the bill benchmark: 5,000 lines of 500 orders' colour groups in the
// order's 12 sizes, stored through loomserve's test route in the seed's form.
constexpr char16_t kBenchBill[] = u"RK-BENCH";
constexpr int kBillLines = 5000;
constexpr int kBillGroups = 500;

std::string BillDocuments() {
  std::string lines;
  for (int i = 0; i < kBillLines; ++i) {
    const int group = i % kBillGroups;
    lines += std::string(i ? "," : "") + R"({"cCode":"JG)" + std::to_string(group) +
             R"(","cCusCode":"KH001","cKuanhao":"K)" + std::to_string(group) +
             R"(","cKuanMemo":"套衫","cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02",)"
             R"("cMatchClrInfo":"米白","cChiMa":")" +
             kOrderSizes[(i / kBillGroups + group) % kSizes] +
             R"(","nJianshu":3,"fWeight":0.99,"fPriceSingle":45,"fPrice":135,"nJiaJi":1,"cMainPic":"m.jpg"})";
  }
  return R"([{"header":{"cCode":"RK-BENCH","cType":"RK","cCangKu":"成品仓","cCusCode":"KH001",)"
         R"("dDate":"2026-12-01 09:00:00","cMaker":"admin"},"lines":[)" +
         lines + "]}]";
}

// The save body of the order: 60 colour groups in 12 sizes, the yarn weights the material
// report reads, and 20 measuring parts in every size.
std::string OrderBody() {
  std::string cells, weights, chart;
  for (int g = 0; g < kGroups; ++g) {
    const std::string main = "C0" + std::to_string(g % 3 + 1);
    for (int k = 0; k < kSizes; ++k)
      cells += std::string(cells.empty() ? "" : ",") + R"({"nRowNo":)" + std::to_string(g) + R"(,"cMainClrName":")" +
               main + R"(","cMainClrInfo":"藏青","cMainClrCylinder":"G)" + std::to_string(g) +
               R"(","cMatchClrName":"C01,C02","cMatchClrInfo":"藏青,米白","cChiMa":")" + kOrderSizes[k] +
               R"(","nQuantity":10,"fWeight":0.35,"cMemo":"组)" + std::to_string(g) + "\"}";
  }
  for (int c = 1; c <= 3; ++c)
    weights += std::string(c > 1 ? "," : "") + R"({"nRowNo":0,"nJianshu":2400,"cSehao":"C0)" + std::to_string(c) +
               R"(","cCylinder":"G)" + std::to_string(c) + R"(","fWeight":0.35})";
  for (int p = 0; p < kParts; ++p)
    for (int k = 0; k < kSizes; ++k)
      chart += std::string(chart.empty() ? "" : ",") + R"({"iSort":)" + std::to_string(p * kSizes + k) +
               R"(,"cPosition":"部位)" + std::to_string(p) + R"(","cSize":")" + kOrderSizes[k] + R"(","fData":)" +
               std::to_string(40 + p + k) + R"(,"cRemark":"说明)" + std::to_string(p) + "\"}";
  return std::string(R"({"rd":{"cWeaveOrder":"JG-BENCH","cPihao":"PH1","cKuanhao":"K1","cKuanMemo":"套衫",)") +
         R"("cCusCode":"KH001","cCusName":"杭州丝路服饰","cNeedleType":"12G","fPerWeight":0.35,)" +
         R"("nTotalQuantity":7200,"nQuantityPerPack":10,"cMainPic":"p0.jpg"},"details":[)" + cells + "],\"weights\":[" +
         weights + "],\"weavSizeDatasList\":[" + chart + R"(],"colorMap":{"C01":"藏青","C02":"米白","C03":"酒红"}})";
}

// One loomserve, seeded through its own routes, answers both.
struct Setup {
  loomserve::testing::LoomserveProcess server;
  std::string folder;

  Setup() {
    // Errors only, and no log files of its own.
    google::InitGoogleLogging("print_dataset_bench");
    for (auto severity : {google::GLOG_INFO, google::GLOG_WARNING, google::GLOG_ERROR, google::GLOG_FATAL})
      google::SetLogDestination(severity, "");
    FLAGS_stderrthreshold = google::GLOG_ERROR;
    folder = server.DataDir() + "/client";
    SetTableConfigUserBaseFolder(CString(folder));
    auto issuer = std::make_unique<CDBFaDanFangData>();
    issuer->cCusCode = u"KH001";
    issuer->cCusName = u"杭州丝路服饰";
    CDBFaDanFangList::GetShared()->AddTail(issuer.release());
    SeedOrder();
  }

  // The dictionary's seven further sizes, the order, its pictures (uploaded as the program
  // does), the stock-in document, and the shared colour numbers and staff the sheet reads.
  void SeedOrder() {
    if (!httpstest::UseLocalServiceAndLogin(server.Port(), server.CaCertPath(), server.FactoryCode(),
                                            server.AdminUser(), server.AdminPassword()))
      throw std::runtime_error("the login to loomserve failed");
    for (int k = 5; k < kSizes; ++k) {
      const std::string body = std::string(R"({"cparentCode":"","ctreeCate":"成衣尺码","ctreeName":")") +
                               kOrderSizes[k] + R"(","ntreeCodeLen":4})";
      if (!HttpPost(u"/basic/treeclass/add/child/node", CString(body), CString(), TRUE))
        throw std::runtime_error("a size could not be added");
    }
    if (HttpPostGetData(u"/order/mgn/add", CString(OrderBody()), CString(), TRUE) <= 0)
      throw std::runtime_error("the order could not be stored");
    const std::filesystem::path pictures = server.DataDir() + "/pictures";
    std::filesystem::create_directories(pictures);
    CFileTransForHttp::UploadBatch batch;
    for (int i = 0; i < kPictures; ++i) {
      const std::string name = "p" + std::to_string(i) + ".jpg";
      std::ofstream(pictures / name, std::ios::binary) << std::string(40000, static_cast<char>('a' + i));
      batch[CString((pictures / name).string())] = CString(name);
    }
    CFileTransForHttp upload;
    if (upload.UploadOrderFiles(kBenchOrder, kOrderFilePicture, batch) != kPictures)
      throw std::runtime_error("the pictures could not be uploaded");
    if (HttpPostGetData(u"/basic/test/stock/documents/insert", CString(BillDocuments()), CString(), TRUE) != 1)
      throw std::runtime_error("the stock document could not be stored");
    CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
    CDBPersonInfoList::GetShared()->RequestList(1);
  }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_StockBillDataset(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) benchmark::DoNotOptimize(BuildStockBillDataset({kBenchBill}, false));
}
BENCHMARK(BM_StockBillDataset)->Unit(benchmark::kMillisecond);

// The requests of the stock bill alone: the own factory, the dictionary and the documents read
// into their lists.
void BM_StockBillRequestsOnly(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) {
    CDBFactoryListData factory;
    factory.RequestInfo();
    LoadGarmentSizeNamesCache();
    CDBSFMgnRecordList headers;
    CDBSFMgnRecordsList lines;
    HttpGetWithCallback(
        u"/order/printer/sf", [&](rapidjson::Document& reply) { return ParseBillPrintReply(reply, headers, lines); },
        CString(), TRUE, BillPrintBody({kBenchBill}));
    benchmark::DoNotOptimize(lines.GetCount());
  }
}
BENCHMARK(BM_StockBillRequestsOnly)->Unit(benchmark::kMillisecond);

void BM_WeaveOrderDataset(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) {
    std::list<CString> sizes;
    benchmark::DoNotOptimize(BuildWeaveOrderDataset(sizes, kBenchOrder, nullptr));
  }
}
BENCHMARK(BM_WeaveOrderDataset)->Unit(benchmark::kMillisecond);

// The requests and downloads of the order sheet alone.
void BM_WeaveOrderRequestsOnly(benchmark::State& state) {
  Setup& setup = TheSetup();
  for (auto _ : state) {
    std::list<CString> sizes;
    LoadGarmentSizeNames(sizes);
    CDBViewWeavingOrderData order;
    order.RequestOne(kBenchOrder);
    CDBWeavingOrderDetailList cells;
    cells.RequestDetail4(kBenchOrder);
    CDBMaterialPreparationDataList materials;
    materials.RequestList({kBenchOrder}, 0);
    CDBWeav_FileInfo_VList files;
    files.RequestOrderFileList(order.ID, kOrderFilePicture);
    for (int i = 0; i < static_cast<int>(files.GetCount()); ++i) {
      CFileTransForHttp transfer;
      transfer.DownloadFile(CString(setup.folder + "/only"), {{files.GetAtIndex(i)->cRelativePath, CString()}}, nullptr,
                            {});
    }
    CDBWeavSizeList chart;
    chart.RequestList(order.ID);
    benchmark::DoNotOptimize(chart.GetCount());
  }
}
BENCHMARK(BM_WeaveOrderRequestsOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
