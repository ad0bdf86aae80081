// 导入色号 opened from 色号管理's 导入 (function 218) through the frame against loomserve: workbooks
// generated for each case (.xlsx here, .xls by python3-xlwt), the list's lines and colours, the
// records on the service, a known colour replaced in place with its stock kept, a new supplier
// added once, the path checks and header checks, pause, continue and stop against a slowed route,
// the close box while running, the help box and the path remembered; the sister dialogs running
// until Stop through their openers, and the yarn stock-in tab and the stock-in document page opening them.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "DBColorInfo.h"
#include "DBSupplierMgn.h"
#include "DBYarnStockRecord.h"
#include "DlgColorMgn.h"
#include "DlgImportColor.h"
#include "DlgImportStock.h"
#include "DlgImportYarn.h"
#include "DlgSFMgn.h"
#include "DlgSendAndReceiveMgn.h"
#include "DlgYarnRKorCK.h"
#include "HttpHelpers.h"
#include "StandardResult.h"
#include "ThreadHandle.h"
#include "XlsxFixture.h"
#include "YarnMgnE2eFixture.h"

namespace fs = std::filesystem;
using namespace loom::excel::testing;

namespace {

// The tests that go through the page pass this number to OpenPage; the two that open the sister
// imports use OpenFrame instead.
constexpr int kColorMgnFunction = 218;

// One entry of the dialog's list. The defaulted comparison covers text and colour, so a line with
// the right words in the wrong colour fails, and whole vectors of lines can be compared at once.
struct Line {
  CString text;
  COLORREF colour;
  bool operator==(const Line&) const = default;
};
// Lets a failed comparison print readable lines. The stream goes back to decimal at the end,
// because std::hex would otherwise stay set for the numbers printed after it.
std::ostream& operator<<(std::ostream& os, const Line& line) {
  return os << line.text.ToUtf8() << " #" << std::hex << line.colour << std::dec;
}

// These three build expected lines; the colours are the import's own constants, so a test names a
// colour and not its value.
Line Blue(const char16_t* text) { return {text, kImportBlue}; }
Line Green(const char16_t* text) { return {text, kImportGreen}; }
Line Red(const char16_t* text) { return {text, kImportRed}; }

// Shared steps for the cases: write a workbook into a directory of the test's own, open a dialog
// under a modal responder, press its buttons by message, then read back the list, the buttons and
// the stored records. The dialog runs modally, so the work on it is passed in as a callback and
// happens inside the click that opens it.
class ImportColorE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    // The process id keeps test processes running at the same time out of each other's directory.
    m_dir = fs::temp_directory_path() / ("import_colour_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    // The base fixture goes down first, so the workbooks still exist while it shuts down.
    YarnMgnE2eTest::TearDown();
    fs::remove_all(m_dir);
  }
  // Writes the rows as a workbook and returns its path. The check is EXPECT because gtest's ASSERT
  // needs a function returning void; a failed write is reported and the path is still returned.
  CString Workbook(const std::string& name, const std::vector<FixtureRow>& rows) {
    const std::string path = (m_dir / name).string();
    fs::remove(path);
    EXPECT_TRUE(WriteXlsx(path, rows));
    return CString(path);
  }

  // Takes the sheet's XML as it stands instead of rows, which makes it possible to build a sheet
  // that breaks off in the middle of a tag.
  CString RawWorkbook(const std::string& name, const std::string& sheet) {
    const std::string path = (m_dir / name).string();
    fs::remove(path);
    XlsxOptions options;
    options.rawSheet = sheet;
    EXPECT_TRUE(WriteXlsx(path, {}, options));
    return CString(path);
  }

