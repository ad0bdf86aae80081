// The pickers that ask loomserve themselves, on the pickers' test seed: the order pickers ask per
// keystroke (the approval setting read each time, a code with "&" and Chinese arriving intact),
// the payers leave out deleted issuers and voided yarn customers, and the style-stock picker
// lists a warehouse's stock with a cell per size.
#include <algorithm>
#include <functional>

#include "DBGlobalSet.h"
#include "EditPopupDlgs.h"
#include "GridPanelTestSupport.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace pickerstest {
namespace {

using gridpaneltest::AddColumn;
using gridpaneltest::PumpEvents;

class PickerServiceE2e : public gridpaneltest::PanelFixture<httpstest::HttpsE2eTest> {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    static bool seeded = false;
    if (!seeded) {
      std::unique_ptr<CStandardResult> made(HttpPostGetResult(u"/basic/test/picker/seed", CString(), CString(), TRUE));
      ASSERT_TRUE(made && made->IsSuccess());
      seeded = true;
    }
    SetApproval(0);
  }
  // "加工单需要审核" on the service, and the program's copy of the settings reloaded.
  static void SetApproval(int value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"加工单需要审核", u"DEMO01", value, u""));
    ASSERT_TRUE(CDBGlobalSetList::GetShared()->RequestList(CString()));
  }
  // A picker of the class opened on the page with the rows loaded by itself.
  template <class Picker>
  std::unique_ptr<Picker> Open() {
    auto dlg = std::make_unique<Picker>();
    dlg->m_strSizeSection.Empty();
    dlg->SetCandidates(TRUE, GridTableMap(), FALSE, FALSE, nullptr);
    EXPECT_TRUE(dlg->Create(IDD_EDIT_POPUP, &page));
    PumpEvents();
    return dlg;
  }
  static void Type(CEditPopupDlg& dlg, const CString& text) {
    dlg.m_editSearch.SetWindowText(text);
    PumpEvents();
  }
  static std::vector<std::string> Shown(CEditPopupDlg& dlg, const char16_t* field) {
    std::vector<std::string> texts;
    for (const auto& [number, row] : dlg.GetPanel()->m_mapData) {
      const auto cell = row.find(field);
      texts.push_back(cell != row.end() ? cell->second.m_strText.ToUtf8() : "(none)");
    }
    return texts;
  }
};

TEST_F(PickerServiceE2e, OrderPickersAskTheServiceWithEachKeystroke) {
  auto dlg = Open<CEditPopupDlg_WeaveOrder>();
  ASSERT_NE(dlg->GetPanel(), nullptr);
  const std::vector<std::string> opened = Shown(*dlg, u"cWeaveOrder");
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "ZZ&针织-02"), 1) << "an open order not audited";
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "ZZ&针织-03"), 0) << "a finished one";
  Type(*dlg, u"ZZ&针织");
  EXPECT_EQ(Shown(*dlg, u"cWeaveOrder"),
            (std::vector<std::string>{"ZZ&针织-01", "ZZ&针织-02", "ZZ&针织-06", "ZZ&针织-07"}));
  // The setting is read again with the next key: only audited orders.
  SetApproval(1);
  Type(*dlg, u"ZZ&针织-0");
  EXPECT_EQ(Shown(*dlg, u"cWeaveOrder"), (std::vector<std::string>{"ZZ&针织-01", "ZZ&针织-06"}));
  Type(*dlg, u"无此单");
  EXPECT_TRUE(Shown(*dlg, u"cWeaveOrder").empty());
  dlg->DestroyWindow();

  CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode = u"KH003";
  CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode = u"KH003";
  CEditPopupDlg_WeaveOrder_Ck::s_strCangku = u"样品仓";
  const std::vector<std::string> kh003 = {"ZZ&针织-08", "ZZ&针织-06", "ZZ&针织-02"};
  const struct {
    std::function<std::unique_ptr<CEditPopupDlg>()> open;
    const char16_t* typed;
    std::vector<std::string> shown;
  } pickers[] = {
      {[&] { return Open<CEditPopupDlg_WeaveOrder_Fahuo>(); }, u"zz&针织", kh003},
      {[&] { return Open<CEditPopupDlg_WeaveOrder_Tuihuo>(); }, u"ZZ&针织", kh003},
      {[&] { return Open<CEditPopupDlg_WeaveOrder_Ck>(); }, u"Zz&", {"ZZ&针织-08", "ZZ&针织-02", "ZZ&针织-01"}},
      {[&] { return Open<CEditPopupDlg_WeaveOrder_Rk>(); }, u"款&B", {"ZZ&针织-07", "ZZ&针织-06", "ZZ&针织-03"}},
  };
  for (const auto& p : pickers) {
    SCOPED_TRACE(CString(p.typed).ToUtf8());
    auto picker = p.open();
    ASSERT_NE(picker->GetPanel(), nullptr);
    Type(*picker, p.typed);
    EXPECT_EQ(Shown(*picker, u"cWeaveOrder"), p.shown);
    picker->DestroyWindow();
  }
  SetApproval(0);
  CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode.Empty();
  CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode.Empty();
  CEditPopupDlg_WeaveOrder_Ck::s_strCangku.Empty();
}

