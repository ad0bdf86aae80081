// 打印模板库 against loomserve through the real windows: the module folders and the templates of
// each, the public tab's rules, downloads by digest, deletions, remarks, pictures, the upload
// dialog, the bulk transfers with their progress lines, and a stopped service.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "BCGPGridRow.h"
#include "CopyDigests.h"
#include "DlgPrintTemplate.h"
#include "DlgUpload.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "PageE2eTest.h"
#include "PrintTemplatePages.h"
#include "PrintTemplateRules.h"
#include "ShellOpen.h"
#include "SmallDialogs.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "VisualTheme.h"
#include "WaitUntil.h"

namespace {

using Page = CDlgPrintTemplate;
using loom::testing::WaitUntil;

// The private prefix contains the factory code DEMO01 and the shared one does not. The upload test
// at the end compares a stored path with the shared prefix.
constexpr char kOwn[] = "FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/print_template_lib/";
constexpr char kShared[] = "FACTORY/ZUD_IVARIVO_ZEDO/quorin_repx/";
// Above 2147483647, the largest signed 32-bit value. An id squeezed into an int anywhere on the
// way would come out as -1294967296.
constexpr long long kHighId = 3000000000LL;

std::string Own(const std::string& tail) { return kOwn + tail; }
std::string Shared(const std::string& tail) { return kShared + tail; }

// The tests share one set of records on the service and run in the order written: templates
// uploaded, changed or deleted by one are seen by the next. A new test that changes records has to
// leave what the later ones expect, or stand after them.
class PrintTemplateLibraryE2eTest : public PageE2eTest {
 protected:
  // Clearing the flag makes a suite that is set up again in the same process seed its records
  // again.
  static void SetUpTestSuite() {
    PageE2eTest::SetUpTestSuite();
    seeded_ = false;
  }

  // The base goes first, as the seeding below needs the service to answer.
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterPrintTemplatePages();
    // Records the folders the page wants to open instead of opening them. The lambda holds this
    // fixture's pointer, so TearDown has to remove it before the fixture is gone.
    loom::ui::SetShellOpenHandler([this](const CString& target) {
      m_opened.push_back(target);
      return TRUE;
    });
    if (!seeded_) {
      // Templates in two modules (one with a picture), a key outside every module, "Abc", a
      // record without object in "..", a public template with its picture, an id above 2^31.
      const std::string body =
          "[" + Fixture(Own("模板文件/发织单/甲.repx"), "甲模板内容", 98, 0, 5000, false, "甲说明") + "," +
          Fixture(Own("图片文件/发织单/甲.png"), PngText(), 99, 5000, 0, false, "") + "," +
          Fixture(Own("模板文件/出入库管理/入库单.repx"), "入库单模板", 98, 0, 5010, false, "") + "," +
          Fixture(Own("其他/孤儿.repx"), "孤儿模板", 98, 0, 5020, false, "") + "," +
          Fixture(Own("模板文件/Abc/大写.repx"), "Abc模板", 98, 0, 5030, false, "") + "," +
          Fixture(Own("模板文件/../点点.repx"), "", 98, 0, 5040, false, "") + "," +
          Fixture(Shared("模板文件/发织单/公共甲.repx"), "公共甲模板", 98, 0, 5050, true, "公共") + "," +
          Fixture(Shared("图片文件/发织单/公共甲.png"), PngText(), 99, 5050, 0, true, "") + "," +
          Fixture(Own("模板文件/发织单/大号.repx"), "大号模板", 98, 0, kHighId, false, "") + "]";
      // A failure leaves SetUp here with seeded_ still false, so the next test tries again.
      ASSERT_TRUE(HttpPost(u"/basic/test/print/template/files", CString::FromUtf8(body), CString(), TRUE));
      seeded_ = true;
    }
    // Runs before every test, so a test that stopped early with the factory marked does not give
    // the next one write access to the public tab.
    SetMark(false);
  }

  void TearDown() override {
    loom::ui::SetShellOpenHandler({});
    PageE2eTest::TearDown();
  }

  // Puts the JSON together without escaping, so key, content and remark must not hold quotes or
  // backslashes. Content that starts with "base64:" goes into contentBase64 without those 7
  // characters, and empty content leaves both fields out, which gives a record without an object.
  // A picture names its template's id as owner.
  static std::string Fixture(const std::string& key, const std::string& content, int kind, long long owner,
                             long long id, bool shared, const std::string& remark) {
    std::string text = "{\"key\":\"" + key + "\",\"kind\":" + std::to_string(kind) +
                       ",\"owner\":" + std::to_string(owner) + ",\"id\":" + std::to_string(id) +
                       ",\"public\":" + (shared ? "true" : "false") + ",\"remark\":\"" + remark + "\"";
    if (content.rfind("base64:", 0) == 0)
      text += ",\"contentBase64\":\"" + content.substr(7) + "\"";
    else if (!content.empty())
      text += ",\"content\":\"" + content + "\"";
    return text + "}";
  }
  // A small picture, as the fixture's Base64 content.
  static std::string PngText() {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::darkYellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "base64:" + bytes.toBase64().toStdString();
  }

