// The garment-label list of the seed order's tickets against loomserve: the ticket filter and
// its body, the rows, paging, and the deletion with its checks, questions and refusals.
#include <QTest>

#include <map>
#include <set>
#include <vector>

#include "DBProcess.h"
#include "DBProductInfo.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderRd.h"
#include "DlgBCGGrid.h"
#include "DlgProductDetail.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "OrderViewE2eFixture.h"

namespace {

constexpr char16_t kOrder[] = u"JG20260001";

class ProductDetailE2eTest : public OrderViewE2eTest {
 protected:
  void SetUp() override {
    OrderViewE2eTest::SetUp();
    // The tests know the order by its number, but the labels and the dialog want its ID, so the
    // order is looked up first.
    CDBWeavingOrderRd order;
    ASSERT_TRUE(order.RequestOne(kOrder));
    m_orderId = order.ID;
    ReadLabels();
    // An ASSERT inside ReadLabels leaves only that function. This check also stops the set-up when
    // nothing could be read.
    ASSERT_GT(m_tickets.size(), 2u);
  }
  void TearDown() override {
    // The dialog is a child of the frame, so its window and object go before the base class cleans
    // up.
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog.reset();
    OrderViewE2eTest::TearDown();
  }

  // Reads the labels from the service again and replaces both maps. Tests call it after a deletion
  // to see what is really left, independent of what the dialog shows. Several labels share one
  // ticket, so m_tickets is usually the shorter map.
  void ReadLabels() {
    CDBProductInfoList labels;
    ASSERT_TRUE(labels.RequestListByWeavID(m_orderId));
    m_labels.clear();
    m_tickets.clear();
    for (int i = 0; i < labels.GetCount(); ++i) {
      const auto* label = dynamic_cast<const CDBProductInfo*>(labels.GetAtIndex(i));
      m_labels[label->ID] = label->nbaoCodeID;
      m_tickets[label->nbaoCodeID] = label->cBarCode;
    }
  }
  // The ids come out in ascending order because m_labels is sorted by label id; front() is the
  // ticket's lowest label.
  std::vector<int> LabelsOfTicket(int ticket) const {
    std::vector<int> ids;
    for (const auto& [id, of] : m_labels)
      if (of == ticket) ids.push_back(id);
    return ids;
  }