  // The colour of an entry is read from its item data, so text and colour come back together in
  // list order.
  static std::vector<Line> Lines(CDlgImportColor& dialog) {
    std::vector<Line> lines;
    CColorListBox& list = dialog.GetLogList();
    for (int i = 0; i < list.GetCount(); ++i) {
      CString text;
      list.GetText(i, text);
      lines.push_back({text, static_cast<COLORREF>(list.GetItemData(i))});
    }
    return lines;
  }
  // Compares the text alone; a caller that cares about the colour compares with Lines.
  static bool HasLine(CDlgImportColor& dialog, const CString& text) {
    const auto lines = Lines(dialog);
    return std::any_of(lines.begin(), lines.end(), [&](const Line& l) { return l.text == text; });
  }
  // A click handled at once, with nothing else the queue holds.
  static void Press(CWnd& dialog, UINT id) {
    // The handle looked up here only fills the message's lParam. The button's enabled state is not
    // asked, so a test that cares about it has to compare Buttons.
    CWnd* button = dialog.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(button, nullptr);
    // SendMessage returns after the dialog has handled the command. Posted messages stay in the
    // queue until someone pumps, which the pause test relies on when it counts lines straight
    // after a press.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
  }
  static void Click(CWnd& dialog, UINT id) {
    Press(dialog, id);
    loom::testing::PumpEvents();
  }
  // The path is typed into the box, so neither the browse button nor the remembered path plays a
  // part in what gets imported.
  static void StartWith(CDlgImportColor& dialog, const CString& path) {
    dialog.GetDlgItem(IDC_IMPORT_PATH)->SetWindowText(path);
    Click(dialog, IDC_IMPORT_START);
  }
  // Pumps inside the condition because this same thread handles the dialog's messages. Idle is
  // also the state before Start, so call it after StartWith, whose click has been handled by then.
  static bool WaitIdle(CDlgImportColor& dialog) {
    return loom::testing::WaitUntil([&] {
      loom::testing::PumpEvents();
      return dialog.GetImportState() == CDlgImportColor::kIdle;
    });
  }
  // The buttons as the user sees them: Start's caption and which of the three are enabled.
  static std::string Buttons(CWnd& dialog) {
    CString caption;
    dialog.GetDlgItem(IDC_IMPORT_START)->GetWindowText(caption);
    std::string out = caption.ToUtf8();
    // The digits follow the order Start, Pause, Stop: "开始导入 0 1 1" means Start is disabled while
    // Pause and Stop can be pressed.
    for (const UINT id : {IDC_IMPORT_START, IDC_IMPORT_PAUSE, IDC_IMPORT_STOP})
      out += dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() ? " 1" : " 0";
    return out;
  }

  // 色号管理's 导入 pressed; `act` works the import dialog, which is then closed by its close box.
  // The message boxes shown meanwhile.
  std::vector<CString> ImportFromPage(CDlgColorMgn& page, const std::function<void(CDlgImportColor&)>& act) {
    // The answer is registered before the click, since the click opens the dialog modally and does
    // not return until it is closed.
    loom::ui::testing::ModalResponder responder;
    responder.AnswerDialog(u"CDlgImportColor", 0, [&](CWnd& wnd) {
      auto& dialog = dynamic_cast<CDlgImportColor&>(wnd);
      act(dialog);
      // The close box is ignored while an import runs or is paused, so the callback has to leave
      // the dialog idle. A failed ASSERT inside the callback leaves just the callback, and this
      // close is still sent.
      dialog.SendMessage(WM_CLOSE);
      return 0;
    });
    Click(page, IDC_COLORMGN_IMPORT);
    // Nothing left pending means the dialog did open. Without this check the expectations inside
    // the callback could be skipped unnoticed.
    EXPECT_EQ(responder.Pending(), 0u);
    return responder.MessageTexts();
  }
  // The opener run from a test host.
  template <typename Dialog>
  static void WithDialog(const char16_t* className, const std::function<void()>& open,
                         const std::function<void(Dialog&)>& act) {
    // Same pattern as ImportFromPage, for dialogs opened by a plain function. The cast to a
    // reference throws std::bad_cast if the window is of another class.
    loom::ui::testing::ModalResponder responder;
    responder.AnswerDialog(className, 0, [&](CWnd& wnd) {
      act(dynamic_cast<Dialog&>(wnd));
      wnd.SendMessage(WM_CLOSE);
      return 0;
    });
    open();
    EXPECT_EQ(responder.Pending(), 0u);
  }