  // The caller owns the result of HttpGetResult, hence the unique_ptr. A failed ASSERT here leaves
  // this helper alone and the calling test goes on.
  static void SetMark(bool marked) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/factory/public/templates",
        HttpQueryParam(u"code", u"DEMO01") + HttpQueryParam(u"allowed", marked ? u"1" : u"0"), FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // Returns -1 when there is no reply or no colon in it. Otherwise the number after the first
  // colon is read and stoll stops at the character behind it, so this works for an object with a
  // single numeric value.
  static long long Downloads(const std::string& key) {
    std::unique_ptr<CStandardResult> count(
        HttpGetResult(u"/basic/test/oss/download/count", HttpQueryParam(u"key", CString::FromUtf8(key)), FALSE, u""));
    if (!count) return -1;
    const std::string data = count->data.ToUtf8();
    const size_t colon = data.find(':');
    return colon == std::string::npos ? -1 : std::stoll(data.substr(colon + 1));
  }

  // The library through the frame's menu command; null when it did not show.
  Page* Open() {
    if (!OpenFrame()) return nullptr;
    m_frame->SendMessage(WM_COMMAND, Page::kMenuCommand, 0);
    // The window is looked up by its key in the application, so the returned pointer is borrowed
    // and tests must not delete it. The cast gives null when another kind of window, or none, is
    // found there.
    auto* page = dynamic_cast<Page*>(theApp().GetToolWindow(kPrintTemplateWindowKey));
    return page && page->IsWindowVisible() ? page : nullptr;
  }
  // By its exact text: the list's own search ignores letter case.
  static void SelectModule(Page& page, const char16_t* module) {
    // The loop stops at the first exact match. A module that is not in the list leaves -1, and
    // SetCurSel(-1) then clears the selection.
    int line = -1;
    for (int i = 0; i < page.m_listModules.GetCount() && line < 0; ++i) {
      CString text;
      page.m_listModules.GetText(i, text);
      if (text == CString(module)) line = i;
    }
    page.m_listModules.SetCurSel(line);
    // A list box sends no LBN_SELCHANGE when its selection is set by code, so the notification is
    // sent by hand. Without it the grid would go on showing the previous module.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Page::IDC_MODULE_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_listModules.GetSafeHwnd()));
  }
  // Names come in grid order, so comparing with a vector checks the order of the rows too.
  static std::vector<CString> Names(Page& page) {
    std::vector<CString> names;
    for (int r = 0; r < page.m_grid.GetRowCount(); ++r) names.push_back(page.m_grid.GetRow(r)->GetItem(0)->GetLabel());
    return names;
  }
  static int RowOf(Page& page, const char16_t* name) {
    for (int r = 0; r < page.m_grid.GetRowCount(); ++r)
      if (page.m_grid.GetRow(r)->GetItem(0)->GetLabel() == CString(name)) return r;
    return -1;
  }
  // The first name replaces the selection and the following ones are added to it; SM_ROW takes the
  // whole row and SM_NOTIFY lets the page react as to a user's click. A missing name ends this
  // helper but not the test that called it.
  static void SelectRows(Page& page, std::initializer_list<const char16_t*> names) {
    page.m_grid.ClearSelection();
    bool first = true;
    for (const char16_t* name : names) {
      const int row = RowOf(page, name);
      ASSERT_GE(row, 0) << CString(name).ToUtf8();
      page.m_grid.SetCurSel(CBCGPGridItemID(row, 0),
                            (first ? SM_SINGLE_ITEM : SM_ADD_SEL_GROUP) | SM_SET_ACTIVE_ITEM | SM_NOTIFY | SM_ROW);
      first = false;
    }
  }
  // The command goes straight to the page whether or not the button is enabled, which is why the
  // public tab's test asks for the enabled state separately. SendMessage returns after the handler
  // has run, so answers for modal windows have to be prepared before the click.
  static void Click(Page& page, UINT id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Sets the tab and then hands the page the TCN_SELCHANGE it would get from a user's choice. The
  // header lives on the stack, which is enough because SendMessage does not return before it is
  // handled.
  static void SelectTab(Page& page, int tab) {
    page.m_tabFolders.SetCurSel(tab);
    NMHDR header{page.m_tabFolders.GetSafeHwnd(), Page::IDC_FOLDER_TABS, TCN_SELCHANGE};
    page.SendMessage(WM_NOTIFY, Page::IDC_FOLDER_TABS, reinterpret_cast<LPARAM>(&header));
  }
  static CString Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
  }
  // The tests append file names directly to this path, so it has to end with a separator.
  CString Store(const char16_t* module) const {
    return printtemplate::TemplateStoreFolder(theApp().m_strDataRoot, module);
  }
  // Missing parent folders are created first, as ofstream does not do that. The temporary stream
  // closes at the end of its statement, so the bytes are on disk when the function returns.
  static void Write(const CString& path, const std::string& bytes) {
    std::filesystem::create_directories(DiskPath(path).parent_path());
    std::ofstream(DiskPath(path), std::ios::binary) << bytes;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Google Test builds a new fixture object for every test, so the flag has to be static to
  // outlive one.
  static inline bool seeded_ = false;
  std::vector<CString> m_opened;
  TempFolder m_files;
};

TEST_F(PrintTemplateLibraryE2eTest, ModulesTemplatesAndDetailsShowAsTheServiceKeepsThem) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  std::vector<CString> modules;
  for (int i = 0; i < page->m_listModules.GetCount(); ++i) {
    CString text;
    page->m_listModules.GetText(i, text);
    modules.push_back(text);
  }
  // Modules without a template, such as 收发货管理 and abc, are listed too. The folder 其他 of the stray
  // key does not appear.
  EXPECT_EQ(modules, (std::vector<CString>{u"发织单", u"出入库管理", u"收发货管理", u"牌仔管理", u"员工管理", u"Abc",
                                           u"abc", u".."}));
  EXPECT_EQ(page->m_listModules.GetCurSel(), 0);
  EXPECT_EQ(Names(*page), (std::vector<CString>{u"甲.repx", u"大号.repx"}));
  ASSERT_EQ(page->m_grid.GetColumnCount(), Page::NumberOfColumns);
  // Columns from colId on are hidden but filled: the next check reads the id of 大号 from one of
  // them.
  for (int c = 0; c < Page::NumberOfColumns; ++c)
    EXPECT_EQ(page->m_grid.GetColumnVisible(c) != FALSE, c < Page::colId) << c;
  EXPECT_EQ(page->m_grid.GetRow(RowOf(*page, u"大号.repx"))->GetItem(Page::colId)->GetLabel(), CString(u"3000000000"));