  // Order, ticket and ticket map are set before Create, so that they are in place for the first
  // page the dialog loads. Creation is checked with EXPECT because an ASSERT cannot be used in a
  // function that returns a value.
  CDlgProductDetail& Open(int order, int select, BOOL checkBoxes = FALSE) {
    m_dialog = std::make_unique<CDlgProductDetail>(m_frame.get());
    m_dialog->SetBarCodeMap(m_tickets);
    m_dialog->m_nOrderId = order;
    m_dialog->m_nSelectTicketId = select;
    EXPECT_TRUE(m_dialog->Create(CDlgProductDetail::IDD, m_frame.get()));
    m_dialog->ShowWindow(SW_SHOW);
    if (checkBoxes) {
      // The user's table style with check boxes: several rows can be taken.
      CDlgBCGGrid* grid = m_dialog->GetGridPanel();
      // The attributes are changed in a copy and take effect through SetTableAttrEx; page 1 is
      // then loaded again under the new style.
      tag_GridCtrl_TableAtrri attr = grid->m_tableAttr;
      attr.isMultiRowSelect = 1;
      grid->SetTableAttrEx(attr, 2);
      m_dialog->LoadPage(1);
    }
    return *m_dialog;
  }
  // The row indexes of the labels among the shown rows.
  std::vector<int> RowsOf(const std::vector<int>& labelIds) {
    // The result is in row order, not in the order of labelIds, and labels that are not on the
    // shown page are left out. Callers therefore check the size before they use the rows.
    std::vector<int> rows;
    CDlgBCGGrid* grid = m_dialog->GetGridPanel();
    for (int row = 0; row < grid->GetDataRowCount(); ++row) {
      CString id;
      grid->GetCellText(id, row, u"ID");
      for (int wanted : labelIds)
        if (_wtoi(id) == wanted) rows.push_back(row);
    }
    return rows;
  }
  CString Cell(int row, const CString& field) {
    CString text;
    m_dialog->GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  // Clicks the real button. The questions are asked during the click, so their answers must be
  // queued before this call.
  void Delete() { QTest::mouseClick(m_dialog->GetDlgItem(IDC_PRODUCT_DETAIL_DELETE)->GetWidget(), Qt::LeftButton); }
  // Records a receipt for the ticket at the 横机 process. After that its labels count as sent, and
  // neither the dialog nor the service lets them be deleted.
  void SendTicket(const CString& code) {
    CDBProcessList processes;
    ASSERT_TRUE(processes.RequestList(0));
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = kOrder;
    record.nProcessID = processes.FindByName(u"横机")->ID;
    record.nRecordType = 0;
    record.cBarCode = code;
    record.nReceiptNum = 1;
    record.cUserID = u"zhangsan";
    CString message;
    // A save that returns 0 has failed, and the message then says why.
    ASSERT_NE(record.RequestSave(message), 0) << message.ToUtf8();
  }
  // Raises the ticket's print count at the service, which makes the dialog ask once more before it
  // deletes one of its labels. The body is an array of ticket ids; the order goes along as a query
  // parameter.
  void PrintTicket(int ticket) {
    ASSERT_TRUE(HttpPost(u"/order/barcode/increase/print/time", u"[" + CString(std::to_string(ticket)) + u"]",
                         HttpQueryParam(u"nWeavID", m_orderId), TRUE));
  }
  // The first tickets by id, each used by one test only.
  int Ticket(size_t index) const { return std::next(m_tickets.begin(), static_cast<long>(index))->first; }

  int m_orderId = 0;
  std::map<int, int> m_labels;  // label id -> ticket id
  // Ticket id to ticket code, sorted by id; also given to the dialog as the source of its combo
  // entries.
  std::map<int, CString> m_tickets;
  std::unique_ptr<CDlgProductDetail> m_dialog;
};

TEST_F(ProductDetailE2eTest, AllTicketsListTheOrdersLabelsAPageAtATime) {
  CDlgProductDetail& dialog = Open(m_orderId, -1);
  EXPECT_EQ(dialog.m_comboTicket.GetCurSel(), 0);
  CString first;
  dialog.m_comboTicket.GetLBText(0, first);
  EXPECT_EQ(first, CString(u"全部"));
  // One entry more than there are tickets, for 全部 at index 0.
  EXPECT_EQ(dialog.m_comboTicket.GetCount(), static_cast<int>(m_tickets.size()) + 1);
  const int rows = dialog.GetGridPanel()->GetPageRows();
  const int count = static_cast<int>(m_labels.size());
  EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), std::min(rows, count));
  // Rounded up: 45 labels at 20 rows would make (45 + 19) / 20 = 3 pages.
  EXPECT_EQ(dialog.PagingBlock().nPageCount, (count + rows - 1) / rows);
  EXPECT_NE(dialog.LastBody().Find(u"\"nOrderId\": \"" + CString(std::to_string(m_orderId)) + u"\""), -1);
  // For all tickets the filter key is left out of the body altogether instead of being sent with a
  // special value.
  EXPECT_EQ(dialog.LastBody().Find(u"nBarCodeID"), -1);
  EXPECT_EQ(Cell(0, u"bd"), CString(u"否"));
  EXPECT_EQ(Cell(0, u"bTrans"), CString(u"否"));
  loom::ui::testing::SaveScreenshot(dialog, "product_detail");
  // The panel's page request: the last page is loaded; one of another panel is not taken.
  ASSERT_GE(dialog.PagingBlock().nPageCount, 2);
  GridPageInfo request = dialog.GetGridPanel()->GetPageInfo();
  request.nCurPage = dialog.PagingBlock().nPageCount;
  // Without the panel in lParam the request is not the dialog's own: it answers 0 and stays on
  // page 1.
  EXPECT_EQ(dialog.SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&request), 0), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.PagingBlock().nCurPage, 1);
  EXPECT_EQ(dialog.SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&request),
                               reinterpret_cast<LPARAM>(dialog.GetGridPanel())),
            1);
  // Lets queued work run before the page is checked; the same call after the refused request shows
  // that nothing was queued there either.
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.PagingBlock().nCurPage, request.nCurPage);
  // The last page holds the remainder: with 45 labels and 20 rows, page 3 shows 45 - 2 * 20 = 5.
  EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), count - (request.nCurPage - 1) * rows);
  // A page beyond the last shows and asks for page 1.
  dialog.LoadPage(dialog.PagingBlock().nPageCount + 3);
  EXPECT_EQ(dialog.PagingBlock().nCurPage, 1);
}

TEST_F(ProductDetailE2eTest, TheTicketToSelectNarrowsTheListOrFallsBackToAll) {
  const int ticket = Ticket(1);
  struct Case {
    int select;
    int selection;  // combo index
  };
  // The combo lists the tickets in map order after 全部, hence the position in the map plus one.
  const int index = static_cast<int>(std::distance(m_tickets.begin(), m_tickets.find(ticket))) + 1;
  // Zero, a negative id and an id the order does not have all select 全部.
  const Case cases[] = {{ticket, index}, {0, 0}, {-4, 0}, {987654, 0}};
  for (const Case& c : cases) {
    CDlgProductDetail& dialog = Open(m_orderId, c.select);
    EXPECT_EQ(dialog.m_comboTicket.GetCurSel(), c.selection) << c.select;
    if (c.selection == 0) {
      EXPECT_EQ(dialog.LastBody().Find(u"nBarCodeID"), -1) << c.select;
      continue;
    }
    // With a ticket selected the service does the filtering, so the rows must be exactly that
    // ticket's labels.
    EXPECT_NE(dialog.LastBody().Find(u"\"nBarCodeID\": \"" + CString(std::to_string(ticket)) + u"\""), -1);
    EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), static_cast<int>(LabelsOfTicket(ticket).size()));
    for (int row = 0; row < dialog.GetGridPanel()->GetDataRowCount(); ++row)
      EXPECT_EQ(Cell(row, u"cBarCode"), m_tickets[ticket]);
    m_dialog->DestroyWindow();
  }
}

