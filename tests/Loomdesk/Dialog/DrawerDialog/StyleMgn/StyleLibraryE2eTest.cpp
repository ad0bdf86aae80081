// 款式管理 and 款式详情 through the frame against loomserve: pages of cards searched and sorted,
// the sort kept, 删除 asking and removing the style before its files, a new style saved with the
// id of the reply, a refused save restoring the record, and picture and machine-file deletions
// that reach the service only with 保存.
#include <QBuffer>
#include <QImage>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridRowMid.h"
#include "Clipboard.h"
#include "DBFileInfo.h"
#include "DBGridFieldSet.h"
#include "DlgBCGGrid.h"
#include "DlgStyleMgn.h"
#include "DlgStyleMgnDetail.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "StandardResult.h"
#include "StyleDetailRules.h"
#include "StyleMgnPages.h"
#include "StylePictureTransfer.h"
#include "TempFolder.h"
#include "WaitUntil.h"

namespace {

namespace fs = std::filesystem;

class StyleLibraryE2eTest : public PageE2eTest {
 protected:
  StyleLibraryE2eTest() : PageE2eTest({.screen = "loom_style_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterStyleMgnPages();
    // The factory's style fields as the detail dialog shows them.
    CDBGridFieldSetList fields;
    const struct {
      const char16_t* field;
      const char16_t* caption;
      int type, mustFill;
    } settings[] = {{u"cStyleNo", u"款号", 0, 1},    {u"cStyleName", u"款式名称", 0, 0},
                    {u"cNeedleType", u"针型", 0, 0}, {u"fWeight", u"重量", 2, 0},
                    {u"fPrice", u"单价", 2, 0},      {u"cStyleMemo", u"款式说明", 0, 0},
                    {u"nUnknown", u"未知", 0, 0}};
    int sort = 1;
    for (const auto& f : settings)
      fields.AddCopy(
          CDBGridFieldSet(f.field, f.caption, 1, sort++, 0, 0, f.type, {}, u"StyleMgn", CString(), f.mustFill));
    ASSERT_TRUE(fields.RequestImport(u"StyleMgn"));
  }

  long long AddStyle(const CString& number) {
    CDBStyleMgnRdData style;
    style.cStyleNo = number;
    style.cUCode = CString(Server().FactoryCode());
    style.cNeedleType = u"12针";
    return style.RequestAddNewId();
  }
  CString Picture(const char* name, Qt::GlobalColor colour) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    const fs::path path = m_files.Disk(name);
    image.save(QString::fromStdString(path.string()), "PNG");
    return CString(path.string());
  }
  CString TextFile(const std::string& relative, const std::string& text) {
    const fs::path path = m_files.Disk(relative.c_str());
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return CString(path.string());
  }
  static int Files(long long styleId, int type) {
    CDBFileInfoList files;
    return files.RequestStyleFiles(styleId, type) ? files.GetCount() : -1;
  }
  static void Search(CDlgStyleMgn& page, const CString& text) {
    page.m_editSearch.SetWindowText(text);
    page.m_editSearch.OnSearch();
  }
  static CString PageText(CDlgStyleMgn& page) {
    CString text;
    page.m_staticPage.GetWindowText(text);
    return text;
  }
  static void Select(CDlgStyleMgn& page, int index) {
    CardClickInfo info;
    info.nRow = index / page.CardsPerRow();
    info.nColumn = index % page.CardsPerRow();
    page.SendMessage(UM_CARD_LBUTTONDOWN, 0, reinterpret_cast<LPARAM>(&info));
  }
  static std::unique_ptr<CStyleRecordHolder> Stored(const CString& number) {
    auto holder = std::make_unique<CStyleRecordHolder>();
    if (!holder->RequestInfo(number)) return nullptr;
    return holder;
  }

