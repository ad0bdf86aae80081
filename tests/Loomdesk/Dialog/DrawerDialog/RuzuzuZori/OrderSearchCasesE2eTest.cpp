// The order search page against loomserve: finishing orders that are fully received, a column
// the service cannot sort by, a repeated jump to the same order, and a main picture whose stored
// object is gone. A suite of its own: it adds orders and removes a stored object.
#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <tuple>
#include <utility>

#include "OrderSearchE2eFixture.h"

namespace {
using namespace ordersearchtest;

class OrderSearchCasesE2eTest : public OrderSearchE2eFixture {
 protected:
  // Orders prefix01 .. of three ten-piece tickets each, every ticket received at the chain's
  // last process (整烫) when `received`: their progress is then 100 %.
  static void MakeOrders(const CString& prefix, int orders, bool received) {
    const CString query = HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) +
                          HttpQueryParam(u"tickets", 3) + HttpQueryParam(u"process", received ? u"整烫" : u"") +
                          HttpQueryParam(u"worker", u"zhangsan") + HttpQueryParam(u"type", 1);
    std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  static void UseCheckBoxes(CDlgWeavingOrderSearch& page) {
    tag_GridCtrl_TableAtrri attr;
    ASSERT_TRUE(page.GetGridPanel()->GetTableAttrFromGrid(attr));
    attr.isMultiRowSelect = 1;
    page.GetGridPanel()->SetTableAttrEx(attr, 2);
  }
  static int Finished(CDlgWeavingOrderSearch& page) {
    int finished = 0;
    for (int i = 0; i < page.Orders().GetCount(); ++i)
      finished += static_cast<const CDBViewWeavingOrderData*>(page.Orders().GetAtIndex(i))->isFinished == 1;
    return finished;
  }
};

TEST_F(OrderSearchCasesE2eTest, FinishingFullyReceivedOrdersAsksOnlyForSeveral) {
  MakeOrders(u"FULL", 3, true);
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  UseCheckBoxes(*page);
  SearchSeed(*page, u"FULL");
  CDlgBCGGrid* grid = page->GetGridPanel();
  ASSERT_EQ(grid->GetDataRowCount(), 3);
  for (int row = 0; row < 3; ++row) {
    CString progress;
    grid->GetCellText(progress, row, u"fProcess");
    ASSERT_DOUBLE_EQ(_wtof(progress), 100.0) << row;
  }
  const struct {
    const char* name;
    std::vector<int> rows;
    int answer;  // to the many-rows question; 0: none is to be asked
    int dialog;  // the date dialog's answer; 0: it is not to open
    std::vector<CString> asked;
    int finished;
  } cases[] = {
      {"three at 100 %, the question cancelled", {0, 1, 2}, IDCANCEL, 0, {u"选中多条确定完结吗?"}, 0},
      {"one at 100 %: no question, the date cancelled", {0}, 0, IDCANCEL, {}, 0},
      {"one at 100 %: finished without a question", {0}, 0, IDOK, {}, 1},
      {"three at 100 %: asked once, then finished", {0, 1, 2}, IDOK, IDOK, {u"选中多条确定完结吗?"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid->CheckAllRows(0, FALSE);
    std::vector<int> rows = c.rows;
    grid->SetCheckedRows(rows, TRUE);
    const std::size_t before = m_responder.MessageTexts().size();
    const std::size_t shown = m_responder.Shown().size();
    if (c.answer) m_responder.AnswerMessageBox(c.answer);
    if (c.dialog) m_responder.AnswerDialog(u"CDlgSetFinishedTime", c.dialog);
    page->SendMessage(WM_COMMAND, ID_ORDER_FINISH, 0);
    // An answer left queued: the dialog it was for never opened.
    EXPECT_EQ(m_responder.Pending(), 0u);
    const std::vector<CString> texts = m_responder.MessageTexts();
    EXPECT_EQ(std::vector<CString>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()), c.asked);
    if (!c.dialog) {
      EXPECT_EQ(m_responder.Shown().size() - shown, c.asked.size());
    }
    page->QueryOrders(1);
    EXPECT_EQ(Finished(*page), c.finished);
    // The finished orders are shown again unfinished for the next case.
    if (c.finished) {
      for (int row = 0; row < grid->GetDataRowCount(); ++row) {
        grid->SelectRow(row);
        page->SendMessage(WM_COMMAND, ID_ORDER_UNFINISH, 0);
      }
      page->QueryOrders(1);
      ASSERT_EQ(Finished(*page), 0);
    }
  }
}

// In the card view the status commands act on the clicked card, not on the hidden list's row;
// 完结 asks from the card's own progress.
TEST_F(OrderSearchCasesE2eTest, CardCommandsActOnTheClickedCard) {
  MakeOrders(u"CARD", 2, false);
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, u"CARD");
  CDlgBCGGrid* grid = page->GetGridPanel();
  ASSERT_EQ(grid->GetDataRowCount(), 2);
  m_responder.AnswerMenu(ID_ORDER_CARD_MODE);
  Click(*page, IDC_ORDER_SEARCH_MORE);
  ASSERT_TRUE(page->IsCardMode());
  ASSERT_EQ(page->CardOrderCount(), 2);
  // The list's row 0 selected, the other order's card clicked: {clicked, listed}.
  const auto clickTheOtherCard = [&] {
    grid->SelectRow(0);
    CString listed;
    grid->GetCurSelCellText(listed, u"cWeaveOrder");
    CMyVirtualWeaveOrderSearchGridCtrl* cards = page->GetCardGrid();
    for (int i = 0; i < page->CardOrderCount(); ++i) {
      cards->m_nClickedRow = i / cards->m_nCardsPerRow;
      cards->m_nClickedColumn = i % cards->m_nCardsPerRow;
      if (page->ClickedCard() && page->ClickedCard()->cWeaveOrder != listed)
        return std::make_pair(page->ClickedCard()->cWeaveOrder, listed);
    }
    return std::make_pair(CString(), listed);
  };
  const auto state = [&](const CString& order) {
    page->QueryOrders(1);
    for (int i = 0; i < page->Orders().GetCount(); ++i)
      if (const auto* o = static_cast<const CDBViewWeavingOrderData*>(page->Orders().GetAtIndex(i));
          o->cWeaveOrder == order)
        return std::make_pair(o->nJiaJi, o->isFinished);
    return std::make_pair(-1, -1);
  };

  auto [clicked, listed] = clickTheOtherCard();
  ASSERT_FALSE(clicked.IsEmpty());
  ASSERT_FALSE(listed.IsEmpty());
  m_responder.AnswerDialog(u"CDlgSetJiaJi", IDOK);
  page->SendMessage(WM_COMMAND, ID_ORDER_URGENT, 0);
  EXPECT_GT(state(clicked).first, 0);
  EXPECT_EQ(state(listed).first, 0);

  std::tie(clicked, listed) = clickTheOtherCard();
  ASSERT_FALSE(clicked.IsEmpty());
  ASSERT_LT(page->ClickedCard()->fProcess, 100.0);
  const std::size_t before = m_responder.MessageTexts().size();
  m_responder.AnswerMessageBox(IDYES);
  m_responder.AnswerDialog(u"CDlgSetFinishedTime", IDOK);
  page->SendMessage(WM_COMMAND, ID_ORDER_FINISH, 0);
  EXPECT_EQ(m_responder.Pending(), 0u);
  const std::vector<CString> texts = m_responder.MessageTexts();
  EXPECT_EQ(std::vector<CString>(texts.begin() + static_cast<std::ptrdiff_t>(before), texts.end()),
            std::vector<CString>{u"选中的加工单生产进度未达到100%，确认完结?"});
  EXPECT_EQ(state(clicked).second, 1);
  EXPECT_EQ(state(listed).second, 0);

  // 取消完结 on the finished order's card.
  CMyVirtualWeaveOrderSearchGridCtrl* cards = page->GetCardGrid();
  for (int i = 0; i < page->CardOrderCount(); ++i) {
    cards->m_nClickedRow = i / cards->m_nCardsPerRow;
    cards->m_nClickedColumn = i % cards->m_nCardsPerRow;
    if (page->ClickedCard() && page->ClickedCard()->cWeaveOrder == clicked) break;
  }
  ASSERT_NE(page->ClickedCard(), nullptr);
  ASSERT_EQ(page->ClickedCard()->cWeaveOrder, clicked);
  page->SendMessage(WM_COMMAND, ID_ORDER_UNFINISH, 0);
  EXPECT_EQ(state(clicked).second, 0);
}

TEST_F(OrderSearchCasesE2eTest, ASortTheServiceCannotDoIsRefusedAndTheRowsStay) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  SearchSeed(*page, u"SO0002");  // SO00020 .. SO00029
  ASSERT_EQ(grid->GetDataRowCount(), 10);
  const int count = page->RecordCount();
  // A sort on a column the service orders by: asked at once, from page 1.
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"nTotalQuantity"));
  grid->GetGrid()->SetSortColumn(column, FALSE);
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return page->SortOrder() == -1;
  }));
  ASSERT_GT(grid->GetDataRowCount(), 1);
  CString first, second;
  grid->GetCellText(first, 0, u"nTotalQuantity");
  grid->GetCellText(second, 1, u"nTotalQuantity");
  EXPECT_GE(_wtoi(first), _wtoi(second));
  EXPECT_EQ(page->SortOrder(), -1);
  EXPECT_TRUE(m_responder.MessageTexts().empty());

  // A new search text waits in the edit; then the sort on 生产进度: refused, nothing asked, the
  // rows of the last answer stay.
  page->m_editSearch.SetWindowText(u"SO0001");
  for (const char16_t* field : {u"fProcess", u"fUsedYarnWeight", u"fYarnRemainingWeight"}) {
    SCOPED_TRACE(CString(field).ToUtf8());
    // 生产进度 is a column of the default style; the two yarn weights only where a style shows them.
    if (!grid->GetFieldColumn(column, field) || column < 0) {
      EXPECT_NE(CString(field), CString(u"fProcess"));
      continue;
    }
    const std::size_t asked = m_responder.MessageTexts().size();
    m_responder.AnswerMessageBox(IDOK);
    grid->GetGrid()->SetSortColumn(column, TRUE);
    ASSERT_TRUE(loom::testing::WaitUntil([&] {
      QCoreApplication::processEvents();
      return m_responder.MessageTexts().size() > asked;
    }));
    EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"该字段暂不支持排序！"));
    EXPECT_EQ(page->RecordCount(), count);
    ASSERT_EQ(grid->GetDataRowCount(), 10);
    CString number;
    grid->GetCellText(number, 0, u"cWeaveOrder");
    EXPECT_EQ(number.Left(6), CString(u"SO0002"));
  }
  EXPECT_EQ(m_responder.Pending(), 0u);
  EXPECT_FALSE(m_responder.MessageTexts().empty());
}