TEST_F(PickerServiceE2e, TheStockOutPickerWithoutAWarehouseAsksWithoutOne) {
  CEditPopupDlg_WeaveOrder_Ck::s_strCangku.Empty();
  auto dlg = Open<CEditPopupDlg_WeaveOrder_Ck>();
  ASSERT_NE(dlg->GetPanel(), nullptr);
  // Orders of styles in no warehouse are offered too; without a warehouse no search code is sent.
  const std::vector<std::string> opened = Shown(*dlg, u"cWeaveOrder");
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "ZZ&针织-07"), 1);
  EXPECT_EQ(std::count(opened.begin(), opened.end(), "ZZ&针织-04"), 0) << "a void or locked one";
  Type(*dlg, u"ZZ&针织-08");
  EXPECT_EQ(Shown(*dlg, u"cWeaveOrder"), opened);
  dlg->DestroyWindow();
}

TEST_F(PickerServiceE2e, PayersAreTheIssuersAndYarnCustomersStillInUse) {
  auto dlg = Open<CEditPopupDlg_FukuanRen>();
  ASSERT_NE(dlg->GetPanel(), nullptr);
  // 嘉兴旧客贸易 is deleted, 旧街毛线铺 voided.
  EXPECT_EQ(Shown(*dlg, u"cCusname"),
            (std::vector<std::string>{"本厂库存", "杭州丝路服饰", "临平毛衫店", "桐乡纱线回收"}));
  EXPECT_EQ(Shown(*dlg, u"cType"), (std::vector<std::string>{"发单方", "发单方", "原料客户", "原料客户"}));
  EXPECT_EQ(Shown(*dlg, u"cCuscode"), (std::vector<std::string>{"BC001", "KH001", "YK001", "YK002"}));
  EXPECT_EQ(Shown(*dlg, u"cRemark")[2], "余纱客户");
  std::vector<std::int64_t> keys;
  for (const auto& [number, row] : dlg->m_mapAllRows) keys.push_back(number);
  EXPECT_EQ(keys, (std::vector<std::int64_t>{0, 1, 2, 3})) << "numbered without gaps";
  dlg->DestroyWindow();

  UsePort(1);
  auto offline = Open<CEditPopupDlg_FukuanRen>();
  EXPECT_TRUE(offline->m_mapAllRows.empty());
  offline->DestroyWindow();
}

TEST_F(PickerServiceE2e, TheStyleStockPickerListsTheWarehousesStockBySize) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"cKuanhao", u"款号", 100, 1, 0);
  AddColumn(attr, 2, u"cMainClrInfo", u"主色", 80, 1, 0);
  WriteUserStyle(u"XML_MULTI_KUANHAO", attr);
  CEditPopupDlg_MultiKuanhao::s_mapSizes = {{1, u"S"}, {2, u"M"}};
  CEditPopupDlg_MultiKuanhao::s_strCangku = u"样品仓";
  auto dlg = Open<CEditPopupDlg_MultiKuanhao>();
  ASSERT_NE(dlg->GetPanel(), nullptr);
  EXPECT_EQ(Shown(*dlg, u"cKuanhao"), (std::vector<std::string>{"款&A", "KS-2024-001"}));
  EXPECT_EQ(Shown(*dlg, u"SnJianshu"), (std::vector<std::string>{"12", "(none)"}));
  // 款&A's M in two dye lots (7 and 3) adds up.
  EXPECT_EQ(Shown(*dlg, u"MnJianshu"), (std::vector<std::string>{"10", "4"}));
  EXPECT_EQ(dlg->GetPanel()->GetGrid()->GetRowCount(), 2);
  dlg->MoveWindow(0, 0, 880, 420);
  dlg->ShowWindow(SW_SHOW);
  PumpEvents();
  loom::ui::testing::SaveScreenshot(page, "picker_stock");
  dlg->DestroyWindow();
  CEditPopupDlg_MultiKuanhao::s_mapSizes.clear();
  CEditPopupDlg_MultiKuanhao::s_strCangku.Empty();
}

}  // namespace
}  // namespace pickerstest