  // Asks the service and not the dialog, so it shows what was really saved. A null pointer stands
  // for no such record, which the tests use to prove that a row was left out.
  static std::shared_ptr<CDBColorInfoData> Stored(const CString& colour) {
    std::shared_ptr<CDBColorInfoData> record;
    CDBColorInfoData::RequestByName(colour, record);
    return record;
  }
  // Counts instead of searching, so that a supplier added twice shows up as 2. The type is
  // compared as well, so a namesake of another type does not count.
  static int SuppliersNamed(const CString& name) {
    CDBSupplierMgnList list;
    EXPECT_TRUE(list.RequestList());
    int count = 0;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetAtIndex(i)->cSupplierName == name && list.GetAtIndex(i)->cType == u"纱线厂家") ++count;
    return count;
  }
  // Asks the service to hold back its next reply on the given path by ms milliseconds. It has to
  // be armed before the import starts, and again for each run that should be slowed.
  static void SlowNext(const CString& path, int ms) {
    std::unique_ptr<CStandardResult> armed(
        HttpGetResult(u"/basic/test/next/reply",
                      HttpQueryParam(u"path", path) + HttpQueryParam(u"ms", CString(std::to_string(ms))), FALSE, u""));
    ASSERT_TRUE(armed && armed->IsSuccess());
  }

  fs::path m_dir;
};

TEST_F(ImportColorE2eTest, TwoRowsAreSavedAndThePageReloads) {
  auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction);
  ASSERT_NE(page, nullptr);
  // The two rows differ on purpose: the second has an inline string as colour number, an empty
  // supplier and a price with a unit behind it.
  const CString path = Workbook("two.xlsx", {{Text("色号"), Text("颜色"), Text("供应商"), Text("单价")},
                                             {Text("IMP-A"), Text("红"), Text("桐乡恒丰纱线"), Number("12.5")},
                                             {Inline("IMP-B"), Text("蓝"), Empty(), Text("3元")}});
  // Filled while the dialog is open and compared afterwards, because its list can no longer be
  // read once ImportFromPage has returned.
  std::vector<Line> lines;
  std::string idleButtons;
  std::string runningButtons;
  ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    EXPECT_EQ(Buttons(dialog), "开始导入 1 0 0");
    StartWith(dialog, path);
    runningButtons = Buttons(dialog);
    dialog.SendMessage(WM_CLOSE);  // the close box while running does nothing
    EXPECT_TRUE(dialog.IsWindowVisible());
    ASSERT_TRUE(WaitIdle(dialog));
    lines = Lines(dialog);
    idleButtons = Buttons(dialog);
    loom::ui::testing::SaveScreenshot(dialog, "import_colour");
  });
  EXPECT_EQ(runningButtons, "开始导入 0 1 1");
  EXPECT_EQ(idleButtons, "开始导入 1 0 0");
  EXPECT_EQ(lines,
            (std::vector<Line>{Blue(u"开始从文件导入色号..."), Blue(u"已读取色号 : IMP-A"), Blue(u"已读取色号 : IMP-B"),
                               Green(u"读取结束"), Blue(u"色号 IMP-A 保存成功"), Blue(u"色号 IMP-B 保存成功"),
                               Green(u"---导入结束---"), Green(u"本次成功导入：2条,失败0条")}));
  const auto a = Stored(u"IMP-A");
  const auto b = Stored(u"IMP-B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->cColorInfo, CString(u"红"));
  // The supplier is stored by its code: the cell says 桐乡恒丰纱线 and the record holds GY001.
  EXPECT_EQ(a->cYarnFactory, CString(u"GY001"));
  EXPECT_DOUBLE_EQ(a->fUnitPrice, 12.5);
  // The leading number of "3元" is taken and the unit dropped.
  EXPECT_DOUBLE_EQ(b->fUnitPrice, 3);
  EXPECT_EQ(b->cYarnFactory, CString());
  EXPECT_EQ(SuppliersNamed(CString()), 0) << "an empty supplier cell makes up no supplier";
  // The workbook has no column for this field; the value is that of the factory the server runs
  // for.
  EXPECT_EQ(b->cucode, CString(Server().FactoryCode()));
  // The page read its list again.
  GridTableMap rows;
  // Each row maps a column name to a cell. The column is looked up with find, so a row without it
  // counts as no match.
  page->Grid()->GetTableData(rows);
  EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [](const auto& r) {
    const auto cell = r.second.find(u"cColorName");
    return cell != r.second.end() && cell->second.m_strText == u"IMP-A";
  }));
}