  // The picture came into the cache folder at the refresh; the row shows it and its remark.
  const CString cache = printtemplate::PictureCacheFolder(theApp().m_strDataRoot, u"发织单");
  EXPECT_TRUE(FileExists(cache + u"甲.png"));
  SelectRows(*page, {u"甲.repx"});
  EXPECT_EQ(Text(page->m_editRemark), CString(u"甲说明"));
  ASSERT_EQ(page->m_picturePanel.GetPictureCount(0), 1);
  CStringList pictures;
  page->m_picturePanel.GetPictureFiles(0, pictures);
  EXPECT_EQ(pictures.GetHead(), cache + u"甲.png");
  // Moving from a row with a picture to one without shows that the panel is emptied and does not
  // keep the previous picture.
  SelectRows(*page, {u"大号.repx"});
  EXPECT_EQ(page->m_picturePanel.GetPictureCount(0), 0) << "the placeholder without a picture";
  loom::ui::testing::SaveScreenshot(*page, "print_template_library");

  // Letter case keeps modules apart; ".." is listed, a key without "模板文件/" is nowhere.
  const struct {
    const char16_t* module;
    std::vector<CString> names;
  } cases[] = {{u"出入库管理", {u"入库单.repx"}}, {u"Abc", {u"大写.repx"}}, {u"abc", {}}, {u"..", {u"点点.repx"}}};
  for (const auto& c : cases) {
    SelectModule(*page, c.module);
    EXPECT_EQ(Names(*page), c.names) << CString(c.module).ToUtf8();
  }

  // A refresh with every local copy equal fetches nothing again.
  const long long before = Downloads(Own("图片文件/发织单/甲.png"));
  page->RefreshTemplateLists();
  EXPECT_EQ(Downloads(Own("图片文件/发织单/甲.png")), before);

