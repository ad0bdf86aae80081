// 导入款式 on the order entry page through the real frame against loomserve's pattern room: the
// accepted reply fills header fields, shares, weights, base data, matrix, size chart and pictures;
// a wrong password changes nothing, shows the service's message and no log line holds a password.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <glog/logging.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "DBDataDic.h"
#include "DBGridFieldSet.h"
#include "DlgImportStyle.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "OrderEntryE2eFixture.h"
#include "OrderEntryPageProbes.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "WeaveOrderMatrix.h"

namespace {

namespace fs = std::filesystem;

constexpr char kRoom[] = "BF01";
constexpr char kRoomUser[] = "banfang";
// Quotation marks and a backslash: the body must carry them escaped.
constexpr char kRoomPassword[] = "s\"ecr\\et-46";
constexpr char kRoomPasswordJson[] = R"("s\"ecr\\et-46")";
constexpr char kRoomStyle[] = "BF-2026-01";

// Every log line written while it lives.
class LogCapture : public google::LogSink {
 public:
  LogCapture() : minLevel_(FLAGS_minloglevel) {
    FLAGS_minloglevel = 0;
    google::AddLogSink(this);
  }
  ~LogCapture() override {
    google::RemoveLogSink(this);
    FLAGS_minloglevel = minLevel_;
  }
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(message, length);
  }
  std::vector<std::string> Lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  int minLevel_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class OrderEntryImportE2eTest : public OrderEntryE2eFixture {
 protected:
  OrderEntryImportE2eTest() : OrderEntryE2eFixture("loom_order_import_screen") {}
  void SetUp() override {
    OrderEntryE2eFixture::SetUp();
    m_ini = DiskPath(GetModuleFolderPath(u"ConfigSvr.ini"));
    m_iniExisted = fs::exists(m_ini);
    m_pictureFolder = DiskPath(GetModuleFolderPath(u"用户文件\\订单\\款式库\\tmp\\图片文件\\") + CString(kRoomStyle));
  }
  void TearDown() override {
    if (!m_iniExisted) fs::remove(m_ini);
    fs::remove_all(m_pictureFolder);
    OrderEntryE2eFixture::TearDown();
  }

  static std::string Png(Qt::GlobalColor colour) {
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
  }
  std::string PictureKey(int n) const {
    return "FACTORY/ZUD_IVARIVO_ZEDO/" + std::string(Server().FactoryCode()) + "/bf/" + kRoomStyle + "/p" +
           std::to_string(n) + ".png";
  }

  // The pattern-room account and its style: fields, columns, base data, shares, weights, seven
  // pictures, colour groups, sizes and measurements.
  void SeedRoomStyle() {
    std::string objects;
    std::string pictures;
    const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::gray};
    for (int n = 1; n <= 7; ++n) {
      pictures += (n > 1 ? "," : "") + ("\"" + PictureKey(n) + "\"");
      objects += (n > 1 ? "," : "") + ("\"" + PictureKey(n) + "\":\"" + Png(colours[n - 1]) + "\"");
    }
    const std::string data =
        R"({"kuanshi":[{"c1":"旧的说明","c2":"BATCH-7"},{"c1":"新的说明","c3":"14针","c4":12.5,"c7":"只进生产说明"}],)"
        R"("fieldList":[{"cColID":"c1","cDisplayName":"款式说明"},{"cColID":"c2","cDisplayName":"缸批"},)"
        R"({"cColID":"c3","cDisplayName":"针型"},{"cColID":"c4","cDisplayName":"工价"},)"
        R"({"cColID":"c7","cDisplayName":"重名"},{"cColID":"c8","cDisplayName":"批号"}],)"
        R"("baseInfoList":[{"cBaseSize":"M","bMultiSizeMode":1,"cDifference":2.5,"cSunhao":3.0,"fWatseWeight":0.04,"fWeight":0.3}],)"
        R"("scaleInfoList":[{"cSehao":"C01","cSewei":"主色","cPercent":60.0,"bMainClr":1},{"cSehao":"C05","cSewei":"配色1","cPercent":40.0}],)"
        R"("weightList":[{"nRowNo":0,"cSehao":"C01","cSewei":"主色","cChiMa":"M","fWeight":0.2}],)"
        R"("picList":[)" +
        pictures +
        R"(],)"
        R"("seZuList":[{"seZuName":"A组","seWei":"主色","seHao":"C01","seMing":"藏青"},)"
        R"({"seZuName":"A组","seWei":"配色1","seHao":"C05","seMing":"米白"},)"
        R"({"seZuName":"A组","seWei":"配色2","seHao":"C07","seMing":"灰"},)"
        R"({"seZuName":"B组","seWei":"配色1","seHao":"C09","seMing":"黑"}],)"
        R"("sizeList":["M","L","XXXL","S",7],)"
        R"("sizePartInfoList":[{"cChima":"M","cName":"衣长","fSize":65},{"cChima":"M","cName":"胸宽","fSize":52.5},)"
        R"({"cChima":"M","cName":"袖长","fSize":58.0},{"cChima":"9XL","cName":"衣长","fSize":80.0}]})";
    const std::string body = std::string(R"({"cUCode":")") + kRoom + R"(","cUserID":")" + kRoomUser +
                             R"(","cPassword":)" + kRoomPasswordJson + R"(,"cStyleNo":")" + kRoomStyle +
                             R"(","data":)" + data + R"(,"objects":{)" + objects + "}}";
    std::unique_ptr<CStandardResult> result(
        HttpPostGetResult(u"/basic/test/bf/seed/style", CString::FromUtf8(body), CString(), TRUE));
    ASSERT_TRUE(result && result->IsSuccess()) << (result ? result->mesg.ToUtf8() : std::string("no reply"));
  }
  // The user's captions: cPihao "缸批", cMemo and cUserDefine1 both "重名".
  static void SetCaptions() {
    CDBGridFieldSetList order;
    ASSERT_TRUE(order.RequestList(u"WeavingOrderRd"));
    CDBGridFieldSetList changed;
    const struct {
      const char16_t* field;
      const char16_t* caption;
    } captions[] = {{u"cPihao", u"缸批"}, {u"cMemo", u"重名"}, {u"cUserDefine1", u"重名"}};
    for (const auto& c : captions) {
      CDBGridFieldSet* setting = order.FindByFieldName(c.field);
      ASSERT_NE(setting, nullptr);
      setting->ShowName = c.caption;
      changed.AddCopy(*setting);
    }
    ASSERT_TRUE(changed.RequestUpdate());
  }
  CDlgWeaveOrderNew* OpenImportPage() {
    CDlgWeaveOrderNew* page = OpenPage();
    if (!page) return nullptr;
    SetCaptions();
    page->FieldSettings().DeleteAll();
    page->FieldSettings().RequestList(u"WeavingOrderRd");
    page->BuildHeaderGrid(TRUE);
    CDBDicTreeItemList::GetShared()->RequestCategory(u"成衣尺码");
    WriteIniValue(u"BANFANG", u"PART", u"衣长/胸宽", GetModuleFolderPath(u"ConfigSvr.ini"));
    return page;
  }
  static void Choose(CDlgWeaveOrderNew& page, const char* password, int* asked = nullptr) {
    page.m_fnImportStyleDialog = [password, asked](CDlgWeaveOrderNew::ImportStyleChoice& choice) {
      if (asked) ++*asked;
      choice.styleNo = CString(kRoomStyle);
      choice.cusStyleNo = u"KH-STYLE-9";
      choice.roomCode = CString(kRoom);
      choice.userId = CString(kRoomUser);
      choice.password = CString::FromUtf8(password);
      return TRUE;
    };
  }

  fs::path m_ini;
  bool m_iniExisted = false;
  fs::path m_pictureFolder;
};

