// The order entry page and the style library through the real frame against loomserve: a new
// order filled from a style (header through the same-field map, one matrix row, pictures, stock
// button), an opened order left alone, a failed read filling nothing, the pick list after saves
// and 保存款式信息 with its picture replacement.
#include <QCoreApplication>
#include <QImage>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BCGPGridRow.h"
#include "DBFileInfo.h"
#include "DBGlobalSet.h"
#include "DBGridFieldSet.h"
#include "DBStyleMgn.h"
#include "DBWeavingOrderDetail.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "ModalResponder.h"
#include "OrderEntryE2eFixture.h"
#include "OrderEntryPageProbes.h"
#include "StandardResult.h"
#include "StyleLibraryRules.h"
#include "StylePictureTransfer.h"
#include "TempFolder.h"
#include "WeaveOrderMatrix.h"

namespace {

namespace fs = std::filesystem;
using loom::ui::testing::ModalResponder;

// Each test opens the page in the real frame and compares it with what the service stores.
// SaveNewOrder and TypeStyleNumber drive the page, while StyleFileNames, DeleteStyleFiles and
// RefuseNext talk to the service without it, so a wrong display cannot hide a wrong store.
// MapStyleFields changes the field captions on the service, and ReloadHeader then brings them into
// an open page. Pictures are written to a temporary folder of the test; copies that the page keeps
// elsewhere are listed for removal.
class OrderEntryStylesE2eTest : public OrderEntryE2eFixture {
 protected:
  OrderEntryStylesE2eTest() : OrderEntryE2eFixture("loom_order_styles_screen") {}
  void SetUp() override {
    OrderEntryE2eFixture::SetUp();
    // The list of recent style numbers outlives a page, and the pick-list test compares it whole,
    // so numbers left by another test would make that comparison fail. It is emptied on both sides
    // of a test.
    g_recentStyleNos.clear();
  }
  void TearDown() override {
    // These copies lie in the page's own style picture folder, not under m_files. Removing a path
    // that does not exist is no error for fs::remove, which matters because the sixth copy is
    // expected never to appear.
    for (const fs::path& path : m_localCopies) fs::remove(path);
    g_recentStyleNos.clear();
    OrderEntryE2eFixture::TearDown();
  }

