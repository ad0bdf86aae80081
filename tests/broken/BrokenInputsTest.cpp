// Inputs that must be refused, kept under tests/data/broken/: each file goes to the loader of its
// kind (a table-style file, a reply of the service, a print template), which must refuse it and
// say so, never take it as an empty success.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <string>

#include "Golden.h"
#include "GridCtrlTableAttri.h"
#include "HttpsE2eSupport.h"
#include "ReportTemplate.h"
#include "StandardResult.h"
#include "TableAttrXml.h"

namespace {

enum class Loader { TableStyle, Reply, PrintTemplate };

struct BrokenInput {
  const char* file;  // under tests/data
  Loader loader;
  // The start of the reason the loader gives (print templates), else empty.
  const char16_t* reason = u"";
};

const BrokenInput kBrokenInputs[] = {
    {"broken/table-style/truncated.XML", Loader::TableStyle},
    {"broken/table-style/zero-filled.XML", Loader::TableStyle},
    {"broken/table-style/first-item-missing.XML", Loader::TableStyle},
    {"broken/table-style/count-above-items.XML", Loader::TableStyle},
    {"broken/replies/truncated.json", Loader::Reply},
    {"broken/replies/proxy-error.html", Loader::Reply},
    {"broken/replies/not-an-object.json", Loader::Reply},
    {"broken/replies/no-mesg.json", Loader::Reply},
    {"broken/replies/two-replies.json", Loader::Reply},
    {"broken/replies/empty.json", Loader::Reply},
    {"broken/print/truncated.repx", Loader::PrintTemplate, u"模板不是有效的XML"},
    {"broken/print/other-root.repx", Loader::PrintTemplate, u"模板的根元素不是Report"},
    {"broken/print/margins-fill-the-page.repx", Loader::PrintTemplate, u"模板的页面尺寸无效"},
    {"broken/print/page-without-end.repx", Loader::PrintTemplate, u"模板的页面尺寸无效"},
    {"broken/print/page-of-no-size.repx", Loader::PrintTemplate, u"模板的页面尺寸无效"},
};

// Replies come from a stub on loomserve's certificate, so the suite's loomserve runs.
class BrokenInputsTest : public httpstest::HttpsE2eTest {};

TEST_F(BrokenInputsTest, EveryBrokenInputIsRefusedByItsLoader) {
  httpstest::StubServer stub(Server());
  for (const BrokenInput& c : kBrokenInputs) {
    SCOPED_TRACE(c.file);
    const std::string path = loom::testing::TestDataPath(c.file).string();
    switch (c.loader) {
      case Loader::TableStyle: {
        tag_GridCtrl_TableAtrri attr;
        EXPECT_FALSE(ReadTableAttrXml(CString(path), attr));
        break;
      }
      case Loader::Reply: {
        stub.AnswerAll(loom::testing::ReadTestData(c.file));
        UsePort(stub.Port());
        std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/a", u"", TRUE, u""));
        UsePort(Server().Port());
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::NoReply);
        break;
      }
      case Loader::PrintTemplate: {
        loomreport::ReportTemplate report;
        QString error;
        EXPECT_FALSE(loomreport::ReportTemplate::Load(QString::fromStdString(path), report, &error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf16(c.reason))) << error.toStdString();
        break;
      }
    }
  }
}

}  // namespace