// The seeded C1 has stock in its lot G1 and a stock-in behind it.
TEST_F(ImportColorE2eTest, AKnownColourIsReplacedInPlaceAndANewSupplierIsAddedOnce) {
  auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction);
  ASSERT_NE(page, nullptr);
  // The record as it was before the import, to tell a replacement in place from a delete followed
  // by an add.
  const auto before = Stored(u"C1");
  ASSERT_TRUE(before);
  double stockBefore = 0;
  ASSERT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stockBefore, u"C1", u"G1"));
  // Stock has to be there to begin with; two equal zeros afterwards would prove nothing.
  ASSERT_GT(stockBefore, 0);
  // Both rows name the same unknown supplier. The first makes the import add it, and the second
  // has to find the one just added.
  const CString path = Workbook("replace.xlsx", {{Text("色号"), Text("颜色"), Text("供应商")},
                                                 {Text("C1"), Text("朱红"), Text("新纱厂甲")},
                                                 {Text("NEW-S2"), Text("白"), Text("新纱厂甲")}});
  std::vector<Line> lines;
  ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    StartWith(dialog, path);
    ASSERT_TRUE(WaitIdle(dialog));
    lines = Lines(dialog);
  });
  EXPECT_NE(std::find(lines.begin(), lines.end(), Blue(u"色号 C1 已存在并替换")), lines.end());
  // A replaced colour counts as a success like a new one, so C1 and NEW-S2 make 2.
  EXPECT_EQ(lines.back(), Green(u"本次成功导入：2条,失败0条"));
  const auto after = Stored(u"C1");
  ASSERT_TRUE(after);
  // An unchanged ID shows that the existing record was updated.
  EXPECT_EQ(after->ID, before->ID);
  EXPECT_EQ(after->cColorInfo, CString(u"朱红"));
  EXPECT_EQ(after->cShazhi, before->cShazhi);  // no column: kept
  EXPECT_EQ(after->cLocation, before->cLocation);
  double stockAfter = 0;
  ASSERT_TRUE(CDBYarnStockRecordData::RequestByColorAndCylinder(stockAfter, u"C1", u"G1"));
  EXPECT_EQ(stockAfter, stockBefore);
  EXPECT_EQ(SuppliersNamed(u"新纱厂甲"), 1);
  const auto second = Stored(u"NEW-S2");
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->cYarnFactory.IsEmpty());
  // Both colours carry the same supplier code, and the next check makes sure that it is a code and
  // not the name copied from the cell.
  EXPECT_EQ(second->cYarnFactory, after->cYarnFactory);
  EXPECT_NE(second->cYarnFactory, CString(u"新纱厂甲"));
}