  // A copy changed after a refresh found it equal is fetched again at the next, however little
  // the change shows in its size and times.
  const std::filesystem::path copy = DiskPath(cache + u"甲.png");
  // The bytes as fetched, kept to compare with the copy after each repair.
  const std::string picture = Read(copy);
  ASSERT_FALSE(picture.empty());
  std::string other = picture;
  // Inverting all bits of the first byte is sure to change it, while the size stays the same.
  other[0] = static_cast<char>(~other[0]);
  // Each change works on the same cached file and captures by reference, so the lambdas are valid
  // within this test only.
  const struct {
    const char* name;
    std::function<void()> change;
  } changes[] = {
      {"other bytes of the same size", [&] { std::ofstream(copy, std::ios::binary) << other; }},
      {"other bytes, the time set back",
       [&] {
         // Read before the write, because the write itself moves the time. Afterwards neither size
         // nor modification time tells the changed copy from the old one.
         const auto time = std::filesystem::last_write_time(copy);
         std::ofstream(copy, std::ios::binary) << other;
         std::filesystem::last_write_time(copy, time);
       }},
      {"removed", [&] { std::filesystem::remove(copy); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    // Settled, so that the refresh remembers the copy's digest.
    ASSERT_TRUE(WaitUntil([&] {
      // Every round ends with a new fetch that makes the copy young again, so the wait is needed
      // in each of them and not just once.
      return std::filesystem::file_time_type::clock::now() - std::filesystem::last_write_time(copy) >
             2 * printtemplate::CopyDigests::kSettleTime;
    }));
    // The first refresh finds the copy equal, fetches nothing and gets the chance to remember its
    // digest. Only then is the copy changed, and the count must rise by exactly 1: no rise would
    // mean that the remembered digest was believed, more than 1 that the picture was fetched
    // twice.
    const long long fetched = Downloads(Own("图片文件/发织单/甲.png"));
    page->RefreshTemplateLists();
    EXPECT_EQ(Downloads(Own("图片文件/发织单/甲.png")), fetched);
    c.change();
    page->RefreshTemplateLists();
    EXPECT_EQ(Downloads(Own("图片文件/发织单/甲.png")), fetched + 1);
    EXPECT_EQ(Read(copy), picture);
  }

  // A theme change draws the shown window again and leaves a hidden one hidden.
  m_frame->SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
  EXPECT_TRUE(page->IsWindowVisible());
  // The window is hidden by hand for the second theme change and shown again, so the size query
  // below runs on a visible window.
  page->ShowWindow(SW_HIDE);
  m_frame->SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
  EXPECT_FALSE(page->IsWindowVisible());
  page->ShowWindow(SW_SHOW);

  MINMAXINFO limits{};
  page->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
  EXPECT_EQ(limits.ptMinTrackSize.x, Page::kMinWidth);
}

TEST_F(PrintTemplateLibraryE2eTest, DownloadFetchesOnlyWhatDiffersAndStopsAtAFailure) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  SelectModule(*page, u"发织单");
  // No row has been selected in this module yet, so the page has to answer with a tip and start no
  // download.
  Click(*page, Page::IDC_DOWNLOAD);
  EXPECT_EQ(LastTip(), CString(u"请选择需要下载的文件！"));

  const CString store = Store(u"发织单");
  // The same bytes as the seeded content. The file has to be there before the click, since the
  // download count below is expected not to move.
  Write(store + u"大号.repx", "大号模板");  // already equal
  const long long before = Downloads(Own("模板文件/发织单/大号.repx"));
  CloseTips();
  SelectRows(*page, {u"甲.repx", u"大号.repx"});
  Click(*page, Page::IDC_DOWNLOAD);
  EXPECT_TRUE(FileExists(store + u"甲.repx"));
  EXPECT_EQ(Downloads(Own("模板文件/发织单/大号.repx")), before) << "an equal copy is not fetched";
  // Two rows were selected and the folder is opened twice, so the template that was not fetched
  // counts as delivered too.
  EXPECT_EQ(m_opened, (std::vector<CString>{store, store}));
  EXPECT_EQ(LastTip(), u"成功下载至[" + store + u"]");

  // The ".." module cannot be a folder: the download fails and opens nothing.
  m_opened.clear();
  SelectModule(*page, u"..");
  SelectRows(*page, {u"点点.repx"});
  Click(*page, Page::IDC_DOWNLOAD);
  EXPECT_EQ(LastTip(), CString(u"下载失败！"));
  EXPECT_TRUE(m_opened.empty());
}

TEST_F(PrintTemplateLibraryE2eTest, ThePublicTabIsReadOnlyUnlessTheServiceMarksTheFactory) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  SelectTab(*page, 1);
  SelectModule(*page, u"发织单");
  EXPECT_EQ(Names(*page), (std::vector<CString>{u"公共甲.repx"}));
  // The buttons that change something on the service are disabled here, while the two downloads
  // checked after the loop stay usable.
  for (UINT id : {Page::IDC_UPLOAD, Page::IDC_DELETE_ALL, Page::IDC_BACKUP_ALL, Page::IDC_DELETE, Page::IDC_SET_REMARK,
                  Page::IDC_UPLOAD_FOLDER})
    EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
  EXPECT_TRUE(page->GetDlgItem(Page::IDC_DOWNLOAD)->IsWindowEnabled());
  EXPECT_TRUE(page->GetDlgItem(Page::IDC_DOWNLOAD_ALL)->IsWindowEnabled());
  // The service refuses public writes sent directly.
  EXPECT_FALSE(CDBFileInfoList::RequestDeleteRepx(1, 0, u"5050"));
  // Both calls aim at record 5050, the seeded public template, and bypass the page. The refusal
  // therefore comes from the service and does not rest on the disabled buttons.
  EXPECT_FALSE(CDBFileInfoData::RequestSetRepxRemark(5050, u"改"));
  SelectTab(*page, 0);
}

TEST_F(PrintTemplateLibraryE2eTest, DeleteAsksFirstAndRemarksKeepTheirText) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  SelectModule(*page, u"出入库管理");
  Click(*page, Page::IDC_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选择需要删除的模板文件！"));

  // A remark with "&" and "=" arrives whole and the row is selected again.
  SelectRows(*page, {u"入库单.repx"});
  // The answer is prepared before the click because the dialog is modal: Click does not return
  // until it has been closed.
  m_responder.AnswerDialog(u"CDlgBarcodeRemark", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_BARCODE_REMARK, u"a&b=c 入库");
    return 0;
  });
  Click(*page, Page::IDC_SET_REMARK);
  // Stops the test before a null row is used. Saving the remark reads the list again, so a current
  // row at this point means that the page selected it anew.
  ASSERT_NE(page->m_grid.GetCurSel(), nullptr);
  EXPECT_EQ(page->m_grid.GetCurSel()->GetItem(0)->GetLabel(), CString(u"入库单.repx"));
  EXPECT_EQ(page->m_grid.GetCurSel()->GetItem(Page::colRemark)->GetLabel(), CString(u"a&b=c 入库"));

  // No at the question keeps the template; Yes deletes it.
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, Page::IDC_DELETE);
  EXPECT_EQ(Names(*page), (std::vector<CString>{u"入库单.repx"}));
  // Selected again, so that the second press does not depend on the selection surviving the first.
  SelectRows(*page, {u"入库单.repx"});
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, Page::IDC_DELETE);
  EXPECT_TRUE(Names(*page).empty());
}