  // A new order of the style with 5 pieces in M, every process ticked, saved.
  static void SaveNewOrder(CDlgWeaveOrderNew& page, const CString& style) {
    SetInputGridValue(&page.HeaderGrid(), u"cCusCode", u"杭州丝路服饰");
    SetInputGridValue(&page.HeaderGrid(), u"cKuanhao", style);
    SetInputGridValue(&page.HeaderGrid(), u"cWeaveOrder", u"typed");
    // The size set is assigned and applied before the row goes in, so the page already knows size
    // M when the matrix brings a count for it.
    page.m_setOrderSizes = {u"M"};
    page.ApplySizes(page.m_setOrderSizes);
    GridTableMap rows;
    // rows[0] creates the entry under key 0 right in the argument list, and BuildRow fills it as
    // its output.
    page.BuildRow(u"C01", u"藏青", u"", u"", u"", u"", {{u"M", u"5"}}, {}, nullptr, nullptr, 0.3, -1, {}, rows[0]);
    page.SetMatrixRows(rows);
    page.UpdateTotalPieces();
    page.TickAllProcesses();
    ModalResponder responder;
    // Any message box raised while saving is answered No, so the run cannot wait for a user. The
    // helper returns nothing; callers read m_bLastSaveStored to learn whether the order was
    // stored.
    responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
    page.SaveOrder();
  }
  // The id has to belong to a control of the page.
  static bool Visible(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowVisible() != 0; }
  // The header change message of the style-number cell, as the grid sends it after an edit.
  static void TypeStyleNumber(CDlgWeaveOrderNew& page, const CString& number) {
    // The number is written first, so the handler finds it in the cell. Writing alone is not the
    // edit message: SaveNewOrder sets this same cell and sends nothing.
    SetInputGridValue(&page.HeaderGrid(), u"cKuanhao", number);
    BCGPGRID_ITEM_INFO info;
    info.pItem = GetInputGridValueItem(&page.HeaderGrid(), u"cKuanhao");
    // A failing ASSERT leaves this helper but not the calling test, which carries on to its own
    // checks.
    ASSERT_NE(info.pItem, nullptr);
    // SendMessage returns after the handler has run. The info struct on the stack therefore lives
    // long enough, and callers can check the filled page in the next statement.
    page.SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_WEAVNEW_HEADER_GRID, reinterpret_cast<LPARAM>(&info));
  }
  static std::vector<CString> StyleFileNames(long long styleId) {
    CDBFileInfoList files;
    std::vector<CString> names;
    // A refused request gives the same empty list as a style without pictures, so callers
    // expecting none should not take this as proof that the service answered.
    if (!files.RequestStyleFiles(styleId, kFileStylePicture)) return names;
    for (int i = 0; i < files.GetCount(); ++i) names.push_back(files.At(i)->cFileName);
    return names;
  }
  static void DeleteStyleFiles(long long styleId) {
    CDBFileInfoList files;
    ASSERT_TRUE(files.RequestStyleFiles(styleId, kFileStylePicture));
    CString ids;
    // The ids go out in one request as a comma-separated list: files 4 and 9 give "4,9", the first
    // one taking no comma.
    for (int i = 0; i < files.GetCount(); ++i)
      ids += (ids.IsEmpty() ? u"" : u",") + CString(std::to_string(files.At(i)->ID));
    // With nothing to delete the request is left out, so the helper can also be used on a style
    // that has no pictures yet.
    if (ids.IsEmpty()) return;
    ASSERT_TRUE(files.RequestDeleteStyleFiles(styleId, ids));
  }
  // A picture (PNG) of its own colour.
  CString WritePicture(const std::string& name, Qt::GlobalColor colour) {
    QImage image(6, 4, QImage::Format_RGB32);
    // The fill colour makes the bytes of the pictures differ, so a comparison by content can tell
    // one from another.
    image.fill(colour);
    const fs::path path = m_files.Path() / fs::u8path(name);
    image.save(QString::fromStdString(path.string()), "PNG");
    return CString(path.string());
  }
  // A file that cannot be opened reads as an empty string rather than failing, so compare against
  // a file known to exist.
  static std::string Bytes(const CString& path) {
    std::ifstream in(DiskPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The next request to the path is answered with that message.
  static void RefuseNext(const char16_t* path, const char16_t* mesg) {
    // The refusal is armed for one request, so the call belongs directly before the action that
    // should meet it. The returned result object is owned here and freed on leaving.
    std::unique_ptr<CStandardResult> result(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    ASSERT_TRUE(result && result->IsSuccess());
  }
  // Order fields and style fields of one caption; the order's cUserDefine2 shows "针型" too.
  static void MapStyleFields() {
    CDBGridFieldSetList style;
    // The shared caption joins the two sides: fPrice is captioned 单价 here, and the tests read the
    // style's price back from the order's fUnitPrice. cStyleName gets the caption 客户名称 to offer a
    // match that must not be copied.
    const struct {
      const char16_t* field;
      const char16_t* caption;
    } fields[] = {{u"cNeedleType", u"针型"},         {u"fPrice", u"单价"},
                  {u"cStyleMemo", u"款式说明"},      {u"fWeight", u"单件重量"},
                  {u"cProductionMemo", u"生产说明"}, {u"cStyleName", u"客户名称"}};
    int sort = 1;
    for (const auto& f : fields)
      style.AddCopy(CDBGridFieldSet(f.field, f.caption, 1, sort++, 0, 0, 0, {}, u"StyleMgn"));
    ASSERT_TRUE(style.RequestImport(u"StyleMgn"));
    CDBGridFieldSetList order;
    // The order settings are read from the service so that the one record changed below keeps its
    // other values. The pointer found points into this list, which must stay alive until the
    // record is copied.
    ASSERT_TRUE(order.RequestList(u"WeavingOrderRd"));
    CDBGridFieldSet* custom = order.FindByFieldName(u"cUserDefine2");
    ASSERT_NE(custom, nullptr);
    custom->ShowName = u"针型";
    custom->bShow = 1;
    // The update sends a list of one record, leaving the other order fields out of the request.
    CDBGridFieldSetList one;
    one.AddCopy(*custom);
    ASSERT_TRUE(one.RequestUpdate());
  }
  // The page holds its own copy of the field settings, so it is emptied, read again and the header
  // grid rebuilt from it. Call this before writing header cells, as the tests do.
  static void ReloadHeader(CDlgWeaveOrderNew& page) {
    page.FieldSettings().DeleteAll();
    ASSERT_TRUE(page.FieldSettings().RequestList(u"WeavingOrderRd"));
    page.BuildHeaderGrid(TRUE);
  }

  // Source pictures for uploads and for the panel.
  TempFolder m_files;
  // Paths inside the page's style picture folder, for TearDown to delete.
  std::vector<fs::path> m_localCopies;
};

TEST_F(OrderEntryStylesE2eTest, ANewOrderFillsFromTheStyleAndAnOpenedOrderKeepsItsPage) {
  MapStyleFields();
  // The seed style KS-2024-001 (lines C01/C05 in S and M, C02 in L) with six pictures of its own.
  DeleteStyleFiles(1);
  std::vector<CString> sources;
  const Qt::GlobalColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
  // The upload order counts: ks-1.png to ks-5.png are later expected in the panel in this order,
  // and ks-6.png is the one left out.
  for (int i = 0; i < 6; ++i) {
    sources.push_back(WritePicture("ks-" + std::to_string(i + 1) + ".png", colours[i]));
    ASSERT_TRUE(UploadStylePicture(u"KS-2024-001", sources.back(), GetFileNameFromPath(sources.back())));
  }
  ASSERT_EQ(StyleFileNames(1).size(), 6u);

  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ReloadHeader(*page);
  page->MoveWindow(0, 0, 1200, 700);
  // A local copy with the stored bytes is kept as it is; one that differs is fetched again.
  const CString folder = CDlgWeaveOrderNew::StylePictureFolder();
  ASSERT_TRUE(CreateDirectoryTree(folder));
  // The paths are registered before any file is written there, so TearDown still cleans up when a
  // later assertion ends the test early.
  for (int i = 0; i < 6; ++i) m_localCopies.push_back(DiskPath(folder + GetFileNameFromPath(sources[i])));
  fs::copy_file(DiskPath(sources[0]), m_localCopies[0], fs::copy_options::overwrite_existing);
  // The first copy is dated a year back. A new download would write the file and change its time,
  // so finding this time again later proves the copy was left alone.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  fs::last_write_time(m_localCopies[0], old);
  // The temporary stream closes at the end of the statement, so the differing bytes are on disk
  // before the page looks at them.
  std::ofstream(m_localCopies[1], std::ios::binary) << "an older picture";

  SetInputGridValue(&page->HeaderGrid(), u"cCusName", u"手填客户");
  TypeStyleNumber(*page, u"KS-2024-001");
  // Several order keys from one style field; the other mapped fields as their types want.
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cNeedleType"), CString(u"12针"));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cUserDefine2"), CString(u"12针"));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanMemo"), CString(u"秋季主推"));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cMemo"), CString(u"领口加固"));
  // The texts are compared as numbers, so "128" and "128.00" would both pass.
  EXPECT_DOUBLE_EQ(_wtof(GetInputGridValue(&page->HeaderGrid(), u"fUnitPrice")), 128.0);
  EXPECT_DOUBLE_EQ(_wtof(GetInputGridValue(&page->HeaderGrid(), u"fPerWeight")), 0.35);
  // A style field outside the copied ones changes nothing.
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cCusName"), CString(u"手填客户"));
  // One row: the first line's colours and the union of the sizes at 0.
  ASSERT_EQ(page->MatrixRows().size(), 1u);
  EXPECT_EQ(SizePanelCell(*page, 0, u"MainColor"), CString(u"C01"));
  EXPECT_EQ(SizePanelCell(*page, 0, u"MainColorInfo"), CString(u"米白"));
  EXPECT_EQ(SizePanelCell(*page, 0, u"MatchColor"), CString(u"C05"));
  EXPECT_EQ(SizePanelCell(*page, 0, u"MatchColorInfo"), CString(u"藏青"));
  for (const char16_t* size : {u"S", u"M", u"L"}) EXPECT_EQ(SizePanelCell(*page, 0, size), CString(u"0"));
  EXPECT_EQ(page->m_setOrderSizes, (std::set<CString>{u"L", u"M", u"S"}));
  // The columns follow the sorted set, L before M before S, not the usual order of garment sizes.
  EXPECT_EQ(page->m_vecOrderSizes, (std::vector<CString>{u"L", u"M", u"S"}));
  // The page remembers which style it was filled from; the second half of the test uses this to
  // show that no fill took place.
  EXPECT_EQ(page->m_strCopyKuanhao, CString(u"KS-2024-001"));
  EXPECT_TRUE(Visible(*page, IDC_WEAVNEW_VIEWSTOCK));
  // The first five pictures, the sixth not shown nor fetched.
  std::vector<CString> shown;
  for (int i = 0; i < 5; ++i) shown.push_back(folder + GetFileNameFromPath(sources[i]));
  EXPECT_EQ(PanelPictures(*page), shown);
  // The three outcomes for local copies: the equal one keeps its old time, the differing one now
  // has the uploaded bytes, and the sixth was never created.
  EXPECT_EQ(fs::last_write_time(m_localCopies[0]), old);
  EXPECT_EQ(Bytes(folder + GetFileNameFromPath(sources[1])), Bytes(sources[1]));
  EXPECT_FALSE(fs::exists(m_localCopies[5]));
  loom::ui::testing::SaveScreenshot(*m_frame, "order_entry_style");

  // An opened order: only the typed cell changes.
  page->m_bOpenExisting = 1;
  page->m_strWeaveOrder = u"JG20260001";
  page->LoadOrder(u"JG20260001");
  page->EnableEditing(1);
  // Snapshots by value, taken after loading, since the order has brought its own rows, needle type
  // and pictures.
  const GridTableMap rows = page->MatrixRows();
  const CString needle = GetInputGridValue(&page->HeaderGrid(), u"cNeedleType");
  const CString copied = page->m_strCopyKuanhao;
  const std::vector<CString> pictures = PanelPictures(*page);
  // A style other than the one filled before, so a fill would show in m_strCopyKuanhao as well as
  // in the cells.
  TypeStyleNumber(*page, u"KS-2024-002");
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanhao"), CString(u"KS-2024-002"));
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cNeedleType"), needle);
  EXPECT_EQ(page->MatrixRows().size(), rows.size());
  EXPECT_EQ(SizePanelCell(*page, 0, u"MainColor"), MatrixCellText(rows.at(0), u"MainColor"));
  EXPECT_EQ(page->m_strCopyKuanhao, copied);
  EXPECT_EQ(PanelPictures(*page), pictures);
}