TEST_F(ImportColorE2eTest, PathHeaderAndRowChecks) {
  auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction);
  ASSERT_NE(page, nullptr);
  const std::string text = (m_dir / "text.xlsx").string();
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the import opens it. The name ends in .xlsx but the content is plain text.
  std::ofstream(text) << "色号,颜色\nC1,红\n";
  struct Case {
    const char* what;
    CString path;
    std::vector<Line> tail;  // the lines after "开始从文件导入色号..."
  };
  // These two lines close the failing cases. Rows turned away during reading are not counted as
  // failed, so even a sheet with a bad row ends with 0 and 0.
  const Line end = Green(u"---导入结束---");
  const Line none = Green(u"本次成功导入：0条,失败0条");
  // Reading comes before saving as a whole: CUT-1 and BLK-1 are reported as read, yet a later
  // error in the sheet keeps them from being saved. 读取结束 appears once the workbook could be
  // opened, even if its header is refused; the plain text file goes straight to the end line.
  const std::vector<Case> cases = {
      {"an empty first row",
       Workbook("h1.xlsx", {{Empty(), Empty()}, {Text("X1")}}),
       {Red(u"第一行为空，不能导入！"), Green(u"读取结束"), end, none}},
      {"no colour column: blanks and spelling count",
       Workbook("h2.xlsx", {{Text(" 色号"), Text("色号 "), Text("颜色")}, {Text("X1"), Text("X2"), Text("红")}}),
       {Red(u"色号列不存在！"), Green(u"读取结束"), end, none}},
      {"only the header", Workbook("h3.xlsx", {{Text("色号"), Text("颜色")}}), {Green(u"读取结束"), end, none}},
      {"a file that is no workbook", CString(text), {Red(u"文件不是可读取的Excel工作簿，不能导入！"), end, none}},
      {"a sheet cut off: nothing of it is saved",
       RawWorkbook("cut.xlsx",
                   "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>色号</t></is></c></row>"
                   "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>CUT-1</t></is></c></row><row r=\"3\"><c "),
       {Blue(u"已读取色号 : CUT-1"), Red(u"工作簿第2行之后无法读取，本次不导入！"), Green(u"读取结束"), end, none}},
      {"two equal headers",
       Workbook("h4.xlsx", {{Text("色号"), Text("颜色"), Text("颜色")}, {Text("CHK-1"), Text("左"), Text("右")}}),
       {Blue(u"已读取色号 : CHK-1"), Green(u"读取结束"), Blue(u"色号 CHK-1 保存成功"), end,
        Green(u"本次成功导入：1条,失败0条")}},
      {"a row without colour number ends the reading and nothing is saved",
       Workbook(
           "h5.xlsx",
           {{Text("色号"), Text("颜色")}, {Text("BLK-1"), Text("左")}, {Empty(), Text("无色号")}, {Text("BLK-2")}}),
       {Blue(u"已读取色号 : BLK-1"), Red(u"行 3 色号为空"), Green(u"读取结束"), end, none}},
  };
  // All cases share one dialog. Each comparison covers the list from its first line, so it also
  // shows that Start clears the lines of the run before.
  ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    for (const Case& c : cases) {
      StartWith(dialog, c.path);
      ASSERT_TRUE(WaitIdle(dialog)) << c.what;
      std::vector<Line> expected{Blue(u"开始从文件导入色号...")};
      expected.insert(expected.end(), c.tail.begin(), c.tail.end());
      EXPECT_EQ(Lines(dialog), expected) << c.what;
    }
    // The path checks: a red tip, nothing else.
    for (const auto& [path, tip] : std::vector<std::pair<CString, CString>>{
             {CString(), u"请选择需要导入的文件"},
             {CString((m_dir / "missing.xlsx").string()), u"导入的文件不存在！"}}) {
      // Tips left from an earlier step are closed first, so the one found below belongs to this
      // path.
      CloseTips();
      const auto before = Lines(dialog);
      StartWith(dialog, path);
      // No waiting is needed: the path is checked within the click, and the list keeps its old
      // lines because no run began.
      EXPECT_EQ(dialog.GetImportState(), CDlgImportColor::kIdle);
      EXPECT_EQ(Lines(dialog), before);
      const auto tips = TipTexts();
      EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip.ToUtf8();
    }
  });
  const auto checked = Stored(u"CHK-1");
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->cColorInfo, CString(u"右"));  // two equal headers: the right-hand one
  // None of the rows from a refused sheet reached the service, including those read before the
  // error.
  EXPECT_FALSE(Stored(u"X1"));
  EXPECT_FALSE(Stored(u"CUT-1"));
  EXPECT_FALSE(Stored(u"BLK-1"));
  EXPECT_FALSE(Stored(u"BLK-2"));
}