TEST_F(PrintTemplateLibraryE2eTest, TheUploadDialogChecksItsEntriesBeforeSending) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  SelectModule(*page, u"收发货管理");
  const CString repx = CString::FromUtf8(m_files.Disk("发货单.repx").string());
  Write(repx, "<发货单/>");
  const CString png = CString::FromUtf8(m_files.Disk("发货单.png").string());
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  ASSERT_TRUE(image.save(QString::fromStdString(DiskPath(png).string()), "PNG"));
  const CString missing = CString::FromUtf8(m_files.Disk("无.repx").string());

  // An answer of 0 stands for a plain message that is closed with OK. Each case is meant to stop
  // at its own check: the missing template comes with a valid picture and the missing picture with
  // a valid template.
  const struct {
    const char* name;
    CString file, picture;
    int answer;  // to the no-picture question
    CString message;
    bool closes;
  } cases[] = {
      {"no template", CString(), png, 0, u"请选择需要上传的模板文件！", false},
      {"no picture, No", repx, CString(), IDNO, u"没有选择预览图，是否继续？", false},
      {"missing template", missing, png, 0, u"模板文件不存在！", false},
      {"missing picture", repx, missing, 0, u"预览图文件不存在！", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A responder for this case alone, so that the last of its message texts belongs to this case.
    loom::ui::testing::ModalResponder responder;
    bool stillOpen = false;
    // The callback runs while the dialog is open, and IDCANCEL closes it afterwards. Whether it
    // was still visible after OK has to be noted in here, since the dialog is gone once Click
    // returns.
    responder.AnswerDialog(u"CDlgUpload", IDCANCEL, [&](CWnd& wnd) {
      auto& dialog = dynamic_cast<CDlgUpload&>(wnd);
      dialog.m_editFile.SetWindowText(c.file);
      dialog.m_editPicture.SetWindowText(c.picture);
      // The message box opens inside the SendMessage below, so its answer has to be waiting before
      // OK is pressed.
      if (c.answer)
        responder.AnswerMessageBox(c.answer);
      else
        responder.AnswerMessageBox(IDOK);
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      stillOpen = dialog.IsWindowVisible() != FALSE;
      return IDCANCEL;
    });
    Click(*page, Page::IDC_UPLOAD);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(responder.MessageTexts().back(), c.message);
  }
  EXPECT_TRUE(Names(*page).empty()) << "nothing was sent";

  // With a picture: stored under the template's id; the page refreshes and selects the last row.
  loom::ui::testing::ModalResponder responder;
  responder.AnswerDialog(u"CDlgUpload", IDOK, [&](CWnd& wnd) {
    auto& dialog = dynamic_cast<CDlgUpload&>(wnd);
    dialog.m_editFile.SetWindowText(repx);
    // The picture through its browse button.
    responder.AnswerFileDialog({png});
    dialog.m_editPicture.ClickBrowseButton();
    EXPECT_EQ(Text(dialog.m_editPicture), png);
    // Of the 250 characters put in, exactly kRemarkLimit may remain, so the limit has to act on
    // the control itself and not only when the dialog is sent.
    dialog.m_editRemark.ReplaceSel(CString(u'字', 250));
    EXPECT_EQ(dialog.m_editRemark.GetLimitText(), static_cast<UINT>(CDlgUpload::kRemarkLimit));
    EXPECT_EQ(Text(dialog.m_editRemark).GetLength(), CDlgUpload::kRemarkLimit) << "typing stops at the limit";
    loom::ui::testing::SaveScreenshot(dialog, "print_template_upload");
    return 0;
  });
  Click(*page, Page::IDC_UPLOAD);
  // The condition is asked repeatedly, so the row may arrive some time after the dialog has
  // closed. Fatal, because the checks below need that row.
  ASSERT_TRUE(WaitUntil([&] { return Names(*page).size() == 1; }));
  EXPECT_EQ(Names(*page), (std::vector<CString>{u"发货单.repx"}));
  ASSERT_NE(page->m_grid.GetCurSel(), nullptr);
  EXPECT_EQ(page->m_picturePanel.GetPictureCount(0), 1);
}