TEST_F(ProductDetailE2eTest, WithoutAnOrderTheBodyStillNamesIt) {
  CDlgProductDetail& dialog = Open(-1, -1);
  // The order id is sent even when it is -1. The empty answer counts as page 1 of 1, not as zero
  // pages.
  EXPECT_NE(dialog.LastBody().Find(u"\"nOrderId\": \"-1\""), -1);
  EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(dialog.PagingBlock().nCurPage, 1);
  EXPECT_EQ(dialog.PagingBlock().nPageCount, 1);
}

TEST_F(ProductDetailE2eTest, SentTicketsShowRedRowsAndReissuedLabelsSayYes) {
  const int ticket = Ticket(2);
  // The receipt is saved before the dialog opens, because the rows show the state at the time they
  // were loaded.
  SendTicket(m_tickets[ticket]);
  CDlgProductDetail& dialog = Open(m_orderId, ticket);
  ASSERT_GT(dialog.GetGridPanel()->GetDataRowCount(), 0);
  GridRowCell cell;
  ASSERT_TRUE(dialog.GetGridPanel()->GetCellData(cell, 0, u"cChiMa"));
  ASSERT_TRUE(cell.Numbers());
  // RGB puts red in the lowest byte, so the expected number is 255.
  EXPECT_EQ(cell.Numbers()->front(), static_cast<int>(RGB(255, 0, 0)));
  EXPECT_EQ(Cell(0, u"bTrans"), CString(u"是"));
  EXPECT_EQ(Cell(0, u"bd"), CString(u"否"));
}

TEST_F(ProductDetailE2eTest, NothingTakenOrNoToTheQuestionDeletesNothing) {
  // Check boxes on and none ticked: nothing is taken.
  CDlgProductDetail& dialog = Open(m_orderId, Ticket(3), TRUE);
  Delete();
  EXPECT_EQ(LastTip(), CString(u"请选择要删除的数据!"));
  // The empty selection is reported as a tip, before any question is asked.
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), 0);
  std::vector<int> first = {0};
  dialog.GetGridPanel()->SetCheckedRows(first, TRUE);
  m_responder.AnswerMessageBox(IDNO);
  Delete();
  // Exactly one question: answering No ends the deletion before the checks of the single labels.
  EXPECT_EQ(m_responder.MessageTexts(), std::vector<CString>{u"是否删除选中的数据?"});
  const size_t before = m_labels.size();
  ReadLabels();
  // The count comes from the service, so it proves that nothing was deleted there and not only
  // that the rows are still shown.
  EXPECT_EQ(m_labels.size(), before);
  EXPECT_EQ(dialog.m_bLabelsDeleted, 0);
}

TEST_F(ProductDetailE2eTest, ABusyLabelAmongTheTakenStopsTheWholeDeletion) {
  // The first two tickets: their labels lead page 1.
  const int free = Ticket(0), busy = Ticket(1);
  SendTicket(m_tickets[busy]);
  CDlgProductDetail& dialog = Open(m_orderId, -1, TRUE);
  // One label that could go and one that could not, so the test can tell a full stop from a
  // partial deletion.
  std::vector<int> taken = {LabelsOfTicket(free).front(), LabelsOfTicket(busy).front()};
  std::vector<int> rows = RowsOf(taken);
  ASSERT_EQ(rows.size(), 2u) << "both labels on page 1";
  dialog.GetGridPanel()->SetCheckedRows(rows, TRUE);
  m_responder.AnswerMessageBox(IDYES);
  Delete();
  CString busyCode;
  // The tip names the label by its product code. It is looked up by ticket, since either label may
  // be the upper row.
  for (int row : rows)
    if (Cell(row, u"cBarCode") == m_tickets[busy]) busyCode = Cell(row, u"cProductCode");
  EXPECT_EQ(LastTip(), u"条码[" + busyCode + u"]已收发或者已入库发货，禁止操作！");
  const size_t before = m_labels.size();
  ReadLabels();
  // The free label is still there too: one busy label holds back the whole selection.
  EXPECT_EQ(m_labels.size(), before);
  EXPECT_EQ(dialog.m_bLabelsDeleted, 0);
}

