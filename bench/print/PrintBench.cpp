// The print data sets against a stub service on loopback HTTPS (loomserve's certificate):
// the stock bill of 5,000 lines in 500 groups and 12 sizes, and the order sheet of 60 colour
// groups x 12 sizes with 20 measuring parts and 5 pictures. Each build is measured whole and
// beside the same requests alone, so that the difference is the client's own work.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BillDatasets.h"
#include "DBDataDic.h"
#include "DBFaDanFang.h"
#include "DBMaterialPreparation.h"
#include "DBSFMgnRecord.h"
#include "DBViewWeavingOrder.h"
#include "DBWeavFileInfo.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderDetail.h"
#include "FileTransForHttp.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "PrintDataSet.h"
#include "PrintStub.h"
#include "TableAttrXml.h"
#include "WeaveOrderDataset.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kSizes = 12;

std::string SizeName(int k) { return "Z" + std::to_string(100 + k); }

std::string Dictionary() {
  std::string out = "[";
  for (int k = 0; k < kSizes; ++k) out += (k ? "," : "") + std::string(R"({"cTreeName":")") + SizeName(k) + "\"}";
  return out + "]";
}

std::string BillLines() {
  std::string lines;
  for (int i = 0; i < 5000; ++i) {
    const int group = i % 500;
    lines += std::string(i ? "," : "") + R"({"cSFMgnCode":"RK1","cCode":"JG)" + std::to_string(group) +
             R"(","cCusCode":"KH001","cKuanhao":"K)" + std::to_string(group) +
             R"(","cKuanMemo":"套衫","cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02",)"
             R"("cMatchClrInfo":"米白","cChiMa":")" +
             SizeName((i / 500 + group) % kSizes) +
             R"(","nJianshu":3,"fWeight":0.99,"fPriceSingle":45,"fPrice":135,"nJiaJi":1,"cMainPic":"m.jpg"})";
  }
  return R"({"mainData":[{"cCode":"RK1","cCusCode":"KH001"}],"childData":[)" + lines + "]}";
}

std::string Cells() {
  std::string cells = "[";
  for (int g = 0; g < 60; ++g)
    for (int k = 0; k < kSizes; ++k)
      cells += std::string(cells.size() > 1 ? "," : "") + R"({"nRowNo":)" + std::to_string(g) +
               R"(,"cMainClrName":"C)" + std::to_string(g % 3 + 1) +
               R"(","cMatchClrName":"C01,C02",)"
               R"("cMatchClrInfo":"藏青,米白","cChiMa":")" +
               SizeName(k) + R"(","nQuantity":10,"fWeight":0.35})";
  return cells + "]";
}

std::string Chart() {
  std::string rows = "[";
  for (int p = 0; p < 20; ++p)
    for (int k = 0; k < kSizes; ++k)
      rows += std::string(rows.size() > 1 ? "," : "") + R"({"cPosition":"部位)" + std::to_string(p) + R"(","cSize":")" +
              SizeName(k) + R"(","fData":)" + std::to_string(40 + p + k) + "}";
  return rows + "]";
}

std::string Pictures() {
  std::string files = "[";
  for (int i = 0; i < 5; ++i)
    files += std::string(i ? "," : "") + R"({"cRelativePath":"F/order/1/p)" + std::to_string(i) +
             R"(.jpg","cFileName":"p)" + std::to_string(i) + R"(.jpg"})";
  return files + "]";
}

struct Setup {
  loomserve::testing::LoomserveProcess server;
  std::unique_ptr<printtest::RecordingStub> stub;
  std::string folder;

  Setup() {
    stub = std::make_unique<printtest::RecordingStub>(server);
    CHttpSettings settings;
    settings.strLocalHost = u"127.0.0.1";
    settings.nPort = stub->Port();
    settings.strCaFile = CString(server.CaCertPath());
    SetHttpSettings(settings);
    g_serverEnvironment = u"LOCAL";
    CHttpSessionValues session;
    session.strFactoryCode = u"DEMO01";
    session.strUserId = u"admin";
    SetHttpSessionValues(session);
    folder = server.DataDir() + "/client";
    SetTableConfigUserBaseFolder(CString(folder));
    stub->AnswerData("/basic/treeclass/get/treecate/list", Dictionary());
    stub->AnswerData("/order/printer/sf", BillLines());
    stub->AnswerData("/basic/factory/info", R"({"cName":"演示针织厂"})");
    stub->AnswerData("/order/mgn/get", R"({"ID":1,"cWeaveOrder":"JG1","cMainPic":"p0.jpg"})");
    stub->AnswerData("/order/mgn/get/detail/4", Cells());
    stub->AnswerData("/order/file/get/order/file/list", Pictures());
    stub->AnswerData("/order/mgn/get/weavsize", Chart());
    for (int i = 0; i < 5; ++i)
      stub->AnswerUrl("/oss/F/order/1/p" + std::to_string(i) + ".jpg", std::string(40000, static_cast<char>('a' + i)));
    auto issuer = std::make_unique<CDBFaDanFangData>();
    issuer->cCusCode = u"KH001";
    issuer->cCusName = u"杭州丝路服饰";
    CDBFaDanFangList::GetShared()->AddTail(issuer.release());
  }
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void BM_StockBillDataset(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) benchmark::DoNotOptimize(BuildStockBillDataset({u"RK1"}, false));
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
        CString(), TRUE, BillPrintBody({u"RK1"}));
    benchmark::DoNotOptimize(lines.GetCount());
  }
}
BENCHMARK(BM_StockBillRequestsOnly)->Unit(benchmark::kMillisecond);

void BM_WeaveOrderDataset(benchmark::State& state) {
  TheSetup();
  for (auto _ : state) {
    std::list<CString> sizes;
    benchmark::DoNotOptimize(BuildWeaveOrderDataset(sizes, u"JG1", nullptr));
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
    order.RequestOne(u"JG1");
    CDBWeavingOrderDetailList cells;
    cells.RequestDetail4(u"JG1");
    CDBMaterialPreparationDataList materials;
    materials.RequestList({u"JG1"}, 0);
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