// After the refusal the header keeps no sort mark: the next search is asked, in the sort the
// page had before the column sort.
TEST_F(OrderSearchCasesE2eTest, ARefusedSortLeavesNoMarkForTheNextQuery) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  SearchSeed(*page, u"SO0002");
  ASSERT_EQ(grid->GetDataRowCount(), 10);
  const int sortBefore = page->SortOrder();
  int column = -1;
  ASSERT_TRUE(grid->GetFieldColumn(column, u"fProcess"));
  ASSERT_GE(column, 0);
  m_responder.AnswerMessageBox(IDOK);
  grid->GetGrid()->SetSortColumn(column, TRUE);
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return !m_responder.MessageTexts().empty();
  }));
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"该字段暂不支持排序！"));
  CString field;
  BOOL ascending = TRUE;
  EXPECT_FALSE(grid->GetSortInfo(field, ascending)) << field.ToUtf8();
  EXPECT_EQ(page->SortOrder(), sortBefore == -1 ? 0 : sortBefore);
  const std::size_t asked = m_responder.MessageTexts().size();
  SearchSeed(*page, u"SO0001");
  EXPECT_EQ(m_responder.MessageTexts().size(), asked);
  ASSERT_EQ(grid->GetDataRowCount(), 10);
  CString number;
  grid->GetCellText(number, 0, u"cWeaveOrder");
  EXPECT_EQ(number.Left(6), CString(u"SO0001"));
}