TEST_F(OrderEntryStylesE2eTest, AStyleThatCannotBeReadFillsNothing) {
  MapStyleFields();
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  ReloadHeader(*page);
  const struct {
    const char* name;
    const char16_t* style;
    // Null means that no request is refused and the style number itself is the reason for the
    // failure.
    const char16_t* refusedPath;
  } cases[] = {
      {"a style number the library does not know", u"KS-UNKNOWN", nullptr},
      {"the style read refused", u"KS-2024-001", u"/basic/style/get/info"},
      {"the colour lines refused", u"KS-2024-001", u"/basic/style/get/details"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The hand-typed values are written anew in each round, so a case does not depend on the one
    // before it.
    SetInputGridValue(&page->HeaderGrid(), u"cNeedleType", u"手填针型");
    SetInputGridValue(&page->HeaderGrid(), u"fUnitPrice", u"9.5");
    const GridTableMap before = page->MatrixRows();
    const std::set<CString> sizes = page->m_setOrderSizes;
    // In the last case the style itself can be read and just its colour lines are refused. The
    // header must stay untouched even then, so the page may not fill it before both reads have
    // succeeded.
    if (c.refusedPath) RefuseNext(c.refusedPath, u"拒绝");
    TypeStyleNumber(*page, c.style);
    EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cNeedleType"), CString(u"手填针型"));
    EXPECT_DOUBLE_EQ(_wtof(GetInputGridValue(&page->HeaderGrid(), u"fUnitPrice")), 9.5);
    EXPECT_EQ(page->MatrixRows().size(), before.size());
    EXPECT_EQ(page->m_setOrderSizes, sizes);
  }
}

TEST_F(OrderEntryStylesE2eTest, ThePickListStartsWithTheStylesOfTheOrdersSaved) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  for (const char16_t* number : {u"KS-PICK-A", u"KS-PICK-B"}) {
    CDBStyleMgnRdData style;
    style.cStyleNo = number;
    // The memo lets the test see that a pick row carries the stored style's data and not merely
    // the number remembered from the save.
    style.cStyleMemo = u"挑选";
    ASSERT_TRUE(style.RequestAdd());
  }
  // Saving A, B and A again takes the recent list through [A], [B, A] and [A, B]: a repeated
  // number moves to the front and is not entered twice.
  for (const char16_t* number : {u"KS-PICK-A", u"KS-PICK-B", u"KS-PICK-A"}) {
    SaveNewOrder(*page, number);
    ASSERT_TRUE(page->m_bLastSaveStored) << CString(number).ToUtf8();
  }
  EXPECT_EQ(g_recentStyleNos, (std::vector<CString>{u"KS-PICK-A", u"KS-PICK-B"}));
  GridTableMap picked;
  ASSERT_GE(page->GetStylePickRows(&picked, 0), 4);
  EXPECT_EQ(MatrixCellText(picked.at(0), u"cStyleNo"), CString(u"KS-PICK-A"));
  EXPECT_EQ(MatrixCellText(picked.at(1), u"cStyleNo"), CString(u"KS-PICK-B"));
  EXPECT_EQ(MatrixCellText(picked.at(0), u"cStyleMemo"), CString(u"挑选"));
  // The style-number cell's pop-up asks the page for these rows.
  GridTableMap offered;
  ASSERT_EQ(page->StyleCellPickRows(offered), static_cast<int>(picked.size()));
  EXPECT_EQ(MatrixCellText(offered.at(1), u"cStyleNo"), CString(u"KS-PICK-B"));
  // The seed styles follow, each once.
  std::multiset<CString> numbers;
  for (const auto& [key, row] : picked) numbers.insert(MatrixCellText(row, u"cStyleNo"));
  EXPECT_EQ(numbers.count(u"KS-PICK-A"), 1u);
  EXPECT_EQ(numbers.count(u"KS-2024-001"), 1u);
}

