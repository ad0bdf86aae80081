// Templates filled with data sets and rendered to PDF, checked through what a reader of the
// PDF sees (poppler's text and pictures, zbar's decoded codes).
#include <gtest/gtest.h>

#include <QFile>
#include <algorithm>

#include "GridReport.h"
#include "ReportTestSupport.h"
#include "TempFolder.h"
#include "UiTest.h"

using namespace loomreport;
using namespace reporttest;
using namespace Qt::StringLiterals;

namespace {

// Takes templates and data sets through parsing, layout and PDF writing, then judges the finished
// file by its page count, its text, its codes and the colour of a pixel. Data comes from rows
// added in code or from parsed XML; LayoutReport joins it with a template into a document, and Pdf
// writes that into the test's folder. Other tests stop earlier and check the field replacement
// alone, or that bad input is refused with a reason. Some pages are also saved as screenshots,
// which no check depends on.
class ReportRenderTest : public UiTest {
 protected:
  // Writes the document and returns its path even if writing failed; the failure is recorded with
  // its reason, and the checks on the file that follow then fail as well.
  std::filesystem::path Pdf(const ReportDocument& document, const char* name) {
    const auto path = folder.Disk(name);
    QString error;
    EXPECT_TRUE(WritePdf(document, QString::fromStdString(path.string()), 1, {}, &error)) << error.toStdString();
    return path;
  }
  TempFolder folder;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(ReportRenderTest, TicketShowsCjkTextPictureAndBothCodesReadBack) {
  // The data row holds just the picture's path, so the file has to exist before the layout and the
  // drawing use it.
  WritePicture(folder.Disk("style.png"));
  DataSet data;
  // AddRow returns the new row in the data set itself, hence the reference: filling a copy would
  // leave the set's row empty.
  DataRow& ticket = data.AddRow(u"牌仔"_s);
  ticket.columns = {{u"厂名"_s, u"鸿发针织"_s},
                    {u"款号"_s, u"K2026-118"_s},
                    {u"颜色"_s, u"藏青"_s},
                    {u"尺码"_s, u"XL"_s},
                    {u"件数"_s, u"24"_s},
                    {u"图片"_s, QString::fromStdString(folder.Disk("style.png").string())},
                    {u"二维码"_s, u"https://loom.example/t/PZ2026121500017"_s},
                    {u"条码"_s, u"PZ2026121500017"_s},
                    {u"备注"_s, u"袖口加固"_s}};
  const auto pdf = Pdf(LayoutReport(LoadSample("ticket.repx"), data), "ticket.pdf");

  ASSERT_EQ(PdfPageCount(pdf), 1);
  const std::string text = PdfText(pdf, 1);
  // Some parts join fixed text and fields in one element: "藏青 / XL" comes from the colour and the
  // size, and the page line needs the total, which is known only after the layout.
  for (const char* part : {"鸿发针织 牌仔", "K2026-118", "藏青 / XL", "袖口加固", "第1页 共1页"}) {
    EXPECT_TRUE(Contains(text, part)) << part << " missing in:\n" << text;
  }
  // 300 dots per inch give the bars enough pixels to be decoded, and the pixel positions below are
  // worked out for the same resolution.
  const auto png = PdfToPng(pdf, 1, 300, ScreenshotPath("report_sample.png"));
  auto codes = ReadCodes(png);
  // The order in which the codes are found on the page is not part of the test; sorted, CODE-128
  // comes before QR-Code.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes,
            (std::vector<std::string>{"CODE-128:PZ2026121500017", "QR-Code:https://loom.example/t/PZ2026121500017"}));
  // The picture is drawn: the sample's blue appears in the picture's box.
  const QImage page(QString::fromStdString(png.string()));
  // Millimetres become pixels by dividing by 25.4 and multiplying by 300: 25 mm across is pixel
  // 295 and 63 mm down is pixel 744, a point inside the picture.
  const QColor middle =
      page.pixelColor(static_cast<int>((5 + 20) / 25.4 * 300), static_cast<int>((5 + 38 + 20) / 25.4 * 300));
  // Wide limits, so that scaling and compression of the picture may shift the blue a little.
  EXPECT_GT(middle.blue(), 150);
  EXPECT_LT(middle.red(), 100);
}

// Builds three bills whose lines are mixed in the data and looks at the middle one, where lines
// wrongly taken from either neighbour would show.
TEST_F(ReportRenderTest, MasterDetailBillGivesEachMasterItsPageAndOnlyItsLines) {
  DataSet data;
  // A table of one row with no link to the masters; its name still has to appear in the heading of
  // each bill's page.
  data.AddRow(u"本厂信息"_s).columns = {{u"厂名"_s, u"鸿发针织"_s}};
  const std::vector<std::pair<QString, QString>> masters = {
      {u"CK001"_s, u"华美"_s}, {u"CK002"_s, u"宏图"_s}, {u"CK003"_s, u"远东"_s}};
  for (const auto& [code, customer] : masters) {
    data.AddRow(u"主单"_s).columns = {
        {u"单号"_s, code}, {u"客户"_s, customer}, {u"日期"_s, u"2026-12-15"_s}, {u"合计"_s, code + u"-合计"_s}};
  }
  // Lines of the three bills interleaved, two colours on the second.
  const struct {
    const char16_t *master, *style, *colour;
  } lines[] = {{u"CK002", u"S-21", u"红"},
               {u"CK001", u"S-11", u"黑"},
               {u"CK002", u"S-22", u"红"},
               {u"CK003", u"S-31", u"白"},
               {u"CK002", u"S-23", u"蓝"}};
  for (const auto& line : lines) {
    data.AddRow(u"子单"_s).columns = {{u"主单号"_s, QString::fromUtf16(line.master)},
                                      {u"款号"_s, QString::fromUtf16(line.style)},
                                      {u"颜色"_s, QString::fromUtf16(line.colour)},
                                      {u"尺码"_s, u"M"_s},
                                      {u"件数"_s, u"10"_s},
                                      {u"金额"_s, u"25.00"_s}};
  }
  const auto pdf = Pdf(LayoutReport(LoadSample("bill.repx"), data), "bill.pdf");

  ASSERT_EQ(PdfPageCount(pdf), 3);
  const std::string second = PdfText(pdf, 2);
  for (const char* part : {"鸿发针织 出库单", "CK002", "宏图", "S-21", "S-22", "S-23", "颜色：红", "颜色：蓝",
                           "CK002-合计", "第2页 共3页"}) {
    EXPECT_TRUE(Contains(second, part)) << part << " missing on page 2:\n" << second;
  }
  // Neither the other bills' lines nor their totals may show up on this page.
  for (const char* other : {"S-11", "S-31", "CK001-合计"}) EXPECT_FALSE(Contains(second, other)) << other;
  // One group header per colour run, not per line.
  const std::string red = "颜色：红";
  size_t count = 0;
  // S-21 and S-22 are both red and follow each other once CK001's line between them is filtered
  // out, so the two share one header. Searching on from at + 1 counts each place once.
  for (size_t at = second.find(red); at != std::string::npos; at = second.find(red, at + 1)) ++count;
  EXPECT_EQ(count, 1u);
  PdfToPng(pdf, 2, 100, ScreenshotPath("report_bill.png"));
}

// Two bills, each holding its lines under "明细", and a one-row table beside them.
const char kNestedDataSet[] =
    "<NewDataSet><单据><单号>A1</单号><明细><款号>K1</款号><件数>3</件数></明细>"
    "<明细><款号>K2</款号><件数>4</件数></明细><备注>急</备注></单据>"
    "<单据><单号>A2</单号><明细><款号>K3</款号><件数>5</件数></明细></单据>"
    "<其它><规格.长>70</规格.长></其它></NewDataSet>";

TEST_F(ReportRenderTest, NestedTablesAreReadBesideTheFlatOnes) {
  DataSet data;
  ASSERT_TRUE(data.Parse(QString::fromUtf8(kNestedDataSet)));
  // A nested table is named by its outer table and itself with a dot, and its rows are counted
  // over all outer rows: two under A1 and one under A2 make 3.
  EXPECT_EQ(data.Summary(), u"单据:2 单据.明细:3 其它:1"_s);
  // The outer rows read as before: the nested column is there with an empty text.
  const auto* bills = data.Table(u"单据"_s);
  ASSERT_TRUE(bills && bills->size() == 2);
  EXPECT_TRUE((*bills)[0].Has(u"明细"_s));
  EXPECT_EQ((*bills)[0].Value(u"明细"_s), QString());
  EXPECT_EQ((*bills)[0].Value(u"备注"_s), u"急"_s);
  const auto* lines = data.Table(u"单据.明细"_s);
  ASSERT_TRUE(lines && lines->size() == 3);
  EXPECT_EQ((*lines)[2].Value(u"款号"_s), u"K3"_s);
  // parent is the index of the outer row: K1 and K2 belong to bill 0 and K3 to bill 1. An
  // outermost row has -1, as checked below.
  EXPECT_EQ((std::vector<int>{(*lines)[0].parent, (*lines)[1].parent, (*lines)[2].parent}),
            (std::vector<int>{0, 0, 1}));
  EXPECT_EQ((*bills)[0].parent, -1);

  // The second line, K2 with 4 pieces, stands for the row being printed.
  const DataRow* second = &(*lines)[1];
  // Plays the part of the layout: the nested table answers with the current line, and any other
  // table with its first row, which is why the bill's fields read A1.
  const RowLookup lookup = [&](const QString& table) {
    return table == u"单据.明细"_s ? second : data.FirstRow(table);
  };
  const struct {
    const char16_t *content, *expected;
    bool known;  // the designer finds the binding in the data set
  } cases[] = {
      {u"[单据.明细.款号]×[单据.明细.件数]", u"K2×4", true},
      {u"[单据.单号]/[单据.备注]", u"A1/急", true},
      {u"[单据.明细]", u"", true},  // the nested column itself, as before
      {u"[单据.明细.没有]", u"", false},
      {u"[单据.没有.款号]", u"", false},
      {u"[其它.规格.长]", u"70", true},  // a dotted column of a flat table reads first
      {u"[明细.款号]", u"", false},      // a nested table is named with its outer one
  };
  for (const auto& c : cases) {
    const QString content = QString::fromUtf16(c.content);
    // An unknown field and an empty one both give an empty text, so this check can't tell them
    // apart; the one on HasColumn below does.
    EXPECT_EQ(FillFields(content, lookup), QString::fromUtf16(c.expected)) << content.toStdString();
    const auto bindings = BindingsOf(content);
    // all_of is true for an empty list, so this says something just because each content has at
    // least one binding.
    const bool known = std::all_of(bindings.begin(), bindings.end(),
                                   [&](const Binding& b) { return data.HasColumn(b.table, b.column); });
    EXPECT_EQ(known, c.known) << content.toStdString();
  }
}

// The same detail band is laid out twice: alone it runs through all nested rows, under a master it
// keeps to the rows whose parent is the current one, with a page for each master.
TEST_F(ReportRenderTest, DetailBandOfANestedTablePrintsItsRowsAndUnderAMasterOnlyThatRowsOnes) {
  DataSet data;
  ASSERT_TRUE(data.Parse(QString::fromUtf8(kNestedDataSet)));
  const QByteArray detail =
      "<Detail table=\"单据.明细\"><Row height=\"8\"><Text x=\"0\" y=\"0\" w=\"80\" h=\"8\">"
      "行[单据.明细.款号]-[单据.明细.件数]</Text></Row></Detail>";
  const struct {
    const char* name;
    QByteArray master;
    // One entry per expected page, so the number of entries is also the expected page count.
    std::vector<std::string> pages;  // the lines each page shows
  } cases[] = {
      {"all lines", "", {"行K1-3 行K2-4 行K3-5"}},
      {"under a master", "<Master table=\"单据\"/>", {"行K1-3 行K2-4", "行K3-5"}},
  };
  const std::vector<std::string> every = {"行K1-3", "行K2-4", "行K3-5"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReportTemplate parsed;
    QString error;
    // The two templates differ in the master element alone; the page header prints the bill's
    // number to show which outer row is current.
    ASSERT_TRUE(ReportTemplate::Parse("<Report><Page width=\"100\" height=\"80\" margin=\"5\"/>" + c.master +
                                          "<PageHeader height=\"8\"><Text x=\"0\" y=\"0\" w=\"80\" h=\"8\">"
                                          "单[单据.单号]</Text></PageHeader>" +
                                          detail + "</Report>",
                                      parsed, &error))
        << error.toStdString();
    const auto pdf = Pdf(LayoutReport(std::make_shared<ReportTemplate>(parsed), data), "nested.pdf");
    ASSERT_EQ(PdfPageCount(pdf), static_cast<int>(c.pages.size()));
    for (size_t page = 0; page < c.pages.size(); ++page) {
      const std::string text = PdfText(pdf, static_cast<int>(page) + 1);
      // Without a master the header reads the first bill; with one, the second page must have
      // moved on to A2.
      EXPECT_TRUE(Contains(text, c.master.isEmpty() || page == 0 ? "单A1" : "单A2")) << text;
      for (const std::string& line : every) {
        // Compares both ways: a line has to be on the page where it's expected and must be absent
        // from the others.
        EXPECT_EQ(Contains(text, line), Contains(c.pages[page], line)) << line << " on page " << page + 1 << ":\n"
                                                                       << text;
      }
    }
  }
}

// A sheet holds 3 × 8 = 24 labels, so 30 labels fill one page and leave 30 - 24 = 6 for the
// second.
TEST_F(ReportRenderTest, LabelSheetPutsThreeByEightOnAPageAndNumbersThePages) {
  DataSet data;
  data.AddRow(u"批次"_s).columns = {{u"批号"_s, u"P-77"_s}};
  for (int i = 1; i <= 30; ++i) {
    // Padded numbers, KH01 and LB000001, keep one label's text from being the beginning of
    // another's: KH2 would also be found in KH25.
    data.AddRow(u"标签"_s).columns = {{u"款号"_s, QStringLiteral("KH%1").arg(i, 2, 10, QChar(u'0'))},
                                      {u"尺码"_s, u"L"_s},
                                      {u"条码"_s, QStringLiteral("LB%1").arg(i, 6, 10, QChar(u'0'))}};
  }
  const ReportDocument document = LayoutReport(LoadSample("labels.repx"), data);
  const auto pdf = Pdf(document, "labels.pdf");

  ASSERT_EQ(PdfPageCount(pdf), 2);
  const std::string first = PdfText(pdf, 1), second = PdfText(pdf, 2);
  // The break is checked from both sides: 24 is on the first page, 25 is not, and it opens the
  // second.
  EXPECT_TRUE(Contains(first, "KH24 L") && !Contains(first, "KH25")) << first;
  EXPECT_TRUE(Contains(second, "KH25 L") && Contains(second, "KH30 L")) << second;
  EXPECT_TRUE(Contains(first, "第1页 共2页") && Contains(second, "第2页 共2页"));
  // The batch comes from a table of its own and is still filled in on the second page.
  EXPECT_TRUE(Contains(second, "吊牌 P-77"));
  const auto png = PdfToPng(pdf, 2, 300, folder.Disk("labels-2.png"));
  EXPECT_EQ(ReadCodes(png).size(), 6u);  // the six labels of the second sheet, each readable
  PdfToPng(pdf, 1, 100, ScreenshotPath("report_labels.png"));
}

TEST_F(ReportRenderTest, GridReportRepeatsItsHeaderAndEndsWithTheStatistics) {
  // The third column has a caption beside its name: the caption is what the heading must show,
  // while the name goes on finding the values in the rows.
  const QString columns = QStringLiteral(
      "<GridDataSet><Column><Name>款号</Name><Width>120</Width></Column>"
      "<Column><Name>颜色</Name><Width>90</Width></Column>"
      "<Column><Name>件数</Name><Caption>件数(件)</Caption><Width>80</Width></Column></GridDataSet>");
  QString rows = QStringLiteral("<GridDataSet>");
  // The counts are 3, 6, ... 240, whose sum is 3 × 80 × 81 / 2 = 9720, the figure given in the
  // statistics. No single row holds it, so finding 9720 means finding the statistics.
  for (int i = 1; i <= 80; ++i)
    rows += QStringLiteral("<Row><款号>GK%1</款号><颜色>灰</颜色><件数>%2</件数></Row>").arg(i).arg(i * 3);
  rows += QStringLiteral("</GridDataSet>");
  const QString statistics =
      QStringLiteral("<GridStatisticSet><Row><款号>合计</款号><件数>9720</件数></Row></GridStatisticSet>");

  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "upright");
    std::shared_ptr<ReportTemplate> layout;
    DataSet data;
    QString error;
    ASSERT_TRUE(BuildGridReport(u"款式件数"_s, columns, rows, statistics, landscape, layout, data, &error));
    const auto pdf = Pdf(LayoutReport(layout, data), landscape ? "grid-landscape.pdf" : "grid.pdf");
    // A4 in points, 595 by 842, with the sides swapped for landscape.
    EXPECT_EQ(PdfPageSize(pdf), landscape ? "842x595" : "595x842");
    const int pages = PdfPageCount(pdf);
    // One page would prove nothing about a repeated header, so at least two are demanded before
    // the loop.
    ASSERT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page) {
      const std::string text = PdfText(pdf, page);
      EXPECT_TRUE(Contains(text, "款式件数") && Contains(text, "件数(件)")) << "page " << page;
      // An equality, not a plain check: the total must be on the last page and on no earlier one.
      EXPECT_EQ(Contains(text, "9720"), page == pages) << "page " << page;
    }
    EXPECT_TRUE(Contains(PdfText(pdf, pages), "GK80"));
    PdfToPng(pdf, 1, 100, ScreenshotPath(landscape ? "report_grid_landscape.png" : "report_grid.png"));
  }
  std::shared_ptr<ReportTemplate> layout;
  DataSet data;
  QString error;
  // The columns' XML is never closed, so no report can be built and the caller has to get a
  // reason.
  EXPECT_FALSE(BuildGridReport(u"t"_s, u"<GridDataSet>"_s, rows, statistics, false, layout, data, &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(ReportRenderTest, FieldsReadTheCurrentRowAndMissingOnesStayEmpty) {
  DataRow master;
  master.columns = {{u"单号"_s, u"A1"_s}, {u"备注"_s, u"[x.y]"_s}};
  // Knows one table and answers a null row for any other, which the replacement must turn into an
  // empty text.
  const RowLookup lookup = [&](const QString& table) { return table == u"主单"_s ? &master : nullptr; };
  // A pair of brackets without a dot, or one that is never closed, is no field and stays in the
  // text as written; a field whose table or column is missing disappears.
  const struct {
    const char16_t *content, *expected;
  } cases[] = {
      {u"单号：[主单.单号]", u"单号：A1"},  {u"[主单.单号][主单.单号]", u"A1A1"},
      {u"[主单.没有]|[无表.单号]", u"|"},   {u"[主单.备注]", u"[x.y]"},  // a value is never read as a field again
      {u"[没有点] [a.b", u"[没有点] [a.b"}, {u"{page} =1+1 <script>", u"{page} =1+1 <script>"},  // no expressions
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FillFields(QString::fromUtf16(c.content), lookup), QString::fromUtf16(c.expected))
        << QString::fromUtf16(c.content).toStdString();
  }
}

// The template still parses: an unknown element is left out together with its text, and the others
// on the band are drawn as usual.
TEST_F(ReportRenderTest, UnknownElementsAndMissingTablesRenderEmpty) {
  ReportTemplate parsed;
  QString error;
  ASSERT_TRUE(
      ReportTemplate::Parse("<Report><Page width=\"100\" height=\"60\" margin=\"5\"/><Band height=\"40\">"
                            "<Sparkle x=\"0\" y=\"0\" w=\"20\" h=\"20\">闪光</Sparkle>"
                            "<Text x=\"0\" y=\"0\" w=\"90\" h=\"8\">前[无表.列]后</Text>"
                            "<Image x=\"0\" y=\"10\" w=\"20\" h=\"20\" source=\"https://example.com/a.png\"/>"
                            "<Code128 x=\"30\" y=\"10\" w=\"60\" h=\"20\" value=\"[无表.条码]\"/></Band>"
                            "<Detail table=\"无表\"><Row height=\"8\"><Text x=\"0\" y=\"0\" w=\"50\" "
                            "h=\"8\">行</Text></Row></Detail></Report>",
                            parsed, &error))
      << error.toStdString();
  const auto pdf = Pdf(LayoutReport(std::make_shared<ReportTemplate>(parsed), DataSet()), "empty.pdf");
  ASSERT_EQ(PdfPageCount(pdf), 1);
  const std::string text = PdfText(pdf, 1);
  // The fixed text around a missing field stays, with nothing between the two signs.
  EXPECT_TRUE(Contains(text, "前后")) << text;
  // The detail band names a table that isn't in the data, so it has no rows to print, not even one
  // empty one.
  EXPECT_FALSE(Contains(text, "闪光") || Contains(text, "行")) << text;
  // The code's value comes out empty, and then no code may be drawn.
  EXPECT_TRUE(ReadCodes(PdfToPng(pdf, 1, 200, folder.Disk("empty.png"))).empty());
}

TEST_F(ReportRenderTest, TemplatesThatAreNoReportAreRefusedWithAReason) {
  // Two inputs are not XML, one is XML with another root, and the last has no room left: a 20 by
  // 20 page with margins of 10 leaves 20 - 2 × 10 = 0.
  const struct {
    const char* xml;
    const char* reason;
  } cases[] = {
      {"这不是XML", "不是有效的XML"},
      {"<Report><Page", "不是有效的XML"},
      {"<Layout/>", "根元素不是Report"},
      {"<Report><Page width=\"20\" height=\"20\" margin=\"10\"/></Report>", "页面尺寸无效"},
  };
  for (const auto& c : cases) {
    ReportTemplate parsed;
    QString error;
    EXPECT_FALSE(ReportTemplate::Parse(c.xml, parsed, &error)) << c.xml;
    // The reason is searched for within the message, which may say more, such as where the XML
    // broke off.
    EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << c.xml << ": " << error.toStdString();
  }
}

// A small template or data set of a hundred thousand nested elements is refused before the
// recursive parser takes its stack for it; a template file's reason names the file.
TEST_F(ReportRenderTest, DeeplyNestedTemplatesAndDataSetsAreRefused) {
  QByteArray deep = "<Report><Band height=\"10\">";
  // Six bytes per level, about 600 KB in all: the depth is the problem here, not the size.
  for (int i = 0; i < 100000; ++i) deep += "<Text>";
  // Hides the fixture's folder of the same name within this test.
  TempFolder folder;
  const std::string file = folder.Disk("deep.repx");
  {
    // The block ends the QFile's life, so the file is closed and fully written before Load opens
    // it.
    QFile out(QString::fromStdString(file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(deep);
  }
  ReportTemplate parsed;
  QString error;
  EXPECT_FALSE(ReportTemplate::Load(QString::fromStdString(file), parsed, &error));
  EXPECT_TRUE(error.contains(u"不是有效的XML"_s)) << error.toStdString();
  EXPECT_TRUE(error.contains(QString::fromStdString(file))) << error.toStdString();

  DataSet data;
  // replace changes deep itself, giving the same nesting the root of a data set; this is its last
  // use, after the template file has been written.
  EXPECT_FALSE(data.Parse(QString::fromUtf8(deep.replace("<Report>", "<NewDataSet>")), &error));
  EXPECT_TRUE(error.contains(u"数据集不是有效的XML"_s)) << error.toStdString();
}

}  // namespace