TEST_F(OrderSearchCasesE2eTest, AJumpToTheOrderAlreadyShownQueriesNothing) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  tagOrderSearchJump jump;
  jump.nKind = 0;
  jump.strText1 = kPlainOrder;
  SearchSeed(*page, u"SO0002");
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 10);
  // The first jump to the order asks the service with the page's query.
  page->m_editSearch.SetWindowText(u"SO0003");
  page->SendMessage(UM_PAGE_JUMP, reinterpret_cast<WPARAM>(&jump), 0);
  ASSERT_EQ(page->GetGridPanel()->GetDataRowCount(), 10);
  CString number;
  page->GetGridPanel()->GetCellText(number, 0, u"cWeaveOrder");
  EXPECT_EQ(number.Left(6), CString(u"SO0003"));
  // The same order again: the rows are those of the last answer, though the edit has changed.
  page->m_editSearch.SetWindowText(u"SO0004");
  page->SendMessage(UM_PAGE_JUMP, reinterpret_cast<WPARAM>(&jump), 0);
  page->GetGridPanel()->GetCellText(number, 0, u"cWeaveOrder");
  EXPECT_EQ(number.Left(6), CString(u"SO0003"));
  // Another order: asked again.
  jump.strText1 = u"SO00015";
  page->SendMessage(UM_PAGE_JUMP, reinterpret_cast<WPARAM>(&jump), 0);
  page->GetGridPanel()->GetCellText(number, 0, u"cWeaveOrder");
  EXPECT_EQ(number.Left(6), CString(u"SO0004"));
  EXPECT_TRUE(m_responder.MessageTexts().empty());
}