  // The detail dialog on the style (a new one without), act run inside it; its result.
  int Detail(const CStyleRecordHolder* style, int result, const std::function<void(CDlgStyleMgnDetail&)>& act) {
    CDlgStyleMgnDetail detail(nullptr);
    detail.SetStyleRecord(style);
    detail.m_nOpenMode = style != nullptr ? 2 : 1;
    m_responder.AnswerDialog(u"CDlgStyleMgnDetail", result, [&](CWnd& wnd) {
      act(dynamic_cast<CDlgStyleMgnDetail&>(wnd));
      return 0;
    });
    return static_cast<int>(detail.DoModal());
  }
  // The shown rows of the field grid: (field, caption).
  static std::vector<std::pair<CString, CString>> ShownFields(CDlgStyleMgnDetail& d) {
    std::vector<std::pair<CString, CString>> fields;
    CJumpGrid* grid = d.FieldGrid();
    for (int i = 0; grid != nullptr && i < grid->GetRowCount(); ++i) {
      CBCGPGridRow* row = grid->GetRow(i);
      const auto* shown = dynamic_cast<CBCPGridRowMid*>(row);
      if (shown == nullptr || !shown->m_bShowItems || row->GetItem(kInputGridKeyColumn) == nullptr) continue;
      fields.emplace_back(row->GetItem(kInputGridKeyColumn)->GetLabel(), row->GetItem(0)->GetLabel());
    }
    return fields;
  }
  // A child's rectangle in the parent's client area, as "left,top,right,bottom".
  static std::string ChildRect(CWnd& parent, CWnd* child) {
    CRect rect;
    if (child != nullptr) {
      child->GetWindowRect(&rect);
      parent.ScreenToClient(&rect);
    }
    return RectText(rect);
  }
  static std::string RectText(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
  }
  static CRect Grown(const CRect& r, int dl, int dt, int dr, int db) {
    return CRect(r.left + dl, r.top + dt, r.right + dr, r.bottom + db);
  }

