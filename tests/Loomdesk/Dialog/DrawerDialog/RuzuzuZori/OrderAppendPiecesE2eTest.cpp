// Appending pieces on the order entry page through the real frame against loomserve: the
// 追加件数 dialog over the matrix, what its confirmations change, and the save that sends the
// records, which loomserve keeps in the order's history with the time and the operator.
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

#include "DlgAddJianshu.h"
#include "DlgWeaveOrderNew.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "ModalResponder.h"
#include "OrderEntryE2eFixture.h"
#include "Screenshot.h"
#include "StandardResult.h"

namespace {

using loom::ui::testing::ModalResponder;

constexpr UINT kAppendButton = 4052;
constexpr UINT kAppendCommand = 33368;  // 追加件数 in the commands menu

// One history record as loomserve holds it.
struct Stored {
  std::string text;  // "colour size pieces reason"
  bool stamped;      // time and operator set
  bool operator==(const Stored&) const = default;
};

class OrderAppendPiecesE2eTest : public OrderEntryE2eFixture {
 protected:
  OrderAppendPiecesE2eTest() : OrderEntryE2eFixture("loom_order_append_screen") {}

  // Presses 追加件数; the dialog gets the typed cells ("row field" -> text) and the reason.
  void Append(CDlgWeaveOrderNew& page, const std::vector<std::pair<std::pair<int, CString>, CString>>& typed,
              const CString& reason = CString(), int answer = IDOK, const char* screenshot = nullptr) {
    m_responder.AnswerDialog("CDlgAddJianshu", answer, [&](CWnd& window) {
      auto& dialog = dynamic_cast<CDlgAddJianshu&>(window);
      for (const auto& [cell, text] : typed)
        EXPECT_TRUE(dialog.EntryPanel()->SetCellText(text, cell.first, cell.second));
      if (!reason.IsEmpty()) dialog.SetDlgItemText(IDC_ADD_JIANSHU_REASON, reason);
      if (screenshot) loom::ui::testing::SaveScreenshot(dialog, screenshot);
      return 0;
    });
    page.SendMessage(WM_COMMAND, MAKEWPARAM(kAppendButton, BN_CLICKED), 0);
    EXPECT_EQ(m_responder.Pending(), 0u);
  }
  static std::vector<std::string> Pending(const CDBAddJianshuRecordsList& records) {
    std::vector<std::string> out;
    for (int i = 0; i < records.GetCount(); ++i)
      if (const CDBAddJianshuRecords* r = records.GetAtIndex(i))
        out.push_back((r->cMainClrName + u" " + r->cChiMa).ToUtf8() + " " + std::to_string(r->nAddNum) + " " +
                      r->cReason.ToUtf8());
    return out;
  }
  // The order's appended-pieces history as loomserve sends it with the order.
  static std::vector<Stored> History(const CString& number) {
    std::vector<Stored> out;
    HttpGetWithCallback(
        u"/order/mgn/get/detail",
        [&](rapidjson::Document& reply) {
          if (!reply.HasMember("data") || !reply["data"].IsObject() || !reply["data"].HasMember("ajsrList")) return 0;
          for (const auto& r : reply["data"]["ajsrList"].GetArray()) {
            const std::string op = r.HasMember("cOperator") ? r["cOperator"].GetString() : "";
            const std::string time = r.HasMember("cDateTime") ? r["cDateTime"].GetString() : "";
            out.push_back({std::string(r["cMainClrName"].GetString()) + " " + r["cChiMa"].GetString() + " " +
                               std::to_string(r["nAddNum"].GetInt()) + " " + r["cReason"].GetString(),
                           op == Server().AdminUser() && time.size() >= 10});
          }
          return 1;
        },
        HttpQueryParam(u"cOrder", number), TRUE, CString());
    return out;
  }
};

TEST_F(OrderAppendPiecesE2eTest, ConfirmedPiecesGrowTheMatrixAndTheSaveStoresEveryRecordWithTimeAndOperator) {
  const CString order = AddFiveCellOrder("JG-E2E-AP1", "K-AP", "PA");
  CDlgWeaveOrderNew* page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Cell(*page, 0, u"M"), CString(u"20"));

  // 5 in M and 3 in L of the first colour.
  Append(*page, {{{0, u"M"}, u"5"}, {{0, u"L"}, u"3"}}, CString(), IDOK, "append_pieces");
  EXPECT_EQ(Cell(*page, 0, u"M"), CString(u"25"));
  EXPECT_EQ(Cell(*page, 0, u"L"), CString(u"33"));
  EXPECT_EQ(Cell(*page, 0, u"SumNum"), CString(u"68"));
  EXPECT_EQ(Total(*page), CString(u"88"));
  EXPECT_EQ(page->m_nLoadedTotalPieces, 88);
  EXPECT_EQ(Pending(page->m_listAddPiecesNew), (std::vector<std::string>{"C01 M 5 追加", "C01 L 3 追加"}));