TEST_F(PrintTemplateLibraryE2eTest, BulkTransfersReportEachFileInTheProgressWindow) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  SelectModule(*page, u"员工管理");
  // The folder upload: a 4-byte file is dropped, a 5-byte one uploaded, a copy of another
  // module's template refused.
  const std::filesystem::path folder = m_files.Disk("上传");
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "小.repx") << "1234";
  // Five bytes is the smallest size this test expects to be kept, one more than the file above
  // that is dropped.
  std::ofstream(folder / "五.repx") << "12345";
  // The bytes are those of 甲.repx in 发织单. Name and module differ, so the refusal has to go by
  // content.
  std::ofstream(folder / "重复.repx") << "甲模板内容";
  m_responder.AnswerFolderDialog(CString::FromUtf8(folder.string()));
  Click(*page, Page::IDC_UPLOAD_FOLDER);
  const auto tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"文件过小时将自动移除！")), tips.end());
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"请勿重复上传！")), tips.end());
  // The dropped file and the refused copy do not count as failures: of three files one was
  // uploaded and 0 failed.
  EXPECT_EQ(LastTip(), CString(u"成功上传1个文件，失败0个文件"));
  EXPECT_EQ(Names(*page), (std::vector<CString>{u"五.repx"}));

  // A 201-byte name stops before anything is sent.
  const std::filesystem::path longFolder = m_files.Disk("长名");
  std::filesystem::create_directories(longFolder);
  // 196 letters and the five of ".repx" make 201 bytes.
  std::ofstream(longFolder / (std::string(196, 'a') + ".repx")) << "twohundred";  // 201 bytes
  // A file that could be uploaded by itself. It must not arrive either, which shows that the names
  // are checked before the first one is sent.
  std::ofstream(longFolder / "新.repx") << "new file";
  CloseTips();
  m_responder.AnswerFolderDialog(CString::FromUtf8(longFolder.string()));
  Click(*page, Page::IDC_UPLOAD_FOLDER);
  EXPECT_EQ(LastTip(), CString(u"文件或文件夹名称过长，请修改后重新上传！"));
  EXPECT_EQ(Names(*page), (std::vector<CString>{u"五.repx"}));

  // The backup over a store of one module: missing folders warned, a new file uploaded, a copy of
  // a known template skipped, the closing lines, then the lists refreshed.
  const CString cards = Store(u"牌仔管理");
  Write(cards + u"新单.repx", "新单内容");
  Write(cards + u"重复.repx", "甲模板内容");
  using Line = std::pair<CString, COLORREF>;
  // The window keeps each line's colour as its item data, so the expected lists below compare text
  // and colour together.
  const COLORREF blue = CDlgFileProcessMesg::kBlue, green = CDlgFileProcessMesg::kGreen,
                 red = CDlgFileProcessMesg::kRed;
  // Reads the list afresh at each call, as the worker goes on adding lines while the test waits.
  const auto lines = [page] {
    std::vector<Line> shown;
    CListBox& list = page->m_progress.m_listMessages;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      shown.emplace_back(text, static_cast<COLORREF>(list.GetItemData(i)));
    }
    return shown;
  };
  // Asks for two things: the worker has ended, and the last line begins with the given text. The
  // empty check has to come before back(), which needs at least one line.
  const auto finished = [&](const char16_t* last) {
    return WaitUntil([&] {
      const auto shown = lines();
      return !page->BulkWorkerRunning() && !shown.empty() && shown.back().first.Find(last) == 0;
    });
  };
  Click(*page, Page::IDC_BACKUP_ALL);
  ASSERT_TRUE(finished(u"本次成功备份"));
  // The warnings and folders follow the order of the module list. With the opening line, seven
  // warnings, three lines for 牌仔管理 and two closing lines this makes 13. The copy that was skipped
  // appears in neither count, so the result is 1 and 0.
  const std::vector<Line> backup = {{u"开始从本地备份,请勿操作........", blue},
                                    {u"请注意，发织单目录底下无文件", red},
                                    {u"请注意，出入库管理目录底下无文件", red},
                                    {u"请注意，收发货管理目录底下无文件", red},
                                    {u"开始备份牌仔管理目录", blue},
                                    {u"[新单.repx]文件备份成功", green},
                                    {u"[重复.repx]文件已存在，不重复备份", green},
                                    {u"请注意，员工管理目录底下无文件", red},
                                    {u"请注意，Abc目录底下无文件", red},
                                    {u"请注意，abc目录底下无文件", red},
                                    {u"请注意，..目录底下无文件", red},
                                    {u"---备份结束---", green},
                                    {u"本次成功备份1条,失败0条", green}};
  EXPECT_EQ(lines(), backup);
  // The newest line is selected, index 12 of 13, which keeps it in view as the list grows.
  EXPECT_EQ(page->m_progress.m_listMessages.GetCurSel(), static_cast<int>(backup.size()) - 1);
  // The module is selected again in every attempt, because the lists may be read again only after
  // the closing line has appeared. 重复.repx must not show up, as it was not uploaded.
  ASSERT_TRUE(WaitUntil([&] {
    SelectModule(*page, u"牌仔管理");
    return Names(*page) == std::vector<CString>{u"新单.repx"};
  })) << "the lists are read again";
  // Placed as a move to 500 x 450 centred on the screen places it.
  CRect place, moved;
  // Measured first, then moved and measured again. Comparing the two rectangles avoids a fixed
  // position, which would hold for one screen size only.
  page->m_progress.GetWindowRect(&place);
  page->m_progress.MoveWindow((GetSystemMetrics(SM_CXSCREEN) - 500) / 2, (GetSystemMetrics(SM_CYSCREEN) - 450) / 2, 500,
                              450);
  page->m_progress.GetWindowRect(&moved);
  EXPECT_EQ(place, moved);
  loom::ui::testing::SaveScreenshot(page->m_progress, "print_template_progress");

  // A name too long interrupts the backup: no closing lines.
  Write(cards + CString::FromUtf8(std::string(196, 'b') + ".repx"), "too long a name");
  Click(*page, Page::IDC_BACKUP_ALL);
  ASSERT_TRUE(finished(u"——备份中断——"));
  // The complete run above had 13 lines. Seven show that the list was emptied for this run and
  // that it ended part way.
  EXPECT_EQ(lines().size(), 7u);

  // Download all twice: the second run finds every safe copy identical.
  Click(*page, Page::IDC_DOWNLOAD_ALL);
  // The first run brings over what the store lacks. Its result is not checked, as it only prepares
  // the second.
  ASSERT_TRUE(finished(u"本次成功下载文件"));
  Click(*page, Page::IDC_DOWNLOAD_ALL);
  ASSERT_TRUE(finished(u"本次成功下载文件"));
  const auto second = lines();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), Line(u"开始从云端下载,请勿操作........", blue));
  // Counts the red lines, so the closing line can be built from the same number and the two must
  // agree.
  int unsafe = 0;
  // Leaves out the opening line and the last two, which close the run. With 10 lines i goes from 1
  // to 7.
  for (size_t i = 1; i + 2 < second.size(); ++i) {
    if (second[i].second == red) {
      ++unsafe;
      continue;
    }
    EXPECT_GE(second[i].first.Find(u"文件已存在，不重复下载"), 0) << second[i].first.ToUtf8();
  }
  EXPECT_EQ(unsafe, 3) << "the keys outside every module (孤儿, the seeded 牌仔) and the \"..\" module";
  CString closing;
  // An identical copy counts neither as downloaded nor as failed, so the first number is 0 and the
  // second equals the red lines.
  closing.Format(u"本次成功下载文件0个，失败%d个", unsafe);
  EXPECT_EQ(second.back(), Line(closing, blue));
}