  TempFolder m_files;
};

// The factory's defaults of "StyleMgn" show the style's own fields, 款号 first; 字段显示设置 fills
// the grid again; a new style is numbered and saved through it.
TEST_F(StyleLibraryE2eTest, AFreshFactorysFieldsShowTheStyleNumberFirst) {
  ASSERT_TRUE(OpenFrame());
  std::unique_ptr<CStandardResult> reset(
      HttpPostGetResult(u"/basic/grid/field/reset/one", CString(), HttpQueryParam(u"cTableName", u"StyleMgn"), FALSE));
  ASSERT_TRUE(reset && reset->IsSuccess());
  ASSERT_EQ(Detail(nullptr, IDOK,
                   [this](CDlgStyleMgnDetail& d) {
                     const auto fields = ShownFields(d);
                     ASSERT_EQ(fields.size(), 10u);
                     EXPECT_EQ(fields[0], std::make_pair(CString(u"cStyleNo"), CString(u"款号")));
                     for (const char16_t* field :
                          {u"cStyleName", u"cNeedleType", u"cYarnType", u"fWeight", u"fWasteYarnWeight", u"fPrice",
                           u"fGongJia", u"cStyleMemo", u"cProductionMemo"})
                       EXPECT_NE(std::find_if(fields.begin(), fields.end(),
                                              [&](const auto& f) { return f.first == CString(field); }),
                                 fields.end())
                           << CString(field).ToUtf8();
                     // Settings changed meanwhile: 字段显示设置 fills the grid again from them.
                     CDBGridFieldSetList two;
                     two.AddCopy(CDBGridFieldSet(u"fPrice", u"价", 1, 1, 0, 0, 5, {}, u"StyleMgn"));
                     two.AddCopy(CDBGridFieldSet(u"cStyleNo", u"款号", 1, 2, 0, 0, 0, {}, u"StyleMgn"));
                     ASSERT_TRUE(two.RequestImport(u"StyleMgn"));
                     m_responder.AnswerDialog(u"CDlgFieldSet", IDOK);
                     d.SendMessage(WM_COMMAND, IDC_STYLE_DETAIL_FIELDS_SETTINGS, 0);
                     EXPECT_EQ(ShownFields(d),
                               (std::vector<std::pair<CString, CString>>{{u"fPrice", u"价"}, {u"cStyleNo", u"款号"}}));
                     SetInputGridValue(d.FieldGrid(), u"cStyleNo", u" FRESH-1 ");
                     SetInputGridValue(d.FieldGrid(), u"fPrice", u"12.345");
                   }),
            IDOK);
  const std::unique_ptr<CStyleRecordHolder> saved = Stored(u"FRESH-1");
  ASSERT_NE(saved, nullptr);
  // The service keeps money to the cent.
  EXPECT_DOUBLE_EQ(saved->fPrice, 12.35);
}

// The test seed's library: 21 styles in pages, the first with three pictures, two machine files
// and the two colour groups of its details.
TEST_F(StyleLibraryE2eTest, TheSeededLibraryPagesItsStylesAndItsFirstStyleOpensWhole) {
  ASSERT_TRUE(OpenFrame());
  std::unique_ptr<CStandardResult> seeded(
      HttpGetResult(u"/basic/test/style/library/seed",
                    HttpQueryParam(u"count", 21) + HttpQueryParam(u"prefix", u"SEED-"), FALSE, CString()));
  ASSERT_TRUE(seeded && seeded->IsSuccess());
  auto* page = OpenPage<CDlgStyleMgn>(227);
  ASSERT_NE(page, nullptr);
  Search(*page, u"SEED-");
  const int size = page->PageSize();
  ASSERT_GT(size, 0);
  EXPECT_EQ(page->m_nPageCount, StylePageCount(21, size));
  EXPECT_EQ(page->m_styles.size(), static_cast<std::size_t>(std::min(21, size)));
  // The cards' pictures land in the styles' cache folders; a page whose pictures are cached with
  // the listed digest fetches none of them again.
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->m_nPendingPictures < 1; }));
  const CString root = GetModuleFolderPath(CString());
  const CString shown = page->StyleAt(0, 0)->cStyleNo;
  const fs::path cached = DiskPath(StylePictureCacheFolder(root.Left(root.GetLength() - 1), shown) + shown + u".png");
  ASSERT_TRUE(fs::exists(cached)) << cached;
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  fs::last_write_time(cached, old);
  page->Refresh(1);
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->m_nPendingPictures < 1; }));
  EXPECT_EQ(fs::last_write_time(cached), old);

  CDBStyleMgnRdList styles;
  EXPECT_EQ(CDBStyleMgnRdList::RequestCount(u"SEED-", 1), 21);
  ASSERT_TRUE(styles.RequestPage(u"SEED-", 1, 3, 10));
  EXPECT_EQ(styles.GetCount(), 1);  // 21 styles at 10 a page: the third page holds one
  const std::unique_ptr<CStyleRecordHolder> first = Stored(u"SEED-0001");
  ASSERT_NE(first, nullptr);
  Detail(first.get(), IDCANCEL, [](CDlgStyleMgnDetail& d) {
    EXPECT_EQ(d.PicturePanel().GetPictureCount(0), 3);
    EXPECT_EQ(d.MachineFiles().size(), 2u);
    GridTableMap groups;
    ASSERT_TRUE(d.ColourPanel()->GetTableData(groups));
    ASSERT_EQ(groups.size(), 2u);
    const auto cell = [&](std::int64_t row, const char16_t* field) {
      const auto it = groups[row].find(field);
      return it != groups[row].end() ? it->second.m_strText : CString();
    };
    EXPECT_EQ(cell(0, u"S"), CString(u"10"));
    EXPECT_EQ(cell(0, u"M"), CString(u"5"));
    EXPECT_EQ(cell(0, u"Sum"), CString(u"15"));
    EXPECT_EQ(cell(1, u"S"), CString(u"7"));
    EXPECT_EQ(cell(1, u"Sum"), CString(u"7"));
  });
}