TEST_F(ImportColorE2eTest, CellKindsFromAnXlsWorkbook) {
  auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction);
  ASSERT_NE(page, nullptr);
  const std::string script = (m_dir / "make.py").string();
  const std::string xls = (m_dir / "colours.xls").string();
  // The script is written and closed in one statement, so it is complete when python3 runs it. It
  // covers a number, a date with a format, a boolean and a whole number in a text field.
  std::ofstream(script) << "import sys, datetime, xlwt\n"
                           "wb = xlwt.Workbook(encoding='utf-8')\n"
                           "ws = wb.add_sheet('色号')\n"
                           "for c, t in enumerate(['色号', '颜色', '单价', '自定义字段1', '自定义字段2', '纱支']):\n"
                           "    ws.write(0, c, t)\n"
                           "ws.write(1, 0, 'XLS-1'); ws.write(1, 1, '灰'); ws.write(1, 2, 12.5)\n"
                           "ws.write(1, 3, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str='YYYY-MM-DD'))\n"
                           "ws.write(1, 4, True); ws.write(1, 5, 3)\n"
                           "wb.save(sys.argv[1])\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + xls + "'").c_str()), 0)
      << "python3-xlwt (scripts/install-deps) is needed";
  // The same kinds of cell in the other format, plus an error cell and a formula with a text
  // result. The date is given as its serial number: 45351 is 2024/02/29.
  const CString xlsx = Workbook(
      "kinds.xlsx",
      {{Text("色号"), Text("自定义字段1"), Text("自定义字段2"), Text("自定义字段3"), Text("纱支"), Text("单价")},
       {Text("XLSX-1"), Date("45351"), Bool(false), Error(), Number("2.25"), FormulaText("4")}});
  ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    // Two formats through one dialog, one after the other; the second run starts from the idle
    // state the first returned to.
    for (const CString& path : {CString(xls), xlsx}) {
      StartWith(dialog, path);
      ASSERT_TRUE(WaitIdle(dialog));
      EXPECT_EQ(Lines(dialog).back(), Green(u"本次成功导入：1条,失败0条")) << path.ToUtf8();
    }
  });
  struct Case {
    const char16_t* colour;
    const char16_t *user1, *user2, *user3, *count;
    double price;
  };
  // Expected texts per cell kind: dates become year/month/day with slashes, true and false become
  // 1 and 0, an error becomes empty, and the whole number 3 is stored without a decimal part. The
  // formula's text "4" still works as a price.
  for (const Case& c : std::vector<Case>{{u"XLS-1", u"2024/02/29", u"1", u"", u"3", 12.5},
                                         {u"XLSX-1", u"2024/02/29", u"0", u"", u"2.25", 4}}) {
    const auto stored = Stored(c.colour);
    ASSERT_TRUE(stored) << CString(c.colour).ToUtf8();
    EXPECT_EQ(stored->cUserDefine1, CString(c.user1));
    EXPECT_EQ(stored->cUserDefine2, CString(c.user2));
    EXPECT_EQ(stored->cUserDefine3, CString(c.user3));
    EXPECT_EQ(stored->cShazhi, CString(c.count));
    EXPECT_DOUBLE_EQ(stored->fUnitPrice, c.price);
  }
}

TEST_F(ImportColorE2eTest, PauseHoldsContinueResumesAndStopEndsWithTheCountsSoFar) {
  auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction);
  ASSERT_NE(page, nullptr);
  // Three records per workbook, so that some remain to be held back when the first one is
  // interrupted.
  const CString path = Workbook("slow.xlsx", {{Text("色号")}, {Text("P-1")}, {Text("P-2")}, {Text("P-3")}});
  const CString stopPath = Workbook("stop.xlsx", {{Text("色号")}, {Text("S-1")}, {Text("S-2")}, {Text("S-3")}});
  ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    // Pause while the first save waits on the service (long enough for a loaded machine to read the
    // sheet and press the button first): that record is finished, then the worker holds.
    SlowNext(u"/basic/color/add/color", 3000);
    StartWith(dialog, path);
    // 读取结束 marks the change from reading to saving, so Pause is pressed while the first save is
    // waiting for its delayed reply.
    ASSERT_TRUE(loom::testing::WaitUntil([&] {
      loom::testing::PumpEvents();
      return HasLine(dialog, u"读取结束");
    }));
    Click(dialog, IDC_IMPORT_PAUSE);
    EXPECT_EQ(Buttons(dialog), "继续导入 1 0 1");
    EXPECT_TRUE(HasLine(dialog, u"暂停导入"));
    // The record in hand is finished; no further one is saved while paused.
    const auto saved = [&] {
      // Pumps on every call, since lines sent by the worker show up in the list after their
      // messages are handled.
      loom::testing::PumpEvents();
      const auto lines = Lines(dialog);
      return std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.text.Find(u"保存成功") >= 0; });
    };
    // Gives the delayed save, 3 seconds, time to finish. The result is not asserted; what matters
    // is the count taken next and that it stays put.
    loom::testing::WaitUntil([&] { return saved() == 1; }, std::chrono::milliseconds(6000));
    const auto held = saved();
    EXPECT_LE(held, 1);
    // Here the timeout is the expected outcome: no further save is reported for 400 ms.
    EXPECT_FALSE(loom::testing::WaitUntil([&] { return saved() > held; }, std::chrono::milliseconds(400)));
    dialog.SendMessage(WM_CLOSE);  // ignored while paused
    EXPECT_EQ(dialog.GetImportState(), CDlgImportColor::kPaused);
    // 继续导入 writes no line of its own; once resumed, the worker's next line may already wait in
    // the queue, so nothing is pumped before the count.
    const std::size_t linesBefore = Lines(dialog).size();
    Press(dialog, IDC_IMPORT_START);
    EXPECT_EQ(Lines(dialog).size(), linesBefore);
    ASSERT_TRUE(WaitIdle(dialog));
    // The counts run on across the pause: the record saved before it and those saved after it add
    // up to 3.
    EXPECT_EQ(Lines(dialog).back(), Green(u"本次成功导入：3条,失败0条"));

    // Stop while the first save waits longer than Stop does: idle at once, the worker finishes that
    // record and reports it.
    SlowNext(u"/basic/color/add/color", 4000);
    StartWith(dialog, stopPath);
    // As before, wait for the save phase, so that Stop meets a worker held up in its first record.
    ASSERT_TRUE(loom::testing::WaitUntil([&] {
      loom::testing::PumpEvents();
      return HasLine(dialog, u"读取结束");
    }));
    Click(dialog, IDC_IMPORT_STOP);
    // The dialog is idle right after the click although the worker is still waiting for its reply.
    EXPECT_EQ(dialog.GetImportState(), CDlgImportColor::kIdle);
    EXPECT_EQ(Buttons(dialog), "开始导入 1 0 0");
    EXPECT_TRUE(HasLine(dialog, u"正在停止导入..."));
    // The worker ends on its own after the record in hand and reports what it saved.
    ASSERT_TRUE(loom::testing::WaitUntil([&] {
      loom::testing::PumpEvents();
      // WaitIdle would return at once here, so the worker's closing line is awaited instead. The
      // list already holds the line about stopping, so back() has an element to return.
      return Lines(dialog).back().text.Find(u"本次成功导入：") == 0;
    }));
    // The reported count has to agree with what the service holds for S-1.
    EXPECT_EQ(Lines(dialog).back(),
              Green(Stored(u"S-1") ? u"本次成功导入：1条,失败0条" : u"本次成功导入：0条,失败0条"));
  });
  EXPECT_TRUE(Stored(u"P-3"));
  EXPECT_TRUE(Stored(u"S-1"));
  // The worker looked at the stop request before going on to the second record.
  EXPECT_FALSE(Stored(u"S-2"));
  EXPECT_FALSE(Stored(u"S-3"));
}