TEST_F(OrderSearchCasesE2eTest, AMissingPictureObjectCountsAsDoneAndWritesNothing) {
  // SO00004's main picture has its file record but no stored object any more.
  const std::filesystem::path object = std::filesystem::path(Server().DataDir()) / "objects" /
                                       std::filesystem::u8path("FACTORY/ZUD_IVARIVO_ZEDO/" + Server().FactoryCode() +
                                                               "/发织单库/SO00004/图片文件/SO00004.png");
  ASSERT_TRUE(std::filesystem::exists(object));
  std::filesystem::remove(object);
  const CString missing = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\SO00004\\图片文件\\SO00004.png");
  const CString present = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\SO00006\\图片文件\\SO00006.png");
  std::filesystem::remove(DiskPath(missing));
  std::filesystem::remove(DiskPath(present));

  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  m_responder.AnswerMenu(ID_ORDER_CARD_MODE);
  Click(*page, IDC_ORDER_SEARCH_MORE);
  ASSERT_TRUE(page->IsCardMode());
  SearchSeed(*page, u"SO0000");  // SO00001 .. SO00009: the even ones have a picture
  // Every download ends, the failed one too, so the cards are drawn with what came.
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PendingDownloads() == 0; }));
  page->WaitForDownloads();
  EXPECT_TRUE(std::filesystem::exists(DiskPath(present)));
  EXPECT_FALSE(std::filesystem::exists(DiskPath(missing)));
  EXPECT_GT(page->CardOrderCount(), 0);
  EXPECT_TRUE(m_responder.MessageTexts().empty());
}

}  // namespace