// Growing the dialog: the colour groups grow both ways, the files in width, the fields in height,
// the buttons move down and the pictures stay.
TEST_F(StyleLibraryE2eTest, ThePanelsFollowTheDialogsSizeWhichIsKeptForTheNextOpening) {
  ASSERT_TRUE(OpenFrame());
  CRect grown;
  Detail(nullptr, IDCANCEL, [&](CDlgStyleMgnDetail& d) {
    CWnd* pictures = &d.PicturePanel();
    CWnd* colours = d.ColourPanel();
    CWnd* files = d.FilePanel();
    CWnd* fields = d.FieldGrid();
    CWnd* save = d.GetDlgItem(IDOK);
    CWnd* settings = d.GetDlgItem(IDC_STYLE_DETAIL_FIELDS_SETTINGS);
    CWnd* controls[] = {pictures, colours, files, fields, save, settings};
    CRect before[6];
    for (int k = 0; k < 6; ++k) {
      controls[k]->GetWindowRect(&before[k]);
      d.ScreenToClient(&before[k]);
    }
    CRect window, client;
    d.GetWindowRect(&window);
    d.GetClientRect(&client);
    d.MoveWindow(window.left, window.top, window.Width() + 120, window.Height() + 90);
    loom::testing::PumpEvents();
    CRect larger;
    d.GetClientRect(&larger);
    const int dx = larger.Width() - client.Width(), dy = larger.Height() - client.Height();
    EXPECT_GE(dx, 120);
    EXPECT_GE(dy, 90);
    const struct {
      const char* name;
      CWnd* control;
      CRect expected;
    } cases[] = {
        {"pictures", pictures, before[0]},
        {"colour groups", colours, Grown(before[1], 0, 0, dx, dy)},
        {"files", files, Grown(before[2], 0, 0, dx, 0)},
        {"fields", fields, Grown(before[3], 0, 0, 0, dy)},
        {"保存", save, Grown(before[4], 0, dy, 0, dy)},
        {"字段显示设置", settings, Grown(before[5], 0, dy, 0, dy)},
    };
    for (const auto& c : cases) EXPECT_EQ(ChildRect(d, c.control), RectText(c.expected)) << c.name;
    d.GetWindowRect(&grown);
  });
  // The rectangle is kept in DlgPosSave.ini and the next opening takes it.
  const CString file = PageHost().m_strDlgPosIniPath;
  EXPECT_EQ(ReadIniValue(u"CDlgStyleMgnDetail", u"SizeW", file), CString(std::to_string(grown.Width())));
  EXPECT_EQ(ReadIniValue(u"CDlgStyleMgnDetail", u"SizeH", file), CString(std::to_string(grown.Height())));
  Detail(nullptr, IDCANCEL, [&](CDlgStyleMgnDetail& d) {
    CRect reopened;
    d.GetWindowRect(&reopened);
    // The whole rectangle comes back as it was saved: it does not grow by the frame.
    EXPECT_EQ(RectText(reopened), RectText(grown));
  });
}

// The picture menu over the preview: 粘贴 only with pictures on the clipboard, 删除 only with one
// selected; opened twice and then 粘贴 adds the pictures once. A press on the empty preview opens
// the picker, on a picture it does nothing.
TEST_F(StyleLibraryE2eTest, ThePictureMenuAndThePreviewPress) {
  ASSERT_TRUE(OpenFrame());
  const CString picture = Picture("menu.png", Qt::red);
  const CString notAPicture = TextFile("notes.txt", "not a picture");
  Detail(nullptr, IDCANCEL, [&](CDlgStyleMgnDetail& d) {
    CDlgPic& panel = d.PicturePanel();
    CPoint preview(6, 6);
    panel.ClientToScreen(&preview);
    ASSERT_TRUE(panel.IsPointInPreview(preview));
    const auto offered = [&](loom::ui::testing::ModalResponder& responder) {
      std::vector<UINT> ids;
      d.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(panel.GetSafeHwnd()), MAKELPARAM(preview.x, preview.y));
      if (!responder.Shown().empty())
        for (const auto& item : responder.Shown().back().menuItems) ids.push_back(item.first);
      return ids;
    };
    {
      ASSERT_TRUE(OpenClipboard(nullptr));
      EmptyClipboard();
      CloseClipboard();
      loom::ui::testing::ModalResponder responder;
      EXPECT_EQ(offered(responder), (std::vector<UINT>{ID_STYLE_ADD}));
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_TRUE(ClipboardWriteFileDrop({notAPicture, picture}));  // the text file is left out
    CloseClipboard();
    {
      loom::ui::testing::ModalResponder responder;
      EXPECT_EQ(offered(responder), (std::vector<UINT>{ID_STYLE_ADD, ID_STYLE_PASTE}));
      offered(responder);
      responder.AnswerMenu(ID_STYLE_PASTE);
      offered(responder);
      EXPECT_TRUE(loom::testing::WaitUntil([&] { return panel.GetPictureCount(0) > 0; }));
      loom::testing::PumpEvents();
      EXPECT_EQ(panel.GetPictureCount(0), 1);
    }
    {
      loom::ui::testing::ModalResponder responder;
      d.m_nSelectedPicture = -1;
      panel.SelectPicture(0, 0);
      EXPECT_EQ(offered(responder), (std::vector<UINT>{ID_STYLE_ADD, ID_STYLE_PASTE, ID_STYLE_DELETE_PICTURE}));
    }
    // With a picture the press opens nothing; without one it opens the picker.
    {
      loom::ui::testing::ModalResponder responder;
      d.SendMessage(UM_PIC_PREVIEW_PRESSED, 0, 0);
      EXPECT_EQ(responder.Count(loom::ui::ModalKind::FileOpen), 0);
      d.m_nSelectedPicture = 0;
      d.OnDeletePicture();
      ASSERT_EQ(panel.GetPictureCount(0), 0);
      responder.AnswerFileDialog({picture});
      d.SendMessage(UM_PIC_PREVIEW_PRESSED, 0, 0);
      EXPECT_EQ(responder.Count(loom::ui::ModalKind::FileOpen), 1);
      EXPECT_EQ(panel.GetPictureCount(0), 1);
    }
  });
}