TEST_F(ProductDetailE2eTest, PrintedLabelsAnsweredYesGoInOneRequest) {
  const int ticket = Ticket(6);
  // Printed before the dialog opens, so the loaded rows already belong to a printed ticket.
  PrintTicket(ticket);
  const std::vector<int> ids = LabelsOfTicket(ticket);
  ASSERT_GE(ids.size(), 2u);
  CDlgProductDetail& dialog = Open(m_orderId, ticket, TRUE);
  const std::vector<int> taken = {ids[0], ids[1]};
  std::vector<int> rows = RowsOf(taken);
  ASSERT_EQ(rows.size(), 2u);
  dialog.GetGridPanel()->SetCheckedRows(rows, TRUE);
  // No to the printed question: nothing goes.
  m_responder.AnswerMessageBox(IDYES).AnswerMessageBox(IDNO);
  // Yes goes to the general question and No to the first printed label; that one No keeps both
  // labels.
  Delete();
  ReadLabels();
  EXPECT_TRUE(m_labels.count(ids[0]) && m_labels.count(ids[1]));
  EXPECT_EQ(dialog.m_bLabelsDeleted, 0);

  // Rows are found and ticked afresh, so the second attempt does not rely on what the first one
  // left in the grid.
  rows = RowsOf(taken);
  ASSERT_EQ(rows.size(), 2u);
  // The printed questions follow the row order from top to bottom, so the upper row's code is
  // expected first.
  const CString firstCode = Cell(std::min(rows[0], rows[1]), u"cProductCode");
  const CString secondCode = Cell(std::max(rows[0], rows[1]), u"cProductCode");
  dialog.GetGridPanel()->SetCheckedRows(rows, TRUE);
  // The responder keeps the texts of the whole test. The two questions of the first attempt are
  // skipped by counting from here.
  const size_t asked = m_responder.MessageTexts().size();
  m_responder.AnswerMessageBox(IDYES).AnswerMessageBox(IDYES).AnswerMessageBox(IDYES);
  Delete();
  const std::vector<CString> texts = m_responder.MessageTexts();
  // Three new texts: the general question at index asked, then one for each of the two printed
  // labels.
  ASSERT_EQ(texts.size(), asked + 3);
  EXPECT_EQ(texts[asked + 1], u"条码[" + firstCode + u"]已打印，需要重新打印,是否继续？");
  EXPECT_EQ(texts[asked + 2], u"条码[" + secondCode + u"]已打印，需要重新打印,是否继续？");
  EXPECT_EQ(LastTip(), CString(u"删除成功!"));
  EXPECT_EQ(dialog.m_bLabelsDeleted, 1);
  ReadLabels();
  EXPECT_FALSE(m_labels.count(ids[0]));
  EXPECT_FALSE(m_labels.count(ids[1]));
  // The list has been loaded again without the two labels: a ticket of five would now show three
  // rows.
  EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), static_cast<int>(ids.size()) - 2);
}

TEST_F(ProductDetailE2eTest, TheServiceRefusesToDeleteABusyLabel) {
  const int ticket = Ticket(7);
  SendTicket(m_tickets[ticket]);
  const std::vector<int> ids = LabelsOfTicket(ticket);
  CString reply;
  // Posts the deletion directly, past the dialog and its own checks, to show that the service
  // enforces the rule itself.
  EXPECT_FALSE(HttpPostGetText(u"/order/product/delete/by/id", u"[" + CString(std::to_string(ids.front())) + u"]",
                               &reply, CString(), TRUE));
  EXPECT_NE(reply.Find(u"已收发或者已入库发货"), -1);
  ReadLabels();
  EXPECT_TRUE(m_labels.count(ids.front()));
}

// Last: it stops the suite's service.
TEST_F(ProductDetailE2eTest, ChecksThatCannotBeAskedRefuseTheDeletion) {
  CDlgProductDetail& dialog = Open(m_orderId, Ticket(8));
  ASSERT_GT(dialog.GetGridPanel()->GetDataRowCount(), 0);
  // No check boxes here: the selected row is what the deletion takes.
  dialog.GetGridPanel()->SelectRow(0);
  // Stopped only after the page is loaded, so there is a row to delete and the checks are what
  // fails.
  Server().Stop();
  m_responder.AnswerMessageBox(IDYES).AnswerMessageBox(IDYES);
  Delete();
  // Two answers are queued but only the general question may appear. A printed question would
  // raise the count to 2.
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), 1) << "no printed question without an answer";
  EXPECT_EQ(dialog.m_bLabelsDeleted, 0);
  // The checks since the stop are EXPECTs, which do not leave the test, so a failed one still
  // reaches this restart.
  Server().Restart();
}

}  // namespace