TEST_F(OrderEntryStylesE2eTest, SavingAsAStyleStoresTheHeaderAndReplacesThePictures) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // The count before any save is the base for two checks: no style is added without a number, and
  // two saves of one number add exactly one.
  const int stylesBefore = CDBStyleMgnRdList::RequestCount(CString(), kStyleSortByCreation);
  // No style number: nothing is sent.
  SetInputGridValue(&page->HeaderGrid(), u"cKuanhao", u"");
  EXPECT_EQ(page->SaveAsStyle(), 0);
  EXPECT_TRUE(TipOpen(u"请输入款号！"));
  EXPECT_EQ(CDBStyleMgnRdList::RequestCount(CString(), kStyleSortByCreation), stylesBefore);

  SetInputGridValue(&page->HeaderGrid(), u"cKuanhao", u"KS-46-NEW");
  SetInputGridValue(&page->HeaderGrid(), u"cNeedleType", u"9针");
  // The quotation marks must survive the way to the service and back unchanged.
  SetInputGridValue(&page->HeaderGrid(), u"cKuanMemo", u"带\"引号\"的说明");
  SetInputGridValue(&page->HeaderGrid(), u"fUnitPrice", u"56.5");
  // The # in the name is deliberate: the style record keeps front#1.png as its main picture, while
  // the stored file is listed as front-1.png.
  const CString first = WritePicture("front#1.png", Qt::red);
  const CString second = WritePicture("back.png", Qt::blue);
  ASSERT_EQ(page->PicturePanel().AddPicture(0, first), 1);
  // AddPicture gives 1 for the second picture too, so its result is not the panel's total.
  ASSERT_EQ(page->PicturePanel().AddPicture(0, second), 1);
  // 保存款式信息 of the commands menu.
  page->RunMoreCommand(35574);
  EXPECT_TRUE(TipOpen(u"保存款式成功，正在上传图片..."));
  // The tip speaks of an upload under way, but the service is read at once, so the command must
  // have finished its uploads before it returned.
  CDBStyleMgnRdData stored;
  ASSERT_TRUE(stored.RequestInfo(u"KS-46-NEW"));
  EXPECT_EQ(page->m_strSavedStyleNo, CString(u"KS-46-NEW"));
  EXPECT_EQ(stored.cNeedleType, CString(u"9针"));
  EXPECT_EQ(stored.cStyleMemo, CString(u"带\"引号\"的说明"));
  EXPECT_DOUBLE_EQ(stored.fPrice, 56.5);
  EXPECT_EQ(stored.cMainPic, CString(u"front#1.png"));
  EXPECT_EQ(StyleFileNames(stored.ID), (std::vector<CString>{u"front-1.png", u"back.png"}));

  // Saved again with other pictures: the style holds exactly the page's pictures.
  page->PicturePanel().ClearAll();
  // One picture is new and one was stored by the first save. Afterwards front-1.png must be gone
  // and back.png still be there.
  const CString third = WritePicture("side.png", Qt::green);
  ASSERT_EQ(page->PicturePanel().AddPicture(0, third), 1);
  ASSERT_EQ(page->PicturePanel().AddPicture(0, second), 1);
  SetInputGridValue(&page->HeaderGrid(), u"cNeedleType", u"7针");
  EXPECT_EQ(page->SaveAsStyle(), 1);
  CDBStyleMgnRdData again;
  ASSERT_TRUE(again.RequestInfo(u"KS-46-NEW"));
  // The same ID shows that the second save updated the style instead of adding another.
  EXPECT_EQ(again.ID, stored.ID);
  EXPECT_EQ(again.cNeedleType, CString(u"7针"));
  std::vector<CString> names = StyleFileNames(stored.ID);
  EXPECT_EQ(std::set<CString>(names.begin(), names.end()), (std::set<CString>{u"side.png", u"back.png"}));
  EXPECT_EQ(CDBStyleMgnRdList::RequestCount(CString(), kStyleSortByCreation), stylesBefore + 1);

  // An upload that fails keeps the old pictures.
  CloseTips();
  page->PicturePanel().ClearAll();
  ASSERT_EQ(page->PicturePanel().AddPicture(0, first), 1);
  // The style data is saved but the pictures cannot be uploaded. Since side.png and back.png must
  // survive, the old pictures may go only after the new ones have arrived.
  RefuseNext(u"/file/get/upload/url", u"拒绝");
  // The result is 1 here and for the refused save below as well; the tip is what tells a failure
  // from a success.
  EXPECT_EQ(page->SaveAsStyle(), 1);
  EXPECT_TRUE(TipOpen(u"款式图片上传失败！请重试"));
  names = StyleFileNames(stored.ID);
  EXPECT_EQ(std::set<CString>(names.begin(), names.end()), (std::set<CString>{u"side.png", u"back.png"}));

  // A refused style save tells so and touches no picture.
  CloseTips();
  // The panel still holds one picture while the style has two, so replacing pictures after the
  // refusal would show in the count.
  RefuseNext(u"/basic/style/update", u"拒绝");
  EXPECT_EQ(page->SaveAsStyle(), 1);
  EXPECT_TRUE(TipOpen(u"保存款式失败!"));
  EXPECT_EQ(StyleFileNames(stored.ID).size(), 2u);
}

