// The preview (paging, zoom) and the designer (bands, elements, bindings the sample lacks).
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "ReportTestSupport.h"
#include "ReportWindows.h"
#include "Screenshot.h"
#include "TempFolder.h"
#include "UiTest.h"

using namespace loomreport;
using namespace reporttest;
using namespace Qt::StringLiterals;

namespace {

class ReportWindowsTest : public UiTest {};

// Three bills, CK1 to CK3, each with one detail line that names its bill in 主单号. One arg call
// fills each %1 in the string, so the second detail line gets both CK2 and S-2.
QString BillData() {
  QString xml = u"<NewDataSet><本厂信息><厂名>鸿发针织</厂名></本厂信息>"_s;
  for (int i = 1; i <= 3; ++i) {
    xml += QStringLiteral("<主单><单号>CK%1</单号><客户>华美</客户></主单>").arg(i);
    xml += QStringLiteral("<子单><主单号>CK%1</主单号><款号>S-%1</款号><颜色>红</颜色><件数>5</件数></子单>").arg(i);
  }
  return xml + u"</NewDataSet>"_s;
}

TEST_F(ReportWindowsTest, PreviewPagesAndZoomsWithinItsBounds) {
  DataSet data;
  ASSERT_TRUE(data.Parse(BillData()));
  // The bills become one page each, which is where the page count of 3 comes from.
  PreviewWindow window(LayoutReport(LoadSample("bill.repx"), data), u"出库单"_s);
  window.show();
  auto* position = window.findChild<QLabel*>(u"position"_s);
  auto* previous = window.findChild<QPushButton*>(u"previous"_s);
  auto* next = window.findChild<QPushButton*>(u"next"_s);
  // The buttons and the label are found by object name; stopping here keeps a renamed one from
  // being used as a null pointer.
  ASSERT_TRUE(position && previous && next);
  EXPECT_EQ(window.PageCount(), 3);
  EXPECT_FALSE(previous->isEnabled());

  next->click();
  next->click();
  // Pages are counted from zero in code and from one in the label: two clicks from page 0 lead to
  // index 2, shown as 第3页.
  EXPECT_EQ(window.CurrentPage(), 2);
  EXPECT_FALSE(next->isEnabled());
  EXPECT_TRUE(position->text().startsWith(u"第3页 / 共3页"_s)) << position->text().toStdString();
  // Index 7 lies past the last page, 2, and the window must stay on a page that exists.
  window.ShowPage(7);
  EXPECT_EQ(window.CurrentPage(), 2);
  window.ShowPage(1);
  window.SetZoom(100);
  // The zoom is a factor with an upper limit of 4, so the request for 100 ends there. It is set to
  // 0.8 afterwards for the picture.
  EXPECT_DOUBLE_EQ(window.Zoom(), 4.0);
  window.SetZoom(0.8);
  loom::ui::testing::SaveScreenshot(&window, "report_preview");
  window.findChild<QPushButton*>(u"close"_s)->click();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ReportWindowsTest, DesignerListsBandsAndMarksBindingsTheSampleLacks) {
  DesignerWindow window;
  // The sample has the ticket's table but neither its codes nor its picture.
  const QString sample =
      u"<NewDataSet><牌仔><厂名>鸿发</厂名><款号>K1</款号><颜色>红</颜色><尺码>M</尺码>"
      u"<件数>5</件数><备注/></牌仔></NewDataSet>"_s;
  ASSERT_TRUE(window.Load(SampleTemplate("ticket.repx"), sample));
  // Bindings are reported as table.field, and the order counts in this comparison. The empty 备注
  // element is present in the sample and is not listed.
  EXPECT_EQ(window.MissingBindings(), (QStringList{u"牌仔.图片"_s, u"牌仔.二维码"_s, u"牌仔.条码"_s}));
  auto* tree = window.findChild<QTreeWidget*>();
  ASSERT_TRUE(tree);
  QStringList bands;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) bands << tree->topLevelItem(i)->text(0);
  EXPECT_EQ(bands, (QStringList{u"页眉"_s, u"报表头"_s, u"页脚"_s}));
  // Index 1 is the 报表头 band from the list above; its children are the elements placed on it.
  EXPECT_EQ(tree->topLevelItem(1)->childCount(), 13);
  window.show();
  loom::ui::testing::SaveScreenshot(&window, "report_designer");

  // The same window is loaded again, so this also shows that the three missing bindings of the
  // first load do not linger.
  EXPECT_TRUE(window.Load(SampleTemplate("ticket.repx"), QString()));
  EXPECT_TRUE(window.MissingBindings().isEmpty());  // nothing to compare against
  EXPECT_FALSE(window.Load(SampleTemplate("missing.repx"), sample));
}

// The tables sit one level down, inside details, and are named by a dotted path such as
// details.收发明细. The binding 其它.员工 is in the sample in each case, so it must not be reported.
TEST_F(ReportWindowsTest, DesignerFindsBindingsOfNestedTablesInTheSample) {
  TempFolder folder;
  folder.Write("nested.repx",
               "<Report><Band height=\"8\"><Text x=\"0\" y=\"0\" w=\"50\" h=\"8\">[其它.员工]</Text></Band>"
               "<Detail table=\"details.收发明细\"><Row height=\"8\"><Text x=\"0\" y=\"0\" w=\"50\" h=\"8\">"
               "[details.收发明细.加工单号] [details.收发明细.件数合计]</Text></Row></Detail>"
               "<Detail table=\"details.纱线明细\"><Row height=\"8\"><Text x=\"0\" y=\"0\" w=\"50\" h=\"8\">"
               "[details.纱线明细.色号]</Text></Row></Detail></Report>");
  const QString work = u"<收发明细><加工单号>M01</加工单号><件数合计>15</件数合计></收发明细>"_s;
  const QString yarn = u"<纱线明细><色号>C01</色号></纱线明细>"_s;
  // Each case leaves out more of the detail lines. Without 纱线明细 only its 色号 is missing; without
  // either table all three detail bindings are, in the order the template uses them.
  const struct {
    const char* name;
    QString details;
    QStringList missing;
  } cases[] = {
      {"work and yarn lines", work + yarn, {}},
      {"no yarn lines", work, {u"details.纱线明细.色号"_s}},
      {"no lines",
       QString(),
       {u"details.收发明细.加工单号"_s, u"details.收发明细.件数合计"_s, u"details.纱线明细.色号"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new window for each case keeps one case's result out of the next.
    DesignerWindow window;
    ASSERT_TRUE(window.Load(
        QString::fromStdString(folder.Disk("nested.repx").string()),
        u"<NewDataSet><details>"_s + c.details + u"</details><其它><员工>张三</员工></其它></NewDataSet>"_s));
    EXPECT_EQ(window.MissingBindings(), c.missing);
  }
}

}  // namespace