TEST_F(OrderEntryImportE2eTest, AnAcceptedStyleFillsThePage) {
  SeedRoomStyle();
  CDlgWeaveOrderNew* page = OpenImportPage();
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1200, 700);
  SetInputGridValue(&page->HeaderGrid(), u"cUserDefine1", u"手填");
  SetInputGridValue(&page->HeaderGrid(), u"fPerWeight", u"0.3");
  Choose(*page, kRoomPassword);
  page->RunMoreCommand(33440);

  EXPECT_EQ(page->m_strImportCusStyle, CString(kRoomStyle));
  EXPECT_EQ(page->m_strImportStyle, CString(u"KH-STYLE-9"));
  const struct {
    const char16_t* key;
    const char16_t* expected;
  } header[] = {
      {u"cKuanMemo", u"新的说明"},                               // a member met again replaces the earlier one
      {u"cPihao", u"BATCH-7"},                                   // the user's caption of the batch number
      {u"cNeedleType", u"14针"},   {u"cMemo", u"只进生产说明"},  // two fields of one caption: the first key only
      {u"cUserDefine1", u"手填"},
  };
  for (const auto& h : header)
    EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), h.key), CString(h.expected)) << CString(h.key).ToUtf8();
  // 工价 matches fWages, which the header does not show: nothing changes.
  EXPECT_EQ(GetInputGridValueItem(&page->HeaderGrid(), u"fWages"), nullptr);
  EXPECT_DOUBLE_EQ(_wtof(GetInputGridValue(&page->HeaderGrid(), u"fWasteYarnWeight")), 0.04);
  // Base data, shares and weights.
  EXPECT_EQ(page->m_orderBase.cBaseSize, CString(u"M"));
  EXPECT_DOUBLE_EQ(page->m_orderBase.cDifference, 2.5);
  EXPECT_DOUBLE_EQ(page->m_orderBase.cSunhao, 3.0);
  EXPECT_EQ(page->m_orderBase.bMultiSizeMode, 1);
  ASSERT_EQ(page->m_pColorScales->GetCount(), 2);
  EXPECT_EQ(page->m_listWeights.GetCount(), 1);
  // Sizes of the dictionary only; one row per colour group.
  EXPECT_EQ(page->m_setOrderSizes, (std::set<CString>{u"L", u"M", u"S"}));
  ASSERT_EQ(page->MatrixRows().size(), 2u);
  const struct {
    int row;
    const char16_t* main;
    const char16_t* mainName;
    const char16_t* match;
    const char16_t* matchNames;
  } rows[] = {{0, u"C01", u"藏青", u"C05,C07", u"米白,灰"}, {1, u"", u"", u"C09", u"黑"}};
  for (const auto& r : rows) {
    EXPECT_EQ(SizePanelCell(*page, r.row, u"MainColor"), CString(r.main));
    EXPECT_EQ(SizePanelCell(*page, r.row, u"MainColorInfo"), CString(r.mainName));
    EXPECT_EQ(SizePanelCell(*page, r.row, u"MatchColor"), CString(r.match));
    EXPECT_EQ(SizePanelCell(*page, r.row, u"MatchColorInfo"), CString(r.matchNames));
    for (const char16_t* size : {u"S", u"M", u"L"}) EXPECT_EQ(SizePanelCell(*page, r.row, size), CString(u"0"));
    EXPECT_FALSE(page->MatrixRows().at(r.row).contains(u"XXXL"));
  }
  // The size chart: 衣长 and 胸宽 as 身长 and 胸围 (65 read as 65.0); 袖长 and a size of neither the page nor the reply
  // left out.
  std::set<std::tuple<CString, CString, double>> chart;
  for (int i = 0; i < page->m_sizeChart.m_rows.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CDBWeavSizeDatas*>(page->m_sizeChart.m_rows.GetAtIndex(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cScheme, CString(u"默认方案"));
    chart.insert({row->cPosition, row->cSize, row->fData});
  }
  // The chart starts from the seeded 默认方案 (胸围 and 衣长 by S, M, L); the style's 胸围 M replaces its value.
  EXPECT_EQ(chart, (std::set<std::tuple<CString, CString, double>>{{u"身长", u"M", 65.0},
                                                                   {u"胸围", u"M", 52.5},
                                                                   {u"胸围", u"S", 90.0},
                                                                   {u"胸围", u"L", 98.0},
                                                                   {u"衣长", u"S", 62.0},
                                                                   {u"衣长", u"M", 64.0},
                                                                   {u"衣长", u"L", 66.0}}));
  // Five of the seven pictures, in the style's own folder.
  const CString folder = GetModuleFolderPath(u"用户文件\\订单\\款式库\\tmp\\图片文件\\") + CString(kRoomStyle) + u"\\";
  std::vector<CString> expected;
  for (int n = 1; n <= 5; ++n) expected.push_back(folder + u"p" + CString(std::to_string(n)) + u".png");
  EXPECT_EQ(PanelPictures(*page), expected);
  EXPECT_FALSE(fs::exists(DiskPath(folder + u"p6.png")));
  loom::ui::testing::SaveScreenshot(*m_frame, "order_entry_import");
}

