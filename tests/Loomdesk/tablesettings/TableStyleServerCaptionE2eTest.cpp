// The table-style editor against loomserve: a renamed caption is told to the
// grid panel only when the service's field settings show that field under
// another name.
#include <filesystem>

#include "DBGridFieldSet.h"
#include "DlgBCGGrid.h"
#include "DlgGridCtrlTableStyle.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpsE2eSupport.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "TableAttrXml.h"
#include "TempFolder.h"
#include "UiTest.h"

namespace {

// Fixture giving the dialog what it needs outside the service: table configuration folders inside
// a temporary folder, and a real popup window as the application's main window and the dialog's
// parent.
class TableStyleServerCaption : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    loom::ui::testing::TestApplication();
    SetTableConfigUserBaseFolder(CString(folder_.Path().string() + "/user"));
    SetTableConfigProgramFolder(CString(folder_.Path().string() + "/program/"));
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"主窗口", WS_POPUP, CRect(0, 0, 1400, 900), nullptr, 0));
    AfxSetMainWnd(&main_);
    // Resets the service's field settings before the test reads them, so a name left by an earlier
    // run cannot decide the result.
    ASSERT_TRUE(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
  }
  void TearDown() override {
    // The main window is unregistered before it is destroyed, so the application does not point at
    // a dead window. Deferred deletes are flushed while the base fixture is still up.
    AfxSetMainWnd(nullptr);
    main_.DestroyWindow();
    loom::testing::FlushDeferredDeletes();
    HttpsE2eTest::TearDown();
  }

  TempFolder folder_;
  CWnd main_;
  loom::ui::testing::ModalResponder responder_;
};

TEST_F(TableStyleServerCaption, OnlyAnotherServiceNameCounts) {
  CDBGridFieldSetList list;
  ASSERT_TRUE(list.RequestListByIndex(0));
  const CDBGridFieldSet* setting = list.FindByFieldName(u"cWeaveOrder");
  ASSERT_NE(setting, nullptr);
  // Taken from the service instead of written as a literal, so the second case stays equal to the
  // service's name whatever the settings hold.
  const CString serviceName = setting->ShowName;
  struct Case {
    const char* name;
    CString caption;
    int differs;
  };
  const std::vector<Case> cases = {{"another name", u"本地名称", 1}, {"the service's name", serviceName, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tag_GridCtrl_TableAtrri attr;
    AddTableColumn(&attr, 1, u"cWeaveOrder", u"旧名称", u"", u"", 1, 1, 80, 1, 0, 0, 18, 0, 0, u"");
    CDlgGridCtrlTableStyle dlg(&main_);
    dlg.SetTableInfo(u"D:\\styles\\XmlConfigWeavingOrderSearch.XML", attr);
    const CString caption = c.caption;
    // Registered before DoModal, which blocks until the dialog closes. The handler edits the
    // caption cell of row 0 while the dialog is open, and its IDOK is what DoModal returns.
    responder_.AnswerDialog(u"CDlgGridCtrlTableStyle", 0, [caption](CWnd& wnd) {
      PumpEvents();
      auto& d = dynamic_cast<CDlgGridCtrlTableStyle&>(wnd);
      d.GetStyleGrid()->SetCellText(caption, 0, u"strColShowName");
      return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Both cases rename the column, so one changed caption is expected each time; only the service
    // flag tells them apart.
    EXPECT_EQ(dlg.GetChangedCaptions().size(), 1u);
    EXPECT_EQ(dlg.GetServerCaptionDiffers(), c.differs);
    EXPECT_EQ(dlg.GetLayoutChanged(), 0);
    EXPECT_EQ(dlg.GetSearchTypeChanged(), 0);
  }
}

}  // namespace