TEST_F(StyleLibraryE2eTest, PagesOfCardsSearchedPagedAndTheSortKept) {
  for (int i = 1; i <= 21; ++i) {
    CString number;
    number.Format(u"LIB-%02d", i);
    ASSERT_GT(AddStyle(number), 0);
  }
  auto* page = OpenPage<CDlgStyleMgn>(227);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1120, 560);
  CRect cards;
  page->CardGrid()->GetClientRect(&cards);
  EXPECT_EQ(page->CardsPerRow(), StyleCardsPerRow(cards.Width()));

  // The search text goes to both requests; 21 styles in pages of the grid's size.
  Search(*page, u"LIB-");
  const int size = page->PageSize();
  ASSERT_GT(size, 0);
  const int pages = StylePageCount(21, size);
  EXPECT_EQ(page->m_styles.size(), static_cast<std::size_t>(std::min(21, size)));
  EXPECT_EQ(page->m_nPageCount, pages);
  CString expected;
  expected.Format(u"第 %d / %d 页", 1, pages);
  EXPECT_EQ(PageText(*page), expected);
  EXPECT_FALSE(page->m_btnPrevPage.IsWindowEnabled());
  EXPECT_EQ(page->m_btnNextPage.IsWindowEnabled() != FALSE, pages > 1);
  if (pages > 1) {
    page->SendMessage(WM_COMMAND, IDC_STYLE_MGN_NEXT, 0);
    EXPECT_EQ(page->m_nPage, 2);
    EXPECT_TRUE(page->m_btnPrevPage.IsWindowEnabled());
  }
  // A page past the last shows page 1.
  page->Refresh(pages + 1);
  EXPECT_EQ(page->m_nPage, 1);
  EXPECT_EQ(page->StyleAt(0, 0)->cStyleNo.Left(4), CString(u"LIB-"));
  loom::ui::testing::SaveScreenshot(*page, "style_library");

  // A search that finds nothing: page 1 of 1, both buttons off.
  Search(*page, u"NONE-");
  EXPECT_TRUE(page->m_styles.empty());
  EXPECT_EQ(PageText(*page), CString(u"第 1 / 1 页"));
  EXPECT_FALSE(page->m_btnPrevPage.IsWindowEnabled());
  EXPECT_FALSE(page->m_btnNextPage.IsWindowEnabled());

  // The sort choice is kept for the next opening.
  page->m_comboSort.SetCurSel(2);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_STYLE_MGN_SORT, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(page->m_comboSort.GetSafeHwnd()));
  EXPECT_EQ(page->m_nSort, 2);
  CloseFrame();
  CString sort;
  ReadIniString(u"CDlgStyleMgn", u"SORT", sort);
  EXPECT_EQ(sort, CString(u"2"));
  auto* again = OpenPage<CDlgStyleMgn>(227);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->m_comboSort.GetCurSel(), 2);
}