TEST_F(ImportColorE2eTest, HelpTheBrowseButtonAndTheRememberedPath) {
  auto* page = OpenPage<CDlgColorMgn>(kColorMgnFunction);
  ASSERT_NE(page, nullptr);
  const CString path = Workbook("remembered.xlsx", {{Text("色号")}});
  const std::vector<CString> boxes = ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    // The title bar's help command. Its message box is answered by the outer responder, which is
    // how it ends up in the returned texts.
    dialog.SendMessage(WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    // A second responder, living as long as this callback, answers the file dialog opened by the
    // browse button.
    loom::ui::testing::ModalResponder files;
    files.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      // Returning false declines a request of any other kind.
      if (request.kind != loom::ui::ModalKind::FileOpen) return false;
      EXPECT_EQ(request.style, static_cast<UINT>(0x1806));
      answer.result = IDOK;
      answer.paths = {path};
      return true;
    });
    dialog.GetPathEdit().ClickBrowseButton();
    EXPECT_EQ(files.Pending(), 0u);
  });
  // Exactly one box: browsing for a file brought up no message of its own.
  EXPECT_EQ(boxes, (std::vector<CString>{u"导入字段的配置与显示的字段名称一致！"}));
  // Opened again, the dialog shows the path picked before, although Start was not pressed and the
  // file was merely chosen.
  ImportFromPage(*page, [&](CDlgImportColor& dialog) {
    CString shown;
    dialog.GetDlgItem(IDC_IMPORT_PATH)->GetWindowText(shown);
    EXPECT_EQ(shown, path);
  });
}

