// The order entry page (function 205) opened through the real frame against loomserve: the
// header grid from the field settings and its rebuild, the garment sizes, the remembered
// processes, the display settings in the user INI and a stopped service.
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridRowMid.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DataDicDropDown.h"
#include "DlgDesktop.h"
#include "DlgWeaveOrderNew.h"
#include "FrameTestSupport.h"
#include "HttpsE2eSupport.h"
#include "InputGrid.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "Menu.h"
#include "RegisteredMessages.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "UiHooks.h"

namespace {

constexpr int kOrderEntryFunction = 205;
constexpr char16_t kSection[] = u"CDlgWeaveOrderNew";

class OrderEntryPageE2eTest : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    httpstest::HttpsE2eTest::SetUp();
    m_data = std::make_unique<FrameDataRoot>();
    theApp().m_sysSet.SYS_ShowPic = 0;
    theApp().m_sysSet.sys_AudioTip = 0;
    theApp().g_factoryCode = CString(Server().FactoryCode());
    theApp().InstallWindowHooks();
    RegisterRuzuzuZoriPages();
    CDBGlobalSetList::GetShared()->DeleteAll();
  }
  void TearDown() override {
    ClosePage();
    theApp().m_processList.DeleteAll();
    while (!CMFCDesktopAlertMid::OpenAlerts().empty()) CMFCDesktopAlertMid::OpenAlerts().back()->DestroyWindow();
    AfxSetMainWnd(nullptr);
    CDBGlobalSetList::GetShared()->DeleteAll();
    httpstest::HttpsE2eTest::TearDown();
    m_data.reset();
  }
  void ClosePage() {
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_template.reset();
    m_frame.reset();
  }

  CDlgWeaveOrderNew* OpenPage() {
    if (!OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template)) return nullptr;
    m_frame->SendMessage(UM_OPEN_FUNCTION, kOrderEntryFunction, 0);
    CLoomdeskView* view = m_template->GetView();
    if (!view || view->GetTabCount() != 1) return nullptr;
    return dynamic_cast<CDlgWeaveOrderNew*>(view->GetTabPage(0));
  }

  static CBCGPGridRow* Row(CDlgWeaveOrderNew& page, const CString& key) {
    return FindInputGridRow(&page.HeaderGrid(), key);
  }
  static CString DateText(CDlgWeaveOrderNew& page, const CString& key) {
    CString text;
    GetGridItemDateText(GetInputGridValueItem(&page.HeaderGrid(), key), text);
    return text;
  }
  static CString Ini(const CString& key) {
    CString value;
    ReadIniString(kSection, key, value);
    return value;
  }

  std::unique_ptr<FrameDataRoot> m_data;
  std::unique_ptr<CMainFrame> m_frame;
  std::unique_ptr<CLoomdeskDocTemplate> m_template;
};

TEST(OrderEntryHeaderRows, RowHeightsGiveLines) {
  const struct {
    int height, lines;
  } cases[] = {{0, 1}, {50, 1}, {51, 2}, {100, 2}, {120, 3}, {150, 3}};
  for (const auto& c : cases) EXPECT_EQ(HeaderRowLines(c.height), c.lines) << c.height;
}

