// 色号管理 (function 218) through the frame against loomserve: the first page with its main pictures
// from the local cache (downloaded once), the keyword and the zero-stock box, 继续添加, 修改 without
// a row, the two questions of 删除, a delete that takes stock, records and then pictures, a user
// without the rights, closing during a slow download and a stopped service.
#include <QImage>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "Base64.h"
#include "ColorInfoPictureTransfer.h"
#include "ColourStockMovements.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DlgColorInfo.h"
#include "DlgColorMgn.h"
#include "FileHelpers.h"
#include "HttpsTestItem.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "RequestLogSink.h"
#include "YarnMgnE2eFixture.h"

namespace {

constexpr int kColorMgnFunction = 218;
// Common start of the object keys whose downloads are counted; the colour name, the picture folder
// and the file name are appended to it.
constexpr char16_t kKeyPrefix[] = u"FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/纱线管理/";

class ColorMgnE2eTest : public YarnMgnE2eTest {
 protected:
  // The base fixture goes first because the stock movements are requests to the service.
  // COLORINFO_AUTOCODE is emptied so that a setting left in the ini file does not change how the
  // editor treats the typed colour names.
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    WriteIniString(u"CDlgColorInfo", u"COLORINFO_AUTOCODE", CString());
    AddColourStockMovements();
  }
  // Waits for the picture workers before handing the page over, so a test reads settled picture
  // cells. A page that could not be opened comes back as null, and the tests assert on that before
  // using it.
  CDlgColorMgn* Open(const CString& login = CString()) {
    auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction, 0, login);
    if (page) PicturesDone(*page);
    return page;
  }
  // The workers of the last query have ended and their reports are handled.
  static void PicturesDone(CDlgColorMgn& page) {
    EXPECT_TRUE(WaitUntil([&] { return page.PictureWorkers().Running() == 0; }));
    // A worker count of zero is not enough by itself: the reports reach the page through the
    // message loop, so they are pumped before a cell is read.
    loom::testing::PumpEvents();
  }
  static GridTableMap Rows(CDlgColorMgn& page) {
    GridTableMap rows;
    page.Grid()->GetTableData(rows);
    return rows;
  }
  // Gives one entry per row, in the order of the table map. A row without the field adds "-", so
  // the size still equals the number of rows.
  static std::vector<CString> Column(CDlgColorMgn& page, const char16_t* field) {
    std::vector<CString> texts;
    for (const auto& [key, row] : Rows(page)) {
      const auto cell = row.find(field);
      texts.push_back(cell == row.end() ? CString(u"-") : cell->second.m_strText);
    }
    return texts;
  }
  // The cell of the colour's row; "-" when the page has no such row.
  static CString Cell(CDlgColorMgn& page, const CString& colour, const char16_t* field) {
    // The name must match exactly and the first matching row decides. An empty result means that
    // the cell exists but is blank, which differs from the "-" for a missing row or field; the C01
    // check relies on this.
    for (const auto& [key, row] : Rows(page)) {
      const auto name = row.find(u"cColorName");
      if (name == row.end() || name->second.m_strText != colour) continue;
      const auto cell = row.find(field);
      return cell == row.end() ? CString(u"-") : cell->second.m_strText;
    }
    return u"-";
  }
  // Turns colour names into row indexes by counting through the table map, so it relies on the map
  // running in the grid's row order. Nothing is checked when the number of matching rows differs
  // from the number of names, for example because a colour is on another page.
  static void CheckColours(CDlgColorMgn& page, const std::vector<CString>& colours) {
    std::vector<int> indexes;
    int index = 0;
    for (const auto& [key, row] : Rows(page)) {
      const auto name = row.find(u"cColorName");
      if (name != row.end() && std::find(colours.begin(), colours.end(), name->second.m_strText) != colours.end())
        indexes.push_back(index);
      ++index;
    }
    ASSERT_EQ(indexes.size(), colours.size());
    page.Grid()->SetCheckedRows(indexes, TRUE);
  }
  CString CachePath(const CString& colour, const CString& name) const {
    return PageHost().m_strDataRoot + u"\\用户文件\\订单\\纱线库\\" + colour + u"\\图片文件\\" + name;
  }
  // Asks the test service how often the object with this key was fetched. No reply, or a reply
  // without a count, gives -1, which no real count can equal.
  static int Downloads(const CString& key) {
    std::unique_ptr<CStandardResult> reply(
        HttpGetResult(u"/basic/test/oss/download/count", HttpQueryParam(u"key", key), FALSE, CString()));
    if (!reply) return -1;
    const std::string text = reply->data.ToUtf8();
    const auto at = text.find("\"count\":");
    // The 8 is the length of the searched text, quotes and colon included, so the number is parsed
    // from just behind it; stoi skips a blank before the digits.
    return at == std::string::npos ? -1 : std::stoi(text.substr(at + 8));
  }
  // The add call is not used as the source of the new ID, so the colour is read back by its name.
  // 0 means that it was not found.
  static long long AddColour(const CString& name) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.cColorInfo = u"测试";
    EXPECT_TRUE(colour.RequestAdd());
    std::shared_ptr<CDBColorInfoData> stored;
    CDBColorInfoData::RequestByName(name, stored);
    return stored ? stored->ID : 0;
  }
  // Books through the ledger record instead of writing a stock figure, so both a movement and
  // stock exist for the delete test to look for. The lot T1 must stay the same as in that test's
  // stock query.
  static void StockIn(const CString& colour, double kg) {
    CDBYarnMgnRecordData record;
    record.cColorName = colour;
    record.cColorCylinder = u"T1";
    record.cType = u"入库";
    record.fWeight = kg;
    CString mesg;
    EXPECT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
  }
  // Writes a small real PNG under a fixed name in the system's temporary folder; a later run
  // overwrites it.
  CString PictureFile(const char* name) {
    const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    image.save(QString::fromStdString(path.string()), "PNG");
    return CString(path.string());
  }
  static int Pictures(long long colourId) {
    CDBFileInfoList files;
    files.RequestColorFiles(colourId, kFileColorPicture);
    return files.GetCount();
  }
  // As a user types the value into the editor's cell and leaves it.
  static void Type(CDlgColorInfo& editor, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(editor.GetInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    // The value is set before the change is reported, so that whatever handles the change reads
    // the new text. Pumping then lets follow-up messages finish before the caller presses a
    // button.
    SetInputGridValue(editor.GetInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
};

TEST_F(ColorMgnE2eTest, TheFirstPageShowsItsPicturesAndASecondQueryDownloadsNothing) {
  CDlgColorMgn* page = Open();
  ASSERT_NE(page, nullptr);
  CDBColorInfoDataList all;
  const int count = all.RequestPagingCount(0, CString());
  ASSERT_GE(count, 60);
  const int rows = page->Grid()->GetPageRows();
  EXPECT_EQ(page->Grid()->GetDataRowCount(), std::min(rows, count));
  EXPECT_EQ(page->Paging().nCurPage, 1);
  // Rounds the division up so that a partly filled last page counts: 60 colours at 25 rows give
  // (60 + 24) / 25 = 3 pages, and 50 colours give exactly 2.
  EXPECT_EQ(page->Paging().nPageCount, (count + rows - 1) / rows);
  // The rows came before the pictures; then each picture lands on its colour's row: the zip-stored
  // one unpacked, the one whose file name differs under the key's last part.
  const CString ys03 = CachePath(u"YS03", u"ys03.png"), ys04 = CachePath(u"YS04", u"ys04-main.png");
  EXPECT_EQ(Cell(*page, u"YS03", u"cMainPic"), ys03);
  EXPECT_EQ(Cell(*page, u"YS04", u"cMainPic"), ys04);
  EXPECT_EQ(Cell(*page, u"C02", u"cMainPic"), CachePath(u"C02", u"c02-正面.png"));
  // A file that still held the zip bytes would not load as an image and would have width 0, so the
  // width of 8 shows that the content was unpacked before it was stored.
  EXPECT_TRUE(QImage(QString::fromStdString(DiskPath(ys03).string())).width() == 8) << "the zip's picture, unpacked";
  // A key without the colour-number folder names no local path: nothing made, nothing set.
  EXPECT_EQ(Cell(*page, u"C01", u"cMainPic"), CString());
  EXPECT_FALSE(std::filesystem::exists(DiskPath(PageHost().m_strDataRoot + u"\\用户文件\\订单\\纱线库\\图片文件")));
  // Wide enough for the 主图 column to show its pictures.
  CRect shown;
  page->GetWindowRect(&shown);
  page->SetWindowPos(nullptr, 0, 0, 1800, shown.Height(), SWP_NOMOVE | SWP_NOZORDER);
  loom::ui::testing::SaveScreenshot(*page, "colour_master");
  page->SetWindowPos(nullptr, 0, 0, shown.Width(), shown.Height(), SWP_NOMOVE | SWP_NOZORDER);

  const CString keys[] = {CString(kKeyPrefix) + u"YS03/图片文件/ys03.png",
                          CString(kKeyPrefix) + u"YS04/图片文件/ys04-main.png",
                          CString(kKeyPrefix) + u"C02/图片文件/c02-正面.png"};
  // The counts are taken before the second query and compared with those after it, because the
  // service may already have counted fetches from earlier tests. Equal numbers mean that the local
  // copies were used.
  std::vector<int> before;
  for (const CString& key : keys) before.push_back(Downloads(key));
  page->QueryRecords(1);
  PicturesDone(*page);
  for (size_t i = 0; i < std::size(keys); ++i) EXPECT_EQ(Downloads(keys[i]), before[i]) << keys[i].ToUtf8();
  EXPECT_EQ(Cell(*page, u"YS03", u"cMainPic"), ys03);
}

TEST_F(ColorMgnE2eTest, TheKeywordAndTheZeroStockBoxNarrowTheList) {
  CDlgColorMgn* page = Open();
  ASSERT_NE(page, nullptr);
  page->QueryRecords(1);
  EXPECT_EQ(page->LastBody().Find(u"cColorName"), -1) << "an empty search box adds no member";
  page->SearchEdit().SetWindowText(u"YS0");
  Click(*page, IDC_COLORMGN_QUERY);
  EXPECT_NE(page->LastBody().Find(u"\"fuzzymatchMap\": {\"cColorName\": \"YS0\"}"), -1) << page->LastBody().ToUtf8();
  const auto names = Column(*page, u"cColorName");
  // Exactly nine colours are expected for this keyword, so a test that adds another name
  // containing YS0 to the same service would break this count.
  EXPECT_EQ(names.size(), 9u);
  for (const CString& name : names) EXPECT_EQ(name.Left(3), CString(u"YS0"));

  page->SearchEdit().SetWindowText(CString());
  // The log starts after the keyword query, so the last count and list requests it finds belong to
  // the zero-stock box.
  ScopedRequestLog log;
  page->ZeroStockBox().SetCheck(BST_CHECKED);
  Click(*page, IDC_COLORMGN_ZERO);
  // The count request and the list request spell this parameter with a different case, and the
  // search is case-sensitive, so each line has to keep its own spelling.
  EXPECT_NE(log.Last("paging/count").find("bjustShowZero=1"), std::string::npos);
  EXPECT_NE(log.Last("paging/list").find("bJustShowZero=1"), std::string::npos);
  const auto zero = Column(*page, u"cColorName");
  // YS01 counts as stocked through the movements added in SetUp: lot L1 leaves 20 - 12.3456 - 2 -
  // 1.5 + 0.5 = 4.6544 and lot L2 adds 3.25, together 7.9044.
  for (const char16_t* stocked : {u"C01", u"C02", u"C03", u"YS01"})
    EXPECT_EQ(std::count(zero.begin(), zero.end(), CString(stocked)), 0) << CString(stocked).ToUtf8();
  EXPECT_EQ(std::count(zero.begin(), zero.end(), CString(u"C04")), 1);
  EXPECT_EQ(std::count(zero.begin(), zero.end(), CString(u"YS02")), 1);
}

TEST_F(ColorMgnE2eTest, ContinueAddTellsEachAddAppendsRowsAndClosingListsPageOneAgain) {
  CDlgColorMgn* page = Open();
  ASSERT_NE(page, nullptr);
  const int shown = page->Grid()->GetDataRowCount();
  ScopedRequestLog log;
  // The answer is queued before the button is clicked, because the click does not return while the
  // modal editor is open. The lambda runs inside that dialog, and its return value 0 leaves the
  // closing to IDCANCEL.
  m_responder.AnswerDialog(u"CDlgColorInfo", IDCANCEL, [&](CWnd& window) {
    auto& editor = dynamic_cast<CDlgColorInfo&>(window);
    for (int i = 1; i <= 3; ++i) {
      CString name;
      name.Format(u"T-CM%d", i);
      Type(editor, u"cColorName", name);
      // Old tips are closed before each add; otherwise the success tip of the previous round would
      // satisfy the check for this one.
      CloseTips();
      Click(editor, IDC_COLORINFO_CONTINUE);
      EXPECT_TRUE(Tipped(u"添加成功！")) << name.ToUtf8();
      // The editor is still open here, so this shows that the page takes in a new row at once.
      // With n rows at the start the grid holds n + 1, n + 2 and n + 3 rows, past its normal page
      // size if the page was full.
      EXPECT_EQ(page->Grid()->GetDataRowCount(), shown + i);
      EXPECT_EQ(Column(*page, u"cColorName").back(), name);
    }
    return 0;
  });
  const int lists = log.Count("paging/list");
  Click(*page, IDC_COLORMGN_ADD);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(log.Count("paging/list"), lists + 1) << "closing after 继续添加 lists page 1 again";
  EXPECT_EQ(page->Paging().nCurPage, 1);
  // Back to the first count because page 1 replaces the appended rows. This holds as long as the
  // first page was already full; on a page with room left, the three new colours would show up in
  // the count.
  EXPECT_EQ(page->Grid()->GetDataRowCount(), shown);
}

TEST_F(ColorMgnE2eTest, EditNeedsARowAndDeleteAnsweredNoSendsNothing) {
  CDlgColorMgn* page = Open();
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_COLORMGN_EDIT);
  EXPECT_TRUE(Tipped(u"请选中一行"));
  Click(*page, IDC_COLORMGN_DELETE);
  EXPECT_TRUE(Tipped(u"请选择数据后操作"));
  CheckColours(*page, {u"YS05"});
  // The first round says No to the first question, the second says Yes and then No. No answer may
  // be left pending, which proves that one question was asked in the first round and two in the
  // second.
  for (const std::vector<int>& answers : {std::vector<int>{IDNO}, std::vector<int>{IDYES, IDNO}}) {
    ScopedRequestLog log;
    for (int answer : answers) m_responder.AnswerMessageBox(answer);
    Click(*page, IDC_COLORMGN_DELETE);
    EXPECT_EQ(m_responder.Pending(), 0u);
    EXPECT_EQ(log.Count("/basic/color/delete/color"), 0);
    // The colour's file list is not even asked for until both questions are answered with Yes.
    EXPECT_EQ(log.Count("/order/file/get/color/file/list"), 0);
  }
  EXPECT_NE(Cell(*page, u"YS05", u"ID"), CString(u"-"));
}

TEST_F(ColorMgnE2eTest, DeleteTakesStockAndRecordsThenPicturesAndNeedsItsRight) {
  // T-DEL2 serves the refused delete and must keep its picture; T-DEL1 is deleted later with its
  // stock, record and picture. Both IDs are kept because the pictures are looked up by ID, which
  // still works once the colour is gone.
  const long long kept = AddColour(u"T-DEL2");
  const long long gone = AddColour(u"T-DEL1");
  StockIn(u"T-DEL1", 2.5);
  ASSERT_TRUE(UploadColorInfoPicture(u"T-DEL1", kFileColorPicture, PictureFile("t-del1.png")));
  ASSERT_TRUE(UploadColorInfoPicture(u"T-DEL2", kFileColorPicture, PictureFile("t-del2.png")));
  ASSERT_EQ(Pictures(gone), 1);

  // 生产文员 holds the page (18) but neither 修改 (122) nor 删除 (121): both hidden, and a delete
  // forced through the page is refused by loomserve with the pictures kept.
  const std::string body = "{\"cUserID\":\"cmclerk\",\"cUserName\":\"cmclerk\",\"cPassword\":\"" +
                           CBase64::EncodeText(CString(u"Clerk-Pass2")).ToUtf8() +
                           "\",\"cPermissionScheme\":\"生产文员\",\"cUserDuty\":\"生产文员\",\"iCanLogin\":1,"
                           "\"isManager\":0,\"cUCode\":\"DEMO01\"}";
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(u"/basic/user/insert", CString(body), u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  // The login comes before the page is opened, so that the page and its requests run under the
  // clerk's session instead of the administrator's.
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("cmclerk", "Clerk-Pass2"));
  CDlgColorMgn* page = Open(u"cmclerk");
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->GetDlgItem(static_cast<int>(IDC_COLORMGN_EDIT))->IsWindowVisible());
  EXPECT_FALSE(page->GetDlgItem(static_cast<int>(IDC_COLORMGN_DELETE))->IsWindowVisible());
  page->SearchEdit().SetWindowText(u"T-DEL2");
  page->QueryRecords(1);
  CheckColours(*page, {u"T-DEL2"});
  // Both questions get a Yes, so the delete really goes out and the failure can come from the
  // service instead of from an answer.
  m_responder.AnswerMessageBox(IDYES).AnswerMessageBox(IDYES);
  // Called directly because the button is hidden for this user and cannot be clicked.
  page->OnDelete();
  EXPECT_TRUE(Tipped(u"删除失败"));
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100403"));
  // The clerk's frame is closed before the administrator logs in, so that the page opened next
  // builds its buttons from the administrator's rights. The tips go too, since later checks look
  // for new ones.
  CloseFrame();
  CloseTips();
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer(Server().AdminUser(), Server().AdminPassword()));

  page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Pictures(kept), 1);
  EXPECT_TRUE(page->GetDlgItem(static_cast<int>(IDC_COLORMGN_DELETE))->IsWindowVisible());
  page->SearchEdit().SetWindowText(u"T-DEL1");
  page->QueryRecords(1);
  CheckColours(*page, {u"T-DEL1"});
  ScopedRequestLog log;
  m_responder.AnswerMessageBox(IDYES).AnswerMessageBox(IDYES);
  Click(*page, IDC_COLORMGN_DELETE);
  EXPECT_TRUE(Tipped(u"删除成功"));
  std::shared_ptr<CDBColorInfoData> stored;
  CDBColorInfoData::RequestByName(u"T-DEL1", stored);
  EXPECT_EQ(stored, nullptr);
  double stock = 0;
  // False means that no stock entry is left for this colour and lot, so the stock booked by
  // StockIn went together with the colour.
  EXPECT_FALSE(CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"T-DEL1", u"T1"));
  EXPECT_EQ(Pictures(gone), 0);
  // The pictures went only after the colour.
  const auto lines = log.Lines("/basic/");
  // Finds the first request of each kind, so that their positions in the log can be compared.
  const auto colour = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("/basic/color/delete/color") != std::string::npos;
  });
  const auto files = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("/order/file/del/file/yarn") != std::string::npos;
  });
  EXPECT_NE(colour, lines.end());
  EXPECT_TRUE(files == lines.end() || colour < files);
  EXPECT_GE(log.Count("/order/file/del/file/yarn"), 1);
}