TEST_F(StyleLibraryE2eTest, DeleteAsksThenRemovesTheStyleAndOnlyThenItsFiles) {
  const long long kept = AddStyle(u"DEL-1");
  const long long refused = AddStyle(u"DEL-2");
  ASSERT_GT(kept, 0);
  ASSERT_GT(refused, 0);
  for (const char16_t* number : {u"DEL-1", u"DEL-2"}) {
    ASSERT_TRUE(UploadStylePicture(number, Picture("p.png", Qt::red), u"p.png"));
    ASSERT_TRUE(UploadStyleMachineFile(number, TextFile("m.cnc", "program"), u"m.cnc"));
  }
  auto* page = OpenPage<CDlgStyleMgn>(227);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1120, 560);
  Search(*page, u"DEL-");
  ASSERT_EQ(page->m_styles.size(), 2u);

  // Nothing selected; then No changes nothing.
  page->m_pSelected = nullptr;
  page->OnDelete();
  EXPECT_EQ(LastTip(), CString(u"请选中数据!"));
  Select(*page, 0);
  ASSERT_NE(page->m_pSelected, nullptr);
  const CString first = page->m_pSelected->cStyleNo;
  m_responder.AnswerMessageBoxContaining(u"确定删除款式[" + first + u"]？", IDNO);
  page->OnDelete();
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_NE(Stored(first), nullptr);

  // A refused deletion keeps the style's files.
  Select(*page, 1);
  ASSERT_NE(page->m_pSelected, nullptr);
  const CString second = page->m_pSelected->cStyleNo;
  const long long secondId = page->m_pSelected->ID;
  page->m_pSelected->ID = static_cast<int>(secondId == kept ? refused : kept);
  m_responder.AnswerMessageBox(IDYES);
  page->OnDelete();
  EXPECT_EQ(LastTip(), CString(u"删除失败!"));
  EXPECT_EQ(Files(secondId, kFileStylePicture), 1);
  EXPECT_EQ(Files(secondId, kFileStyleMachine), 1);

  // Yes: the style goes, then its pictures and machine files.
  Search(*page, second);
  Select(*page, 0);
  m_responder.AnswerMessageBox(IDYES);
  page->OnDelete();
  EXPECT_EQ(LastTip(), CString(u"删除成功!"));
  EXPECT_EQ(Stored(second), nullptr);
  EXPECT_EQ(Files(secondId, kFileStylePicture), 0);
  EXPECT_EQ(Files(secondId, kFileStyleMachine), 0);
  // The deleted style stays the selection; the other is untouched.
  ASSERT_NE(page->m_pSelected, nullptr);
  EXPECT_EQ(page->m_pSelected->cStyleNo, second);
  EXPECT_NE(Stored(first), nullptr);
}

