// The printer choice dialog (902, "设定打印机"): an editable, sorted drop-down of the names it
// is given; "保存" keeps the drop-down's text (picked or typed) as the chosen printer.
#pragma once

#include <vector>

#include "Dialog.h"

inline constexpr UINT IDD_SET_PRINTER = 902;
inline constexpr int IDC_PRINTER_COMBO = 3712;

class CDlgSetPrinter : public CDialogEx {
  DECLARE_DYNAMIC(CDlgSetPrinter)

 public:
  explicit CDlgSetPrinter(CWnd* pParent = nullptr);

  void SetPrinterNames(std::vector<CString> names) { m_vecPrinters = std::move(names); }
  // The chosen name; empty when nothing was chosen.
  CString GetPrinterName() const { return m_strPrinter; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CString m_strPrinter;
  std::vector<CString> m_vecPrinters;
};