TEST_F(ColorMgnE2eTest, ClosingDuringASlowDownloadEndsTheWorkerAndAStoppedServiceLeavesAnEmptyGrid) {
  CDlgColorMgn* page = Open();
  ASSERT_NE(page, nullptr);
  // YS03's copy gone: the next query fetches it, slowly.
  std::filesystem::remove(DiskPath(CachePath(u"YS03", u"ys03.png")));
  // Tells the test service to hold back its next object reply by 3000 ms. Only YS03 needs a
  // download now, so the delay hits that picture.
  std::unique_ptr<CStandardResult> slow(HttpGetResult(
      u"/basic/test/next/reply", HttpQueryParam(u"path", u"/oss/{*key}") + HttpQueryParam(u"ms", 3000), FALSE, u""));
  ASSERT_TRUE(slow);
  page->QueryRecords(1);
  // Checked straight after the query, while the delayed reply is outstanding. Without a running
  // worker the close below would prove nothing.
  ASSERT_EQ(page->PictureWorkers().Running(), 1);
  const auto started = std::chrono::steady_clock::now();
  CloseFrame();
  // The limit lies well above the 3 second delay, so waiting for the reply is allowed but hanging
  // in the close is not.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

  page = Open();
  ASSERT_NE(page, nullptr);
  // Nothing is expected to answer on port 1, so this query fails. The real port is put back before
  // the checks, as the teardown and later tests need the service.
  UsePort(1);
  page->QueryRecords(1);
  UsePort(Server().Port());
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 0);
  // An empty result still counts as one page, so the paging never shows page 1 of 0.
  EXPECT_EQ(page->Paging().nPageCount, 1);
  EXPECT_EQ(page->PictureWorkers().Running(), 0);
}

}  // namespace