TEST_F(StyleLibraryE2eTest, ANewStyleIsAddedWithTheIdOfTheReply) {
  ASSERT_TRUE(OpenFrame());
  CDlgStyleMgnDetail detail(nullptr);
  m_responder.AnswerDialog(u"CDlgStyleMgnDetail", IDOK, [&](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgStyleMgnDetail&>(wnd);
    // The five default columns and 小计, no rows, for a style without a number.
    EXPECT_EQ(d.ColourPanel()->GetDataRowCount(), 0);
    if (FindInputGridRow(d.FieldGrid(), u"cStyleNo") == nullptr) {
      ADD_FAILURE() << "no cStyleNo row";
      return IDCANCEL;
    }
    SetInputGridValue(d.FieldGrid(), u"cStyleNo", u"   ");
    d.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(LastTip(), CString(u"款号不能为空!"));
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(d.GetStyleRecord()->cStyleNo, CString());
    SetInputGridValue(d.FieldGrid(), u"cStyleNo", u"NEW-1");
    // A field the dialog does not know shows nothing and is not saved.
    EXPECT_EQ(GetInputGridValue(d.FieldGrid(), u"nUnknown"), CString());
    SetInputGridValue(d.FieldGrid(), u"nUnknown", u"typed");
    if (FindInputGridRow(d.FieldGrid(), u"fPrice")) SetInputGridValue(d.FieldGrid(), u"fPrice", u"12.345");
    if (FindInputGridRow(d.FieldGrid(), u"fWeight")) SetInputGridValue(d.FieldGrid(), u"fWeight", u"abc");
    loom::ui::testing::SaveScreenshot(d, "style_detail");
    return 0;
  });
  ASSERT_EQ(detail.DoModal(), IDOK);
  const std::unique_ptr<CStyleRecordHolder> stored = Stored(u"NEW-1");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(detail.GetStyleRecord()->ID, stored->ID);
  EXPECT_GT(stored->ID, 0);
  EXPECT_EQ(stored->cUCode, CString(Server().FactoryCode()));
  EXPECT_EQ(stored->cMainPic, CString());
  EXPECT_DOUBLE_EQ(stored->fWeight, 0.0);
  // The window's rectangle is kept for the next opening.
  EXPECT_FALSE(ReadIniValue(u"CDlgStyleMgnDetail", u"SizeW", theApp().m_strDlgPosIniPath).IsEmpty());

  // Edited again: 12.345 shows as 12.35; a number taken by another style is refused and restored.
  ASSERT_GT(AddStyle(u"NEW-2"), 0);
  CDlgStyleMgnDetail edit(nullptr);
  edit.SetStyleRecord(stored.get());
  edit.m_nOpenMode = 2;
  m_responder.AnswerDialog(u"CDlgStyleMgnDetail", IDCANCEL, [&](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgStyleMgnDetail&>(wnd);
    if (FindInputGridRow(d.FieldGrid(), u"fPrice")) {
      EXPECT_EQ(GetInputGridValue(d.FieldGrid(), u"fPrice"), CString(u"12.35"));
    }
    SetInputGridValue(d.FieldGrid(), u"cStyleNo", u"NEW-2");
    d.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(LastTip(), CString(u"保存失败!"));
    EXPECT_EQ(d.GetStyleRecord()->cStyleNo, CString(u"NEW-1"));
    return 0;
  });
  EXPECT_EQ(edit.DoModal(), IDCANCEL);
  EXPECT_NE(Stored(u"NEW-1"), nullptr);
}