TEST_F(OrderEntryStylesE2eTest, TheOrderSaveReplacesTheStylesPicturesWhenTheSettingIsOn) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // KS-2024-002 (style 2) starts without pictures.
  DeleteStyleFiles(2);
  const CString front = WritePicture("order-front.png", Qt::red);
  const CString back = WritePicture("order-back.png", Qt::blue);
  // The cases build on each other and must keep this order: the first stores the front picture,
  // the second replaces it with the back, and the third finds the back picture untouched.
  const struct {
    const char* name;
    const char16_t* setting;
    CString picture;
    std::vector<CString> expected;
  } cases[] = {
      {"setting on", u"1", front, {u"order-front.png"}},
      {"setting on again: the old picture goes", u"1", back, {u"order-back.png"}},
      {"setting off: the style keeps its pictures", u"0", front, {u"order-back.png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The shared settings are emptied first, so the value of the round before does not remain
    // beside the new one under the same name.
    CDBGlobalSetList::GetShared()->DeleteAll();
    CDBGlobalSetData setting;
    setting.myName = u"自动更新款式信息";
    setting.myValue = c.setting;
    CDBGlobalSetList::GetShared()->AddCopy(setting);
    page->PicturePanel().ClearAll();
    ASSERT_EQ(page->PicturePanel().AddPicture(0, c.picture), 1);
    SaveNewOrder(*page, u"KS-2024-002");
    ASSERT_TRUE(page->m_bLastSaveStored);
    EXPECT_EQ(StyleFileNames(2), c.expected);
  }
}

TEST_F(OrderEntryStylesE2eTest, AStyleWithoutColourLinesGivesOneRowOfEverySizeKnown) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDBStyleMgnRdData style;
  style.cStyleNo = u"KS-NO-LINES";
  ASSERT_TRUE(style.RequestAdd());
  const std::set<CString> known = CDBWeavingOrderDetailList::RequestOrderSizes();
  // With no sizes known the loop below would check nothing and still pass.
  ASSERT_FALSE(known.empty());
  TypeStyleNumber(*page, u"KS-NO-LINES");
  ASSERT_EQ(page->MatrixRows().size(), 1u);
  EXPECT_EQ(SizePanelCell(*page, 0, u"MainColor"), CString());
  EXPECT_EQ(page->m_setOrderSizes, known);
  for (const CString& size : known) EXPECT_EQ(SizePanelCell(*page, 0, size), CString(u"0")) << size.ToUtf8();
  // The stock button is hidden here and shown after a fill from a style with colour lines.
  EXPECT_FALSE(Visible(*page, IDC_WEAVNEW_VIEWSTOCK));
}

