// 电子秤配置: the scale's COM port, its line settings, the characters stripped
// from what it sends and the unit it weighs in.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "../SysSetData.h"
#include "DialogExMid.h"

class CDlgSerialPortConfigure : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSerialPortConfigure)

 public:
  enum { IDD = 613 };
  enum : int {
    IDC_PORT = 2557,
    IDC_BAUD = 2558,
    IDC_DATA = 2559,
    IDC_STOP = 2560,
    IDC_FILTER = 2561,
    IDC_COMMAND = 2562,
    IDC_HEX = 2563,
    IDC_CHECK = 2564,
    IDC_UNIT = 2887,
  };
  // What the dialog asks of its owner: the COM names of the devices found (no value when the
  // devices cannot be listed) and the reopening of the port after a save.
  struct Hooks {
    std::function<std::optional<std::vector<CString>>()> scanPorts;
    std::function<void()> reopenPort;
  };
  // `settings` are the application's scale settings, changed in place by 确定.
  CDlgSerialPortConfigure(CWnd* pParent, ScaleSerialSettings& settings, Hooks hooks);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void FillLists();
  void ShowSettings();

  ScaleSerialSettings& m_settings;
  Hooks m_hooks;
};