TEST_F(StyleLibraryE2eTest, DeletionsReachTheServiceOnlyWithSaveAndAddedFilesUploadTheirOwnBytes) {
  ASSERT_TRUE(OpenFrame());
  const long long id = AddStyle(u"EDT-1");
  ASSERT_GT(id, 0);
  ASSERT_TRUE(UploadStylePicture(u"EDT-1", Picture("a#b.png", Qt::blue), u"a#b.png"));
  ASSERT_TRUE(UploadStyleMachineFile(u"EDT-1", TextFile("edt.cnc", "stored program"), u"edt.cnc"));
  const std::unique_ptr<CStyleRecordHolder> stored = Stored(u"EDT-1");
  ASSERT_NE(stored, nullptr);

  const auto deleteBoth = [](CDlgStyleMgnDetail& d) {
    ASSERT_EQ(d.PicturePanel().GetPictureCount(0), 1);
    ASSERT_EQ(d.MachineFiles().size(), 1u);
    d.m_nSelectedPicture = 0;
    d.OnDeletePicture();
    EXPECT_EQ(d.PicturePanel().GetPictureCount(0), 0);
    // Nothing ticked: the selected row.
    d.FilePanel()->SelectRow(0);
    d.m_nMenuTarget = 1;
    d.OnDeleteFiles();
    EXPECT_TRUE(d.MachineFiles().empty());
  };
  for (const int result : {IDCANCEL, IDOK}) {
    SCOPED_TRACE(result);
    CDlgStyleMgnDetail detail(nullptr);
    detail.SetStyleRecord(stored.get());
    detail.m_nOpenMode = 2;
    m_responder.AnswerDialog(u"CDlgStyleMgnDetail", result, [&](CWnd& wnd) {
      deleteBoth(dynamic_cast<CDlgStyleMgnDetail&>(wnd));
      return 0;
    });
    EXPECT_EQ(detail.DoModal(), result);
    const int left = result == IDCANCEL ? 1 : 0;
    EXPECT_EQ(Files(id, kFileStylePicture), left);
    EXPECT_EQ(Files(id, kFileStyleMachine), left);
  }

  // Added files: a name over 100 characters refuses the whole choice; two files of one name
  // from two folders get copies of their own; 7 pictures chosen, 5 added.
  const CString one = TextFile("one/same.cnc", "first bytes");
  const CString two = TextFile("two/same.cnc", "second bytes");
  const CString tooLong = TextFile(std::string(101, 'n') + ".cnc", "x");
  std::vector<CString> pictures;
  for (int i = 0; i < 7; ++i) pictures.push_back(Picture(("pic" + std::to_string(i) + ".png").c_str(), Qt::green));
  CDlgStyleMgnDetail detail(nullptr);
  detail.SetStyleRecord(stored.get());
  detail.m_nOpenMode = 2;
  m_responder.AnswerDialog(u"CDlgStyleMgnDetail", IDOK, [&](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgStyleMgnDetail&>(wnd);
    d.AddMachineFiles({one, tooLong});
    EXPECT_EQ(LastTip(), CString(u"有文件名长度超过100，添加失败！"));
    EXPECT_TRUE(d.MachineFiles().empty());
    d.AddMachineFiles({one, one, two});
    if (d.MachineFiles().size() != 2u) {
      ADD_FAILURE() << "files listed: " << d.MachineFiles().size();
      return IDCANCEL;
    }
    EXPECT_NE(d.MachineFiles()[0]->staged, d.MachineFiles()[1]->staged);
    std::ifstream second(DiskPath(d.MachineFiles()[1]->staged), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(second), {}), "second bytes");
    d.AddPictureFiles(pictures);
    EXPECT_EQ(d.PicturePanel().GetPictureCount(0), 5);
    return 0;
  });
  ASSERT_EQ(detail.DoModal(), IDOK);
  EXPECT_EQ(Files(id, kFileStylePicture), 5);
  EXPECT_GE(Files(id, kFileStyleMachine), 1);
  const std::unique_ptr<CStyleRecordHolder> saved = Stored(u"EDT-1");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->cMainPic, CString(u"pic0.png"));
}

TEST_F(StyleLibraryE2eTest, ACachedPictureWithTheListedDigestIsNotFetchedAgain) {
  ASSERT_TRUE(OpenFrame());
  ASSERT_GT(AddStyle(u"CCH-1"), 0);
  const CString source = Picture("c.png", Qt::magenta);
  ASSERT_TRUE(UploadStylePicture(u"CCH-1", source, u"c.png"));
  const std::unique_ptr<CStyleRecordHolder> stored = Stored(u"CCH-1");
  ASSERT_NE(stored, nullptr);
  const CString root = GetModuleFolderPath(CString());
  const CString folder = StylePictureCacheFolder(root.Left(root.GetLength() - 1), u"CCH-1");
  ASSERT_TRUE(CreateDirectoryTree(folder));
  const fs::path cached = DiskPath(folder + u"c.png");
  fs::copy_file(DiskPath(source), cached, fs::copy_options::overwrite_existing);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30);
  fs::last_write_time(cached, old);
  const auto open = [&] {
    CDlgStyleMgnDetail detail(nullptr);
    detail.SetStyleRecord(stored.get());
    detail.m_nOpenMode = 2;
    m_responder.AnswerDialog(u"CDlgStyleMgnDetail", IDCANCEL, [&](CWnd& wnd) {
      EXPECT_EQ(dynamic_cast<CDlgStyleMgnDetail&>(wnd).PicturePanel().GetPictureCount(0), 1);
      return 0;
    });
    detail.DoModal();
  };
  open();
  EXPECT_EQ(fs::last_write_time(cached), old);
  // A copy that differs is fetched again.
  std::ofstream(cached, std::ios::binary | std::ios::trunc) << "an older picture";
  open();
  std::ifstream fetched(cached, std::ios::binary), original(DiskPath(source), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(fetched), {}),
            std::string(std::istreambuf_iterator<char>(original), {}));
}

}  // namespace