TEST_F(OrderEntryImportE2eTest, AWrongPasswordChangesNothingAndNoLogLineHoldsAPassword) {
  SeedRoomStyle();
  CDlgWeaveOrderNew* page = OpenImportPage();
  ASSERT_NE(page, nullptr);
  SetInputGridValue(&page->HeaderGrid(), u"cKuanMemo", u"原说明");
  CDBWeavingOrderColorScale share;
  share.cSehao = u"C99";
  page->m_pColorScales->AddCopy(share);
  page->m_orderBase.cBaseSize = u"L";
  const GridTableMap rows = page->MatrixRows();
  const std::set<CString> sizes = page->m_setOrderSizes;

  LogCapture log;
  int asked = 0;
  // Cancel sends nothing.
  page->m_fnImportStyleDialog = [&asked](CDlgWeaveOrderNew::ImportStyleChoice&) { return ++asked, FALSE; };
  page->RunMoreCommand(33440);
  const char kWrong[] = "wr\"ong-pw-46";
  Choose(*page, kWrong, &asked);
  page->RunMoreCommand(33440);
  EXPECT_EQ(asked, 2);
  const std::vector<CString> tips = OpenTipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"版房账号或密码错误")), tips.end());
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanMemo"), CString(u"原说明"));
  ASSERT_EQ(page->m_pColorScales->GetCount(), 1);
  EXPECT_EQ(page->m_orderBase.cBaseSize, CString(u"L"));
  EXPECT_EQ(page->MatrixRows().size(), rows.size());
  EXPECT_EQ(page->m_setOrderSizes, sizes);
  EXPECT_TRUE(page->m_strImportCusStyle.IsEmpty());
  EXPECT_EQ(page->m_sizeChart.m_rows.GetCount(), 0);

  // The right password, quotation marks and all, goes through.
  Choose(*page, kRoomPassword);
  page->RunMoreCommand(33440);
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanMemo"), CString(u"新的说明"));

  int requests = 0;
  for (const std::string& line : log.Lines()) {
    EXPECT_EQ(line.find("ong-pw-46"), std::string::npos) << line;
    EXPECT_EQ(line.find("et-46"), std::string::npos) << line;
    if (line.rfind("HTTP ", 0) == 0 && line.find("/bf/style/get/style") != std::string::npos) {
      ++requests;
      EXPECT_NE(line.find("\"cPassword\""), std::string::npos) << line;
      EXPECT_NE(line.find(kRoomUser), std::string::npos) << line;
    }
  }
  EXPECT_EQ(requests, 2);
}