TEST_F(OrderEntryPageE2eTest, OpensAsTab205WithTheHeaderFromTheFieldSettingsAndTheSizes) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_bOpenExisting, 0);
  CDBGridFieldSetList& fields = page->FieldSettings();
  ASSERT_GT(fields.GetCount(), 0);
  EXPECT_EQ(page->HeaderGrid().GetRowCount(), fields.GetCount());
  // The seed makes the order number required.
  CBCGPGridRow* number = Row(*page, u"cWeaveOrder");
  ASSERT_NE(number, nullptr);
  EXPECT_EQ(number->GetItem(0)->GetLabel().Right(2), CString(u" *"));
  // An empty order date shows today.
  if (Row(*page, u"dOrderDate")) {
    EXPECT_EQ(DateText(*page, u"dOrderDate"), FormatTimeText(std::time(nullptr), u"%Y-%m-%d"));
  }

  const std::map<int, CString>& sizes = page->SizeOrder();
  ASSERT_GE(sizes.size(), 3u);
  EXPECT_EQ(sizes.at(kFirstSizeKey), CString(u"S"));
  EXPECT_EQ(sizes.at(kFirstSizeKey + 1), CString(u"M"));
  EXPECT_EQ(sizes.at(kFirstSizeKey + 2), CString(u"L"));

  // A first start without INI keys: pictures, files and processes shown, zero-stock colours not.
  for (UINT box : {IDC_WEAVNEW_SHOWPIC, IDC_WEAVNEW_SHOWFILES, IDC_WEAVNEW_SHOWPROCESS})
    EXPECT_TRUE(page->IsDlgButtonChecked(static_cast<int>(box))) << box;
  for (UINT item : {33371u, 33372u, 33373u}) EXPECT_EQ(page->MenuCheck(item), static_cast<UINT>(MF_CHECKED)) << item;
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_UNCHECKED));
  // A tab page starts as a new order: nothing is loaded.
  CString shownNumber;
  page->GetDlgItemText(IDC_WEAVNEW_ORDERNO, shownNumber);
  EXPECT_TRUE(shownNumber.IsEmpty());
  loom::ui::testing::SaveScreenshot(*m_frame, "order_entry_new");
}

TEST_F(OrderEntryPageE2eTest, ARebuildKeepsTypedValuesDropsRemovedFieldsAndDefaultsAddedOnes) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDBGridFieldSetList& fields = page->FieldSettings();
  ASSERT_NE(fields.FindByFieldName(u"cKuanhao"), nullptr);
  ASSERT_NE(fields.FindByFieldName(u"cMemo"), nullptr);
  SetInputGridValue(&page->HeaderGrid(), u"cKuanhao", u"K-41");
  SetInputGridValue(&page->HeaderGrid(), u"cMemo", u"备注");
  if (Row(*page, u"dOrderDate"))
    SetGridItemDateText(GetInputGridValueItem(&page->HeaderGrid(), u"dOrderDate"), u"2026-03-04");
  // The memo leaves the settings.
  for (int i = 0; i < fields.GetCount(); ++i)
    if (fields.GetAtIndex(i)->FieldName.CompareNoCase(u"cMemo") == 0) {
      fields.ObListDeleteAt(i);
      break;
    }
  page->BuildHeaderGrid(FALSE);
  EXPECT_EQ(GetInputGridValue(&page->HeaderGrid(), u"cKuanhao"), CString(u"K-41"));
  if (Row(*page, u"dOrderDate")) {
    EXPECT_EQ(DateText(*page, u"dOrderDate"), CString(u"2026-03-04"));
  }
  EXPECT_EQ(Row(*page, u"cMemo"), nullptr);
  // Added back, it starts empty.
  CDBGridFieldSet memo(u"cMemo", u"备注", 1, 99);
  fields.AddCopy(memo);
  page->BuildHeaderGrid(FALSE);
  ASSERT_NE(Row(*page, u"cMemo"), nullptr);
  EXPECT_TRUE(GetInputGridValue(&page->HeaderGrid(), u"cMemo").IsEmpty());
}

TEST_F(OrderEntryPageE2eTest, ReloadingTheSizesKeepsTheTypedBaseSize) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->SetDlgItemText(IDC_WEAVNEW_BASESIZE, u"M");
  EXPECT_EQ(page->SendMessage(GetUpdateDictionaryMessage(), 0, 0), 1);
  CString text;
  page->GetDlgItemText(IDC_WEAVNEW_BASESIZE, text);
  EXPECT_EQ(text, CString(u"M"));
  EXPECT_EQ(page->SizeOrder().at(kFirstSizeKey), CString(u"S"));
}

