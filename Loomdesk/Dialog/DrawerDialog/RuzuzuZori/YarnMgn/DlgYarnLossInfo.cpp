/*
 * Shows a fixed explanation of the yarn loss formulas in a modal panel, with its template, text
 * and font all set up in code.
 */
#include "DlgYarnLossInfo.h"

#include "DialogTemplate.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(DlgYarnLossInfo, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr const char16_t* kLossInfoPieces[] = {
    u"1、员工实时损耗率 = (领用纱线重量-退回纱线重量-衣片收发净重量)/ (领用纱线重量-退回纱线重量)\n\n",
    u"2、员工损耗率 = (领用纱线重量-退回纱线重量-衣片收发净重量)/ (领用纱线重量-退回纱线重量)\n\n",
    u"3、加工单损耗率 = (领用纱线重量-退回纱线重量-衣片收发净重量)/ (领用纱线重量-退回纱线重量)\n\n",
    u"注：",
    u"\n1. 员工实时损耗率计算 ：在最近生产或完成的加工单中，员工的损耗率",
    u"\n2. 员工损耗率计算 ：员工参与的所有完结的加工单中，员工的平均损耗率",
    u"\n3. 加工单损耗率 ：参与本加工单的所有员工共同产生的纱线损耗，除以领用退回之差",
    u"\n4. 衣片收发净重量 = 收发重量-单件废纱重量*收发件数"};

}  // namespace

BEGIN_MESSAGE_MAP(DlgYarnLossInfo, CDialogExMid)
  ON_WM_SIZE()
END_MESSAGE_MAP()

DlgYarnLossInfo::DlgYarnLossInfo(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPageTemplateOnce(
      IDD, 359, 225,
      {ui::PushButton(u"确定", IDOK, 147, 204, 50, 14), ui::LText(u"", IDC_YARNLOSSINFO_TEXT, 15, 7, 328, 194)},
      u"提示信息", ui::kPopupDialogStyle);
  // The font is a member because a control does not copy the font it is given; it has to last as
  // long as the text is displayed.
  m_font.CreateFont(18, 0, 0, 0, 400, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, 32, u"宋体");
}

DlgYarnLossInfo::~DlgYarnLossInfo() = default;

// The pieces are joined without separators, so each must carry its own line breaks.
CString DlgYarnLossInfo::FormulaText() {
  CString text;
  for (const char16_t* piece : kLossInfoPieces) text += piece;
  return text;
}

void DlgYarnLossInfo::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_YARNLOSSINFO_TEXT, m_text);
}

BOOL DlgYarnLossInfo::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_text.SetWindowText(FormulaText());
  m_text.SetFont(&m_font, TRUE);
  // FALSE tells the dialog manager not to set the default focus itself.
  return FALSE;
}

void DlgYarnLossInfo::OnSize(UINT nType, int cx, int cy) { CDialogExMid::OnSize(nType, cx, cy); }

void OpenYarnLossInfo() {
  // The panel lives on the stack, which is enough because DoModal returns only after it has
  // closed.
  DlgYarnLossInfo panel(nullptr);
  panel.DoModal();
}