TEST_F(PrintTemplateLibraryE2eTest, TheProgressWindowKeepsItsLinesOnItsOwnList) {
  // Never created as a window, so AddMessage has to notice the missing list by itself.
  CDlgFileProcessMesg early(nullptr);
  early.AddMessage(u"before", CDlgFileProcessMesg::kRed, FALSE);  // no window: nothing, no failure
  ASSERT_TRUE(OpenFrame());
  CDlgFileProcessMesg window(nullptr);
  ASSERT_TRUE(window.Create(CDlgFileProcessMesg::IDD, m_frame.get()));
  // TRUE as the last argument empties the list before the line is added, FALSE appends. After 60
  // appended lines the next TRUE brings the count back to 1.
  window.AddMessage(u"first", 0, TRUE);
  EXPECT_EQ(window.m_listMessages.GetCount(), 1);
  for (int i = 0; i < 60; ++i) window.AddMessage(u"line", CDlgFileProcessMesg::kGreen, FALSE);
  window.AddMessage(u"again", CDlgFileProcessMesg::kBlue, TRUE);
  EXPECT_EQ(window.m_listMessages.GetCount(), 1);
  for (int i = 0; i < 60; ++i) window.AddMessage(u"line", CDlgFileProcessMesg::kGreen, FALSE);
  // One line plus 60 more makes 61, so the last index is 60 and the selection has followed it.
  EXPECT_EQ(window.m_listMessages.GetCurSel(), 60);
  // The window is a child of the frame by its Create call and lives on the stack, so it is taken
  // down here while both still exist.
  window.DestroyWindow();
}

TEST_F(PrintTemplateLibraryE2eTest, AStoppedServiceKeepsTheModulesAndEmptiesTheLists) {
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  const int modules = page->m_listModules.GetCount();
  // Nothing after this point leaves the test early, so Restart at the end is reached and the next
  // test finds a running service again.
  Server().Stop();
  page->RefreshTemplateLists();
  EXPECT_EQ(page->m_listModules.GetCount(), modules);
  // The templates read before the stop must not stay on show as if they were current, while the
  // module list is kept.
  EXPECT_EQ(page->m_templates.GetCount(), 0);
  EXPECT_TRUE(Names(*page).empty());
  Server().Restart();
}