TEST_F(OrderEntryPageE2eTest, RememberedProcessesTickOnlyKnownNames) {
  // Start-up fetches the factory's processes.
  ASSERT_TRUE(theApp().m_processList.RequestList(0));
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const std::vector<CString> all = theApp().m_processList.GetNames();
  ASSERT_GE(all.size(), 2u);
  // No count: every process.
  EXPECT_EQ(page->CheckedProcesses(), all);
  WriteIniString(u"WeavInput_Record", u"ProCount", u"3");
  WriteIniString(u"WeavInput_Record", u"Process0", all[0]);
  WriteIniString(u"WeavInput_Record", u"Process1", u"不存在的工序");
  WriteIniString(u"WeavInput_Record", u"Process2", all[1]);
  page->LoadRememberedProcesses();
  EXPECT_EQ(page->CheckedProcesses(), (std::vector<CString>{all[0], all[1]}));
  WriteIniString(u"WeavInput_Record", u"ProCount", u"0");
  page->LoadRememberedProcesses();
  EXPECT_TRUE(page->CheckedProcesses().empty());
}

TEST_F(OrderEntryPageE2eTest, ZeroStockColoursOnlyAddToTheYarnMap) {
  CDlgWeaveOrderNew* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const size_t before = page->YarnInfo().size();
  page->RunMoreCommand(33515);
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_CHECKED));
  const size_t withZero = page->YarnInfo().size();
  EXPECT_GE(withZero, before);
  page->RunMoreCommand(33515);
  EXPECT_EQ(page->MenuCheck(33515), static_cast<UINT>(MF_UNCHECKED));
  EXPECT_EQ(page->YarnInfo().size(), withZero);
}

TEST_F(OrderEntryPageE2eTest, ThePictureSettingReadsZeroAsHiddenAndEmptyAsShownAndIsWrittenOnClose) {
  const struct {
    const char16_t* value;
    bool shown;
  } cases[] = {{u"0", false}, {u"", true}, {u"1", true}};
  for (const auto& c : cases) {
    WriteIniString(kSection, u"bshowpic", c.value);
    CDlgWeaveOrderNew* page = OpenPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ShowPicture() != 0, c.shown) << CString(c.value).ToUtf8();
    EXPECT_EQ(page->IsDlgButtonChecked(IDC_WEAVNEW_SHOWPIC) != 0, c.shown);
    EXPECT_EQ(page->MenuCheck(33371), static_cast<UINT>(c.shown ? MF_CHECKED : MF_UNCHECKED));
    // Two toggles return to the start; one more is what the INI keeps.
    page->RunMoreCommand(33371);
    page->RunMoreCommand(33371);
    EXPECT_EQ(page->ShowPicture() != 0, c.shown);
    EXPECT_EQ(page->MenuCheck(33371), static_cast<UINT>(c.shown ? MF_CHECKED : MF_UNCHECKED));
    page->RunMoreCommand(33371);
    ClosePage();
    EXPECT_EQ(Ini(u"bshowpic"), CString(c.shown ? u"0" : u"1"));
    EXPECT_EQ(Ini(u"bshowfilelist"), CString(u"1"));
    EXPECT_EQ(Ini(u"bFilterZeroClr"), CString(u"0"));
  }
}

TEST_F(OrderEntryPageE2eTest, AStoppedServiceOpensAnEmptyPage) {
  CDBPersonInfoData& user = theApp().m_currentUser;
  user.Reset();
  user.cUserID = CString(Server().AdminUser());
  ASSERT_TRUE(user.RequestByUserId());
  user.RequestPermissions();
  Server().Stop();
  m_frame = std::make_unique<CMainFrame>();
  m_template = std::make_unique<CLoomdeskDocTemplate>(*m_frame);
  m_template->PrepareFrame(user, false);
  ASSERT_TRUE(m_frame->CreateFrame() && m_template->OpenDocument());
  m_frame->SendMessage(UM_OPEN_FUNCTION, kOrderEntryFunction, 0);
  CLoomdeskView* view = m_template->GetView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetTabCount(), 1);
  auto* page = dynamic_cast<CDlgWeaveOrderNew*>(view->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->HeaderGrid().GetRowCount(), 0);
  EXPECT_TRUE(page->SizeOrder().empty());
  ClosePage();
  Server().Restart();
}

}  // namespace