// The sister imports do no work: Start with an existing file (a workbook or not, it is not opened)
// runs a worker that ends at once, and the dialog stays running until Stop.
TEST_F(ImportColorE2eTest, TheSisterImportsRunUntilStopWithoutOpeningTheFile) {
  ASSERT_TRUE(OpenFrame());
  const CString workbook = Workbook("stock.xlsx", {{Text("款号")}, {Text("K1")}});
  const std::string text = (m_dir / "stock.xls").string();
  std::ofstream(text) << "not a workbook";
  // Takes the base class, so the same steps run for both sister dialogs, each with a real workbook
  // and with plain text.
  const auto runCases = [&](CDlgImportColor& dialog) {
    for (const CString& path : {workbook, CString(text)}) {
      SCOPED_TRACE(path.ToUtf8());
      StartWith(dialog, path);
      // The worker has ended and whatever it sent is shown.
      ASSERT_NE(dialog.GetWorker(), nullptr);
      // Waits on the thread itself. The dialog stays in the running state after its worker has
      // ended, so WaitIdle would time out here.
      ASSERT_EQ(WaitForSingleObject(dialog.GetWorker(), 20000), WAIT_OBJECT_0);
      loom::testing::PumpEvents();
      EXPECT_EQ(dialog.GetImportState(), CDlgImportColor::kRunning);
      // Just the opening line: the worker reported nothing about the file. On the second path this
      // also shows that the list was cleared.
      EXPECT_EQ(Lines(dialog), (std::vector<Line>{Blue(u"开始从文件导入色号...")}));
      EXPECT_EQ(Buttons(dialog), "开始导入 0 1 1");
      dialog.SendMessage(WM_CLOSE);  // ignored while running
      EXPECT_TRUE(dialog.IsWindowVisible());
      Click(dialog, IDC_IMPORT_PAUSE);
      EXPECT_EQ(Buttons(dialog), "继续导入 1 0 1");
      Click(dialog, IDC_IMPORT_START);  // 继续导入: running again, no new line
      EXPECT_EQ(Buttons(dialog), "开始导入 0 1 1");
      Click(dialog, IDC_IMPORT_STOP);
      EXPECT_EQ(dialog.GetImportState(), CDlgImportColor::kIdle);
      // Pause and Stop each left a line, continuing left none, and no summary follows because no
      // rows were handled.
      EXPECT_EQ(Lines(dialog),
                (std::vector<Line>{Blue(u"开始从文件导入色号..."), Green(u"暂停导入"), Green(u"正在停止导入...")}));
      EXPECT_EQ(Buttons(dialog), "开始导入 1 0 0");
    }
  };
  WithDialog<CDlgImportStock>(
      u"CDlgImportStock", [] { OpenStockImport(); },
      [&](CDlgImportStock& dialog) {
        // The map goes from field name to display name; at() throws if the field is missing.
        EXPECT_EQ(dialog.GetColumnMap().at(u"cCangKu"), CString(u"仓库"));
        EXPECT_GT(dialog.GetColumnMap().size(), 1u);
        runCases(dialog);
      });
  WithDialog<CDlgImportYarn>(
      u"CDlgImportYarn", [] { OpenYarnImport(); },
      [&](CDlgImportYarn& dialog) {
        EXPECT_EQ(dialog.GetColumnMap().at(u"cColorName"), CString(u"色号"));
        runCases(dialog);
      });
}

TEST_F(ImportColorE2eTest, TheStockInDocumentPageOpensTheStockImport) {
  ASSERT_TRUE(OpenFrame());
  auto* host = dynamic_cast<CDlgSendAndReceiveMgn*>(ShowFunction(43));
  ASSERT_NE(host, nullptr);
  int jump = 2;  // 入库管理
  // The page number travels as a pointer to a local variable. That works because SendMessage
  // returns after the host has handled it; a posted message could arrive when the variable is
  // gone.
  host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&jump), 0);
  loom::testing::PumpEvents();
  auto* page = dynamic_cast<CDlgSFMgn*>(host->ChildPage());
  ASSERT_NE(page, nullptr);
  bool opened = false;
  // Registered before the menu command, which opens the dialog modally.
  loom::ui::testing::ModalResponder responder;
  responder.AnswerDialog(u"CDlgImportStock", 0, [&](CWnd& dialog) {
    opened = true;
    CString caption;
    dialog.GetWindowText(caption);
    EXPECT_EQ(caption, CString(u"导入成衣入库"));
    dialog.SendMessage(WM_CLOSE);
    return 0;
  });
  // Runs the menu's command directly, without showing the menu. The flag set in the answer proves
  // that the dialog came up.
  page->RunMoreSetting(ID_SFMGN_IMPORT);
  EXPECT_TRUE(opened);
}

}  // namespace
