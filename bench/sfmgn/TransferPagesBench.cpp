// The transfer pages through the real frame against loomserve: opening a saved transfer of 200
// lines (the lines, then one stock request per line for its source row's stock), and the stock
// lookup of a style with 2,000 stock rows: its rows in the grid, then the style's two pictures
// fetched from storage by the picture worker and set into every row. Target: the transfer page
// opened with its lines and their stock within 300 ms (a page); the lookup, a pop-up, with its rows
// in the grid within 200 ms, its pictures after. LOOMDESK_BENCH_RUNS sets the runs per figure (5).
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "DBListBody.h"
#include "DBProinvtrans.h"
#include "DBSFMgnInventory.h"
#include "DlgBCGGrid.h"
#include "DlgKCProinvtrans.h"
#include "DlgKCProinvtransList.h"
#include "FileHelpers.h"
#include "MD5.h"
#include "PageE2eTest.h"
#include "SFMgnPages.h"
#include "SavedTransfer.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

namespace {

constexpr char16_t kStyle[] = u"KT-2026-DB";
constexpr int kLines = 200;
constexpr int kLookupRows = 2000;

double Millis(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A picture of the style in storage as the main-picture reply names it.
TransferPictureFile Picture(const char* name, const std::string& content) {
  CMD5 md5;
  md5.Update(content.data(), content.size());
  return {0, CString(u"FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/款式库/KT-2026-DB/图片文件/") + CString::FromUtf8(name),
          CString::FromUtf8(name), md5.ToString()};
}

int Runs() {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  return given ? std::max(1, std::atoi(given)) : 5;
}

class TransferPagesBench : public PageE2eTest {
 protected:
  TransferPagesBench() : PageE2eTest({.screen = "loom_transfer_bench_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSFMgnPages();
  }
  HttpsClient& Client() {
    if (!m_client) {
      m_client = std::make_unique<HttpsClient>(Server());
      m_client->Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
    }
    return *m_client;
  }
  std::unique_ptr<HttpsClient> m_client;
};

TEST_F(TransferPagesBench, OpeningASavedTransferOf200Lines) {
  ASSERT_TRUE(OpenFrame());
  // The user's open transfer: 200 lines over the style's stock rows, each row to eight targets.
  CDBProinvtransRecord header;
  int stockRows = 0;
  CString message;
  ASSERT_TRUE(SaveTransferOverStock(kStyle, kLines, header, stockRows, message)) << message.ToUtf8();

  const int runs = Runs();
  std::vector<double> opens;
  for (int r = 0; r < runs; ++r) {
    const TransferPageOpening opened = OpenTransferPage(m_frame.get());
    ASSERT_GE(opened.millis, 0);
    opens.push_back(opened.millis);
    EXPECT_EQ(opened.code, header.cTransferCode);
    EXPECT_EQ(opened.rows, kLines + 1) << "the lines and one blank row";
  }
  std::cout << "saved transfer of " << kLines << " lines (" << kLines << " stock requests): open median "
            << Median(opens) << " ms, " << Median(opens) / kLines << " ms a line (" << runs << " runs)\n";
}

TEST_F(TransferPagesBench, AStyleOf2000StockRowsShowsItsRowsBeforeThePictures) {
  // 2,000 more stock rows of the style (400 colours in five sizes) booked into 本厂仓库.
  ASSERT_TRUE(Client()
                  .Call("POST", "/basic/test/reconciliation/records", "",
                        "{\"sf_document\":[{\"cCode\":\"RKBENCH\",\"cType\":\"RK\",\"cCangKu\":\"本厂仓库\","
                        "\"dDate\":\"2026-11-02 08:00:00\",\"bIsCheck\":1}]}")
                  .Ok());
  std::string booked;
  for (int i = 0; i < kLookupRows; ++i)
    booked += (booked.empty() ? "" : ",") +
              ("{\"cCode\":\"BO1\",\"cKuanhao\":\"KT-2026-DB\",\"cMainClrName\":\"B" + std::to_string(i / 5) +
               "\",\"cMainClrInfo\":\"色" + std::to_string(i / 5) + "\",\"cMatchClrName\":\"M1\",\"cChiMa\":\"S" +
               std::to_string(i % 5) + "\",\"nJianshu\":3,\"fWeight\":1}");
  const HttpReply reply =
      Client().Call("POST", "/basic/test/fg/lines/book", "", "{\"cCode\":\"RKBENCH\",\"lines\":[" + booked + "]}");
  ASSERT_TRUE(reply.Ok()) << reply.body.substr(0, 300);
  ASSERT_TRUE(OpenFrame());

  const int runs = Runs();
  std::vector<double> shown, pictures;
  int withoutPictures = 0, rows = 0;
  for (int r = 0; r < runs; ++r) {
    // No cached copies: every picture comes from storage again.
    std::filesystem::remove_all(DiskPath(CDlgKCProinvtransList::StylePictureFolder(kStyle)));
    CDlgKCProinvtransList lookup(m_frame.get());
    lookup.m_strStyle = kStyle;
    // The rows are in the grid when the dialog is made (the style's main-picture request included).
    shown.push_back(Millis([&] { ASSERT_TRUE(lookup.Create(CDlgKCProinvtransList::IDD, m_frame.get())); }));
    CDlgBCGGrid* grid = lookup.GetGridPanel();
    rows = grid->GetDataRowCount();
    CString picture;
    grid->GetCellText(picture, 0, u"cMainPic");
    if (picture.IsEmpty()) ++withoutPictures;
    lookup.ShowWindow(SW_SHOW);
    ASSERT_TRUE(loom::testing::WaitUntil([&] { return lookup.PicturesDone(); }));
    // The style's two pictures in storage fetched by the worker and set into every row.
    const auto start = std::chrono::steady_clock::now();
    lookup.StartPictureWorker({Picture("kt-db-front.jpg", "transfer style front picture"),
                               Picture("kt-db-back.jpg", "transfer style back picture")});
    ASSERT_TRUE(loom::testing::WaitUntil([&] {
      QCoreApplication::processEvents();
      grid->GetCellText(picture, rows - 1, u"cMainPic");
      return lookup.PicturesDone() && picture.Find(u"kt-db-back.jpg") >= 0;
    }));
    pictures.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    lookup.DestroyWindow();
  }
  EXPECT_GE(rows, kLookupRows);
  std::cout << "lookup of a style with " << rows << " stock rows: rows in the grid median " << Median(shown)
            << " ms (picture cells empty then in " << withoutPictures << " of " << runs
            << " runs); the style's two pictures fetched and set into every row median " << Median(pictures) << " ms\n";
}

}  // namespace