// The counts after a style fills a new order, under each count view: an order not saved yet has
// nothing sent or done, so every size reads its plain 0 and the total stays 0.
TEST_F(OrderEntryStylesE2eTest, TheCountsAfterAStyleFillReadZeroUnderEveryView) {
  struct Case {
    const char* name;
    // A pointer to the flag member lets one loop switch on a different count view in each round.
    int CDlgWeaveOrderNew::*flag;
  };
  const Case cases[] = {
      {"只显示总件数", &CDlgWeaveOrderNew::m_bPiecesTotalOnly}, {"已完成", &CDlgWeaveOrderNew::m_bPiecesFinished},
      {"未完成", &CDlgWeaveOrderNew::m_bPiecesUnfinished},      {"库存", &CDlgWeaveOrderNew::m_bPiecesStock},
      {"已发货", &CDlgWeaveOrderNew::m_bPiecesShipped},
  };
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags are cleared together because the page is reused; otherwise the view of the
    // previous round would still be on.
    page->m_bPiecesTotalOnly = page->m_bPiecesFinished = page->m_bPiecesUnfinished = 0;
    page->m_bPiecesStock = page->m_bPiecesShipped = 0;
    (page->*c.flag) = 1;
    // Typed pieces of an earlier style go with the refill.
    page->m_setOrderSizes = {u"M"};
    page->ApplySizes(page->m_setOrderSizes);
    // Colour C09 with 7 pieces in M stands in the matrix before the fill. Afterwards C01 with M at
    // 0 must be there, so neither the old row nor its count survives.
    GridTableMap rows;
    page->BuildRow(u"C09", u"黑", u"", u"", u"", u"", {{u"M", u"7"}}, {}, nullptr, nullptr, 0.3, -1, {}, rows[0]);
    page->SetMatrixRows(rows);
    page->UpdateTotalPieces();
    TypeStyleNumber(*page, u"KS-2024-001");
    ASSERT_EQ(page->MatrixRows().size(), 1u);
    EXPECT_EQ(SizePanelCell(*page, 0, u"MainColor"), CString(u"C01"));
    for (const char16_t* size : {u"S", u"M", u"L"})
      EXPECT_EQ(SizePanelCell(*page, 0, size), CString(u"0")) << CString(size).ToUtf8();
    EXPECT_EQ(SizePanelCell(*page, 0, u"SumNum"), CString(u"0"));
  }
}

}  // namespace