  // Negative and non-numeric entries, and a cancelled dialog, change nothing.
  Append(*page, {{{0, u"S"}, u"-3"}, {{1, u"M"}, u"x"}});
  Append(*page, {{{0, u"S"}, u"7"}}, CString(), IDCANCEL);
  EXPECT_EQ(Cell(*page, 0, u"S"), CString(u"10"));
  EXPECT_EQ(Cell(*page, 1, u"M"), CString(u"15"));
  EXPECT_EQ(Total(*page), CString(u"88"));
  EXPECT_EQ(page->m_listAddPiecesNew.GetCount(), 2);

  // A second confirmation with a typed reason keeps the first one's records.
  Append(*page, {{{1, u"S"}, u"2"}}, u" 补单 ");
  EXPECT_EQ(Cell(*page, 1, u"S"), CString(u"7"));
  EXPECT_EQ(Total(*page), CString(u"90"));
  ASSERT_EQ(Pending(page->m_listAddPiecesNew),
            (std::vector<std::string>{"C01 M 5 追加", "C01 L 3 追加", "C03 S 2 补单"}));

  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  page->SaveOrder();
  ASSERT_TRUE(page->m_bLastSaveStored);
  EXPECT_NE(page->m_strLastSaveBody.Find(u"\"ajsrList\":["), -1);
  EXPECT_EQ(page->m_strLastSaveBody.Find(u"\"ajsrList\":[]"), -1);
  EXPECT_EQ(History(order),
            (std::vector<Stored>{{"C01 M 5 追加", true}, {"C01 L 3 追加", true}, {"C03 S 2 补单", true}}));
  // Sent once: the records are history now.
  EXPECT_EQ(page->m_listAddPiecesNew.GetCount(), 0);
  EXPECT_EQ(page->m_listAddPiecesLoaded.GetCount(), 3);
  page->SaveOrder();
  ASSERT_TRUE(page->m_bLastSaveStored);
  EXPECT_EQ(History(order).size(), 3u);

  // The commands menu opens the dialog too, with the order's history in its records grid.
  int shownRecords = -1;
  m_responder.AnswerDialog("CDlgAddJianshu", IDCANCEL, [&](CWnd& window) {
    shownRecords = dynamic_cast<CDlgAddJianshu&>(window).RecordsPanel()->GetDataRowCount();
    return 0;
  });
  page->RunMoreCommand(kAppendCommand);
  EXPECT_EQ(shownRecords, 3);
  EXPECT_EQ(Total(*page), CString(u"90"));
}

TEST_F(OrderAppendPiecesE2eTest, PiecesTypedIntoTheMatrixAreAppendedRecordsSentOnceAfterARefusal) {
  const CString order = AddFiveCellOrder("JG-E2E-AP2", "K-AP", "PA");
  CDlgWeaveOrderNew* page = OpenOrder(order);
  ASSERT_NE(page, nullptr);
  Append(*page, {{{0, u"S"}, u"4"}});
  // Three more pieces typed straight into the matrix.
  SetCell(*page, 1, u"M", u"18");

  std::unique_ptr<CStandardResult> refuse(
      HttpGetResult(u"/basic/test/next/reply",
                    HttpQueryParam(u"path", u"/order/mgn/update") + HttpQueryParam(u"mesg", u"服务忙"), FALSE, u""));
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDNO);
  page->SaveOrder();
  ASSERT_FALSE(page->m_bLastSaveStored);
  EXPECT_NE(page->m_strLastSaveBody.Find(u"\"nAddNum\":3"), -1);
  EXPECT_EQ(Pending(page->m_listAddPiecesNew), (std::vector<std::string>{"C01 S 4 追加"}));
  EXPECT_TRUE(History(order).empty());

  page->SaveOrder();
  ASSERT_TRUE(page->m_bLastSaveStored);
  EXPECT_EQ(History(order), (std::vector<Stored>{{"C01 S 4 追加", true}, {"C03 M 3 追加", true}}));

  // The stored counts are the loaded ones now: two more pieces later are a record of two.
  SetCell(*page, 1, u"M", u"20");
  page->SaveOrder();
  ASSERT_TRUE(page->m_bLastSaveStored);
  EXPECT_EQ(History(order),
            (std::vector<Stored>{{"C01 S 4 追加", true}, {"C03 M 3 追加", true}, {"C03 M 2 追加", true}}));
}

}  // namespace
