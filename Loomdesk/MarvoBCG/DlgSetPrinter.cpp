/*
 * Shows a list of printer names and keeps the text of its edit field when the dialog is confirmed.
 * The names have to be set before the dialog opens, because OnInitDialog copies them into the
 * drop-down once.
 */
#include "DlgSetPrinter.h"

#include "Controls.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgSetPrinter, CDialogEx)

BEGIN_MESSAGE_MAP(CDlgSetPrinter, CDialogEx)
END_MESSAGE_MAP()

namespace {
void RegisterSetPrinterTemplate() {
  // Registers once for all dialog objects; the constructor comes here each time.
  if (loom::ui::FindDialogTemplate(IDD_SET_PRINTER)) return;
  using namespace loom::ui;
  RegisterDialogTemplate(
      {IDD_SET_PRINTER,
       CString(u"设定打印机"),
       287,
       71,
       kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {LText(u"打印机：", IDC_STATIC, 23, 22, 33, 8),
        ComboBox(IDC_PRINTER_COMBO, 63, 20, 209, 86, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
        DefPushButton(u"保存", IDOK, 169, 50, 50, 14), PushButton(u"取消", IDCANCEL, 223, 50, 50, 14)}});
}
}  // namespace

CDlgSetPrinter::CDlgSetPrinter(CWnd* pParent) : CDialogEx(IDD_SET_PRINTER, pParent) { RegisterSetPrinterTemplate(); }

BOOL CDlgSetPrinter::OnInitDialog() {
  CDialogEx::OnInitDialog();
  if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(IDC_PRINTER_COMBO))) {
    combo->ResetContent();
    // CBS_SORT orders the entries, so their positions need not match m_vecPrinters.
    for (const CString& name : m_vecPrinters) combo->AddString(name);
  }
  return TRUE;
}

void CDlgSetPrinter::OnOK() {
  // Takes the window text rather than a selection index, so a typed name counts too. Cancelling
  // leaves m_strPrinter as it was.
  if (CWnd* combo = GetDlgItem(IDC_PRINTER_COMBO)) combo->GetWindowText(m_strPrinter);
  CDialogEx::OnOK();
}