// 导入款式 through the import dialog itself: the style picked there fills the order.
TEST_F(OrderEntryImportE2eTest, TheImportDialogsChoiceFillsTheOrder) {
  SeedRoomStyle();
  CDlgWeaveOrderNew* page = OpenImportPage();
  ASSERT_NE(page, nullptr);
  TempFolder keys;
  m_responder.AnswerDialog(u"CDlgImportStyle", IDOK, [&](CWnd& wnd) {
    auto& dialog = dynamic_cast<CDlgImportStyle&>(wnd);
    dialog.m_strKeyFile = CString(keys.Disk("key").string());
    dialog.SetDlgItemText(IDC_IMPORT_STYLE_ACCOUNT, CString(kRoom));
    dialog.SetDlgItemText(IDC_IMPORT_STYLE_USER, CString(kRoomUser));
    dialog.SetDlgItemText(IDC_IMPORT_STYLE_PASSWORD, CString::FromUtf8(kRoomPassword));
    GridTableMap rows;
    EXPECT_EQ(dialog.ProvideEditions(rows, 0), 1);
    CString texts[2] = {CString(kRoomStyle), CString()};
    dialog.SendMessage(UM_EDIT_PICKED, reinterpret_cast<WPARAM>(&dialog.GetStyleEdit()),
                       reinterpret_cast<LPARAM>(texts));
    return 0;
  });
  page->RunMoreCommand(33440);
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_EQ(page->m_strImportCusStyle, CString(kRoomStyle));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cNeedleType"), CString(u"14针"));
  EXPECT_EQ(page->m_orderBase.cBaseSize, CString(u"M"));
}

}  // namespace