// Runs last: it empties the private folder.
TEST_F(PrintTemplateLibraryE2eTest, PicturesASecondPressPublicUploadsAndDeletingAFolderWhole) {
  // Seeded here and not in SetUp, because the backup test expects 新单.repx as the only template of
  // 牌仔管理. It has to be posted before the window opens and reads the lists.
  ASSERT_TRUE(HttpPost(
      u"/basic/test/print/template/files",
      CString::FromUtf8("[" + Fixture(Own("模板文件/牌仔管理/丙.repx"), "丙模板", 98, 0, 5100, false, "") + "]"),
      CString(), TRUE));
  // Set before the window opens, so that the page finds the factory marked when it asks;
  // m_bMayEditPublic below shows that it did.
  SetMark(true);
  Page* page = Open();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_bMayEditPublic, 1);
  SelectModule(*page, u"牌仔管理");
  SelectRows(*page, {u"丙.repx"});
  // The starting point for both ways of adding: a template without a picture. Deleting the picture
  // at the end of each round restores it for the next.
  ASSERT_EQ(page->m_picturePanel.GetPictureCount(0), 0);
  const CString png = CString::FromUtf8(m_files.Disk("丙.png").string());
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  ASSERT_TRUE(image.save(QString::fromStdString(DiskPath(png).string()), "PNG"));

  // A click on the empty preview and 添加 both store a picture under the template's id.
  const struct {
    const char* name;
    std::function<void()> press;
  } adds[] = {{"empty preview", [page] { page->SendMessage(UM_PIC_PREVIEW_PRESSED, 0, 0); }},
              {"添加", [page] { page->SendMessage(WM_COMMAND, Page::ID_PICTURE_ADD, 0); }}};
  for (const auto& add : adds) {
    SCOPED_TRACE(add.name);
    // The file dialog is modal and opens within the press, so its answer has to be prepared first.
    m_responder.AnswerFileDialog({png});
    add.press();
    EXPECT_EQ(LastTip(), CString(u"图片上传成功"));
    ASSERT_NE(page->m_grid.GetCurSel(), nullptr);
    EXPECT_EQ(page->m_grid.GetCurSel()->GetItem(0)->GetLabel(), CString(u"丙.repx"));
    EXPECT_EQ(page->m_picturePanel.GetPictureCount(0), 1);
    EXPECT_TRUE(FileExists(printtemplate::PictureCacheFolder(theApp().m_strDataRoot, u"牌仔管理") + u"丙.png"));
    // 删除 removes the service's picture records of the template.
    page->SendMessage(WM_COMMAND, Page::ID_PICTURE_DELETE, 0);
    EXPECT_EQ(page->m_picturePanel.GetPictureCount(0), 0);
    // Looks through the page's records as well, since an empty panel alone could hide a record
    // that is still in the list.
    for (int i = 0; i < page->m_pictures.GetCount(); ++i) EXPECT_NE(page->m_pictures.At(i)->ID, 5100);
  }

  // 一键下载 pressed again while its worker runs: refused, one worker.
  CloseTips();
  Click(*page, Page::IDC_DOWNLOAD_ALL);
  // The first click returns once its worker is started, so this one arrives while the transfer
  // runs and must not start a second.
  Click(*page, Page::IDC_DOWNLOAD_ALL);
  EXPECT_EQ(LastTip(), CString(u"正在传输模板，请等待本次完成后再操作！"));
  // Waits for the worker to end, so that it does not run alongside the upload and the deletions
  // below.
  ASSERT_TRUE(WaitUntil([&] { return !page->BulkWorkerRunning(); }));

  // A marked factory uploads into the shared folder, without its factory code.
  SelectTab(*page, 1);
  SelectModule(*page, u"员工管理");
  const CString repx = CString::FromUtf8(m_files.Disk("公共员工.repx").string());
  Write(repx, "<公共员工/>");
  m_responder.AnswerDialog(u"CDlgUpload", IDOK, [&](CWnd& wnd) {
    auto& dialog = dynamic_cast<CDlgUpload&>(wnd);
    dialog.m_editFile.SetWindowText(repx);
    // Prepared inside the callback, for the question that follows OK when no picture was chosen.
    // Yes lets the upload go on.
    m_responder.AnswerMessageBox(IDYES);  // without a picture
    return 0;
  });
  Click(*page, Page::IDC_UPLOAD);
  ASSERT_TRUE(WaitUntil([&] { return RowOf(*page, u"公共员工.repx") >= 0; }));
  bool found = false;
  // The grid check above goes by file name alone, so the path is taken from the record. It has to
  // begin with the shared prefix, which lacks DEMO01.
  for (int i = 0; i < page->m_templates.GetCount(); ++i) {
    const CDBFileInfoData* record = page->m_templates.At(i);
    if (record->cFileName != CString(u"公共员工.repx")) continue;
    found = true;
    EXPECT_EQ(record->cRelativePath, CString::FromUtf8(Shared("模板文件/员工管理/公共员工.repx")));
  }
  EXPECT_TRUE(found);

  // 一键删除 asks, naming the folder and the count; No keeps everything.
  const int shared = page->m_templates.GetCount();
  // The count taken above covers the whole tab and not just the selected module, and it has to
  // appear in the question. After No the number of records is unchanged.
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, Page::IDC_DELETE_ALL);
  CString question;
  question.Format(u"确定要删除公共目录的全部%d个模板吗？", shared);
  EXPECT_EQ(m_responder.MessageTexts().back(), question);
  EXPECT_EQ(page->m_templates.GetCount(), shared);
  SetMark(false);

  // Yes deletes every module's templates of the tab; an empty list then sends nothing and asks nothing.
  SelectTab(*page, 0);
  // Without a template left in the tab the deletion below would prove nothing, so the test stops
  // here in that case.
  ASSERT_GT(page->m_templates.GetCount(), 0);
  m_responder.AnswerMessageBox(IDYES);
  Click(*page, Page::IDC_DELETE_ALL);
  EXPECT_EQ(page->m_templates.GetCount(), 0);
  EXPECT_TRUE(Names(*page).empty());
  // No answer is prepared for the next click. An unchanged number of message texts shows that the
  // empty tab raised no question.
  const size_t asked = m_responder.MessageTexts().size();
  Click(*page, Page::IDC_DELETE_ALL);
  EXPECT_EQ(m_responder.MessageTexts().size(), asked);
}

}  // namespace
