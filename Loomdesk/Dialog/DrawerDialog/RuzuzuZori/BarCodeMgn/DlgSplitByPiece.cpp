/*
 * Asks how many pieces go into the first of two packages and sends that split to the service.
 * SetTicket supplies the ticket code and its piece total and must run before the dialog is shown,
 * since the live remainder and the final check both count from that total. Typing updates the
 * remainder through SplitRestPieces; OK applies the stricter SplitCountRefusal before it sends
 * anything.
 */
#include "DlgSplitByPiece.h"

#include <algorithm>

#include "AppHelpers.h"
#include "DBBarCodeRd.h"
#include "HttpUrl.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgSplitByPiece, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterSplitTemplate() {
  RegisterPageTemplateOnce(
      CDlgSplitByPiece::IDD, 200, 110,
      {ui::LText(u"第一包件数", IDC_STATIC, 15, 15, 50, 10), ui::EditText(IDC_SPLIT_FIRST, 70, 13, 100, 14),
       ui::LText(u"剩余件数", IDC_STATIC, 15, 36, 50, 10), ui::LText(u"0", IDC_SPLIT_REST, 70, 36, 100, 10),
       ui::LText(u"该牌仔将被拆分为2包\n填写拆分的第一包件数后自动计算第二包件数", IDC_STATIC, 15, 54, 170, 22),
       ui::DefPushButton(u"确定", IDOK, 40, 86, 50, 16), ui::PushButton(u"取消", IDCANCEL, 110, 86, 50, 16)},
      u"指定件数拆分", ui::kPopupDialogStyle);
}

// Text that does not start with a number counts as 0, which SplitCountRefusal then turns down.
int Digits(const CString& typed) {
  CString text = typed;
  text.Trim();
  return _wtoi(text);
}

}  // namespace

// For a total of 10, "3" gives 7, "15" gives 0 and "-4" gives 10. The inner max keeps the upper
// bound from falling below 0, which std::clamp requires.
int SplitRestPieces(const CString& typed, int total) {
  return std::clamp(total - Digits(typed), 0, std::max(0, total));
}

// Accepts 1 to total - 1, so both packages get at least one piece; a ticket of a single piece
// can't be split.
CString SplitCountRefusal(int first, int total) {
  if (first <= 0) return u"数量输入错误：应该大于0！";
  if (first >= total) {
    CString text;
    text.Format(u"数量输入错误：应该小于%d！", total);
    return text;
  }
  return CString();
}

BEGIN_MESSAGE_MAP(CDlgSplitByPiece, CDialogExMid)
  ON_EN_CHANGE(IDC_SPLIT_FIRST, &CDlgSplitByPiece::OnChangeFirstPackage)
END_MESSAGE_MAP()

CDlgSplitByPiece::CDlgSplitByPiece(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterSplitTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgSplitByPiece::SetTicket(CString code, int pieces) {
  m_strCode = code;
  m_nPieces = pieces;
}

void CDlgSplitByPiece::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SPLIT_FIRST, m_editFirst);
}

BOOL CDlgSplitByPiece::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_editFirst.SetLimits(18, 0);
  m_editFirst.SetWindowText(u"0");
  m_editFirst.SetSel(0, -1);
  m_editFirst.SetFocus();
  // FALSE keeps the focus set by hand above; TRUE would let the dialog manager move it.
  return FALSE;
}

void CDlgSplitByPiece::OnChangeFirstPackage() {
  CString typed;
  m_editFirst.GetWindowText(typed);
  CString rest;
  rest.Format(u"%d", SplitRestPieces(typed, m_nPieces));
  SetDlgItemText(IDC_SPLIT_REST, rest);
}

void CDlgSplitByPiece::OnOK() {
  CString typed;
  m_editFirst.GetWindowText(typed);
  const int first = Digits(typed);
  const CString refusal = SplitCountRefusal(first, m_nPieces);
  if (!refusal.IsEmpty()) {
    ShowColoredTip(refusal, kTipRed, 2);
    return;
  }
  CString text;
  // The plain subtraction can't reach 0 or less after the check above: 10 pieces with 3 typed are
  // sent as 3 and 7. On failure the base OnOK is not reached, so the input stays open.
  if (!CDBBarCodeRdData::RequestSplit(m_strCode, first, m_nPieces - first, text)) {
    ShowTipPopup(text, 1, 2);
    return;
  }
  ShowTipPopup(u"操作成功", 0, 2);
  CDialogExMid::OnOK();
}
